// Stand-in for the case maps until the code-page file reader is in place:
// identity, with the ASCII letters paired.
#include "core/codetab.h"

char16_t casetab1[65536];
char16_t casetab2[65536];

namespace {
struct CaseInit {
    CaseInit() {
        for (int c = 0; c < 65536; ++c) casetab1[c] = casetab2[c] = static_cast<char16_t>(c);
        for (int c = 'a'; c <= 'z'; ++c) {
            casetab2[c] = static_cast<char16_t>(c - 32);
            casetab1[c - 32] = static_cast<char16_t>(c);
        }
    }
} caseInit;
} // namespace
