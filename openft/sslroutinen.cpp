// Preparation of the crypto library, the machine password that protects the
// private key file, and the key directories.
#include "openft/sslroutinen.h"

#include "core/codetab.h"
#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "openft/ftschluessel.h"
#include "platform/ustring.h"
#include "transfer/ftmeldung.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/opensslv.h>

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

// Derives a key for this machine, loads an initialisation vector from the settings and tells
// callers where key files lie. Init_SSLRoutinen runs the steps: it reads the vector, checks the
// OpenSSL version and fills ftmaschpasswort by hashing a text made of the machine's traits. The
// flags bibgeladen and passwortfertig turn repeated calls into no-ops for the last two steps;
// Exit_SSLRoutinen clears both along with the password, so a later start derives it again. The
// directories stand apart: FtNeu_SetPfade stores them and FtNeu_SchluesselPfad picks one by
// settings level.
unsigned char ftmaschpasswort[33];
unsigned char ftinitvektor[16] = {0x4B, 0x41, 0x4C, 0x57, 0x2D, 0x46, 0x54, 0x2D,
                                  0x49, 0x56, 0x2D, 0x30, 0x31, 0x5A, 0x55, 0x42};
namespace {
// Static storage: the area is there before the first transfer and cannot fail.
unsigned char cryptbereich[FT_CRYPTBEREICH];

} // namespace
unsigned char* ftcryptbereich = cryptbereich;

namespace {

bool bibgeladen = false;
bool passwortfertig = false;
std::string pfadprivat, pfadstandard, pfadprogramm;

// Serial used when the root file system gives none; a setting, so that no
// machine secret is fixed in the program.
constexpr const char16_t* SERIE_SCHLUESSEL = u"KeyFileSerial";
constexpr const char16_t* SERIE_VORGABE = u"4B414C57";

uint32_t Vorgabeserie() {
    const std::string t =
        kalw::U16ToUtf8(Ini_LeseString(SEK_FILETRANSFER, SERIE_SCHLUESSEL, SERIE_VORGABE, INI_ALLE));
    char* ende = nullptr;
    const unsigned long v = std::strtoul(t.c_str(), &ende, 16);
    // The whole text must parse as hexadecimal: "1F" gives 31, but "1Fx" leaves ende on the x and
    // yields the built-in number, the same one SERIE_VORGABE spells.
    if (t.empty() || !ende || *ende != 0) return 0x4B414C57u;
    return static_cast<uint32_t>(v);
}

// The library is linked: the check is only that it is OpenSSL 3 or later.
int Lade_SslBibliotheken() {
    if (bibgeladen) return 0;
    // OpenSSL keeps the major version in the top four bits, so 0x30000000 stands for 3.0.0.
    if (OpenSSL_version_num() < 0x30000000L) {
        char z[160];
        std::snprintf(z, sizeof z, "Fehler LoadLibrary %s %ld\n", OpenSSL_version(OPENSSL_VERSION),
                      static_cast<long>(OpenSSL_version_num()));
        Ft_MeldungA(z, 1);
        return 1;
    }
    bibgeladen = true;
    return 0;
}

// Family, model and stepping of the first processor (0 when unknown).
void ProzessorDaten(unsigned* stufe, unsigned* revision) {
    *stufe = 0;
    *revision = 0;
    std::ifstream f("/proc/cpuinfo");
    std::string z;
    // Both go into revision as one byte each: model 0x9E with stepping 10 gives 0x9E0A.
    unsigned modell = 0, schritt = 0;
    int gefunden = 0;
    // The fields repeat for each processor, so reading stops after the first three hits; a field
    // that never appears leaves its 0.
    while (gefunden < 3 && std::getline(f, z)) {
        const auto dp = z.find(':');
        if (dp == std::string::npos) continue;
        // Keys are padded before the colon. Trimming them allows an exact comparison, which keeps
        // "model name" from passing as "model".
        std::string k = z.substr(0, dp);
        while (!k.empty() && (k.back() == ' ' || k.back() == '\t')) k.pop_back();
        const unsigned v = static_cast<unsigned>(std::strtoul(z.c_str() + dp + 1, nullptr, 10));
        if (k == "cpu family") *stufe = v, ++gefunden;
        else if (k == "model") modell = v, ++gefunden;
        else if (k == "stepping") schritt = v, ++gefunden;
    }
    *revision = (modell & 0xFF) << 8 | (schritt & 0xFF);
}

void init_crypt() {
    if (passwortfertig) return;
    char rechner[256] = {};
    // The host name is only traced and does not enter the password, so renaming the machine leaves
    // the key as it is.
    if (gethostname(rechner, sizeof rechner - 1) != 0 || !rechner[0]) std::strcpy(rechner, "KALW-PC");
    char z[320];
    std::snprintf(z, sizeof z, "init_crypt: Rechner %s", rechner);
    Ft_MeldungA(z, 8);
    if (FtNeu_PasswortAusText(FtNeu_MaschinenText(), ftmaschpasswort) == 0) {
        passwortfertig = true;
        Ft_MeldungA("init_crypt: Passwort gebildet", 8);
    } else {
        Ft_MeldungA("init_crypt: Fehler SHA-256", 1);
    }
}

} // namespace

