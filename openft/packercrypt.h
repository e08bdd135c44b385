// The packer cipher: Blowfish (16 rounds, 64-bit blocks) with an additive block
// chaining and a stream layout of its own: 12 random blocks, a time block that
// diversifies the data key, a check block that proves the password, groups of
// random blocks between the data blocks and a closing length block. Blocks are
// two 32-bit words, big-endian, left word first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <openssl/types.h>

// Blowfish is OpenSSL's, from its legacy provider, which is loaded once into a
// library context of the packer's own: the default context keeps the providers
// it has. A key holds one OpenSSL context that turns to the direction asked for
// (the key schedule serves both); it cannot be copied.
class BlowfishSchluessel {
  public:
    BlowfishSchluessel() = default;
    ~BlowfishSchluessel();
    BlowfishSchluessel(const BlowfishSchluessel&) = delete;
    BlowfishSchluessel& operator=(const BlowfishSchluessel&) = delete;

  private:
    friend int Blowfish_Schluessel(BlowfishSchluessel&, const unsigned char*, size_t);
    friend void Blowfish_Ver(const BlowfishSchluessel&, uint32_t&, uint32_t&);
    friend void Blowfish_Ent(const BlowfishSchluessel&, uint32_t&, uint32_t&);
    EVP_CIPHER_CTX* m_kontext = nullptr; // null until a key is set
    mutable int m_ver = 1;               // the context's direction: 1 enciphers, 0 deciphers
};

// Standard Blowfish key schedule from 1 to 56 key bytes (used cyclically). 0, or 1
// when OpenSSL offers no Blowfish (its legacy provider is missing) or refuses the
// key; the key is then unusable.
int Blowfish_Schluessel(BlowfishSchluessel& k, const unsigned char* schluessel, size_t laenge);
// One block enciphered or deciphered in place under a key that was set.
void Blowfish_Ver(const BlowfishSchluessel& k, uint32_t& links, uint32_t& rechts);
void Blowfish_Ent(const BlowfishSchluessel& k, uint32_t& links, uint32_t& rechts);

// Additive chaining: the plain block plus the chain value (mod 2^32, word by word)
// is enciphered; the cipher block becomes the next chain value.
void Kette_Ver(uint32_t block[2], const BlowfishSchluessel& k, uint32_t kette[2]);
void Kette_Ent(uint32_t block[2], const BlowfishSchluessel& k, uint32_t kette[2]);

// Block bytes <-> words, big-endian.
void bbdreh4(const unsigned char* b, uint32_t block[2]);
void bbdreh4_aus(const uint32_t block[2], unsigned char* b);

// The password copy of a packed stream: at most 56 bytes after the substitution.
inline constexpr size_t PACKER_PASSWORTMAX = 56;
struct PackerPasswort {
    unsigned char bytes[PACKER_PASSWORTMAX] = {};
    size_t laenge = 0;
};
// Replaces every byte b of the password by entry b of the substitution table
// (at most 56 bytes are taken).
void Packer_Substitution(PackerPasswort& aus, const unsigned char* passwort, size_t laenge);

// The built-in fixed key suffix; the setting "Filetransfer"/"PackerKeySuffix"
// (16 hexadecimal digits) replaces it.
inline constexpr char16_t PACKER_SUFFIX_SCHLUESSEL[] = u"PackerKeySuffix";
inline constexpr char16_t PACKER_SUFFIX_VORGABE[] = u"3C915E07A2D468BF";
// Takes the key suffix from 16 hexadecimal digits; 0, or 1 when the text is not
// valid (the suffix is left unchanged).
int Packer_SuffixAusText(const char16_t* text, unsigned char suffix[8]);
// The key suffix in force: the setting when it is valid, else the built-in value
// (a bad setting is reported once per run).
void Packer_Suffix(unsigned char suffix[8]);
// Forgets that a bad setting was reported, so the next use reports it again.
void Packer_SuffixReset();

// Version number major.minor.patch from which groups of random blocks are
// spread wider.
inline constexpr uint32_t PACKER_VERSION_104 = 0x010004;

// Results of the cipher.
enum PackerCryptRc {
    PCRYPT_OK = 0,
    PCRYPT_MODUS = 6,     // mode neither 'e' nor 'd'
    PCRYPT_BLOCK = 10,    // the source ends inside a block, or its layout is broken
    PCRYPT_VOLL = 11,     // no room for the next block
    PCRYPT_PRUEF = 12,    // the check block does not match (wrong password)
    PCRYPT_BLOWFISH = 13, // OpenSSL offers no Blowfish (legacy provider missing)
};

// The cipher driver: mode 'e' enciphers, 'd' deciphers. version is the stream's
// version number; the time stamp (seconds, milliseconds) is the clock's unless
// zeit is given (enciphering only). The produced length is set in every case.
int Packer_Crypt(unsigned char* ziel, size_t zielraum, const unsigned char* quelle, size_t quelllaenge,
                 size_t* erzeugt, char modus, const PackerPasswort& passwort, uint32_t version,
                 const uint32_t* zeit = nullptr);
// The same on the running stream's version number.
int Packer_Encrypt(unsigned char* ziel, size_t zielraum, const unsigned char* quelle, size_t quelllaenge,
                   size_t* erzeugt, const PackerPasswort& passwort);
int Packer_Decrypt(unsigned char* ziel, size_t zielraum, const unsigned char* quelle, size_t quelllaenge,
                   size_t* erzeugt, const PackerPasswort& passwort);
