// Transfer security of an openFT session: the session key enciphered for the
// host, the key confirmation and the challenge deciphered with the own key, the
// integrity values (SHA-1, HMAC-SHA1) over the host's PDUs, and the AES-128-CBC
// channel of messages and data blocks. Every AES operation starts from the fixed
// initialisation vector (openft/ftschluessel.h): each message is a chain of its
// own. Traces record steps, lengths and results, never key material or plain text.
#pragma once

#include <cstdint>

inline constexpr int FT_RSAMAX = 512; // bytes of the largest RSA modulus taken (4,096 bits)

// The security values of the running session (one transfer).
struct FtSicherheit {
    unsigned char hostmodulus[FT_RSAMAX] = {};
    int hostmodlang = 0; // L
    unsigned char hostexponent[16] = {};
    int hostexplang = 0;
    unsigned char sessionkeyaus[FT_RSAMAX] = {}; // the session key enciphered for the host, L bytes
    int sessionkeyauslang = 0;
    unsigned char sessionkey[32] = {};       // AES-128 takes its first 16 bytes
    unsigned char hashgeheimnis[20] = {};    // behind the session key
    unsigned char hashgeheimnisenc[32] = {}; // sent in S_READY
    unsigned char keybest[FT_RSAMAX] = {};   // enciphered key confirmation
    int keybestlang = 0;
    unsigned char keybestergebnis[257] = {}; // the deciphered session key
    int keybestergebnislang = 0;
    unsigned char bestaetighash[256] = {}; // confirmation hash as received
    int bestaetighashlang = 0;
    unsigned char bestaetighashklar[256] = {};
    unsigned char challenge[FT_RSAMAX] = {};
    int challengelang = 0;
    unsigned char challengeklar[FT_RSAMAX] = {}; // the key of HMAC-SHA1
    int challengeklarlang = 0;
    int hashverfahren = 0; // 1 SHA-1, 2 HMAC-SHA1
    unsigned char integwert[64] = {};
    int integwertlang = 0;
};

// The block of the running transfer.
extern FtSicherheit ftsicherheit;

// Clears the block (at the end of a transfer), key material included.
void FtSicherheit_Loeschen(FtSicherheit& s);

// The session key: drawn at random, its first L/8 bytes enciphered with the
// host's public key (PKCS #1 v1.5) into sessionkeyaus; then the hash secret.
// 0; 1 modulus, 2 exponent unusable; 3 RSA encipherment failed.
int AuswertPublicKey(FtSicherheit& s);
// The hash secret and its encipherment under the session key. 0 or 11.
int Bilde_HashGeheimnis(FtSicherheit& s);
// The key confirmation, deciphered with the own key into the session key, and
// the confirmation hash deciphered under it. 0 or 13.
int AuswertKeyBestaetigung(FtSicherheit& s);
// The challenge deciphered with the own key (the HMAC key). 0 or 9.
int AuswertAuthentAnforderung(FtSicherheit& s);
// Compares the received integrity value with the digest of data (the PDU after
// its 7-byte transport header). 0 equal; 10 different; 12 unknown method.
int AuswertIntegWert(FtSicherheit& s, const unsigned char* daten, int laenge);

// Under the session key of ftsicherheit: enciphers laenge plain bytes of puffer in place: zero padding to a
// multiple of 16, then one byte laenge mod 16. puffer needs room for the padded length + 1; arbeit (the crypt
// area) for laenge + 200. 0, or 11.
int EncryptSend(unsigned char* puffer, unsigned char* arbeit, int laenge, int* laengeaus);
// Deciphers a received message of laenge bytes. ziel 0: the plain text replaces
// the bytes in puffer; 1: it goes to arbeit and puffer stays as received.
// 0, or 11 (key not set or a length that no enciphered message has).
int DecryptReceive(unsigned char* puffer, unsigned char* arbeit, int laenge, int* klarlaenge, int ziel);

// The hash secret in force: the setting "Filetransfer"/"FtHashSecret" (40
// hexadecimal digits) when valid, else the built-in value.
inline constexpr char16_t FT_HASHGEHEIMNIS_SCHLUESSEL[] = u"FtHashSecret";
void FtNeu_HashGeheimnis(unsigned char geheimnis[20]);
