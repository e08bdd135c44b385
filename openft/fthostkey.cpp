// Pinning of the openFT host keys (see fthostkey.h).
#include "openft/fthostkey.h"

#include "core/inispeicher.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/ftmeldung.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>

// Hashes the modulus bytes and then the exponent bytes with SHA-256 and returns 64 upper-case hex
// digits, or an empty string on failure. Stored entries are compared with this text, so a change
// to order or format would make every known key look changed.
std::string FtNeu_HostKeyHash(const unsigned char* modulus, int modlang, const unsigned char* exponent,
                              int explang) {
    unsigned char wert[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_MD_CTX* c = EVP_MD_CTX_new();
    const bool ok = c && EVP_DigestInit_ex(c, EVP_sha256(), nullptr) == 1 &&
                    EVP_DigestUpdate(c, modulus, static_cast<size_t>(modlang > 0 ? modlang : 0)) == 1 &&
                    EVP_DigestUpdate(c, exponent, static_cast<size_t>(explang > 0 ? explang : 0)) == 1 &&
                    EVP_DigestFinal_ex(c, wert, &n) == 1;
    EVP_MD_CTX_free(c);
    if (!ok) return {};
    std::string hex;
    char h[3];
    for (unsigned int i = 0; i < n; ++i) {
        std::snprintf(h, sizeof h, "%02X", wert[i]);
        hex += h;
    }
    return hex;
}

int FtNeu_PruefHostKey(const char* profil, const unsigned char* modulus, int modlang,
                       const unsigned char* exponent, int explang) {
    const std::string hash = FtNeu_HostKeyHash(modulus, modlang, exponent, explang);
    // Without a name or a hash there is nothing to compare or store, so the caller gets 0, as for
    // a known key.
    if (!profil || !*profil || hash.empty()) {
        Ft_MeldungA("Host-Key: kein Profilname, der Schluessel wird nicht gemerkt", 3);
        return 0;
    }
    const std::u16string name = kalw::Latin1ToU16(profil);
    // Read from the file the key is written to, so a system file cannot hide a change.
    const int ebene = Ini_SchreibEbene();
    const std::u16string alt(Ini_LeseString(FT_HOSTKEY_SEKTION, name.c_str(), u"", ebene));
    std::string altnarrow = kalw::U16ToLatin1(alt);
    // The computed hash is in upper case; an entry written in lower case still matches this way.
    for (char& ch : altnarrow)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // First contact with this profile: the key is stored and accepted, and later calls are
    // measured against it.
    if (altnarrow.empty()) {
        Ini_SchreibString(FT_HOSTKEY_SEKTION, name.c_str(), kalw::Latin1ToU16(hash).c_str(), ebene);
        Ft_MeldungA(kalw::U16ToLatin1(kalw::Str_Format(Get_ResString(MELD_3707), profil, hash)).c_str(), 2);
        return 0;
    }
    if (altnarrow == hash) {
        Ft_MeldungA("Host-Key: Schluessel wie gespeichert", 3);
        return 0;
    }
    // The stored entry is left as it is, so a changed key is reported again at each call until the
    // entry itself is altered or removed.
    Ft_MeldungA(kalw::U16ToLatin1(kalw::Str_Format(Get_ResString(MELD_3706), profil, profil)).c_str(), 1);
    return 1;
}
