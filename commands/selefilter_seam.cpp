// Stand-in for the selection filters until they are built: one condition per
// slot, an optional column ":n:" and a quoted literal ('..', L'..' exact, V'..'
// caseless; a plain literal caseless unless searching respects case). With a
// column the literal must stand there; without one anywhere in the text.
#include "commands/selefilter.h"

#include "core/codetab.h"
#include "core/kalglobals.h"

#include <map>
#include <string>

namespace {
struct SeleSeam {
    int spalte = 0; // 0: anywhere
    bool ohnefall = true;
    std::u16string muster;
};
std::map<int, SeleSeam> seleslots;
} // namespace

int Save_Sele(const char16_t* d, int nr, int, const char16_t** ende) {
    if (nr < 0 || nr > 1000) return 1;
    if (!d || !*d || *d == u' ') {
        seleslots.erase(nr);
        return 0;
    }
    SeleSeam s;
    s.ohnefall = !casesensitive;
    if (*d == u':') {
        ++d;
        while (*d >= u'0' && *d <= u'9')
            s.spalte = s.spalte * 10 + (*d++ - u'0');
        if (*d++ != u':' || s.spalte < 1) return 1;
    }
    if ((casetab2[*d] == u'L' || casetab2[*d] == u'V') && d[1] == quotezeichen[0])
        s.ohnefall = casetab2[*d++] == u'V';
    if (*d++ != quotezeichen[0]) return 1;
    for (;; ++d) {
        if (!*d) return 1;
        if (*d == quotezeichen[0]) {
            if (d[1] != quotezeichen[0]) break;
            ++d;
        }
        s.muster += s.ohnefall ? casetab2[*d] : *d;
    }
    if (s.muster.empty()) return 1;
    if (ende) *ende = d + 1;
    seleslots[nr] = s;
    return 0;
}

int Check_Sele(const char16_t* text, int laenge, int nr, int, int) {
    if (nr < 0 || nr > 1000) return -1;
    const auto it = seleslots.find(nr);
    if (it == seleslots.end()) return -2;
    const SeleSeam& s = it->second;
    std::u16string t(text, static_cast<size_t>(laenge));
    if (s.ohnefall)
        for (char16_t& c : t)
            c = casetab2[c];
    if (s.spalte)
        return t.compare(static_cast<size_t>(s.spalte - 1) < t.size() ? s.spalte - 1 : t.size(),
                         s.muster.size(), s.muster) == 0
                   ? 1
                   : -1;
    return t.find(s.muster) != std::u16string::npos ? 1 : -1;
}
