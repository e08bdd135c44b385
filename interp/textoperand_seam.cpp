// Stand-in for the tab-definition parser until the text-operand helpers are in place:
// checks the form only and keeps no positions.
#include "interp/textoperand.h"

unsigned char tabsein = 0;

int Set_TabPositionen(const char16_t* text) {
    if (!text[0] || text[0] == u' ') {
        tabsein = 0;
        return 0;
    }
    const char16_t* p = text;
    if (p[0] == u':') {
        if (!p[1] || p[1] == u' ' || p[2] != u':') return 2;
        p += 3;
    }
    int vorher = 0, anzahl = 0;
    while (*p) {
        int spalte = 0;
        if (*p < u'0' || *p > u'9') return 2;
        while (*p >= u'0' && *p <= u'9')
            if ((spalte = spalte * 10 + (*p++ - u'0')) > 99999) return 2;
        if (spalte <= vorher) return 3;
        if (++anzahl > 32) return 4;
        vorher = spalte;
        if (*p == u',') ++p;
    }
    return 0;
}
