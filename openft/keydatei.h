// Import of an RSA private key from a PEM file into the own key files.
#pragma once

#include <string>

// Mode 'i' only. 0 success (both paths set); 1 cannot open the PEM file; 2 the
// key cannot be read; 3 a component is missing; 4 no key object; 5 a key file
// cannot be written. On failure meldung receives the text.
int KeyDatei_PemImpExp(char modus, const char* pemdatei, const char* passphrase, const char* ident, int ebene,
                       std::string* meldung, bool basisname, std::string* pfadpublic, std::string* pfadprivate);
