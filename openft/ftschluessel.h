// Transfer security: the own RSA key pair, the initialisation vector and
// the crypt area of the openFT client, kept once for the program, and the key
// files the pair is kept in.
#pragma once

#include <cstddef>
#include <string>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct bignum_st BIGNUM;

// The own key pair (none until loaded or generated).
extern EVP_PKEY* ftschluessel;
// The initialisation vector every AES operation of the client starts from:
// the setting "Filetransfer"/"FtInitVector" (32 hexadecimal digits), taken
// by FtNeu_LeseInitVektor at every Init_SSLRoutinen; the built-in value until
// then, and in place of a setting that is no such text (reported).
extern unsigned char ftinitvektor[16];
inline constexpr char16_t FT_INITVEKTOR_SCHLUESSEL[] = u"FtInitVector";
inline constexpr char16_t FT_INITVEKTOR_VORGABE[] = u"4B414C572D46542D49562D30315A5542";
void FtNeu_LeseInitVektor();
// The working area of the enciphered openFT messages.
inline constexpr size_t FT_CRYPTBEREICH = 132000;
extern unsigned char* ftcryptbereich;

// Base name of the key files ("<base>[.<key name>].public/.private").
inline constexpr const char* FT_KEYDATEI_BASIS = "kalw_ssl_keyfile";

// The eight components of an RSA key as read from or written to the key files.
struct RsaTeile {
    BIGNUM* n = nullptr;
    BIGNUM* e = nullptr;
    BIGNUM* d = nullptr;
    BIGNUM* p = nullptr;
    BIGNUM* q = nullptr;
    BIGNUM* dmp1 = nullptr;
    BIGNUM* dmq1 = nullptr;
    BIGNUM* iqmp = nullptr;
    RsaTeile() = default;
    RsaTeile(const RsaTeile&) = delete;
    RsaTeile& operator=(const RsaTeile&) = delete;
    ~RsaTeile() { Frei(); }
    void Frei();
    // Takes the components of a key; false when one is missing.
    bool AusSchluessel(const EVP_PKEY* k);
    // A key pair of the components; nullptr when they do not form one.
    EVP_PKEY* ZuSchluessel() const;
};

// Public key bytes kept for the session: modulus (key length / 8) and exponent (3).
extern unsigned char ftmodulus[256];
extern unsigned char ftexponent[3];
// The own key length in bits, from the public key file.
extern int ftschluessellaenge;

// Reads the public key file name (searched in the key directories): 0; 1 no
// name or corrupted; 2 not found; 3 no key object.
int Lese_PublicKeyfile(const char* name, RsaTeile* key, int* laenge);
// Reads the private key file: 0; 1 no name; 2 not found; 3 no key object;
// 7 AES key not set; 8 corrupted (or written on another machine).
int Lese_PrivateKeyfile(const char* name, RsaTeile* key);
// Writes the public key file into the directory of the level: 0 or 2.
int Schreibe_PublicKeyfile(int ebene, const RsaTeile& key, int laenge, const char* keyname, const char* ident,
                           const char* pemdatei, std::string* pfad);
// Writes the private key file: 0, 2 cannot open, 7 AES key not set.
int Schreibe_PrivateKeyfile(int ebene, const RsaTeile& key, const char* keyname, std::string* pfad);
// Loads the own key pair of the key name, generating and writing it when no
// key files exist: 0; 4 files unusable; 5 generation failed; 6 no key object;
// or the write failure.
int Lade_RsaSchluessel(int bits, const char* keyname, int ebene);
// Lade_RsaSchluessel with 2,048 bits.
int FtNeu_RsaKeyInit(const char* keyname, int ebene);
// Releases the own key pair and its components.
void FtNeu_FreiSchluessel();
