// Transfer security of an openFT session: the AES channel against vectors made
// with the openssl command line, malformed messages, the integrity values
// (SHA-1, HMAC-SHA1), and the session key, key confirmation and challenge with
// real RSA keys made by the test.
#include "openft/ftschluessel.h"
#include "openft/ftsicherheit.h"

#include "core/inispeicher.h"
#include "platform/ustring.h"
#include "tempverz.h"

#include "packer_bytes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/bn.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The session key 00 01 .. 0F (then 16 .. 31, unused by AES-128); the vectors
// below were made with
//   openssl enc -aes-128-cbc -nopad -K 000102030405060708090a0b0c0d0e0f
//     -iv 4B414C572D46542D49562D30315A5542
struct Sitzung : ::testing::Test {
    // EncryptSend and DecryptReceive take no key argument, so the key reaches them through the
    // global ftsicherheit. Clearing it first keeps lengths and values of an earlier test out of
    // this one.
    void SetUp() override {
        FtSicherheit_Loeschen(ftsicherheit);
        for (int i = 0; i < 32; ++i)
            ftsicherheit.sessionkey[i] = static_cast<unsigned char>(i);
    }
    // The state is global, so it is cleared again for tests that do not use this fixture.
    void TearDown() override { FtSicherheit_Loeschen(ftsicherheit); }
};

// Three cipher blocks, 96 hex digits. In CBC a block depends only on the blocks before it, so a
// prefix of whole blocks is itself a valid ciphertext: 32 digits belong to the first 16 plain
// bytes, 64 digits to the first 32.
const std::string C48 = "c0b4d81450c7695f942bccacb4aac53fd950ee6385406925b4bdb7138f191139"
                        "9977592bf750a35e49e105403de91d6d";

// Makes a fresh key on each call, so no test may rely on fixed RSA output. The caller owns the key
// and frees it with EVP_PKEY_free; a failure yields null, which the callers check.
EVP_PKEY* Schluessel(int bits) {
    return EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(bits));
}

// PKCS #1 v1.5 encryption padding is random, so the same text enciphers differently each time and
// results can only be compared after deciphering. n goes in as the buffer size and comes back as
// the real length, the byte length of the modulus.
Bytes RsaVer(EVP_PKEY* k, const Bytes& klar) {
    EVP_PKEY_CTX* c = EVP_PKEY_CTX_new_from_pkey(nullptr, k, nullptr);
    size_t n = 1024;
    Bytes aus(n);
    EXPECT_EQ(1, EVP_PKEY_encrypt_init(c));
    EVP_PKEY_CTX_set_rsa_padding(c, RSA_PKCS1_PADDING);
    EXPECT_EQ(1, EVP_PKEY_encrypt(c, aus.data(), &n, klar.data(), klar.size()));
    EVP_PKEY_CTX_free(c);
    aus.resize(n);
    return aus;
}
// The reverse of RsaVer with the private key. A failed decryption gives an empty vector, which the
// caller's length check then reports.
Bytes RsaEnt(EVP_PKEY* k, const unsigned char* geheim, size_t laenge) {
    EVP_PKEY_CTX* c = EVP_PKEY_CTX_new_from_pkey(nullptr, k, nullptr);
    size_t n = 1024;
    Bytes aus(n);
    EVP_PKEY_decrypt_init(c);
    EVP_PKEY_CTX_set_rsa_padding(c, RSA_PKCS1_PADDING);
    if (EVP_PKEY_decrypt(c, aus.data(), &n, geheim, laenge) != 1) n = 0;
    EVP_PKEY_CTX_free(c);
    aus.resize(n);
    return aus;
}
// Enciphers when ver is true, deciphers otherwise, with the same ftinitvektor as the session.
// Padding is off, so the input must be whole 16-byte blocks; the callers pass 32 bytes. Of a
// longer key only the first 16 bytes are used.
Bytes Aes(bool ver, const unsigned char* key, const Bytes& ein) {
    EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
    Bytes aus(ein.size() + 16);
    int n = 0, m = 0;
    EVP_CipherInit_ex(c, EVP_aes_128_cbc(), nullptr, key, ftinitvektor, ver);
    EVP_CIPHER_CTX_set_padding(c, 0);
    EVP_CipherUpdate(c, aus.data(), &n, ein.data(), static_cast<int>(ein.size()));
    EVP_CipherFinal_ex(c, aus.data() + n, &m);
    EVP_CIPHER_CTX_free(c);
    aus.resize(static_cast<size_t>(n + m));
    return aus;
}

