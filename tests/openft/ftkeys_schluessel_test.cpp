// The own key pair of the openFT client in its key files: generation and read
// back, damaged files, the machine-bound password, and the PEM import.
#include "openft/ftschluessel.h"
#include "openft/keydatei.h"
#include "openft/sslroutinen.h"

#include "platform/ustring.h"
#include "tempverz.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Returns null when a step fails, because k is set by the last step alone; freeing a null context
// is allowed. The caller owns the key and releases it with EVP_PKEY_free.
EVP_PKEY* NeuerSchluessel(int bits) {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    EVP_PKEY* k = nullptr;
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, bits) == 1)
        EVP_PKEY_keygen(ctx, &k);
    EVP_PKEY_CTX_free(ctx);
    return k;
}

// The mask drops the file type bits. A file that cannot be examined gives -1, which equals no
// permission value.
int Modus(const std::string& pfad) {
    struct stat st{};
    return stat(pfad.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// Every test gets two empty key directories and prepared security routines. The key in use is the
// global ftschluessel, released in TearDown. Both directory names end in a slash, because Pub and
// Priv simply append the file name.
struct Schluessel : ::testing::Test {
    TempVerz tmp;
    std::string std_, prog;
    void SetUp() override {
        std_ = tmp / "std/";
        prog = tmp / "prog/";
        std::filesystem::create_directories(std_);
        std::filesystem::create_directories(prog);
        FtNeu_SetPfade(kalw::Utf8ToU16(std_), kalw::Utf8ToU16(prog), u"");
        ASSERT_EQ(0, Init_SSLRoutinen());
    }
    void TearDown() override { FtNeu_FreiSchluessel(); }
    std::string Pub() const { return std_ + "kalw_ssl_keyfile.public"; }
    std::string Priv() const { return std_ + "kalw_ssl_keyfile.private"; }
    // A copy of the key in use, for comparing after the next load.
    static EVP_PKEY* Kopie() {
        // This shares the key object and does not duplicate it: the extra reference keeps it alive
        // when FtNeu_FreiSchluessel gives up the global one. Each call therefore needs its own
        // EVP_PKEY_free.
        EVP_PKEY_up_ref(ftschluessel);
        return ftschluessel;
    }
};

TEST_F(Schluessel, GeneratesWritesAndReadsBackThePair) {
    ASSERT_EQ(0, Lade_RsaSchluessel(768, nullptr, 2));
    ASSERT_NE(nullptr, ftschluessel);
    EXPECT_EQ(768, ftschluessellaenge);
    EXPECT_EQ(0600, Modus(Pub()));
    EXPECT_EQ(0600, Modus(Priv()));
    const std::string pub = LiesDatei(Pub());
    EXPECT_EQ(0u, pub.find("#\n1; "));
    EXPECT_NE(std::string::npos, pub.find("; 1; 768; 2\nmodulus:\n "));
    // The exponent 65537 is 0x010001, written as three bytes with the highest first.
    EXPECT_NE(std::string::npos, pub.find("\nexponent: 01 00 01\n"));
    EXPECT_EQ(0u, LiesDatei(Priv()).find("02\n"));
    // The private numbers never stand in the file in the clear.
    RsaTeile t;
    ASSERT_TRUE(t.AusSchluessel(ftschluessel));
    char* dhex = BN_bn2hex(t.d);
    EXPECT_EQ(std::string::npos, LiesDatei(Priv()).find(std::string(dhex).substr(0, 32)));
    // BN_bn2hex allocates the text, and OpenSSL's own release function has to free it.
    OPENSSL_free(dhex);

    EVP_PKEY* alt = Kopie();
    // With the key in memory gone, the next load must get the same pair from the files; a newly
    // generated one would fail the comparison.
    FtNeu_FreiSchluessel();
    ASSERT_EQ(0, Lade_RsaSchluessel(768, nullptr, 2));
    EXPECT_EQ(1, EVP_PKEY_eq(alt, ftschluessel));
    // A key name without files of its own falls back to the base name.
    FtNeu_FreiSchluessel();
    ASSERT_EQ(0, FtNeu_RsaKeyInit("fehlt", 2));
    EXPECT_EQ(1, EVP_PKEY_eq(alt, ftschluessel));
    EVP_PKEY_free(alt);
}

TEST_F(Schluessel, MissingPrivateFileMakesANewPairDamagedOneFails) {
    ASSERT_EQ(0, Lade_RsaSchluessel(768, nullptr, 2));
    EVP_PKEY* alt = Kopie();
    const std::string pub = LiesDatei(Pub());

    std::filesystem::remove(Priv());
    FtNeu_FreiSchluessel();
    ASSERT_EQ(0, Lade_RsaSchluessel(768, nullptr, 2));
    // EVP_PKEY_eq gives 1 for equal keys and 0 or a negative value otherwise, hence the test
    // against 1.
    EXPECT_NE(1, EVP_PKEY_eq(alt, ftschluessel));
    // The public file was still there, yet it has to be rewritten, or the two files would not
    // belong together.
    EXPECT_NE(pub, LiesDatei(Pub()));
    EVP_PKEY_free(alt);

    // A damaged private file is not replaced by a new pair.
    std::string priv = LiesDatei(Priv());
    // The first line "02\n" fills positions 0 to 2, so position 3 is the first character behind
    // it. Choosing between A and B makes sure the character really changes.
    priv[3] = priv[3] == 'A' ? 'B' : 'A';
    SchreibDatei(Priv(), priv);
    const std::string pub2 = LiesDatei(Pub());
    FtNeu_FreiSchluessel();
    EXPECT_EQ(4, Lade_RsaSchluessel(768, nullptr, 2));
    EXPECT_EQ(nullptr, ftschluessel);
    EXPECT_EQ(pub2, LiesDatei(Pub()));
    EXPECT_EQ(priv, LiesDatei(Priv()));
}

TEST_F(Schluessel, PublicFileReadingRules) {
    ASSERT_EQ(0, Lade_RsaSchluessel(768, nullptr, 2));
    const std::string gut = LiesDatei(Pub());
    // "modulus:\n" has 9 characters, so m is the blank before the first byte and m + 1 its first
    // digit. Each variant below starts from an unchanged copy or is changed only from m - 9 on,
    // which keeps these offsets valid.
    const size_t m = gut.find("modulus:\n") + 9;
    struct Fall {
        const char* name;
        std::string text;
        int rc;
    };
    std::string kurz = gut;
    // A blank and two digits go, leaving 95 of the 96 bytes that 768 bits need.
    kurz.erase(m, 3); // one byte fewer than the key length
    std::string ungerade = gut;
    ungerade.erase(m + 1, 1);
    std::string fremd = gut;
    fremd[m + 1] = 'G';
    std::string laenge4096 = gut;
    // The modulus keeps its 96 bytes, while 4096 bits would need 512.
    laenge4096.replace(laenge4096.find("; 768;"), 6, "; 4096;");
    std::string mitident = gut;
    mitident.insert(m - 9, "identification: Test\n");
    std::string zweiident = mitident;
    // The same offset still fits, since the first identification line was also inserted there; the
    // second lands in front of it.
    zweiident.insert(m - 9, "identification: Test\n");
    std::string ohneexpo = gut.substr(0, gut.find("exponent:"));
    const Fall faelle[] = {
        {"as written", gut, 0},
        {"with identification and comments", "# x\n" + mitident, 0},
        {"key length 4096", laenge4096, 1},
        {"modulus one byte short", kurz, 1},
        {"odd number of digits", ungerade, 1},
        {"non-hexadecimal digit", fremd, 1},
        {"identification twice", zweiident, 1},
        {"no exponent", ohneexpo, 1},
        {"empty", "", 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        SchreibDatei(Pub(), f.text);
        // Fresh parts and a zero length for each case, so that nothing read from a good file can
        // pass for the result of a bad one.
        RsaTeile t;
        int laenge = 0;
        EXPECT_EQ(f.rc, Lese_PublicKeyfile("kalw_ssl_keyfile", &t, &laenge));
        if (f.rc == 0) {
            EXPECT_EQ(768, laenge);
        }
    }
    RsaTeile t;
    int laenge = 0;
    EXPECT_EQ(1, Lese_PublicKeyfile("", &t, &laenge));
    // A file that does not exist gives 2, unlike the 1 for a name or content that is not accepted.
    EXPECT_EQ(2, Lese_PublicKeyfile("kalw_ssl_keyfile.nichtda", &t, &laenge));
}

TEST_F(Schluessel, PasswordIsBoundToTheMachine) {
    // 32 characters and the terminating zero; the comparisons over 33 bytes include it.
    unsigned char a[33], b[33];
    ASSERT_EQ(0, FtNeu_PasswortAusText(FtNeu_MaschinenText(), a));
    ASSERT_EQ(0, FtNeu_PasswortAusText(FtNeu_MaschinenText(), b));
    EXPECT_EQ(0, std::memcmp(a, b, 33));
    EXPECT_EQ(0, std::memcmp(a, ftmaschpasswort, 33));
    EXPECT_EQ(32u, std::strlen(reinterpret_cast<const char*>(a)));

    ASSERT_EQ(0, Lade_RsaSchluessel(768, nullptr, 2));
    // The same file read on another machine.
    ASSERT_EQ(0, FtNeu_PasswortAusText("andere Maschine", ftmaschpasswort));
    RsaTeile t;
    EXPECT_EQ(8, Lese_PrivateKeyfile("kalw_ssl_keyfile", &t));
    // With the right password back the same file reads again, which shows that the 8 came from the
    // password and not from the file.
    std::memcpy(ftmaschpasswort, a, 33);
    EXPECT_EQ(0, Lese_PrivateKeyfile("kalw_ssl_keyfile", &t));
}

TEST_F(Schluessel, PemImport) {
    EVP_PKEY* k = NeuerSchluessel(768);
    ASSERT_NE(nullptr, k);
    const std::string pem = tmp / "schluessel.pem", nurpub = tmp / "oeffentlich.pem";
    FILE* f = std::fopen(pem.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    // The 6 is the length of "geheim"; the pass-phrase is passed without its terminator.
    ASSERT_EQ(1, PEM_write_PrivateKey(f, k, EVP_aes_128_cbc(), reinterpret_cast<const unsigned char*>("geheim"), 6,
                                      nullptr, nullptr));
    // Closing flushes the buffered text, so that the import finds a complete file.
    std::fclose(f);
    f = std::fopen(nurpub.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    ASSERT_EQ(1, PEM_write_PUBKEY(f, k));
    std::fclose(f);

    // A PEM file holding just a public key gives the same result as a wrong pass-phrase.
    struct Fall {
        std::string datei;
        const char* pass;
        int rc;
        const char* text;
    };
    const Fall faelle[] = {
        {tmp / "fehlt.pem", "geheim", 1, "Cannot open input-file"},
        {pem, "", 2, "Error reading input-file,\npass-phrase missing or wrong?"},
        {pem, "falsch", 2, "Error reading input-file,\npass-phrase missing or wrong?"},
        {nurpub, "", 2, "Error reading input-file,\npass-phrase missing or wrong?"},
    };
    for (const auto& fa : faelle) {
        SCOPED_TRACE(fa.datei + " / " + fa.pass);
        std::string meld, p1, p2;
        EXPECT_EQ(fa.rc, KeyDatei_PemImpExp('i', fa.datei.c_str(), fa.pass, "X", 2, &meld, false, &p1, &p2));
        EXPECT_EQ(fa.text, meld);
    }

    std::string meld, p1, p2;
    ASSERT_EQ(0, KeyDatei_PemImpExp('i', pem.c_str(), "geheim", "X", 3, &meld, false, &p1, &p2));
    // The identification stands between the base name and the suffix, and the files go to the prog
    // directory, not to std.
    EXPECT_EQ(prog + "kalw_ssl_keyfile.X.public", p1);
    EXPECT_EQ(prog + "kalw_ssl_keyfile.X.private", p2);
    EXPECT_EQ(0600, Modus(p2));
    const std::string pub = LiesDatei(p1);
    EXPECT_NE(std::string::npos, pub.find("#\n# created from file " + pem + "\n#\n"));
    EXPECT_NE(std::string::npos, pub.find("\nidentification: X\nmodulus:\n"));
    ASSERT_EQ(0, FtNeu_RsaKeyInit("X", 2));
    // Loading by the name X must give the imported key. No pair was written under the base name in
    // this test, so the fallback cannot supply it.
    EXPECT_EQ(1, EVP_PKEY_eq(k, ftschluessel));

    // With the base-name flag the files carry the base name alone.
    ASSERT_EQ(0, KeyDatei_PemImpExp('i', pem.c_str(), "geheim", "X", 2, &meld, true, &p1, &p2));
    // The flag changes the directory as well: these two files lie under std.
    EXPECT_EQ(Pub(), p1);
    EXPECT_EQ(Priv(), p2);
    // An identification that would leave the key directory is not written.
    EXPECT_EQ(5, KeyDatei_PemImpExp('i', pem.c_str(), "geheim", "../weg", 2, &meld, false, &p1, &p2));
    EXPECT_EQ("Error writing KALW-Key-File", meld);
    EVP_PKEY_free(k);
}

} // namespace
