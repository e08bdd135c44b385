// RESET without operand clears the error flags that IF E and IF D test and
// the memory-shortage switch; it is the only way back to 0 for them besides
// the start of the program. A pending memory shortage is confirmed (3188).
// The forms with an operand belong to the editing commands and are answered as
// not realised yet (3009).
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"

namespace {
constexpr int MELD_NICHTREALISIERT = 3009;
constexpr int MELD_SPEICHERRESET = 3188; // "Schalter für Speicheranforderungsfehler wurde rückgesetzt"
} // namespace

int Kdo_Reset(CKalDoc*, CKalView*, const char16_t*, char16_t* text, int laenge) {
    if (text && laenge > 0 && *text) {
        Meld_ERRNr(MELD_NICHTREALISIERT);
        return 1;
    }
    fehlerflag = 0;
    dmsflag = 0;
    if (speichermangel) {
        speichermangel = 0;
        Meld_INFNr(MELD_SPEICHERRESET);
    }
    return 0;
}
