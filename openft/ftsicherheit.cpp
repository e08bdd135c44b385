/*
 * Carries out the cryptographic steps of an openFT session: agreeing on the session key,
 * deciphering the host's challenge, checking integrity values and enciphering messages. The
 * session key is either drawn by AuswertPublicKey and wrapped with the host's RSA key, or made by
 * the host and unwrapped by AuswertKeyBestaetigung with the own key in ftschluessel. Both also put
 * the hash secret into the block they are given. EncryptSend and DecryptReceive take the key from
 * the global ftsicherheit, so it must be there before the first enciphered message. Failures are
 * reported and returned as nonzero codes.
 */
#include "openft/ftsicherheit.h"

#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "openft/ftschluessel.h"
#include "transfer/ftmeldung.h"
#include "core/codetab.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/param_build.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

FtSicherheit ftsicherheit;

namespace {

// Level 1 is used here for failures and 8 for traces; text beyond 255 characters is cut off.
void Meld_Sicherheit(int level, const char* format, ...) {
    char text[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    Ft_MeldungA(text, level);
}

// AES-128-CBC without padding from the vector in force; in and out may be the same.
bool Aes(bool ver, const unsigned char* schluessel, const unsigned char* ein, int laenge,
         unsigned char* aus) {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    if (!c) return false;
    int n = 0, m = 0;
    // The chain stops at the first failing step. With padding off, laenge must be a multiple of
    // 16, otherwise the final step fails; the callers round up or check beforehand.
    const bool ok =
        EVP_CipherInit_ex(c, EVP_aes_128_cbc(), nullptr, schluessel, ftinitvektor, ver ? 1 : 0) == 1 &&
        EVP_CIPHER_CTX_set_padding(c, 0) == 1 && EVP_CipherUpdate(c, aus, &n, ein, laenge) == 1 &&
        EVP_CipherFinal_ex(c, aus + n, &m) == 1;
    EVP_CIPHER_CTX_free(c);
    return ok && n + m == laenge;
}

// RSA with PKCS #1 v1.5: ver enciphers with key's public part, else deciphers
// with its private part. Returns the output length or -1.
int Rsa(EVP_PKEY* key, bool ver, const unsigned char* ein, size_t laenge, unsigned char* aus, size_t raum) {
    EVP_PKEY_CTX* c = EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr);
    if (!c) return -1;
    // Holds the room in aus going in and the bytes written coming out.
    size_t n = raum;
    const bool ok =
        (ver ? EVP_PKEY_encrypt_init(c) : EVP_PKEY_decrypt_init(c)) == 1 &&
        EVP_PKEY_CTX_set_rsa_padding(c, RSA_PKCS1_PADDING) == 1 &&
        (ver ? EVP_PKEY_encrypt(c, aus, &n, ein, laenge) : EVP_PKEY_decrypt(c, aus, &n, ein, laenge)) == 1;
    EVP_PKEY_CTX_free(c);
    // Failure is -1 and not 0, because a deciphered block may rightly be empty.
    return ok ? static_cast<int>(n) : -1;
}

// Empties the library's error queue of the thread, so that old entries are not blamed on a later
// call. At most ten are reported and the rest dropped. The format must take an int and then a
// string.
void TraceBibFehler(const char* format) {
    for (int i = 0; i < 10; ++i) {
        const unsigned long e = ERR_get_error();
        if (!e) break;
        char text[256];
        ERR_error_string_n(e, text, sizeof text);
        Meld_Sicherheit(1, format, i, text);
    }
    ERR_clear_error();
}

// A number from bytes, through their "%02X" text; the digits converted.
int ZahlAusBytes(BIGNUM** bn, const unsigned char* bytes, int laenge) {
    std::string text;
    char h[3];
    for (int i = 0; i < laenge; ++i) {
        std::snprintf(h, sizeof h, "%02X", bytes[i]);
        text += h;
    }
    return text.empty() ? 0 : BN_hex2bn(bn, text.c_str());
}

// Builds a key with the public part only. The caller owns the result, which is nullptr after any
// failure, and may free n and e once this returns.
EVP_PKEY* HostSchluessel(const BIGNUM* n, const BIGNUM* e) {
    EVP_PKEY* key = nullptr;
    OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM* params = nullptr;
    EVP_PKEY_CTX* c = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    // The builder only refers to n and e until OSSL_PARAM_BLD_to_param, so both must live that
    // long.
    if (bld && c && OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_N, n) == 1 &&
        OSSL_PARAM_BLD_push_BN(bld, OSSL_PKEY_PARAM_RSA_E, e) == 1 &&
        (params = OSSL_PARAM_BLD_to_param(bld)) && EVP_PKEY_fromdata_init(c) == 1)
        if (EVP_PKEY_fromdata(c, &key, EVP_PKEY_PUBLIC_KEY, params) != 1) key = nullptr;
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);
    EVP_PKEY_CTX_free(c);
    return key;
}

} // namespace

