// Stand-in for text-operand evaluation: a literal in the quote character (a
// doubled quote stands for one; an unclosed literal runs to the end) or a string
// variable #Snn. No case rule, prefixes, columns, repetition or concatenation.
#include "interp/textoperand.h"

#include "core/kalglobals.h"
#include "interp/variablen.h"

short Ausw_TextOperand(const char16_t* text, char16_t* aus, short* auslen, const char16_t** ende, CKalDoc*,
                       unsigned char, unsigned char) {
    const char16_t q = quotezeichen[0];
    const char16_t* p = text;
    int n = 0;
    if (*p == q) {
        for (++p; *p; ++p) {
            if (*p == q) {
                if (p[1] != q) {
                    ++p;
                    break;
                }
                ++p;
            }
            if (n >= maxsatzlen) return -1;
            aus[n++] = *p;
        }
    } else if (*p == variablesign[0] && (p[1] == u'S' || p[1] == u's') && p[2] >= u'0' && p[2] <= u'9') {
        int nr = p[2] - u'0';
        p += 3;
        if (*p >= u'0' && *p <= u'9') nr = nr * 10 + (*p++ - u'0');
        n = Get_VarS(nr, aus, false);
    } else {
        return -1;
    }
    aus[n] = 0;
    *auslen = static_cast<short>(n);
    if (ende) *ende = p;
    return 0;
}
