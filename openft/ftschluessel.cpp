// The own RSA key pair of the openFT client and its two key files: the public
// file in plain hexadecimal, the private file enciphered with AES-128-CBC under
// the machine password.
#include "openft/ftschluessel.h"

#include "core/meldung.h"
#include "openft/sslroutinen.h"
#include "platform/sicherspeichern.h"
#include "platform/ustring.h"
#include "transfer/ftmeldung.h"
#include "platform/datei.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

// Keeps one RSA key pair in memory for the client and on disk as a public and a private file.
// Loading reads both files into the shared component set, joins them into an OpenSSL key and
// installs that key here; when a file cannot be opened, a new pair is generated, written and then
// read back the same way. The public reader also fills the raw modulus, exponent and length below.
// The machine password must be built before the private file can be read or written. Replacing or
// releasing the pair frees the old key object, so a copied pointer must not outlive the next load.
EVP_PKEY* ftschluessel = nullptr;
// Big-endian, filled from the front to the length of the key read: 256 bytes for 2048 bits, but
// just the first 128 for 1024, so ftschluessellaenge has to be consulted with it.
unsigned char ftmodulus[256];
// Three bytes, left-padded with zeros: 65537 is held as 01 00 01.
unsigned char ftexponent[3];
// In bits. Set as soon as a public file is accepted, before the private half is read or the pair
// is checked; 0 after FtNeu_FreiSchluessel.
int ftschluessellaenge = 0;

