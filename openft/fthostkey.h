// The host keys of openFT profiles, pinned on first use: the SHA-256 digest
// of a host's public key (modulus, then exponent) is kept per profile in the
// user's settings file, section "FtHostKeys", key = profile name, 64
// hexadecimal digits. A later key that differs is refused.
#pragma once

#include <string>

inline constexpr char16_t FT_HOSTKEY_SEKTION[] = u"FtHostKeys";

// The 64 hexadecimal digits (upper case) of the digest over the key.
std::string FtNeu_HostKeyHash(const unsigned char* modulus, int modlang, const unsigned char* exponent,
                              int explang);
// Compares the host key with the one kept for the profile: 0 when it is that
// key, or none was kept and it is kept now; 1 when it differs (reported with
// the profile's name). A job without a profile name keeps nothing.
int FtNeu_PruefHostKey(const char* profil, const unsigned char* modulus, int modlang,
                       const unsigned char* exponent, int explang);
