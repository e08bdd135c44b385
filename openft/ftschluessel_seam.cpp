// Stand-in until the key pair and key files are built: no own key, a fixed
// vector and a crypt area of static storage.
#include "openft/ftschluessel.h"

EVP_PKEY* ftschluessel = nullptr;
const unsigned char ftinitvektor[16] = {0x4B, 0x41, 0x4C, 0x57, 0x2D, 0x46, 0x54, 0x2D,
                                        0x49, 0x56, 0x2D, 0x30, 0x31, 0x5A, 0x55, 0x42};
namespace {
unsigned char cryptbereich[FT_CRYPTBEREICH];
}
unsigned char* ftcryptbereich = cryptbereich;