namespace {

// The key pair as read from the key files, before it becomes ftschluessel.
RsaTeile eigene;

// The longest private line has to fit: for a 2048-bit key the private exponent has up to 256
// bytes, hence 512 hexadecimal digits, enciphered to 512 bytes and written as 1024 characters.
constexpr size_t FT_ZEILENMAX = 2048;

// The text argument comes first, so a format passed here must begin with %s, optionally followed
// by two %d; surplus arguments are ignored. Overlong messages are cut at the buffer.
void Meld(int stufe, const char* format, const char* a = "", int x = 0, int y = 0) {
    char z[2600];
    std::snprintf(z, sizeof z, format, a, x, y);
    Ft_MeldungA(z, stufe);
}

// For formats made of numbers alone. They cannot go through Meld, where the first conversion would
// receive a string pointer.
void MeldZahl(int stufe, const char* format, int x, int y = 0) {
    char z[200];
    std::snprintf(z, sizeof z, format, x, y);
    Ft_MeldungA(z, stufe);
}

// Tests the ranges directly, so the result does not depend on the locale and a negative char is
// simply no digit.
bool IstHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// Requires a character that IstHex has accepted; anything else would fall into the last branch and
// give a meaningless value.
int HexWert(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
}

// The key directories searched when reading, in level order, each once.
std::vector<std::string> Verzeichnisse() {
    std::vector<std::string> v;
    for (int e : {1, 2, 3}) {
        std::string p = FtNeu_SchluesselPfad(e);
        if (p.empty()) continue;
        // Levels may resolve to the same directory; the later one is dropped so that a failing
        // open there is not tried and traced twice.
        bool da = false;
        for (const auto& x : v) da = da || x == p;
        if (!da) v.push_back(std::move(p));
    }
    return v;
}

using Datei = std::unique_ptr<FILE, kalw::DateiZu>;

// Opens name + endung in the first key directory that has it; a missing file
// is silent, other failures are traced with art ("public " / "private").
Datei OeffneLesen(const std::string& name, const char* endung, const char* art, std::string* pfad) {
    for (const auto& v : Verzeichnisse()) {
        const std::string p = v + name + endung;
        FILE* f = std::fopen(p.c_str(), "rb");
        if (f) {
            *pfad = p;
            return Datei(f);
        }
        // A missing file moves on to the next level quietly. Other errors, such as a denied
        // access, are traced below, and the search still continues.
        if (errno == ENOENT || errno == ENOTDIR) continue;
        // Saved at once, because the string work and calls that follow may change errno.
        const int fehler = errno;
        std::u16string t;
        Get_SysFehlerText(fehler, t);
        char z[1400];
        std::snprintf(z, sizeof z, "Open Fehler Lesen %s keyfile %s %s", art, p.c_str(), kalw::U16ToUtf8(t).c_str());
        Ft_MeldungA(z, 1);
    }
    return nullptr;
}

// One line of at most FT_ZEILENMAX characters, trailing control characters removed.
bool LeseZeile(FILE* f, std::string& z) {
    // One byte more than the limit for the closing zero. A longer line is not rejected here: the
    // rest comes back as the next line, and the callers' format checks have to deal with it.
    char puffer[FT_ZEILENMAX + 1];
    if (!std::fgets(puffer, sizeof puffer, f)) return false;
    z = puffer;
    while (!z.empty() && static_cast<unsigned char>(z.back()) < 0x20) z.pop_back();
    return true;
}

// Appends the hexadecimal digits of t (blanks and control characters
// dropped); false when another character or an odd count is found.
bool HexZiffern(std::string_view t, std::string& ziel) {
    size_t n = 0;
    for (char c : t) {
        // Compared as unsigned, otherwise characters from 0x80 up would be negative on platforms
        // with signed char and be dropped as blanks instead of being refused.
        if (static_cast<unsigned char>(c) <= 0x20) continue;
        if (!IstHex(c)) return false;
        ziel += c;
        ++n;
    }
    // The count covers this call alone, so each line must hold whole bytes: "0A 1B" passes, "0A 1"
    // does not. Digits already appended stay in ziel on failure, which is why the callers give up
    // the whole file.
    return n % 2 == 0;
}

// A text shorter than the prefix compares unequal, since substr cuts at the end.
bool Beginnt(std::string_view z, std::string_view mit) {
    return z.substr(0, mit.size()) == mit;
}

// Strips blanks at both ends, but no tabs, from a header field; a field of blanks becomes empty.
std::string Feld(std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return std::string(t);
}

// The number of a hexadecimal text; nullptr when it does not convert in full.
BIGNUM* ZahlAusHex(const std::string& t) {
    if (t.empty()) return nullptr;
    BIGNUM* b = nullptr;
    // BN_hex2bn returns the number of digits it used and stops at the first other character, so a
    // smaller count than the text length reveals a partial conversion.
    if (BN_hex2bn(&b, t.c_str()) != static_cast<int>(t.size())) {
        BN_free(b);
        return nullptr;
    }
    return b;
}

// Writes text to path with mode 0600 through a new file renamed into place
// (kalw::SicherSpeichern: created exclusively, never through a planted name), so
// that a failed write leaves the old key file as it was.
bool SchreibeDatei(const std::string& pfad, const std::string& text) {
    kalw::SicherSpeichern sicher;
    if (sicher.Begin(kalw::NameFromNative(pfad)) != 0) return false;
    // Set before the text goes in, so the contents are not written under wider rights.
    sicher.SetRechte(0600);
    return sicher.GetDatei().Write(text.data(), text.size()) == 0 && sicher.Commit(true) == 0;
}

// The path of a key file; empty when the directory is unset or the key name
// would leave it.
std::string KeyPfad(int ebene, const char* keyname, const char* endung) {
    const std::string v = FtNeu_SchluesselPfad(ebene);
    if (v.empty()) return {};
    std::string p = v + FT_KEYDATEI_BASIS;
    if (keyname && *keyname) {
        // A slash in the key name could lead to another directory; the empty path makes both
        // writers fail.
        if (std::strchr(keyname, '/')) return {};
        p += '.';
        p += keyname;
    }
    return p + endung;
}

// Two upper-case digits per byte with leading zeros kept, so the length is even, as the reader of
// the private file demands: 0x0A becomes "0A".
std::string HexText(const unsigned char* b, size_t n) {
    static const char ziffern[] = "0123456789ABCDEF";
    std::string t;
    t.reserve(2 * n);
    for (size_t i = 0; i < n; ++i) {
        t += ziffern[b[i] >> 4];
        t += ziffern[b[i] & 15];
    }
    return t;
}

struct CipherZu {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherZu>;

// An AES-128-CBC chain under the machine password from the vector in force; none
// before the password is built (it holds no zero byte once built).
Cipher AesKette(bool ver) {
    // The zero first byte is the sign for "not built yet". Both callers turn the null result into
    // return code 7.
    if (ftmaschpasswort[0] == 0) return nullptr;
    Cipher c(EVP_CIPHER_CTX_new());
    // The caller keeps one context for all six private components. The CBC chain therefore runs on
    // from line to line, and reading must follow the order of writing exactly.
    if (!c || EVP_CipherInit_ex(c.get(), EVP_aes_128_cbc(), nullptr, ftmaschpasswort, ftinitvektor, ver ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(c.get(), 0) != 1)
        return nullptr;
    return c;
}

} // namespace

// The private components are wiped as they are freed, the public ones just released. Null pointers
// are allowed and each is reset, so a second call does no harm.
void RsaTeile::Frei() {
    for (BIGNUM** b : {&n, &e}) {
        BN_free(*b);
        *b = nullptr;
    }
    for (BIGNUM** b : {&d, &p, &q, &dmp1, &dmq1, &iqmp}) {
        BN_clear_free(*b);
        *b = nullptr;
    }
}

// All or nothing: a key lacking one component, such as a public-only key, leaves the set empty and
// gives false. The numbers are copies and do not depend on k afterwards.
bool RsaTeile::AusSchluessel(const EVP_PKEY* k) {
    // EVP_PKEY_get_bn_param allocates a number when the target is null; with old values left in
    // place it would write into those instead.
    Frei();
    if (!k || !EVP_PKEY_is_a(k, "RSA")) return false;
    const std::pair<const char*, BIGNUM**> teile[] = {
        {OSSL_PKEY_PARAM_RSA_N, &n},          {OSSL_PKEY_PARAM_RSA_E, &e},
        {OSSL_PKEY_PARAM_RSA_D, &d},          {OSSL_PKEY_PARAM_RSA_FACTOR1, &p},
        {OSSL_PKEY_PARAM_RSA_FACTOR2, &q},    {OSSL_PKEY_PARAM_RSA_EXPONENT1, &dmp1},
        {OSSL_PKEY_PARAM_RSA_EXPONENT2, &dmq1}, {OSSL_PKEY_PARAM_RSA_COEFFICIENT1, &iqmp}};
    for (const auto& [name, ziel] : teile)
        if (EVP_PKEY_get_bn_param(k, name, ziel) != 1) {
            Frei();
            return false;
        }
    return true;
}

// Needs all eight components and returns a new key owned by the caller, or null. The components
// themselves stay with this object.
EVP_PKEY* RsaTeile::ZuSchluessel() const {
    if (!n || !e || !d || !p || !q || !dmp1 || !dmq1 || !iqmp) return nullptr;
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM* par = nullptr;
    EVP_PKEY* k = nullptr;
    if (bld && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, n) && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, e) &&
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_D, d) &&
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_FACTOR1, p) &&
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_FACTOR2, q) &&
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_EXPONENT1, dmp1) &&
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_EXPONENT2, dmq1) &&
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, iqmp))
        par = OSSL_PARAM_BLD_to_param(bld);
    EVP_PKEY_CTX* ctx = par ? EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr) : nullptr;
    if (!ctx || EVP_PKEY_fromdata_init(ctx) != 1 || EVP_PKEY_fromdata(ctx, &k, EVP_PKEY_KEYPAIR, par) != 1) k = nullptr;
    EVP_PKEY_CTX_free(ctx);
    // The components of two files must form one pair.
    if (k) {
        // The public and private numbers come from separate files, each of which may be well
        // formed while belonging to a different pair. The pairwise check catches this before such
        // a key is used.
        EVP_PKEY_CTX* pr = EVP_PKEY_CTX_new_from_pkey(nullptr, k, nullptr);
        if (!pr || EVP_PKEY_pairwise_check(pr) != 1) {
            EVP_PKEY_free(k);
            k = nullptr;
        }
        EVP_PKEY_CTX_free(pr);
    }
    OSSL_PARAM_free(par);
    OSSL_PARAM_BLD_free(bld);
    return k;
}

