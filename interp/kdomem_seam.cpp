// Stand-in for the command memory until the interpreter's own is in place: the
// buffer layout and the recall step, without its filters.
#include "interp/kdomem.h"

#include <algorithm>

namespace {
constexpr int KDOMEM_EINHEITEN = 8000; // 16,000 bytes of entries
char16_t puffer[KDOMEM_EINHEITEN + 2];
int belegt = 0; // units in use
} // namespace

char16_t* kdomempuf = puffer;
int kdomemanz = 0;

int CmdMem_Eintragen(short laenge, const char16_t* text) {
    const int groesse = laenge + 2;
    if (laenge <= 0 || groesse > KDOMEM_EINHEITEN) return 0;
    while (belegt + groesse > KDOMEM_EINHEITEN) { // drop the oldest
        const int alt = puffer[0] + 2;
        std::copy(puffer + alt, puffer + belegt, puffer);
        belegt -= alt;
        --kdomemanz;
    }
    puffer[belegt] = static_cast<char16_t>(laenge);
    std::copy(text, text + laenge, puffer + belegt + 1);
    puffer[belegt + laenge + 1] = static_cast<char16_t>(laenge);
    belegt += groesse;
    ++kdomemanz;
    return groesse * 2;
}

int CmdMem_Blaettern(int rueckwaerts, char16_t** cursor, int* cursorindex, CmdMemEintrag* eintrag) {
    char16_t* c = *cursor;
    if (rueckwaerts) {
        if (*cursorindex == 0) return 1;
        c -= c[-1] + 2;
        --*cursorindex;
    } else {
        if (*cursorindex >= kdomemanz - 1) return 1;
        c += c[0] + 2;
        ++*cursorindex;
    }
    *cursor = c;
    eintrag->laenge = static_cast<short>(c[0]);
    eintrag->text = c + 1;
    return 0;
}
