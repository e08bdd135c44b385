// Quoting of search terms as operands of the command lines the search and
// replace dialogs compose.
#include "dialogs/suchbegriff.h"

#include "core/kalglobals.h"

const char16_t* Kdo_QuoteSuchbegriff(const char16_t* begriff, bool zweitesbehalten, bool hex,
                                     unsigned char modus) {
    static char16_t puf[500];
    int n = 0;
    if (hex)
        puf[n++] = u'X';
    else if (modus == 1)
        puf[n++] = u'L';
    else if (modus == 0)
        puf[n++] = u'V';
    puf[n++] = u'\'';
    for (const char16_t* p = begriff; *p && n < 496; ++p) {
        puf[n++] = *p;
        if (*p == quotezeichen[0] || (!zweitesbehalten && *p == quotezeichen2[0])) puf[n++] = *p;
    }
    puf[n++] = u'\'';
    puf[n] = 0;
    return puf;
}
