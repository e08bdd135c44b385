// "+" and "-".
//
// Behind a command prefix they position the insertion line of the area: the
// current line number moves one step forward or back (with sequential editing
// not past the neighbouring record), and the next data line of a procedure goes
// exactly there. A ':' text behind them leaves a follow-up, stored as IF stores
// it (procedures only). @+[:follow-up], @-[:follow-up]
//
// Without the prefix they move the view: started by F3 / F4 to the next or
// previous marked record (hit or marker), "+ P" to the first marked record below
// the window, otherwise a page or n rows.
#include "commands/positionierung.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/prozedur.h"
#include "interp/satzhilf.h"
#include "platform/format.h"
#include "interp/kdoziel.h"

#include <algorithm>

namespace {

// The line number of the record next to r (richtung 1 forward, -1 back) that
// carries text; 0 when there is none.
int32_t Nachbar_Zeilnum(CKalDoc* doc, FarRef r, int richtung) {
    for (;;) {
        r = richtung > 0 ? Get_NextSatz(r, doc, nullptr) : Get_PrevSatz(r, doc, nullptr);
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) return 0;
        if (k->laenge >= 0) return k->zeilnum;
    }
}

int Zeile_Setzen(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge,
                 int richtung) {
    const int32_t akt = doc->m_format.zeilschritt[0];
    int64_t neu = static_cast<int64_t>(akt) + richtung * static_cast<int64_t>(doc->m_format.zeilschritt[1]);
    if (seqmodus) {
        // Sequential editing: not beyond the neighbouring existing record.
        const FarRef r = Find_SatzZeilnum(doc, akt, richtung > 0 ? 1 : 2, 0);
        if (const SatzKopf* k = Get_Satz(r, doc)) {
            const int32_t grenze = k->zeilnum == akt ? Nachbar_Zeilnum(doc, r, richtung) : k->zeilnum;
            if (grenze > 0) neu = richtung > 0 ? std::min<int64_t>(neu, grenze) : std::max<int64_t>(neu, grenze);
        }
    }
    if (neu < 1 || neu > ZEILNUM_MAX) {
        Meld_ERRNr(MELD_3022);
        return 1;
    }
    // The operand is checked before anything moves: a refused command leaves the
    // current line where it was.
    const bool folge = text && laenge > 0 && *text;
    if (folge) {
        if (text[0] != u':') {
            Meld_ERRNr(MELD_3021);
            return 1;
        }
        if (!Check_ProzModus(0)) return 1;
        // A follow-up that is running may not leave another one.
        if (folgeaktion) {
            Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3399), kdowort ? kdowort : u"+"));
            return 1;
        }
    }
    doc->m_format.zeilschritt[0] = static_cast<int32_t>(neu);
    doc->m_proz.datengeschrieben = 0;
    if (folge) Merk_Folgeaktion(view, text, laenge, 0);
    return 0;
}

// The row count of "+ n" / "- n": a positive number, else 0.
int Zeilen_Anzahl(const char16_t* text, int laenge) {
    const char16_t* ende = nullptr;
    int fehler = 0;
    const int64_t n = Get_ZahlInt(text, &ende, &fehler);
    if (fehler || !ende || ende != text + laenge || n < 1) return 0;
    return static_cast<int>(std::min<int64_t>(n, 2000000000));
}

int Positionieren(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge,
                  int richtung) {
    if (!doc || !view) return 1;
    if (!text) laenge = 0;
    if (view->m_kdo.prefix) return Zeile_Setzen(doc, view, kdowort, text, laenge, richtung);
    if (Ref_Null(Get_ErsterSatz(doc))) return 0;

    FarRef top = view->m_topsatz;
    if (!Get_Satz(top, doc)) top = Get_ErsterSatz(doc);
    if (richtung > 0 && laenge == 1 && (text[0] == u'P' || text[0] == u'p')) {
        // From the first record below the window.
        int zeilen = 0;
        FarRef r = top;
        while (!Ref_Null(r)) {
            zeilen += Get_SatzZeilen(r, view, doc);
            if (zeilen > view->m_raster.datenzeilen) break;
            r = Get_NextSatz(r, doc, nullptr);
        }
        view->Set_FindPosAnz(0);
        Suche_MarkSatz(doc, view, r, true);
        return 0;
    }
    if (letztetaste == (richtung > 0 ? TASTE_F3 : TASTE_F4)) {
        const int findposanz = view->m_findposanz;
        Reset_FindPos(doc, view, &top);
        const FarRef start = richtung > 0 ? Get_NextSatz(top, doc, nullptr) : Get_PrevSatz(top, doc, nullptr);
        // Nothing found: the view stays as it is, offset included, so that the next
        // search starts from the same hit again.
        if (!Suche_MarkSatz(doc, view, start, richtung > 0)) view->Set_FindPosAnz(findposanz);
        return 0;
    }
    if (laenge == 0) {
        if (richtung > 0)
            view->Scroll_SeiteRunter();
        else
            view->Scroll_SeiteHoch();
        return 0;
    }
    const int n = Zeilen_Anzahl(text, laenge);
    if (n == 0) {
        Meld_ERRNr(MELD_3021);
        return 1;
    }
    view->Scroll_Win(richtung > 0 ? 4 : 3, n, 1);
    view->Check_CursPos(0);
    return 0;
}

} // namespace

int Kdo_Plus(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    return Positionieren(doc, view, kdowort, text, laenge, 1);
}

int Kdo_Minus(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    return Positionieren(doc, view, kdowort, text, laenge, -1);
}