// Runs as a small state machine: header, optional identification, modulus over several lines,
// exponent. Returns 0 on success, 1 for a missing name or a malformed file, 2 when no file could
// be opened and 3 without a target. The key and the globals change just on success.
int Lese_PublicKeyfile(const char* name, RsaTeile* key, int* laenge) {
    if (!name || !*name) {
        Ft_MeldungA("Dateiname public keyfile fehlt ", 1);
        return 1;
    }
    if (!key) return 3;
    std::string pfad;
    Datei f = OeffneLesen(name, ".public", "public ", &pfad);
    if (!f) return 2;
    auto kaputt = [&] {
        Meld(1, "Public Keyfile corrupted: %s", pfad.c_str());
        return 1;
    };
    std::string z, modulus, exponent;
    int bits = 0;
    bool kopf = false, ident = false, inmodulus = false, hatexponent = false;
    while (LeseZeile(f.get(), z)) {
        // Comment lines are skipped in every state, even between modulus lines.
        if (Beginnt(z, "#")) continue;
        if (!kopf) {
            // The first other line must have five fields split at ';', for example "1; 2020-01-01
            // 10:00:00; 1; 2048; 2". The fourth gives the key length; the rest is traced but not
            // checked.
            std::vector<std::string> felder;
            size_t ab = 0;
            for (;;) {
                const size_t s = z.find(';', ab);
                felder.push_back(Feld(std::string_view(z).substr(ab, s == std::string::npos ? s : s - ab)));
                if (s == std::string::npos) break;
                ab = s + 1;
            }
            if (felder.size() != 5) return kaputt();
            static const char* const namen[] = {"Versionsnummer = %s", "Erstellung = %s", "Referenznummer = %s",
                                                "Schl\xFCssell\xE4nge = %s", "AuthentLevel = %s"};
            for (size_t i = 0; i < 5; ++i) Meld(8, namen[i], felder[i].c_str());
            bits = felder[3] == "768" ? 768 : felder[3] == "1024" ? 1024 : felder[3] == "2048" ? 2048 : 0;
            if (bits == 0) return kaputt();
            kopf = true;
        } else if (!ident && !inmodulus && Beginnt(z, "identification:")) {
            // The line is accepted once and its text is not kept; a second one counts as damage.
            ident = true;
        } else if (!inmodulus && !hatexponent && Beginnt(z, "modulus:")) {
            inmodulus = true;
            // Digits may start right behind the colon; the writer leaves this place empty and
            // begins on the next line.
            if (!HexZiffern(std::string_view(z).substr(8), modulus)) return kaputt();
        } else if (inmodulus && Beginnt(z, "exponent:")) {
            inmodulus = false;
            hatexponent = true;
            if (!HexZiffern(std::string_view(z).substr(9), exponent)) return kaputt();
        } else if (inmodulus) {
            if (!HexZiffern(z, modulus)) return kaputt();
        } else {
            return kaputt();
        }
    }
    // Four bits per digit: a 2048-bit header needs exactly 512 modulus digits. The exponent is
    // limited to six digits because ftexponent holds three bytes.
    if (!kopf || !hatexponent || modulus.size() * 4 != static_cast<size_t>(bits) || exponent.empty() ||
        exponent.size() > 6)
        return kaputt();
    BIGNUM* n = ZahlAusHex(modulus);
    BIGNUM* e = ZahlAusHex(exponent);
    if (!n || !e) {
        BN_free(n);
        BN_free(e);
        return kaputt();
    }
    // Old numbers are released only now that both new ones exist, so a damaged file leaves the key
    // as it was.
    BN_free(key->n);
    BN_free(key->e);
    key->n = n;
    key->e = e;
    *laenge = bits;
    ftschluessellaenge = bits;
    BN_bn2binpad(n, ftmodulus, bits / 8);
    BN_bn2binpad(e, ftexponent, 3);
    return 0;
}

