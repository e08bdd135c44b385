// RESET without operand clears the error flags that IF E and IF D test and
// the memory-shortage switch; it is the only way back to 0 for them besides
// the start of the program. A pending memory shortage is confirmed (3188).
// RESET M clears the area's modified mark, so no question about unsaved
// changes follows.
// RESET [M]
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"

int Kdo_Reset(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    if (text && laenge > 0 && *text) {
        if ((text[0] != u'M' && text[0] != u'm') || !doc) {
            Meld_ERRNr(MELD_3021);
            return 1;
        }
        doc->Reset_Modif();
        return 0;
    }
    fehlerflag = 0;
    dmsflag = 0;
    if (speichermangel) {
        speichermangel = 0;
        Meld_INFNr(MELD_3188);
    }
    return 0;
}
