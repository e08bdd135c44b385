// The packer cipher: Blowfish against known vectors, the default library context
// left as it was, the stream layout checked block by block with a Blowfish
// fetched apart from the packer's, lengths, round trips, wrong passwords, broken
// and truncated input, a full target, the key suffix setting, one pinned stream,
// and the substitution table and key suffix against fixed bytes.
#include "openft/packercrypt.h"

#include "core/inispeicher.h"
#include "platform/ustring.h"
#include "tempverz.h"

#include "packer_bytes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

PackerPasswort Pw(const std::string& text) {
    PackerPasswort pw;
    Packer_Substitution(pw, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return pw;
}

struct CryptErgebnis {
    int rc;
    std::vector<unsigned char> daten;
};
CryptErgebnis Crypt(char modus, const std::vector<unsigned char>& quelle, const PackerPasswort& pw,
                    uint32_t version, uint32_t sek = 1700000000, uint32_t ms = 0, size_t raum = 0) {
    CryptErgebnis e;
    e.daten.resize(raum ? raum : quelle.size() * 2 + 4096);
    size_t n = 12345;
    const uint32_t zeit[2] = {sek, ms};
    e.rc = Packer_Crypt(e.daten.data(), e.daten.size(), quelle.data(), quelle.size(), &n, modus, pw, version,
                        zeit);
    e.daten.resize(n);
    return e;
}

std::vector<unsigned char> Folge(size_t n) {
    std::vector<unsigned char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<unsigned char>(i * 7 + 3);
    return v;
}

// OpenSSL's Blowfish fetched apart from the packer's, for the layout checks, in a
// library context of its own as well: the default context must stay as it is.
struct OsslBlowfish {
    OSSL_LIB_CTX* kontext = OSSL_LIB_CTX_new();
    OSSL_PROVIDER* legacy = kontext ? OSSL_PROVIDER_load(kontext, "legacy") : nullptr;
    ~OsslBlowfish() {
        if (legacy) OSSL_PROVIDER_unload(legacy);
        OSSL_LIB_CTX_free(kontext);
    }
    // Deciphers one block under a 56-byte key; empty when the provider is missing.
    std::vector<unsigned char> Ent(const unsigned char* schluessel, const unsigned char* block) {
        EVP_CIPHER* bf = EVP_CIPHER_fetch(kontext, "BF-ECB", nullptr);
        if (!bf) return {};
        EVP_CIPHER_CTX* c = EVP_CIPHER_CTX_new();
        std::vector<unsigned char> aus(16);
        int n = 0;
        EVP_DecryptInit_ex(c, bf, nullptr, nullptr, nullptr);
        EVP_CIPHER_CTX_set_key_length(c, 56);
        EVP_DecryptInit_ex(c, nullptr, nullptr, schluessel, nullptr);
        EVP_CIPHER_CTX_set_padding(c, 0);
        EVP_DecryptUpdate(c, aus.data(), &n, block, 8);
        EVP_CIPHER_CTX_free(c);
        EVP_CIPHER_free(bf);
        aus.resize(8);
        return aus;
    }
};

// The chained step undone by hand: decipher, then subtract the previous cipher block.
std::pair<uint32_t, uint32_t> Klar(OsslBlowfish& bf, const unsigned char* k, const unsigned char* strom,
                                   size_t i, bool kettenanfang) {
    const std::vector<unsigned char> e = bf.Ent(k, strom + 8 * i);
    uint32_t l = Wort(e.data()), r = Wort(e.data() + 4);
    if (!kettenanfang) {
        l -= Wort(strom + 8 * (i - 1));
        r -= Wort(strom + 8 * (i - 1) + 4);
    }
    return {l, r};
}

} // namespace