// Deciphers six lines behind the "02" mark in one CBC chain. Returns 1 for a missing name, 2 when
// no file could be opened, 3 without a target, 7 without a cipher and 8 for a malformed file. Code
// 2 empties the whole key, public numbers included; 7 and 8 leave it unchanged.
int Lese_PrivateKeyfile(const char* name, RsaTeile* key) {
    if (!name || !*name) {
        Ft_MeldungA("Dateiname private keyfile fehlt ", 1);
        return 1;
    }
    if (!key) return 3;
    std::string pfad;
    Datei f = OeffneLesen(name, ".private", "private", &pfad);
    if (!f) {
        key->Frei();
        return 2;
    }
    Cipher c = AesKette(false);
    if (!c) {
        MeldZahl(1, "Fehler Setzen Entschl\xFCsselungs-Key %d", -1);
        return 7;
    }
    auto kaputt = [&] {
        Meld(1, "Private Keyfile corrupted: %s", pfad.c_str());
        return 8;
    };
    std::string z;
    if (!LeseZeile(f.get(), z) || z != "02") return kaputt();
    static const char* const fehler[] = {"Private Keyfile expo err: %d %d",  "Private Keyfile prim1 err: %d %d",
                                         "Private Keyfile prim2 err: %d %d", "Private Keyfile dmodp err: %d %d",
                                         "Private Keyfile dmodq err: %d %d", "Private Keyfile qmodp err: %d %d"};
    BIGNUM* teile[6] = {};
    bool ok = true;
    std::vector<unsigned char> geheim, klar;
    for (int i = 0; i < 6 && ok; ++i) {
        // A cipher block of 16 bytes is 32 digits, so any other multiple means a cut or altered
        // line.
        if (!LeseZeile(f.get(), z) || z.empty() || z.size() % 32 != 0) {
            ok = false;
            break;
        }
        geheim.assign(z.size() / 2, 0);
        for (size_t k = 0; k < geheim.size() && ok; ++k) {
            if (!IstHex(z[2 * k]) || !IstHex(z[2 * k + 1])) ok = false;
            else geheim[k] = static_cast<unsigned char>(HexWert(z[2 * k]) << 4 | HexWert(z[2 * k + 1]));
        }
        klar.assign(geheim.size(), 0);
        int n = 0;
        // With padding switched off, whole blocks come out at once; a different output length is
        // treated as an error.
        if (!ok || EVP_CipherUpdate(c.get(), klar.data(), &n, geheim.data(), static_cast<int>(geheim.size())) != 1 ||
            n != static_cast<int>(geheim.size())) {
            ok = false;
            break;
        }
        size_t laenge = klar.size();
        while (laenge > 0 && klar[laenge - 1] == 0) --laenge;
        // After the zero fill has been cut off, everything left must be hexadecimal digits. A
        // wrong machine password normally shows up here, as the deciphered bytes are then no
        // digits.
        size_t pos = 0;
        while (pos < laenge && IstHex(static_cast<char>(klar[pos]))) ++pos;
        const std::string text(reinterpret_cast<const char*>(klar.data()), pos);
        if (pos != laenge || pos == 0 || pos % 2 != 0 || !(teile[i] = ZahlAusHex(text))) {
            MeldZahl(1, fehler[i], static_cast<int>(pos), static_cast<int>(laenge));
            ok = false;
        }
        OPENSSL_cleanse(klar.data(), klar.size());
    }
    if (!ok) {
        // Numbers converted before the failure are wiped; the entries not reached are null, which
        // BN_clear_free accepts.
        for (BIGNUM* b : teile) BN_clear_free(b);
        return kaputt();
    }
    // Same order as the lines in the file and the list in Schreibe_PrivateKeyfile. Ownership of
    // the numbers passes to key.
    BIGNUM** ziel[6] = {&key->d, &key->p, &key->q, &key->dmp1, &key->dmq1, &key->iqmp};
    for (int i = 0; i < 6; ++i) {
        BN_clear_free(*ziel[i]);
        *ziel[i] = teile[i];
    }
    return 0;
}