// The public components as the host sends them: modulus and exponent bytes.
void HostTeile(EVP_PKEY* k, FtSicherheit& s) {
    // Both pointers must start as null: EVP_PKEY_get_bn_param then allocates the numbers, which
    // are freed below. BN_bn2bin writes big-endian without leading zeros and returns the length,
    // 256 for a 2048-bit modulus.
    BIGNUM *n = nullptr, *e = nullptr;
    EVP_PKEY_get_bn_param(k, "n", &n);
    EVP_PKEY_get_bn_param(k, "e", &e);
    s.hostmodlang = BN_bn2bin(n, s.hostmodulus);
    s.hostexplang = BN_bn2bin(e, s.hostexponent);
    BN_free(n);
    BN_free(e);
}

} // namespace

// A message goes out as whole cipher blocks plus one byte holding its length modulo 16. 32 bytes
// give 32 + 1 with rest 00, 33 bytes give 48 + 1 with rest 01, and an empty message is the rest
// byte alone.
TEST_F(Sitzung, EncryptSendPadsAndAppendsTheRest) {
    const struct {
        std::string klar, geheim;
    } faelle[] = {
        {"The quick brown fox jumps over t", C48.substr(0, 64) + "00"},
        {"The quick brown fox jumps over th", C48 + "01"},
        {"", "00"},
    };
    for (const auto& f : faelle) {
        Bytes puffer = B(f.klar);
        // EncryptSend works in place, so the buffer must hold more than the text: at most 15 bytes
        // to fill the last block, and the rest byte. 33 bytes grow to 49.
        puffer.resize(puffer.size() + 17);
        int aus = 0;
        ASSERT_EQ(0, EncryptSend(puffer.data(), ftcryptbereich, static_cast<int>(f.klar.size()), &aus));
        puffer.resize(static_cast<size_t>(aus));
        EXPECT_EQ(Hex(f.geheim), puffer) << f.klar;
    }
}

// The rest byte tells how much of the last block counts, with 0 meaning all of it. One block with
// rest 05 gives 5 bytes; 48 cipher bytes with rest 01 give 48 - 16 + 1 = 33.
TEST_F(Sitzung, DecryptReceiveTakesTheRestByte) {
    const struct {
        std::string empfangen, klar;
    } faelle[] = {
        {C48.substr(0, 32) + "00", "The quick brown "},
        {C48.substr(0, 32) + "05", "The q"},
        {C48 + "01", "The quick brown fox jumps over th"},
    };
    for (const auto& f : faelle)
        for (int ziel : {0, 1}) {
            // Built anew for each target, because target 0 overwrites the received bytes with the
            // plain text while target 1 puts it into ftcryptbereich.
            Bytes puffer = Hex(f.empfangen);
            const Bytes vorher = puffer;
            int klar = -1;
            ASSERT_EQ(0, DecryptReceive(puffer.data(), ftcryptbereich, static_cast<int>(puffer.size()), &klar,
                                        ziel));
            ASSERT_EQ(static_cast<int>(f.klar.size()), klar);
            const unsigned char* p = ziel == 0 ? puffer.data() : ftcryptbereich;
            EXPECT_EQ(f.klar, std::string(p, p + klar)) << ziel;
            if (ziel == 1) {
                EXPECT_EQ(vorher, puffer) << "the received bytes stay";
            }
        }
    // Lengths no enciphered message has: refused, nothing read outside.
    const struct {
        std::string empfangen;
    } falsch[] = {{""}, {"05"}, {C48.substr(0, 30) + "00"}, {C48.substr(0, 32) + "10"}, {"0102030405"}};
    // In order: no rest byte at all, a rest of 5 without a block, 15 cipher bytes, a rest of 16
    // where 15 is the highest, and 4 cipher bytes with rest 5.
    for (const auto& f : falsch) {
        Bytes puffer = Hex(f.empfangen);
        // An empty vector may return null from data(); reserving a byte gives the empty case a
        // real address, so the length alone decides.
        puffer.reserve(1);
        int klar = -1;
        EXPECT_EQ(11,
                  DecryptReceive(puffer.data(), ftcryptbereich, static_cast<int>(puffer.size()), &klar, 0))
            << f.empfangen;
    }
}

TEST_F(Sitzung, RoundTripOfMessages) {
    // Lengths on both sides of a block border: 15 and 16 fit one block, 17 needs a second, and
    // 4097 is 256 blocks and one byte.
    for (int laenge : {1, 15, 16, 17, 1000, 4097}) {
        Bytes klar(static_cast<size_t>(laenge));
        for (int i = 0; i < laenge; ++i)
            klar[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 13);
        Bytes puffer = klar;
        puffer.resize(klar.size() + 17);
        int aus = 0, zurueck = 0;
        ASSERT_EQ(0, EncryptSend(puffer.data(), ftcryptbereich, laenge, &aus));
        ASSERT_EQ(0, DecryptReceive(puffer.data(), ftcryptbereich, aus, &zurueck, 0));
        ASSERT_EQ(laenge, zurueck);
        EXPECT_EQ(klar, Bytes(puffer.begin(), puffer.begin() + laenge));
    }
}