void FtSicherheit_Loeschen(FtSicherheit& s) {
    // OPENSSL_cleanse is not optimised away as a plain memset might be; the assignment then puts
    // back the defaults the type declares.
    OPENSSL_cleanse(&s, sizeof s);
    s = FtSicherheit{};
}

void FtNeu_HashGeheimnis(unsigned char geheimnis[20]) {
    // The built-in secret is made by rule at run time, so it is no literal of the program.
    for (int i = 0; i < 20; ++i)
        geheimnis[i] = static_cast<unsigned char>((i * 53 + 0x2F) ^ (0xA5 + 7 * i));
    const char16_t* text = Ini_LeseString(SEK_FILETRANSFER, FT_HASHGEHEIMNIS_SCHLUESSEL, u"", INI_ALLE);
    if (!text || !*text) return;
    // Collected apart from the result, so that a wrong digit halfway leaves the built-in value
    // whole.
    unsigned char wert[20];
    for (int i = 0; i < 20; ++i) {
        const int h = Hex_Wert(text[2 * i]);
        // The second digit is not looked at when the first is wrong, so a text that breaks off
        // there is not read past its end.
        const int l = h < 0 ? -1 : Hex_Wert(text[2 * i + 1]);
        if (l < 0) {
            Meld_Sicherheit(
                1,
                "Setting Filetransfer/FtHashSecret is not 40 hexadecimal digits; the built-in value is used");
            return;
        }
        // Two digits make one byte, the high half first: 4 and B give 0x4B.
        wert[i] = static_cast<unsigned char>(h << 4 | l);
    }
    // All 40 digits are present here, so this index is valid; a longer text is refused instead of
    // being cut.
    if (text[40] != 0) {
        Meld_Sicherheit(
            1, "Setting Filetransfer/FtHashSecret is not 40 hexadecimal digits; the built-in value is used");
        return;
    }
    std::memcpy(geheimnis, wert, 20);
    OPENSSL_cleanse(wert, sizeof wert);
}

// Needs s.sessionkey to be set. The 20 bytes are filled up with 12 zeros to 32, two whole AES
// blocks, because Aes does no padding. Returns 11 when enciphering fails.
int Bilde_HashGeheimnis(FtSicherheit& s) {
    FtNeu_HashGeheimnis(s.hashgeheimnis);
    unsigned char block[32] = {};
    std::memcpy(block, s.hashgeheimnis, 20);
    const bool ok = Aes(true, s.sessionkey, block, 32, s.hashgeheimnisenc);
    OPENSSL_cleanse(block, sizeof block);
    if (!ok) {
        Meld_Sicherheit(1, "Bilde_HashGeheimnis - Error Set Encrypt Key:%d", 1);
        return 11;
    }
    return 0;
}

// Returns 1 for an unusable modulus, 2 for an unusable exponent and 3 when the session key or the
// hash secret cannot be enciphered.
int AuswertPublicKey(FtSicherheit& s) {
    const int l = s.hostmodlang;
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    const int ndig = l > 0 && l <= FT_RSAMAX ? ZahlAusBytes(&n, s.hostmodulus, l) : 0;
    // The length is checked before the bytes are read, and the digit count then shows that every
    // byte was converted: 128 bytes must give 256 digits.
    if (ndig / 2 != l || l <= 0) {
        Meld_Sicherheit(1, "Public Modulus error: %d %d", ndig / 2, l);
        BN_free(n);
        return 1;
    }
    const int el = s.hostexplang;
    const int edig =
        el > 0 && el <= static_cast<int>(sizeof s.hostexponent) ? ZahlAusBytes(&e, s.hostexponent, el) : 0;
    if (edig / 2 != el || el <= 0) {
        Meld_Sicherheit(1, "Public Exponent error: %d %d", edig / 2, el);
        BN_free(n);
        BN_free(e);
        return 2;
    }
    EVP_PKEY* key = HostSchluessel(n, e);
    BN_free(n);
    BN_free(e);
    int rc = 0;
    unsigned char aus[FT_RSAMAX];
    int auslang = -1;
    if (key && RAND_bytes(s.sessionkey, sizeof s.sessionkey) == 1) {
        // The RSA block carries as much of the 32-byte key as the modulus allows for.
        const size_t teil = l / 8 < 32 ? static_cast<size_t>(l / 8) : 32;
        auslang = Rsa(key, true, s.sessionkey, teil, aus, sizeof aus);
    }
    EVP_PKEY_free(key);
    // The upper bound also keeps the length l - auslang below from going negative.
    if (auslang < 0 || auslang > l) {
        TraceBibFehler("Error Public Encrypt %d  %s");
        // No session key may stay behind that the host never received.
        OPENSSL_cleanse(s.sessionkey, sizeof s.sessionkey);
        return 3;
    }
    // A modulus with leading zero bytes gives a shorter block; the host expects L bytes.
    std::memset(s.sessionkeyaus, 0, static_cast<size_t>(l - auslang));
    std::memcpy(s.sessionkeyaus + (l - auslang), aus, static_cast<size_t>(auslang));
    s.sessionkeyauslang = l;
    // Must come after the key is drawn, since the secret is enciphered with it.
    if (Bilde_HashGeheimnis(s) != 0) rc = 3;
    Meld_Sicherheit(8, "AuswertPublicKey - rueck=%d laenge=%d", rc, l);
    return rc;
}