// Returns 0, or 2 for any failure. The path is handed back even then, and is empty if none could
// be formed.
int Schreibe_PublicKeyfile(int ebene, const RsaTeile& key, int laenge, const char* keyname, const char* ident,
                           const char* pemdatei, std::string* pfad) {
    const std::string p = KeyPfad(ebene, keyname, ".public");
    if (pfad) *pfad = p;
    std::vector<unsigned char> mod(static_cast<size_t>(laenge > 0 ? laenge / 8 : 0));
    unsigned char expo[3];
    // BN_bn2binpad fails when a number does not fit, so a modulus longer than laenge or an
    // exponent above three bytes is refused rather than cut. A length below 8 leaves mod empty and
    // is refused too.
    if (p.empty() || !key.n || !key.e || mod.empty() || BN_bn2binpad(key.n, mod.data(), static_cast<int>(mod.size())) < 0 ||
        BN_bn2binpad(key.e, expo, 3) < 0) {
        Meld(1, "Open Fehler Schreiben public keyfile %s", p.c_str());
        return 2;
    }
    std::string t = "#\n";
    if (pemdatei && *pemdatei) t += std::string("# created from file ") + pemdatei + "\n#\n";
    char z[200];
    const std::time_t jetzt = std::time(nullptr);
    std::tm lt{};
    if (localtime_r(&jetzt, &lt))
        std::snprintf(z, sizeof z, "%04d-%02d-%02d %02d:%02d:%02d", lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday,
                      lt.tm_hour, lt.tm_min, lt.tm_sec);
    else
        std::snprintf(z, sizeof z, "2008-11-11 11:11:11");
    const std::string zeit = z;
    std::snprintf(z, sizeof z, "1; %s; 1; %d; 2\n", zeit.c_str(), laenge);
    t += z;
    if (ident && *ident) t += std::string("identification: ") + ident + "\n";
    t += "modulus:\n";
    for (size_t i = 0; i < mod.size(); ++i) {
        std::snprintf(z, sizeof z, " %02X", mod[i]);
        t += z;
        // 26 bytes to a line, plus a break after the last: 256 bytes give nine full lines and one
        // of 22. Whole bytes per line are what HexZiffern requires.
        if (i % 26 == 25 || i + 1 == mod.size()) t += '\n';
    }
    t += "exponent:";
    for (unsigned char b : expo) {
        std::snprintf(z, sizeof z, " %02X", b);
        t += z;
    }
    t += '\n';
    if (!SchreibeDatei(p, t)) {
        Meld(1, "Open Fehler Schreiben public keyfile %s", p.c_str());
        return 2;
    }
    return 0;
}

