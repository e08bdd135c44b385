// The language table and the keyword lookup that every part of the language
// support shares.
#include "lang/syhilidaten.h"

#include <algorithm>

Syhili_Sprache Syhili_SprachTab[SHL_SPRACHEN];
unsigned char shlok = 0;
int16_t shltsos = 0;
int16_t shlautodetect = 1;
unsigned char outlinelaeuft = 0;
unsigned char sdfpruefmodus = 0;
unsigned char shlgeaendert = 0;

namespace {

char16_t Ohne_Fall(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// <0, 0, >0 as a text sorts before, equal to or after b under the buffer's case rule.
int Wort_Vergleich(std::u16string_view a, std::u16string_view b, bool gross) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = gross ? a[i] : Ohne_Fall(a[i]);
        const char16_t y = gross ? b[i] : Ohne_Fall(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

int Syhili_SucheIndex(const Syhili_WortPuffer& puffer, std::u16string_view text, int* laenge,
                      const Syhili_WortEintrag** eintrag) {
    size_t lo = 0, hi = puffer.index.size();
    while (lo < hi) {
        const size_t mitte = lo + (hi - lo) / 2;
        const Syhili_WortEintrag& e = puffer.eintraege[puffer.index[mitte]];
        // A C/C++ function's entry ends in a second zero that is no part of the word.
        std::u16string_view et = puffer.Text(e);
        if (!et.empty() && et.back() == 0) et.remove_suffix(1);
        const int v = Wort_Vergleich(text, et, puffer.gross != 0);
        if (v == 0) {
            if (laenge) *laenge = e.laenge;
            if (eintrag) *eintrag = &e;
            return e.klasse;
        }
        if (v < 0)
            hi = mitte;
        else
            lo = mitte + 1;
    }
    return 0;
}

int Syhili_KindZuSprache(int kind) {
    for (int i = 0; i < SHL_SPRACHEN; ++i)
        if (!Syhili_SprachTab[i].namelong.empty() && Syhili_SprachTab[i].kind == kind) return i;
    return -1;
}
