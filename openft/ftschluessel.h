// Transfer security: the own RSA key pair, the fixed initialisation vector and
// the crypt area of the openFT client, kept once for the program.
#pragma once

#include <cstddef>

typedef struct evp_pkey_st EVP_PKEY;

// The own key pair (none until loaded or generated).
extern EVP_PKEY* ftschluessel;
// The initialisation vector every AES operation of the client starts from.
extern const unsigned char ftinitvektor[16];
// The working area of the enciphered openFT messages.
inline constexpr size_t FT_CRYPTBEREICH = 132000;
extern unsigned char* ftcryptbereich;
