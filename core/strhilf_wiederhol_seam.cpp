// Stand-in for the repetition of a text operand until the shared helpers land.
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/strhilf.h"

int Ausw_StringWiederhol(std::u16string& text, const char16_t* rest, char16_t fill, const char16_t** newRest) {
    *newRest = rest;
    if (*rest != u'*') return 0;
    int fehler = 0;
    const char16_t* ende = nullptr;
    // A count of 65535 narrows to -1 and is refused below, with *newRest still at the '*'.
    const auto n = static_cast<int16_t>(Get_ZahlInt(rest + 1, &ende, &fehler));
    if (fehler || !ende || n < 0) return 1;
    if (n == 0) {
        text.assign(1, fill);
    } else {
        // Copied first because text grows in the loop: "ab" with n = 3 becomes "ababab"; at
        // maxsatzlen the loop ends early and the result is still 0.
        const std::u16string eins = text;
        for (int i = 1; i < n && text.size() + eins.size() <= static_cast<size_t>(maxsatzlen); ++i) text += eins;
    }
    *newRest = ende;
    return 0;
}
