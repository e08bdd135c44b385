// The packer cipher: key strings, the stream layout and the additive chaining
// around OpenSSL's Blowfish. OpenSSL 3 keeps Blowfish in its legacy provider;
// loading that into the default library context would switch off the implicit
// default provider for the whole program, so it goes into a context of its own.
#include "openft/packercrypt.h"

#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "transfer/ftmeldung.h"
#include "core/codetab.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <array>
#include <cassert>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

// Every packed stream must use the same substitution table: 0 stays 0 and the
// other bytes are permuted among themselves, so a password never gains a NUL.
constexpr std::array<unsigned char, 256> Substitutionstabelle() {
    std::array<unsigned char, 256> t{};
    for (int b = 1; b < 256; ++b)
        t[b] = static_cast<unsigned char>(1 + ((b - 1) * 97 + 41) % 255);
    return t;
}
constexpr std::array<unsigned char, 256> packersubst = Substitutionstabelle();

// The content of the check block.
constexpr uint32_t PRUEFZAHL1 = 0x4B414C57;
constexpr uint32_t PRUEFZAHL2 = 0x50414B31;
constexpr int PRAEAMBEL = 12;

// OpenSSL's Blowfish in the packer's library context, fetched once; null when the
// legacy provider cannot be loaded. Freed at exit before OpenSSL's own clean-up,
// which was registered before it.
class BlowfishQuelle {
  public:
    BlowfishQuelle() {
        m_kontext = OSSL_LIB_CTX_new();
        if (m_kontext) m_legacy = OSSL_PROVIDER_load(m_kontext, "legacy");
        if (m_legacy) m_bf = EVP_CIPHER_fetch(m_kontext, "BF-ECB", nullptr);
    }
    ~BlowfishQuelle() {
        EVP_CIPHER_free(m_bf);
        if (m_legacy) OSSL_PROVIDER_unload(m_legacy);
        OSSL_LIB_CTX_free(m_kontext);
    }
    BlowfishQuelle(const BlowfishQuelle&) = delete;
    BlowfishQuelle& operator=(const BlowfishQuelle&) = delete;
    const EVP_CIPHER* Cipher() const { return m_bf; }

  private:
    OSSL_LIB_CTX* m_kontext = nullptr;
    OSSL_PROVIDER* m_legacy = nullptr;
    EVP_CIPHER* m_bf = nullptr;
};

const EVP_CIPHER* Blowfish() {
    static const BlowfishQuelle quelle;
    return quelle.Cipher();
}

// An enciphering context under a key of any length from 1 to 56 bytes, no padding.
EVP_CIPHER_CTX* Blowfish_Kontext(const unsigned char* schluessel, size_t laenge) {
    const EVP_CIPHER* bf = Blowfish();
    EVP_CIPHER_CTX* c = bf ? EVP_CIPHER_CTX_new() : nullptr;
    if (c && EVP_CipherInit_ex2(c, bf, nullptr, nullptr, 1, nullptr) == 1 &&
        EVP_CIPHER_CTX_set_key_length(c, static_cast<int>(laenge)) == 1 &&
        EVP_CipherInit_ex2(c, nullptr, schluessel, nullptr, 1, nullptr) == 1 &&
        EVP_CIPHER_CTX_set_padding(c, 0) == 1)
        return c;
    EVP_CIPHER_CTX_free(c);
    return nullptr;
}

// One block through the context in the direction ver (1 enciphers); richtung is
// the direction the context was last set to.
void Blowfish_Block(EVP_CIPHER_CTX* c, int ver, int& richtung, uint32_t& links, uint32_t& rechts) {
    assert(c);
    if (richtung != ver) {
        // Without a key the context keeps its key schedule and only turns round.
        const int ok = EVP_CipherInit_ex2(c, nullptr, nullptr, nullptr, ver, nullptr);
        assert(ok == 1);
        (void)ok;
        richtung = ver;
    }
    const uint32_t ein[2] = {links, rechts};
    unsigned char klar[8], aus[8];
    bbdreh4_aus(ein, klar);
    int n = 0;
    const int ok = EVP_CipherUpdate(c, aus, &n, klar, 8);
    assert(ok == 1 && n == 8);
    (void)ok;
    uint32_t w[2];
    bbdreh4(aus, w);
    links = w[0];
    rechts = w[1];
}

