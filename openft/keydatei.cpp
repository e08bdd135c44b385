// Import of an RSA private key from a PEM file into the own key files.
#include "openft/keydatei.h"

#include "openft/ftschluessel.h"
#include "openft/sslroutinen.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <cstring>

namespace {

// Hands the pass phrase to the library; none when empty, so that the library
// never asks on the terminal.
int PassphraseGeben(char* puffer, int groesse, int, void* u) {
    const char* pp = static_cast<const char*>(u);
    if (!pp || !*pp) return 0;
    const size_t n = std::strlen(pp);
    // A phrase too long for the library's buffer is withheld, not cut, since a cut one would be a
    // different phrase.
    if (n > static_cast<size_t>(groesse)) return 0;
    std::memcpy(puffer, pp, n);
    return static_cast<int>(n);
}

} // namespace

// Reads the key, takes its components over into teile and writes the public and then the private
// key file. The path results are set only when both files are written.
int KeyDatei_PemImpExp(char modus, const char* pemdatei, const char* passphrase, const char* ident, int ebene,
                       std::string* meldung, bool basisname, std::string* pfadpublic, std::string* pfadprivate) {
    auto fehler = [&](int rc, const char* text) {
        if (meldung) *meldung = text;
        return rc;
    };
    if (modus != 'i') return fehler(4, "Cannot create RSA-Key in memory");
    RsaTeile teile;
    FILE* f = pemdatei && *pemdatei ? std::fopen(pemdatei, "rb") : nullptr;
    if (!f) return fehler(1, "Cannot open input-file");
    if (Init_SSLRoutinen() != 0) {
        std::fclose(f);
        return fehler(5, "Error writing KALW-Key-File");
    }
    // A null phrase becomes an empty text, which PassphraseGeben treats as none.
    EVP_PKEY* k = PEM_read_PrivateKey(f, nullptr, PassphraseGeben, const_cast<char*>(passphrase ? passphrase : ""));
    std::fclose(f);
    // Empties the library's error queue, so that a failed read does not show up in a later,
    // unrelated check.
    ERR_clear_error();
    if (!k || !EVP_PKEY_is_a(k, "RSA")) {
        // Reached with a null key too, which EVP_PKEY_free ignores.
        EVP_PKEY_free(k);
        return fehler(2, "Error reading input-file,\npass-phrase missing or wrong?");
    }
    const bool alle = teile.AusSchluessel(k);
    EVP_PKEY_free(k);
    if (!alle) return fehler(3, "RSA-Key content incomplete");
    // Rounds the modulus up to whole bytes but stays in bits: 2047 bits give 2048.
    const int laenge = (BN_num_bits(teile.n) + 7) / 8 * 8;
    // With basisname the writers get no key name; ident still goes to the public key file.
    const char* keyname = basisname ? nullptr : ident;
    std::string pub, priv;
    if (Schreibe_PublicKeyfile(ebene, teile, laenge, keyname, ident, pemdatei, &pub) != 0 ||
        Schreibe_PrivateKeyfile(ebene, teile, keyname, &priv) != 0)
        return fehler(5, "Error writing KALW-Key-File");
    if (pfadpublic) *pfadpublic = pub;
    if (pfadprivate) *pfadprivate = priv;
    return 0;
}