TEST(PackerCrypt, BlowfishKnownVectors) {
    // Standard vectors: the zero key, and one computed with the openssl command line.
    const struct {
        std::string key, klar, geheim;
    } faelle[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"0123456789abcdeff0e1d2c3b4a59687", "4b414c572d424621", "a2fc62ca9dbd17ff"},
    };
    for (const auto& f : faelle) {
        BlowfishSchluessel k;
        const auto key = Hex(f.key);
        if (Blowfish_Schluessel(k, key.data(), key.size()) != 0)
            GTEST_SKIP() << "OpenSSL has no Blowfish (legacy provider missing)";
        uint32_t b[2];
        bbdreh4(Hex(f.klar).data(), b);
        Blowfish_Ver(k, b[0], b[1]);
        unsigned char aus[8];
        bbdreh4_aus(b, aus);
        EXPECT_EQ(f.geheim, HexText(aus, 8)) << f.key;
        Blowfish_Ent(k, b[0], b[1]);
        bbdreh4_aus(b, aus);
        EXPECT_EQ(f.klar, HexText(aus, 8)) << f.key;
    }
}

TEST(PackerCrypt, DefaultLibraryContextKeepsItsProviders) {
    // The packer's Blowfish must not load the legacy provider where it would
    // switch off the default one for the rest of the program.
    const CryptErgebnis e = Crypt('e', Folge(16), Pw("abcd"), PACKER_VERSION_104);
    ASSERT_EQ(0, e.rc);
    EXPECT_EQ(0, OSSL_PROVIDER_available(nullptr, "legacy"));
    EVP_CIPHER* aes = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    EXPECT_NE(nullptr, aes);
    EVP_CIPHER_free(aes);
    EVP_CIPHER* bf = EVP_CIPHER_fetch(nullptr, "BF-ECB", nullptr);
    EXPECT_EQ(nullptr, bf);
    EVP_CIPHER_free(bf);
}

TEST(PackerCrypt, LayoutMatchesAnIndependentBlowfish) {
    OsslBlowfish bf;
    const std::string passwort = "geheim-42";
    const PackerPasswort pw = Pw(passwort);
    const uint32_t sek = 1700000123, ms = 517; // count 8, interval 160
    const std::vector<unsigned char> quelle = {'K', 'A', 'L', 'W', '-', 'D', 'A', 'T', 'E', 'N'};
    const CryptErgebnis e = Crypt('e', quelle, pw, PACKER_VERSION_104, sek, ms);
    ASSERT_EQ(0, e.rc);
    ASSERT_EQ(8u * (12 + 1 + 1 + 8 + 2 + 1), e.daten.size());

    // Key string 1: substituted password + suffix, repeated over 56 bytes; both
    // from the fixed values a partner holds.
    const Bytes tabelle = Hex(PACKER_SUBST_HEX), suffix = Hex(PACKER_SUFFIX_HEX);
    Bytes roh;
    for (unsigned char c : passwort)
        roh.push_back(tabelle[c]);
    roh.insert(roh.end(), suffix.begin(), suffix.end());
    unsigned char k1[56], k2[56];
    for (size_t i = 0; i < 56; ++i)
        k1[i] = roh[i % roh.size()];
    std::memcpy(k2, k1, 56);
    std::memcpy(k2, "1700000123 517 ", 15);

    if (bf.Ent(k1, e.daten.data()).empty())
        GTEST_SKIP() << "OpenSSL has no Blowfish (legacy provider missing)";
    EXPECT_EQ(std::make_pair(sek, ms), Klar(bf, k1, e.daten.data(), 12, false)) << "time block";
    EXPECT_EQ(std::make_pair(0x4B414C57u, 0x50414B31u), Klar(bf, k1, e.daten.data(), 13, false))
        << "check block";
    // After the chain reset: 8 random blocks, then the data blocks, then {2, 2}.
    const size_t erster = 14 + 8;
    const auto d1 = Klar(bf, k2, e.daten.data(), erster, false);
    EXPECT_EQ(Wort(quelle.data()), d1.first);
    EXPECT_EQ(Wort(quelle.data() + 4), d1.second);
    const auto d2 = Klar(bf, k2, e.daten.data(), erster + 1, false);
    EXPECT_EQ(uint32_t('E') << 24 | uint32_t('N') << 16, d2.first);
    EXPECT_EQ(0u, d2.second) << "a short block is filled with zero bytes";
    EXPECT_EQ(std::make_pair(2u, 2u), Klar(bf, k2, e.daten.data(), erster + 2, false)) << "last block";
}