// The stream's random blocks are padding only; a generator of the standard
// library keeps them the same on every platform for a given time stamp.
struct Zufall {
    std::minstd_rand gen;
    explicit Zufall(uint32_t saat) : gen(saat ? saat : 1) {}
};

void Zufallsblock(uint32_t block[2], Zufall& z, const BlowfishSchluessel& k, uint32_t kette[2]) {
    block[0] = static_cast<uint32_t>(z.gen());
    block[1] = static_cast<uint32_t>(z.gen());
    Kette_Ver(block, k, kette);
}

// Key string 1: password copy + key suffix, cut to 56 bytes, repeated to fill 56.
void Schluesseltext1(unsigned char text[56], const PackerPasswort& pw) {
    unsigned char roh[PACKER_PASSWORTMAX + 8];
    size_t n = pw.laenge > PACKER_PASSWORTMAX ? PACKER_PASSWORTMAX : pw.laenge;
    std::memcpy(roh, pw.bytes, n);
    unsigned char suffix[8];
    Packer_Suffix(suffix);
    std::memcpy(roh + n, suffix, 8);
    n += 8;
    if (n > 56) n = 56;
    for (size_t i = 0; i < 56; ++i)
        text[i] = roh[i % n];
    OPENSSL_cleanse(roh, sizeof roh);
    OPENSSL_cleanse(suffix, sizeof suffix);
}

// Key string 2: key string 1 with "%d %d " of the time stamp over its beginning.
void Schluesseltext2(unsigned char text[56], const unsigned char text1[56], uint32_t sek, uint32_t ms) {
    std::memcpy(text, text1, 56);
    char zeit[32];
    const int n =
        std::snprintf(zeit, sizeof zeit, "%d %d ", static_cast<int32_t>(sek), static_cast<int32_t>(ms));
    std::memcpy(text, zeit, static_cast<size_t>(n));
}

struct Schreiber {
    unsigned char* ziel;
    size_t raum;
    size_t pos = 0;
    bool Block(const uint32_t b[2]) {
        if (raum - pos < 8) return false;
        bbdreh4_aus(b, ziel + pos);
        pos += 8;
        return true;
    }
};

int Verschluessle(Schreiber& aus, const unsigned char* quelle, size_t laenge, const PackerPasswort& pw,
                  uint32_t version, uint32_t sek, uint32_t ms) {
    unsigned char text1[56], text2[56];
    Schluesseltext1(text1, pw);
    Schluesseltext2(text2, text1, sek, ms);
    BlowfishSchluessel k1, k2; // clear their key schedules when they go
    const int bf = Blowfish_Schluessel(k1, text1, 56) || Blowfish_Schluessel(k2, text2, 56);
    OPENSSL_cleanse(text1, sizeof text1);
    OPENSSL_cleanse(text2, sizeof text2);
    if (bf) return PCRYPT_BLOWFISH;

    Zufall z(ms + sek);
    const uint32_t anzahl = ms % 16 + 3;
    const uint32_t intervall = version >= PACKER_VERSION_104 ? anzahl * 20 : anzahl * 2;
    int rc = PCRYPT_OK;
    [&] {
        uint32_t kette[2] = {0, 0};
        uint32_t b[2];
        for (int i = 0; i < PRAEAMBEL; ++i) {
            Zufallsblock(b, z, k1, kette);
            if (!aus.Block(b)) return void(rc = PCRYPT_VOLL);
        }
        b[0] = sek;
        b[1] = ms;
        Kette_Ver(b, k1, kette);
        if (!aus.Block(b)) return void(rc = PCRYPT_VOLL);
        b[0] = PRUEFZAHL1;
        b[1] = PRUEFZAHL2;
        Kette_Ver(b, k1, kette);
        if (!aus.Block(b)) return void(rc = PCRYPT_VOLL);

        kette[0] = kette[1] = 0;
        uint32_t zaehler = 0;
        size_t pos = 0;
        uint32_t rest = 0;
        for (;;) {
            if (zaehler == 0) {
                for (uint32_t i = 0; i < anzahl; ++i) {
                    Zufallsblock(b, z, k2, kette);
                    if (!aus.Block(b)) return void(rc = PCRYPT_VOLL);
                }
                zaehler = intervall;
            }
            if (pos >= laenge) break;
            unsigned char daten[8] = {};
            rest = static_cast<uint32_t>(laenge - pos < 8 ? laenge - pos : 8);
            std::memcpy(daten, quelle + pos, rest);
            pos += rest;
            bbdreh4(daten, b);
            Kette_Ver(b, k2, kette);
            if (!aus.Block(b)) return void(rc = PCRYPT_VOLL);
            --zaehler;
        }
        b[0] = b[1] = rest;
        Kette_Ver(b, k2, kette);
        if (!aus.Block(b)) rc = PCRYPT_VOLL;
    }();
    return rc;
}