// Takes over a session key made by the host, which needs the own key pair loaded. Returns 0 or 13.
int AuswertKeyBestaetigung(FtSicherheit& s) {
    unsigned char klar[FT_RSAMAX];
    const int n =
        ftschluessel && s.keybestlang > 0 && s.keybestlang <= FT_RSAMAX
            ? Rsa(ftschluessel, false, s.keybest, static_cast<size_t>(s.keybestlang), klar, sizeof klar)
            : -1;
    // AES-128 needs 16 key bytes; the confirmation hash is whole AES blocks.
    const int hl = s.bestaetighashlang;
    // A hash length of 0 is allowed and merely skips the deciphering below. Anything that is not
    // whole blocks, such as 20, is refused, because Aes could not finish it.
    if (n < 16 || hl < 0 || hl > static_cast<int>(sizeof s.bestaetighash) || hl % 16 != 0) {
        ERR_clear_error();
        OPENSSL_cleanse(klar, sizeof klar);
        Meld_Sicherheit(1, "Fehler Decrypt AuswertKeyBestaetigung");
        return 13;
    }
    s.keybestergebnislang = n < 257 ? n : 257;
    std::memcpy(s.keybestergebnis, klar, static_cast<size_t>(s.keybestergebnislang));
    // A shorter key is filled up with zeros: 16 deciphered bytes leave the last 16 of the 32 at
    // zero, and no bytes of an earlier key remain.
    std::memset(s.sessionkey, 0, sizeof s.sessionkey);
    std::memcpy(s.sessionkey, klar, static_cast<size_t>(n < 32 ? n : 32));
    OPENSSL_cleanse(klar, sizeof klar);
    if (hl > 0 && !Aes(false, s.sessionkey, s.bestaetighash, hl, s.bestaetighashklar)) {
        Meld_Sicherheit(1, "Fehler Decrypt AuswertKeyBestaetigung");
        return 13;
    }
    // The host made the session key; the integrity values of the session use
    // the program's own hash secret, as they do with a key the client made.
    FtNeu_HashGeheimnis(s.hashgeheimnis);
    Meld_Sicherheit(8, "AuswertKeyBestaetigung - ok laenge=%d", s.keybestergebnislang);
    return 0;
}

// Deciphers the challenge with the own private key. The result is the HMAC key of
// AuswertIntegWert, so with hash procedure 2 this must run first. Returns 0 or 9.
int AuswertAuthentAnforderung(FtSicherheit& s) {
    const int n = ftschluessel && s.challengelang > 0 && s.challengelang <= FT_RSAMAX
                      ? Rsa(ftschluessel, false, s.challenge, static_cast<size_t>(s.challengelang),
                            s.challengeklar, sizeof s.challengeklar)
                      : -1;
    if (n < 0) {
        ERR_clear_error();
        // Keeps the length of an earlier challenge from standing beside a failed one.
        s.challengeklarlang = 0;
        Meld_Sicherheit(1, "Fehler Decrypt AuswertAuthentAnforderung");
        return 9;
    }
    s.challengeklarlang = n;
    Meld_Sicherheit(8, "AuswertAuthentAnforderung - ok laenge=%d", n);
    return 0;
}

