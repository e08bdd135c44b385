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

} // namespace

// A FunctionClass word of a language other than SDF is stored with a second zero
// that its length counts: texts compare up to their first zero, so the word still
// matches as typed.
int Syhili_WortVergleich(std::u16string_view a, std::u16string_view b, bool gross) {
    a = a.substr(0, a.find(u'\0'));
    b = b.substr(0, b.find(u'\0'));
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = gross ? a[i] : Ohne_Fall(a[i]);
        const char16_t y = gross ? b[i] : Ohne_Fall(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int Syhili_SucheIndex(const Syhili_WortPuffer& puffer, std::u16string_view text, int* laenge,
                      const Syhili_WortEintrag** eintrag) {
    size_t lo = 0, hi = puffer.index.size();
    while (lo < hi) {
        const size_t mitte = lo + (hi - lo) / 2;
        const Syhili_WortEintrag& e = puffer.eintraege[puffer.index[mitte]];
        const int v = Syhili_WortVergleich(text, puffer.Text(e), puffer.gross != 0);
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