// A known-answer vector of the values every partner must share: the substitution
// of each byte, in passwords of at most 56 bytes, and the built-in key suffix.
TEST(PackerCrypt, SubstitutionTableAndKeySuffixAreTheFixedOnes) {
    std::string tabelle;
    for (int anfang = 0; anfang < 256; anfang += static_cast<int>(PACKER_PASSWORTMAX)) {
        unsigned char ein[PACKER_PASSWORTMAX];
        const size_t n = std::min<size_t>(PACKER_PASSWORTMAX, static_cast<size_t>(256 - anfang));
        for (size_t i = 0; i < n; ++i)
            ein[i] = static_cast<unsigned char>(anfang + static_cast<int>(i));
        PackerPasswort p;
        Packer_Substitution(p, ein, n);
        ASSERT_EQ(n, p.laenge);
        tabelle += HexText(p.bytes, n);
    }
    EXPECT_EQ(PACKER_SUBST_HEX, tabelle);
    Ini_SetzePfade(u"", u"", u"", u"");
    unsigned char suffix[8];
    Packer_Suffix(suffix);
    EXPECT_EQ(PACKER_SUFFIX_HEX, HexText(suffix, 8));
}

TEST(PackerCrypt, LengthsFollowTheGroupsOfRandomBlocks) {
    const PackerPasswort pw = Pw("abcd");
    const struct {
        size_t laenge;
        uint32_t version, ms;
        size_t bloecke;
    } faelle[] = {
        // 14 head blocks + data + count per group + the last block.
        {0, PACKER_VERSION_104, 16, 14 + 0 + 3 + 1},       // empty: one group
        {8, PACKER_VERSION_104, 0, 14 + 1 + 3 + 1},        // one data block
        {9, PACKER_VERSION_104, 0, 14 + 2 + 3 + 1},        // two data blocks
        {480, PACKER_VERSION_104, 0, 14 + 60 + 2 * 3 + 1}, // count 3: a group after the 60th block too
        {488, PACKER_VERSION_104, 0, 14 + 61 + 2 * 3 + 1},
        {48, 0x010003, 0, 14 + 6 + 2 * 3 + 1},   // older version: every 6 blocks
        {56, 0x010003, 15, 14 + 7 + 1 * 18 + 1}, // count 18, interval 36
    };
    for (const auto& f : faelle) {
        const CryptErgebnis e = Crypt('e', Folge(f.laenge), pw, f.version, 1700000000, f.ms);
        EXPECT_EQ(0, e.rc);
        EXPECT_EQ(8 * f.bloecke, e.daten.size()) << f.laenge << " bytes, ms " << f.ms;
        const CryptErgebnis d = Crypt('d', e.daten, pw, f.version);
        EXPECT_EQ(0, d.rc);
        EXPECT_EQ(Folge(f.laenge), d.daten) << f.laenge;
    }
}