// Builds the whole text in memory and writes it once, so a missing component or a cipher error
// leaves no partial file. Returns 7 without a cipher, 2 for other failures.
int Schreibe_PrivateKeyfile(int ebene, const RsaTeile& key, const char* keyname, std::string* pfad) {
    const std::string p = KeyPfad(ebene, keyname, ".private");
    if (pfad) *pfad = p;
    Cipher c = AesKette(true);
    if (!c) {
        MeldZahl(1, "Fehler Setzen Verschl\xFCsselungs-Key %d", -1);
        return 7;
    }
    const BIGNUM* teile[6] = {key.d, key.p, key.q, key.dmp1, key.dmq1, key.iqmp};
    std::string t = "02\n";
    bool ok = !p.empty();
    for (const BIGNUM* b : teile) {
        if (!ok || !b) {
            ok = false;
            break;
        }
        std::vector<unsigned char> bytes(static_cast<size_t>(BN_num_bytes(b)));
        BN_bn2bin(b, bytes.data());
        std::string klar = HexText(bytes.data(), bytes.size());
        OPENSSL_cleanse(bytes.data(), bytes.size());
        // Zero bytes fill the last block: 6 digits grow to 16 bytes, 512 stay 512. The reader can
        // cut them off without doubt because a digit is never a zero byte.
        klar.resize((klar.size() + 15) / 16 * 16, '\0');
        std::vector<unsigned char> geheim(klar.size());
        int n = 0;
        ok = EVP_CipherUpdate(c.get(), geheim.data(), &n, reinterpret_cast<const unsigned char*>(klar.data()),
                              static_cast<int>(klar.size())) == 1 &&
             n == static_cast<int>(klar.size());
        OPENSSL_cleanse(klar.data(), klar.size());
        t += HexText(geheim.data(), geheim.size());
        t += '\n';
    }
    if (!ok || !SchreibeDatei(p, t)) {
        Meld(1, "Open Fehler Schreiben private keyfile %s", p.c_str());
        return 2;
    }
    return 0;
}

