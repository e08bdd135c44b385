// Stand-in for the upper-casing map until the code tables are loaded from the
// code-page file: the Latin-1 letter pairs.
#include "core/codetab.h"

void Conv_UpperUni(char16_t* ziel, const char16_t* quelle, int anzahl) {
    for (int i = 0; i < anzahl; ++i) {
        const char16_t c = quelle[i];
        const bool klein = (c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
        ziel[i] = klein ? static_cast<char16_t>(c - 0x20) : c;
    }
}