TEST(PackerCrypt, RoundTripsAndFailures) {
    const PackerPasswort pw = Pw("Passwort!");
    const std::vector<unsigned char> quelle = Folge(5000);
    for (uint32_t ms : {0u, 7u, 999u}) {
        const CryptErgebnis e = Crypt('e', quelle, pw, PACKER_VERSION_104, 1712345678, ms);
        ASSERT_EQ(0, e.rc);
        EXPECT_EQ(quelle, Crypt('d', e.daten, pw, PACKER_VERSION_104).daten);
    }
    const CryptErgebnis e = Crypt('e', quelle, pw, PACKER_VERSION_104, 1712345678, 3);
    EXPECT_EQ(PCRYPT_PRUEF, Crypt('d', e.daten, Pw("Passwort?"), PACKER_VERSION_104).rc) << "wrong password";
    EXPECT_EQ(PCRYPT_MODUS, Crypt('x', quelle, pw, PACKER_VERSION_104).rc);

    // Truncated input, inside a block and by whole blocks: refused, nothing read beyond.
    for (size_t weg : {1u, 8u, 80u, 4000u}) {
        std::vector<unsigned char> kurz(e.daten.begin(), e.daten.end() - static_cast<long>(weg));
        const CryptErgebnis d = Crypt('d', kurz, pw, PACKER_VERSION_104);
        EXPECT_NE(0, d.rc) << weg;
        EXPECT_LE(d.daten.size(), quelle.size());
    }
    // A stream whose blocks were swapped behind the check block no longer ends in a
    // valid last block.
    std::vector<unsigned char> kaputt = e.daten;
    kaputt[kaputt.size() - 3] ^= 0x40;
    EXPECT_EQ(PCRYPT_BLOCK, Crypt('d', kaputt, pw, PACKER_VERSION_104).rc);
    // A version that spreads the groups otherwise reads the data wrongly or not at all.
    EXPECT_NE(quelle, Crypt('d', e.daten, pw, 0x010003).daten);

    // A full target: 11 and the length produced so far.
    const CryptErgebnis voll = Crypt('e', quelle, pw, PACKER_VERSION_104, 1712345678, 3, 800);
    EXPECT_EQ(PCRYPT_VOLL, voll.rc);
    EXPECT_EQ(800u, voll.daten.size());
    const CryptErgebnis vollent = Crypt('d', e.daten, pw, PACKER_VERSION_104, 0, 0, 100);
    EXPECT_EQ(PCRYPT_VOLL, vollent.rc);
    EXPECT_LE(vollent.daten.size(), 100u);
}

TEST(PackerCrypt, PinnedStream) {
    // The format is what every reader must understand: a fixed stream for a fixed
    // password, time stamp and source (the built-in table, suffix and check numbers).
    const CryptErgebnis e = Crypt('e', Folge(100), Pw("KALW-Packer"), PACKER_VERSION_104, 1234567890, 321);
    ASSERT_EQ(0, e.rc);
    unsigned char h[SHA256_DIGEST_LENGTH];
    EVP_Digest(e.daten.data(), e.daten.size(), h, nullptr, EVP_sha256(), nullptr);
    EXPECT_EQ(8u * (14 + 13 + 4 + 1), e.daten.size());
    EXPECT_EQ("a0e06a1814c24fbe0221b79817ba8274092b3fb8515f2ce9f1726f2a0e5eb27d", HexText(h, sizeof h));
}

TEST(PackerCrypt, KeySuffixSetting) {
    TempVerz tmp;
    const std::vector<unsigned char> quelle = Folge(64);
    const PackerPasswort pw = Pw("abcd");
    const CryptErgebnis vorher = Crypt('e', quelle, pw, PACKER_VERSION_104);
    const std::u16string ini = kalw::NameFromNative(tmp / "KALW.INI");
    struct Fall {
        std::string wert;
        bool gleich;
    };
    for (const Fall& f : {Fall{"3C915E07A2D468BF", true}, Fall{"0011223344556677", false}, Fall{"XYZ", true},
                          Fall{"3C915E07A2D468BF00", true}}) {
        SchreibDatei(tmp / "KALW.INI", "[Filetransfer]\nPackerKeySuffix=" + f.wert + "\n");
        Ini_SetzePfade(u"", ini, u"", u"");
        const CryptErgebnis e = Crypt('e', quelle, pw, PACKER_VERSION_104);
        EXPECT_EQ(f.gleich, e.daten == vorher.daten) << f.wert;
        EXPECT_EQ(quelle, Crypt('d', e.daten, pw, PACKER_VERSION_104).daten) << f.wert;
    }
    Ini_SetzePfade(u"", u"", u"", u"");
}
