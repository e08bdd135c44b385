// "+" and "-" behind a command prefix position the insertion line of the area:
// the current line number moves one step forward or back, and the next data
// line of a procedure goes exactly there. A ':' text behind them leaves a
// follow-up, stored as IF stores it (procedures only). @+[:follow-up], @-[:follow-up]
//
// Without the prefix they scroll the view, which belongs to the edit view and is
// answered as not realised yet (3009).
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/prozedur.h"
#include "platform/format.h"
#include "view/kalview.h"

namespace {

constexpr int MELD_NICHTREALISIERT = 3009;
constexpr int MELD_PARAM = 3021;
constexpr int MELD_ZEILE = 3022; // "Ungültige Zeilennummer"
constexpr int MELD_FOLGE = 3399;

int Positionieren(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge,
                  int richtung) {
    if (!view || !view->m_kdoprefix || !doc) {
        Meld_ERRNr(MELD_NICHTREALISIERT);
        return 1;
    }
    const int64_t neu = static_cast<int64_t>(doc->m_zeilschritt[0]) + richtung * doc->m_zeilschritt[1];
    if (neu < 1 || neu > ZEILNUM_MAX) {
        Meld_ERRNr(MELD_ZEILE);
        return 1;
    }
    const bool folge = text && laenge > 0 && *text;
    if (folge) {
        if (text[0] != u':') {
            Meld_ERRNr(MELD_PARAM);
            return 1;
        }
        if (!Check_ProzModus(0)) return 1;
        // A follow-up that is running may not leave another one.
        if (folgeaktion) {
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_FOLGE), kdowort ? kdowort : u"+"));
            return 1;
        }
    }
    doc->m_zeilschritt[0] = static_cast<int32_t>(neu);
    doc->m_datengeschrieben = 0;
    if (folge) Merk_Folgeaktion(view, text, laenge, 0);
    return 0;
}

} // namespace

int Kdo_Plus(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge) {
    return Positionieren(doc, view, kdowort, text, laenge, 1);
}

int Kdo_Minus(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge) {
    return Positionieren(doc, view, kdowort, text, laenge, -1);
}