int Entschluessle(Schreiber& aus, const unsigned char* quelle, size_t laenge, const PackerPasswort& pw,
                  uint32_t version) {
    if (laenge % 8 != 0 || laenge / 8 < PRAEAMBEL + 2 + 1) return PCRYPT_BLOCK;
    const size_t bloecke = laenge / 8;
    unsigned char text1[56];
    Schluesseltext1(text1, pw);
    BlowfishSchluessel k1, k2;
    int rc = Blowfish_Schluessel(k1, text1, 56) ? PCRYPT_BLOWFISH : PCRYPT_OK;
    [&] {
        if (rc != PCRYPT_OK) return;
        uint32_t kette[2] = {0, 0};
        uint32_t b[2];
        size_t i = 0;
        auto Lies = [&](const BlowfishSchluessel& k) {
            bbdreh4(quelle + 8 * i++, b);
            Kette_Ent(b, k, kette);
        };
        // The preamble's plain text is never needed: only the chain value moves on.
        i = PRAEAMBEL;
        bbdreh4(quelle + 8 * (i - 1), kette);
        Lies(k1);
        const uint32_t sek = b[0], ms = b[1];
        Lies(k1);
        const uint32_t pruef[2] = {PRUEFZAHL1, PRUEFZAHL2};
        if (CRYPTO_memcmp(b, pruef, sizeof b) != 0) return void(rc = PCRYPT_PRUEF);
        unsigned char text2[56];
        Schluesseltext2(text2, text1, sek, ms);
        const int bf = Blowfish_Schluessel(k2, text2, 56);
        OPENSSL_cleanse(text2, sizeof text2);
        if (bf) return void(rc = PCRYPT_BLOWFISH);
        const uint32_t anzahl = ms % 16 + 3;
        const uint32_t intervall = version >= PACKER_VERSION_104 ? anzahl * 20 : anzahl * 2;

        kette[0] = kette[1] = 0;
        uint32_t zaehler = 0;
        bool vorrat = false; // one data block held back until the next block is known
        unsigned char zurueck[8];
        for (;;) {
            if (zaehler == 0) {
                if (bloecke - i < anzahl + 1) return void(rc = PCRYPT_BLOCK);
                i += anzahl;
                bbdreh4(quelle + 8 * (i - 1), kette);
                zaehler = intervall;
            }
            Lies(k2);
            if (i == bloecke) break; // the last block
            if (vorrat) {
                if (aus.raum - aus.pos < 8) return void(rc = PCRYPT_VOLL);
                std::memcpy(aus.ziel + aus.pos, zurueck, 8);
                aus.pos += 8;
            }
            bbdreh4_aus(b, zurueck);
            vorrat = true;
            --zaehler;
        }
        // The last block {n, n}: n bytes of the final data block are data.
        if (b[0] != b[1] || b[0] > 8 || (vorrat ? b[0] == 0 : b[0] != 0)) return void(rc = PCRYPT_BLOCK);
        if (vorrat) {
            if (aus.raum - aus.pos < b[0]) return void(rc = PCRYPT_VOLL);
            std::memcpy(aus.ziel + aus.pos, zurueck, b[0]);
            aus.pos += b[0];
        }
        OPENSSL_cleanse(zurueck, sizeof zurueck);
    }();
    OPENSSL_cleanse(text1, sizeof text1);
    return rc;
}

} // namespace

void bbdreh4(const unsigned char* b, uint32_t block[2]) {
    block[0] = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    block[1] = uint32_t(b[4]) << 24 | uint32_t(b[5]) << 16 | uint32_t(b[6]) << 8 | b[7];
}

void bbdreh4_aus(const uint32_t block[2], unsigned char* b) {
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < 4; ++i)
            b[4 * w + i] = static_cast<unsigned char>(block[w] >> (24 - 8 * i));
}

BlowfishSchluessel::~BlowfishSchluessel() {
    EVP_CIPHER_CTX_free(m_kontext); // clears the key schedule
}