namespace {

// Reads both files of name; true when both are usable.
bool LeseBeide(const std::string& name, int* rp, int* rq) {
    // The length is not needed here; the public reader has already stored it in
    // ftschluessellaenge. Both files are read even if the first fails, since the caller decides by
    // both codes. After a failure eigene may mix numbers of two pairs and must not be used.
    int laenge = 0;
    *rp = Lese_PublicKeyfile(name.c_str(), &eigene, &laenge);
    *rq = Lese_PrivateKeyfile(name.c_str(), &eigene);
    return *rp == 0 && *rq == 0;
}

// Generates a pair; nullptr after tracing the library's errors.
EVP_PKEY* Erzeuge(int bits) {
    static const char saat[] = "KALW openFT key pair - machine bound, generated on first transfer";
    RAND_seed(saat, 64);
    EVP_PKEY* k = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    BIGNUM* e = BN_new();
    // The exponent 65537 fits the three bytes that the public file and ftexponent provide.
    if (!ctx || !e || !BN_set_word(e, RSA_F4) || EVP_PKEY_keygen_init(ctx) != 1 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, bits) != 1 || EVP_PKEY_CTX_set1_rsa_keygen_pubexp(ctx, e) != 1 ||
        EVP_PKEY_keygen(ctx, &k) != 1) {
        k = nullptr;
        // Takes the queued library errors oldest first, ten at most, and stops when the queue is
        // empty.
        for (int i = 0; i < 10; ++i) {
            const unsigned long fehler = ERR_get_error();
            if (fehler == 0) break;
            char text[256];
            ERR_error_string_n(fehler, text, sizeof text);
            char z[300];
            std::snprintf(z, sizeof z, "Error Generate Key  %d  %s", i, text);
            Ft_MeldungA(z, 1);
        }
    }
    BN_free(e);
    EVP_PKEY_CTX_free(ctx);
    return k;
}

} // namespace

// Tries the named pair, then the unnamed one. Returns 0 with ftschluessel set, 4 when the files
// give no usable pair, 5 when generation fails, or the code of a failed write. bits applies to a
// new pair only; an existing one keeps its own length.
int Lade_RsaSchluessel(int bits, const char* keyname, int ebene) {
    const std::string basis = FT_KEYDATEI_BASIS;
    const std::string mitname = keyname && *keyname ? basis + "." + keyname : basis;
    // The first round may generate and write a pair; the second reads it back, so that the key in
    // use is the stored one and the public globals are filled by the normal path.
    for (int runde = 0; runde < 2; ++runde) {
        int rp = 0, rq = 0;
        bool ok = LeseBeide(mitname, &rp, &rq);
        // The fallback overwrites rp and rq, so the decision below rests on the unnamed files.
        if (!ok && mitname != basis) ok = LeseBeide(basis, &rp, &rq);
        if (ok) {
            EVP_PKEY* k = eigene.ZuSchluessel();
            if (!k) {
                Meld(1, "Fehler Generate Schl\xFCsselpaar aus Datei %s %d %d", basis.c_str(), 0, 0);
                return 4;
            }
            // The former key is released only after the new one has passed its check, so a failed
            // load keeps the old key in force.
            EVP_PKEY_free(ftschluessel);
            ftschluessel = k;
            return 0;
        }
        // Generation needs at least one file that could not be opened (code 2). With 0 and 8, a
        // damaged private file, the run ends here and leaves the files alone. The second round
        // never generates again.
        if ((rp != 2 && rq != 2) || runde > 0) {
            char z[300];
            std::snprintf(z, sizeof z, "Fehler Generate Schl\xFCsselpaar aus Datei %s %d %d", basis.c_str(), rp, rq);
            Ft_MeldungA(z, 1);
            return 4;
        }
        EVP_PKEY* neu = Erzeuge(bits);
        if (!neu) return 5;
        RsaTeile teile;
        const bool alle = teile.AusSchluessel(neu);
        // Can go at once, since teile holds its own copies of the numbers.
        EVP_PKEY_free(neu);
        if (!alle) return 5;
        // Written without the key name even if one was asked for; the second round then finds the
        // pair through the fallback. The private file follows only after the public one succeeded.
        int rc = Schreibe_PublicKeyfile(ebene, teile, bits, nullptr, nullptr, nullptr, nullptr);
        if (rc == 0) rc = Schreibe_PrivateKeyfile(ebene, teile, nullptr, nullptr);
        if (rc != 0) return rc;
    }
    return 4;
}

// 2048 is the length for a newly generated pair; stored pairs of 768 or 1024 bits are still
// loaded.
int FtNeu_RsaKeyInit(const char* keyname, int ebene) {
    return Lade_RsaSchluessel(2048, keyname, ebene);
}

// May be called repeatedly or before any load, as null pointers are accepted. A later load starts
// again from the key files.
void FtNeu_FreiSchluessel() {
    EVP_PKEY_free(ftschluessel);
    ftschluessel = nullptr;
    eigene.Frei();
    ftschluessellaenge = 0;
}