// Procedure 1 is a plain SHA-1 over the data, procedure 2 an HMAC keyed with the deciphered
// challenge. Returns 0 for a match, 10 for a difference and 12 for another procedure.
int AuswertIntegWert(FtSicherheit& s, const unsigned char* daten, int laenge) {
    unsigned char wert[EVP_MAX_MD_SIZE];
    unsigned int wertlang = 0;
    const char* name;
    if (laenge < 0) laenge = 0;
    if (s.hashverfahren == 1) {
        name = "SHA1";
        if (EVP_Digest(daten, static_cast<size_t>(laenge), wert, &wertlang, EVP_sha1(), nullptr) != 1)
            wertlang = 0;
    } else if (s.hashverfahren == 2) {
        name = "HMAC-SHA1";
        if (!HMAC(EVP_sha1(), s.challengeklar, s.challengeklarlang, daten, static_cast<size_t>(laenge), wert,
                  &wertlang))
            wertlang = 0;
    } else {
        Meld_Sicherheit(1, "AuswertIntegWert - Hashverfahren falsch: %d", s.hashverfahren);
        return 12;
    }
    // An empty or overlong value proves nothing and counts as different.
    const int n = s.integwertlang;
    if (n >= 1 && n <= static_cast<int>(wertlang) && n <= static_cast<int>(sizeof s.integwert) &&
        CRYPTO_memcmp(wert, s.integwert, static_cast<size_t>(n)) == 0) {
        Meld_Sicherheit(8, "%s - ok", name);
        return 0;
    }
    Meld_Sicherheit(1, "%s - different", name);
    return 10;
}

// Enciphers puffer in place and appends one byte with the length of the last partial block. The
// buffer needs room for the rounded length plus 1: 20 bytes become 32 and the byte 4, so
// *laengeaus is 33; 32 bytes also give 33, with the byte 0.
int EncryptSend(unsigned char* puffer, unsigned char* arbeit, int laenge, int* laengeaus) {
    // The work area is cleared for laenge + 200 bytes, so this limit keeps it within
    // FT_CRYPTBEREICH.
    if (laenge < 0 || laenge > static_cast<int>(FT_CRYPTBEREICH) - 200) {
        Meld_Sicherheit(1, "EncryptSend - Laenge falsch:%d", laenge);
        return 11;
    }
    const int brutto = (laenge + 15) / 16 * 16;
    const int rest = laenge % 16;
    Meld_Sicherheit(8, "EncryptSend - decrypted - netto:%d brutto:%d rest:%d", laenge, brutto, rest);
    // The zeros behind the message fill up its last block.
    std::memset(arbeit, 0, static_cast<size_t>(laenge) + 200);
    std::memcpy(arbeit, puffer, static_cast<size_t>(laenge));
    const bool ok = Aes(true, ftsicherheit.sessionkey, arbeit, brutto, puffer);
    // Wiped before the result is looked at, so the plain text does not stay in the work area after
    // a failure either.
    OPENSSL_cleanse(arbeit, static_cast<size_t>(laenge) + 200);
    if (!ok) {
        Meld_Sicherheit(1, "EncryptSend - Error Set Encrypt Key:%d", 1);
        return 11;
    }
    puffer[brutto] = static_cast<unsigned char>(rest);
    *laengeaus = brutto + 1;
    Meld_Sicherheit(8, "EncryptSend - encrypted - rueck=%d", 0);
    return 0;
}

// The reverse of EncryptSend. With ziel 0 the plain text replaces the message in puffer and arbeit
// is cleared; otherwise it goes to arbeit and puffer stays as received.
int DecryptReceive(unsigned char* puffer, unsigned char* arbeit, int laenge, int* klarlaenge, int ziel) {
    // Only whole AES blocks plus the rest byte (below 16) are enciphered messages.
    const int netto = laenge - 1;
    const int rest = laenge >= 1 ? puffer[laenge - 1] : 0;
    if (laenge < 1 || laenge > static_cast<int>(FT_CRYPTBEREICH) - 200 || netto % 16 != 0 || rest >= 16 ||
        (rest != 0 && netto < 16)) {
        Meld_Sicherheit(1, "DecryptReceive - Laenge falsch:%d", laenge);
        return 11;
    }
    // Takes the fill bytes off again: 33 received bytes have netto 32, and a rest of 4 gives 32 -
    // 16 + 4 = 20. With rest 0 the last block is full and netto stands.
    const int klar = rest == 0 ? netto : netto - 16 + rest;
    Meld_Sicherheit(8, "DecryptReceive - encrypted - netto:%d brutto:%d rest:%d", klar, netto, rest);
    bool ok;
    if (ziel == 0) {
        std::memset(arbeit, 0, static_cast<size_t>(laenge) + 200);
        std::memcpy(arbeit, puffer, static_cast<size_t>(netto));
        ok = Aes(false, ftsicherheit.sessionkey, arbeit, netto, puffer);
        std::memset(arbeit, 0, static_cast<size_t>(laenge) + 200);
    } else {
        ok = Aes(false, ftsicherheit.sessionkey, puffer, netto, arbeit);
    }
    if (!ok) {
        Meld_Sicherheit(1, "DecryptReceive - Error Set Decrypt Key:%d", 1);
        return 11;
    }
    *klarlaenge = klar;
    Meld_Sicherheit(8, "DecryptReceive - decrypted - rueck=%d", 0);
    return 0;
}