// Method 1 compares with the plain SHA-1, method 2 with the HMAC keyed by challengeklar. A value
// that does not match gives 10, an unknown method 12.
TEST_F(Sitzung, IntegrityValues) {
    // openssl dgst -sha1 [-hmac challenge-key] of "PDU-DATEN-1234"
    const Bytes daten = B("PDU-DATEN-1234");
    const std::string sha1 = "87416821fab9946cd13ed0b3ba95c406de04c9d9";
    const std::string hmac = "ed4f9764db3218a8f045c5db4776f19bd8847c8c";
    const std::string key = "challenge-key";
    std::memcpy(ftsicherheit.challengeklar, key.data(), key.size());
    ftsicherheit.challengeklarlang = static_cast<int>(key.size());
    const struct {
        int verfahren;
        std::string wert;
        int rc;
    } faelle[] = {
        {1, sha1, 0},         {1, sha1.substr(0, 16), 0}, // the first n bytes
        {1, hmac, 10},        {2, hmac, 0},
        {2, sha1, 10},        {2, "", 10}, // an empty value proves nothing
        {1, sha1 + "00", 10},              // longer than the digest
        {3, sha1, 12},
    };
    for (const auto& f : faelle) {
        const Bytes w = Hex(f.wert);
        // Bytes of the previous case stay in integwert, and only integwertlang says how many
        // count. The empty case therefore runs with the SHA-1 value still in the field.
        if (!w.empty()) std::memcpy(ftsicherheit.integwert, w.data(), w.size());
        ftsicherheit.integwertlang = static_cast<int>(w.size());
        ftsicherheit.hashverfahren = f.verfahren;
        EXPECT_EQ(f.rc, AuswertIntegWert(ftsicherheit, daten.data(), static_cast<int>(daten.size())))
            << f.verfahren << " " << f.wert;
    }
}

TEST_F(Sitzung, SessionKeyForTheHost) {
    for (int bits : {2048, 1024}) {
        EVP_PKEY* host = Schluessel(bits);
        ASSERT_NE(nullptr, host);
        FtSicherheit& s = ftsicherheit;
        // Drops the fixture's key, so the comparisons below use the key that AuswertPublicKey
        // leaves in s.
        FtSicherheit_Loeschen(s);
        HostTeile(host, s);
        ASSERT_EQ(0, AuswertPublicKey(s)) << bits;
        EXPECT_EQ(bits / 8, s.sessionkeyauslang);
        // The host's private key finds the first L/8 bytes of the session key.
        const Bytes klar = RsaEnt(host, s.sessionkeyaus, static_cast<size_t>(s.sessionkeyauslang));
        // The key part grows with the modulus: 2048 bits carry 32 bytes, 1024 bits carry 16, which
        // is still a full AES-128 key.
        ASSERT_EQ(static_cast<size_t>(bits / 64), klar.size()) << bits;
        EXPECT_EQ(0, std::memcmp(klar.data(), s.sessionkey, klar.size()));
        // The enciphered hash secret: the secret and 12 zero bytes under the session key.
        const Bytes geheim = Aes(false, s.sessionkey, Bytes(s.hashgeheimnisenc, s.hashgeheimnisenc + 32));
        EXPECT_EQ(Bytes(s.hashgeheimnis, s.hashgeheimnis + 20), Bytes(geheim.begin(), geheim.begin() + 20));
        EXPECT_EQ(Bytes(12, 0), Bytes(geheim.begin() + 20, geheim.end()));
        EVP_PKEY_free(host);
    }
    // Unusable host keys.
    FtSicherheit& s = ftsicherheit;
    // The cases build on each other: each repairs what the previous call refused, so the next
    // check is reached and the codes follow the order of the checks.
    FtSicherheit_Loeschen(s);
    EXPECT_EQ(1, AuswertPublicKey(s)) << "no modulus";
    s.hostmodlang = FT_RSAMAX + 1;
    EXPECT_EQ(1, AuswertPublicKey(s)) << "modulus too long";
    s.hostmodlang = 8;
    std::memset(s.hostmodulus, 0xC5, 8);
    EXPECT_EQ(2, AuswertPublicKey(s)) << "no exponent";
    s.hostexponent[0] = 3;
    s.hostexplang = 1;
    // PKCS #1 v1.5 padding alone takes 11 bytes, more than the 8 of this modulus.
    EXPECT_EQ(3, AuswertPublicKey(s)) << "a 64-bit modulus cannot carry a PKCS #1 block";
}

