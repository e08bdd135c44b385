// The styled variants of the window and print font that highlighting classes
// are painted in.
#include "lang/syhili.h"

#include "core/schriftmass.h"
#include "lang/syhilidaten.h"

unsigned int syhilischriftstand = 0;

namespace {

// Per target: the base font (slot 0) and its seven variants, indexed by the style
// bits (bold 1, italic 2, underlined 4).
SchriftWahl stilschriften[2][8];
bool stilgebaut[2] = {false, false};

} // namespace

void Syhili_CreateFonts(unsigned char ziel, const SchriftWahl* von) {
    const int z = ziel ? 1 : 0;
    SchriftWahl basis = von ? *von : Get_BildSchriftWahl();
    basis.unterstrichen = false;
    // Built in the order bold, italic, underlined, bold italic, bold underlined,
    // italic underlined, all three; each replaces its slot.
    static constexpr int REIHE[] = {1, 2, 4, 3, 5, 6, 7};
    stilschriften[z][0] = basis;
    for (const int stil : REIHE) {
        SchriftWahl s = basis;
        s.gewicht = (stil & 1) ? 700 : 400;
        s.kursiv = (stil & 2) != 0;
        s.unterstrichen = (stil & 4) != 0;
        stilschriften[z][stil] = s;
    }
    stilgebaut[z] = true;
    if (z == 0) ++syhilischriftstand;
}

const SchriftWahl& Syhili_StilSchrift(unsigned char ziel, unsigned short classword) {
    const int z = ziel ? 1 : 0;
    if (!stilgebaut[z]) Syhili_CreateFonts(static_cast<unsigned char>(z));
    const int stil = ((classword & SHL_FETT) ? 1 : 0) | ((classword & SHL_KURSIV) ? 2 : 0) |
                     ((classword & SHL_UNTERSTRICHEN) ? 4 : 0);
    return stilschriften[z][stil];
}
