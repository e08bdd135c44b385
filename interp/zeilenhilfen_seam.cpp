// Stand-ins for the line helpers of the interpreter until its file and text
// helpers are built; they behave as those will.
#include "interp/zeilenhilfen.h"

#include "core/kalglobals.h"
#include "core/optionen.h"
#include "platform/ustring.h"

int Entf_CrLf(char16_t* zeile) {
    int n = static_cast<int>(kalw::U16Len(zeile));
    for (int i = 0; i < 2 && n > 0 && (zeile[n - 1] == u'\n' || zeile[n - 1] == u'\r'); ++i)
        zeile[--n] = 0;
    return n;
}

void Entf_Kommentar(char16_t* zeile) {
    if (kalw::U16Len(zeile) < 3) return;
    bool inQuotes = false;
    for (char16_t* p = zeile; *p; ++p) {
        if (*p == *quotezeichen)
            inQuotes = !inQuotes;
        else if (!inQuotes && *p == *commentar && p[1] == *commentar) {
            *p = 0;
            return;
        }
    }
}