TEST_F(Sitzung, HashSecretSetting) {
    TempVerz tmp;
    unsigned char eingebaut[20], wert[20];
    FtNeu_HashGeheimnis(eingebaut);
    const std::string hex = "00112233445566778899aabbccddeeff01234567";
    // Only exactly 40 hex digits, 20 bytes, replace the secret. Text that is not hex, or 21 bytes,
    // leaves the built-in one in force.
    for (const std::string& text : {hex, std::string("zz"), hex + "00"}) {
        SchreibDatei(tmp / "KALW.INI", "[Filetransfer]\nFtHashSecret=" + text + "\n");
        Ini_SetzePfade(u"", kalw::NameFromNative(tmp / "KALW.INI"), u"", u"");
        FtNeu_HashGeheimnis(wert);
        EXPECT_EQ(text == hex ? Hex(hex) : Bytes(eingebaut, eingebaut + 20), Bytes(wert, wert + 20)) << text;
    }
    // The paths are global too; without this, later tests would still point at the temporary INI
    // file.
    Ini_SetzePfade(u"", u"", u"", u"");
}

TEST_F(Sitzung, KeyConfirmationAndChallengeWithTheOwnKey) {
    FtSicherheit& s = ftsicherheit;
    EXPECT_EQ(13, AuswertKeyBestaetigung(s)) << "no own key";
    EXPECT_EQ(9, AuswertAuthentAnforderung(s)) << "no own key";

    // From here the global ftschluessel holds the program's own key, until the end of the test
    // frees it and sets it back to null.
    ftschluessel = Schluessel(2048);
    ASSERT_NE(nullptr, ftschluessel);
    Bytes key(32);
    for (int i = 0; i < 32; ++i)
        key[static_cast<size_t>(i)] = static_cast<unsigned char>(0xA0 + i);
    const Bytes geheim = RsaVer(ftschluessel, key);
    std::memcpy(s.keybest, geheim.data(), geheim.size());
    s.keybestlang = static_cast<int>(geheim.size());
    const Bytes hash = B("confirmation-hash-of-32-bytes!!!");
    // Enciphered under the first 16 bytes of the key just sent, so the hash only comes out right
    // if that key was deciphered first.
    const Bytes hashgeheim = Aes(true, key.data(), hash);
    std::memcpy(s.bestaetighash, hashgeheim.data(), hashgeheim.size());
    s.bestaetighashlang = static_cast<int>(hashgeheim.size());
    ASSERT_EQ(0, AuswertKeyBestaetigung(s));
    EXPECT_EQ(key, Bytes(s.sessionkey, s.sessionkey + 32));
    EXPECT_EQ(32, s.keybestergebnislang);
    EXPECT_EQ(hash, Bytes(s.bestaetighashklar, s.bestaetighashklar + 32));
    unsigned char eigenes[20];
    FtNeu_HashGeheimnis(eigenes);
    EXPECT_EQ(Bytes(eigenes, eigenes + 20), Bytes(s.hashgeheimnis, s.hashgeheimnis + 20))
        << "the session's integrity values use the program's own hash secret";

    // A confirmation hash of no whole AES blocks, or a key of fewer than 16 bytes.
    s.bestaetighashlang = 31;
    // The enciphered key is still the good one, so the refusal comes from the hash length alone.
    EXPECT_EQ(13, AuswertKeyBestaetigung(s));
    s.bestaetighashlang = 32;
    // The hash length is valid again, leaving the 8-byte key as the only reason to refuse.
    // keybestlang can stay, since RSA output is as long as the modulus whatever it carries.
    const Bytes kurz = RsaVer(ftschluessel, Bytes(8, 1));
    std::memcpy(s.keybest, kurz.data(), kurz.size());
    EXPECT_EQ(13, AuswertKeyBestaetigung(s));

    // The challenge becomes the HMAC key of the integrity values.
    const Bytes challenge = B("challenge-key");
    const Bytes cgeheim = RsaVer(ftschluessel, challenge);
    std::memcpy(s.challenge, cgeheim.data(), cgeheim.size());
    s.challengelang = static_cast<int>(cgeheim.size());
    ASSERT_EQ(0, AuswertAuthentAnforderung(s));
    EXPECT_EQ(challenge, Bytes(s.challengeklar, s.challengeklar + s.challengeklarlang));
    // The HMAC from IntegrityValues, for the same key and data. It matches only if the deciphered
    // challenge and its length both reached the integrity check.
    const Bytes w = Hex("ed4f9764db3218a8f045c5db4776f19bd8847c8c");
    std::memcpy(s.integwert, w.data(), w.size());
    s.integwertlang = 20;
    s.hashverfahren = 2;
    const Bytes daten = B("PDU-DATEN-1234");
    EXPECT_EQ(0, AuswertIntegWert(s, daten.data(), static_cast<int>(daten.size())));
    s.challengelang = FT_RSAMAX + 1;
    EXPECT_EQ(9, AuswertAuthentAnforderung(s));

    EVP_PKEY_free(ftschluessel);
    ftschluessel = nullptr;
}
