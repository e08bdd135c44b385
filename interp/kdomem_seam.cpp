// Stand-in for the command memory until the interpreter's own is in place: the
// buffer layout and the recall step, without its filters.
#include "interp/kdomem.h"

#include <algorithm>

namespace {
constexpr long KDOMEM_EINHEITEN = 8000; // 16,000 bytes of entries
} // namespace

int kdomemanz = 0;

int CmdMem_Eintragen(short laenge, const char16_t* text) {
    const long groesse = laenge + 2;
    if (!kdomempuf || laenge <= 0 || groesse > KDOMEM_EINHEITEN) return 0;
    if (kdomemschreib == kdomempuf) kdomemanz = 0;                     // the buffer table started it afresh
    while ((kdomemschreib - kdomempuf) + groesse > KDOMEM_EINHEITEN) { // drop the oldest
        const long alt = kdomempuf[0] + 2;
        std::copy(kdomempuf + alt, kdomemschreib, kdomempuf);
        kdomemschreib -= alt;
        --kdomemanz;
    }
    kdomemschreib[0] = static_cast<char16_t>(laenge);
    std::copy(text, text + laenge, kdomemschreib + 1);
    kdomemschreib[laenge + 1] = static_cast<char16_t>(laenge);
    kdomemschreib += groesse;
    ++kdomemanz;
    return static_cast<int>(groesse * 2);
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