// The result is hashed into the password, so a change to a field, its order or its format gives
// another password, and a key file protected under the old one no longer opens.
std::string FtNeu_MaschinenText() {
    uint32_t serie = 0;
    struct statvfs sv{};
    // The upper half of the file system id is folded into the lower: 0x100000002 becomes 3.
    if (statvfs("/", &sv) == 0) serie = static_cast<uint32_t>(sv.f_fsid ^ (static_cast<uint64_t>(sv.f_fsid) >> 32));
    if (serie == 0) serie = Vorgabeserie();
    unsigned arch = 0xFFFF, typ = 0;
    struct utsname u{};
    if (uname(&u) == 0) {
        const std::string m = u.machine;
        if (m == "x86_64" || m == "i386" || m == "i686") arch = 0, typ = 586;
        else if (m == "aarch64") arch = 12;
        else if (m.rfind("arm", 0) == 0) arch = 5;
    }
    const long n = sysconf(_SC_NPROCESSORS_CONF);
    const unsigned anzahl = n > 0 ? static_cast<unsigned>(n) : 1;
    // One bit per processor, 4 giving 0xF; shifting a 64-bit value by 64 is undefined, hence the
    // separate case.
    const unsigned long long maske = anzahl >= 64 ? ~0ULL : (1ULL << anzahl) - 1;
    unsigned stufe, revision;
    ProzessorDaten(&stufe, &revision);
    char t[160];
    std::snprintf(t, sizeof t, "%X%X%llX%X%X%X%X", serie, arch, maske, anzahl, typ, stufe, revision);
    return t;
}

int FtNeu_PasswortAusText(std::string_view maschine, unsigned char passwort[33]) {
    unsigned int laenge = 0;
    if (EVP_Digest(maschine.data(), maschine.size(), passwort, &laenge, EVP_sha256(), nullptr) != 1 ||
        laenge != 32)
        return 1;
    // Without zero bytes the password can be read as a C string of exactly 32 characters.
    for (int i = 0; i < 32; ++i)
        if (passwort[i] == 0) passwort[i] = static_cast<unsigned char>(i + 1);
    passwort[32] = 0;
    return 0;
}

// The vector as 32 hexadecimal digits into wert; false for any other text.
bool InitVektorAusText(const char16_t* text, unsigned char wert[16]) {
    if (!text) return false;
    for (int i = 0; i < 16; ++i) {
        const int h = Hex_Wert(text[2 * i]);
        // The second digit is not read after a bad first one, so a text that ends early is not
        // read past its end.
        const int l = h < 0 ? -1 : Hex_Wert(text[2 * i + 1]);
        if (l < 0) return false;
        wert[i] = static_cast<unsigned char>(h << 4 | l);
    }
    return text[32] == 0;
}

void FtNeu_LeseInitVektor() {
    // A failed parse may already have filled some bytes, so parsing goes to a local copy and
    // ftinitvektor changes only once all 16 are valid.
    unsigned char wert[16];
    if (!InitVektorAusText(
            Ini_LeseString(SEK_FILETRANSFER, FT_INITVEKTOR_SCHLUESSEL, FT_INITVEKTOR_VORGABE, INI_ALLE),
            wert)) {
        Ft_MeldungA(kalw::U16ToLatin1(Get_ResString(MELD_3740)).c_str(), 1);
        InitVektorAusText(FT_INITVEKTOR_VORGABE, wert);
    }
    std::memcpy(ftinitvektor, wert, sizeof wert);
}

int Init_SSLRoutinen() {
    Ft_MeldungA("INIT SSL-Routinen start", 8);
    FtNeu_LeseInitVektor();
    const int rc = Lade_SslBibliotheken();
    Ft_MeldungA("INIT SSL-Routinen LoadLib end", 8);
    init_crypt();
    Ft_MeldungA("INIT SSL-Routinen end", 8);
    // The password is derived even when the library check failed, but the library's code is the
    // one returned.
    if (rc != 0) return rc;
    return passwortfertig ? 0 : 1;
}

int Exit_SSLRoutinen() {
    FtNeu_FreiSchluessel();
    // A plain memset before the end of use could be optimised away. The flag must fall with the
    // wipe, or init_crypt would keep the zeroed password.
    OPENSSL_cleanse(ftmaschpasswort, sizeof ftmaschpasswort);
    passwortfertig = false;
    bibgeladen = false;
    return 0;
}

namespace {
std::string MitTrenner(std::u16string_view p) {
    std::string s = kalw::U16ToUtf8(p);
    // An empty path stays empty; a lone "/" would turn "not set" into the root directory.
    if (!s.empty() && s.back() != '/') s += '/';
    return s;
}
} // namespace

void FtNeu_SetPfade(std::u16string_view standard, std::u16string_view programm, std::u16string_view privat) {
    pfadstandard = MitTrenner(standard);
    pfadprogramm = MitTrenner(programm);
    pfadprivat = MitTrenner(privat);
}

std::string FtNeu_SchluesselPfad(int ebene) {
    if (ebene == 1) return pfadprivat.empty() ? pfadstandard : pfadprivat;
    if (ebene == 3) return pfadprogramm;
    return pfadstandard;
}
