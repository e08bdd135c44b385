// The keyboard commands that change the window font of the edit views: size,
// weight, slant and the cell width of a proportional font. Each measures anew
// (core/schriftmass.h) and updates every work area.
#include "view/schrift.h"

#include "core/kaldoc.h"
#include "core/optionen.h"
#include "fileio/dateimenue.h"
#include "interp/kdotext.h"
#include "lang/syhili.h"
#include "view/kalview.h"

namespace {

// Turns a command id into a change of the shared fensterschrift and carries it to the screen.
// Size, weight and slant pass through OnFontChange, which measures at once; the cell width takes
// its own way and only drops the old measurements. Both ways end in Update_AlleArb, because one
// global font serves the work areas.
constexpr int ZUSATZ_MIN = 30, ZUSATZ_MAX = 500; // PicAddWidth, per cent

} // namespace

void OnFontChange(CKalView* view, int delta) {
    fensterschrift.bildgroesse += delta;
    schriftbildgroesse = fensterschrift.bildgroesse;
    // Takes no argument, so the changed font must already stand in the globals.
    Schrift_Messen();
    Syhili_CreateFonts(0);
    if (view && view->GetDocument()) Show_StatusFile(view->GetDocument());
    if (view) {
        view->Calc_WinSize(0);
        view->Posit_Caret(1, u"OnFontChange");
    }
    alleupdate = 1;
    Update_AlleArb();
}

void Font_Fett(CKalView* view) {
    // A weight of 600 becomes 700, one of 900 drops to 400.
    fensterschrift.bildgewicht = fensterschrift.bildgewicht < 700 ? 700 : 400;
    OnFontChange(view, 0);
}

void Font_Kursiv(CKalView* view) {
    fensterschrift.bildkursiv = fensterschrift.bildkursiv ? 0 : 1;
    OnFontChange(view, 0);
}

void Font_Schritt(int delta) {
    if (propschrift != 1) return;
    const int neu = fensterschrift.bildzusatzbreite + delta;
    // A step out of the range is dropped whole, not cut to the limit: at 495, +10 leaves 495.
    if (neu < ZUSATZ_MIN || neu > ZUSATZ_MAX) return;
    fensterschrift.bildzusatzbreite = neu;
    Schrift_Vergessen();
    alleupdate = 1;
    Update_AlleArb();
}

bool Schrift_Kommando(CKalView* view, int id) {
    switch (id) {
    case ID_SCHRIFT_GROESSER:
        // In tenths of a point, so one key press is a whole point.
        OnFontChange(view, 10);
        return true;
    case ID_SCHRIFT_KLEINER:
        OnFontChange(view, -10);
        return true;
    case ID_SCHRIFT_BREITER:
        Font_Schritt(10);
        return true;
    case ID_SCHRIFT_SCHMALER:
        Font_Schritt(-10);
        return true;
    case ID_SCHRIFT_FETT:
        Font_Fett(view);
        return true;
    case ID_SCHRIFT_KURSIV:
        Font_Kursiv(view);
        return true;
    default:
        return false;
    }
}