int Blowfish_Schluessel(BlowfishSchluessel& k, const unsigned char* schluessel, size_t laenge) {
    EVP_CIPHER_CTX_free(k.m_kontext);
    k.m_kontext = Blowfish_Kontext(schluessel, laenge);
    k.m_ver = 1;
    return k.m_kontext ? 0 : 1;
}

void Blowfish_Ver(const BlowfishSchluessel& k, uint32_t& links, uint32_t& rechts) {
    Blowfish_Block(k.m_kontext, 1, k.m_ver, links, rechts);
}

void Blowfish_Ent(const BlowfishSchluessel& k, uint32_t& links, uint32_t& rechts) {
    Blowfish_Block(k.m_kontext, 0, k.m_ver, links, rechts);
}

void Kette_Ver(uint32_t block[2], const BlowfishSchluessel& k, uint32_t kette[2]) {
    block[0] += kette[0];
    block[1] += kette[1];
    Blowfish_Ver(k, block[0], block[1]);
    kette[0] = block[0];
    kette[1] = block[1];
}

void Kette_Ent(uint32_t block[2], const BlowfishSchluessel& k, uint32_t kette[2]) {
    const uint32_t c0 = block[0], c1 = block[1];
    Blowfish_Ent(k, block[0], block[1]);
    block[0] -= kette[0];
    block[1] -= kette[1];
    kette[0] = c0;
    kette[1] = c1;
}

void Packer_Substitution(PackerPasswort& aus, const unsigned char* passwort, size_t laenge) {
    if (laenge > PACKER_PASSWORTMAX) laenge = PACKER_PASSWORTMAX;
    OPENSSL_cleanse(aus.bytes, sizeof aus.bytes);
    for (size_t i = 0; i < laenge; ++i)
        aus.bytes[i] = packersubst[passwort[i]];
    aus.laenge = laenge;
}

int Packer_SuffixAusText(const char16_t* text, unsigned char suffix[8]) {
    unsigned char s[8];
    for (int i = 0; i < 8; ++i) {
        const int h = Hex_Wert(text[2 * i]);
        const int l = h < 0 ? -1 : Hex_Wert(text[2 * i + 1]);
        if (l < 0) return 1;
        s[i] = static_cast<unsigned char>(h << 4 | l);
    }
    if (text[16] != 0) return 1;
    std::memcpy(suffix, s, 8);
    return 0;
}

namespace {
bool suffixgemeldet = false; // a bad setting was reported in this run
} // namespace

void Packer_SuffixReset() {
    suffixgemeldet = false;
}

void Packer_Suffix(unsigned char suffix[8]) {
    Packer_SuffixAusText(PACKER_SUFFIX_VORGABE, suffix);
    const char16_t* wert =
        Ini_LeseString(SEK_FILETRANSFER, PACKER_SUFFIX_SCHLUESSEL, PACKER_SUFFIX_VORGABE, INI_ALLE);
    if (Packer_SuffixAusText(wert, suffix) != 0 && !suffixgemeldet) {
        suffixgemeldet = true;
        Ft_MeldungA("Packer: setting Filetransfer/PackerKeySuffix is not 16 hexadecimal digits; "
                    "the built-in key suffix stays in force",
                    1);
    }
}

int Packer_Crypt(unsigned char* ziel, size_t zielraum, const unsigned char* quelle, size_t quelllaenge,
                 size_t* erzeugt, char modus, const PackerPasswort& passwort, uint32_t version,
                 const uint32_t* zeit) {
    Schreiber aus{ziel, zielraum};
    int rc;
    if (modus == 'e') {
        uint32_t sek, ms;
        if (zeit) {
            sek = zeit[0];
            ms = zeit[1];
        } else {
            const auto jetzt = std::chrono::system_clock::now().time_since_epoch();
            const auto msges = std::chrono::duration_cast<std::chrono::milliseconds>(jetzt).count();
            sek = static_cast<uint32_t>(msges / 1000);
            ms = static_cast<uint32_t>(msges % 1000);
        }
        rc = Verschluessle(aus, quelle, quelllaenge, passwort, version, sek, ms);
    } else if (modus == 'd') {
        rc = Entschluessle(aus, quelle, quelllaenge, passwort, version);
    } else {
        rc = PCRYPT_MODUS;
    }
    if (erzeugt) *erzeugt = aus.pos;
    return rc;
}
