// Sideways scrolling of the view: << to column 0, < and > by a step, >> to the
// end of the longest record on screen or of the area (>>>, >>>P, >>>>).
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "fileio/leser.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace {

// Sets the first visible column and repaints when it changed.
void Setze_Spalte(CKalDoc* doc, KdoZiel* view, int spalte) {
    if (view->m_erstespalte == spalte) return;
    view->Set_ErsteSpalte(spalte);
    if (doc) doc->UpdateViews(nullptr, HINT_ALLESNEU, nullptr);
}

// The step of < and >: the number operand, or the data width less 5 when there
// is none, it is 0 or unreadable. A window too narrow for that still moves by 1.
int Schritt(const KdoZiel* view, const char16_t* text, int laenge) {
    int64_t schritt = 0;
    if (text && laenge > 0) {
        const std::u16string op(text, static_cast<size_t>(laenge));
        int fehler = 0;
        const char16_t* ende = nullptr;
        const int64_t z = Get_ZahlInt(op.c_str(), &ende, &fehler);
        if (!fehler) schritt = z;
    }
    if (schritt == 0) schritt = view->m_raster.datenspalten - 5;
    return static_cast<int>(std::clamp<int64_t>(schritt, 1, INT_MAX));
}

// The rightmost first column > may reach.
int Rechts_Grenze(const KdoZiel* view) {
    return std::max(0, static_cast<int>(maxsatzlen) - view->m_raster.datenspalten + 5);
}

} // namespace

int Kdo_LinksMax(KdoZiel& ziel, const char16_t*, char16_t*, int) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (view) Setze_Spalte(doc, view, 0);
    return 0;
}

int Kdo_Links(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!view) return 0;
    const int schritt = Schritt(view, text, laenge);
    Setze_Spalte(doc, view, std::max(0, view->m_erstespalte - schritt));
    return 0;
}

int Kdo_Rechts(KdoZiel& kziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = kziel.Dok();
    KdoZiel* view = kziel.Sicht();
    if (!view) return 0;
    const int schritt = Schritt(view, text, laenge);
    const int64_t ziel = static_cast<int64_t>(view->m_erstespalte) + schritt;
    Setze_Spalte(doc, view, static_cast<int>(std::clamp<int64_t>(ziel, 0, Rechts_Grenze(view))));
    return 0;
}

int Kdo_RechtsMax(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!view || !doc) return 0;
    const int halb = view->m_raster.datenspalten / 2;
    const int grenze = static_cast<int>(maxsatzlen) - halb + 5;
    if (!text || laenge <= 0) {
        // The longest of the records on screen.
        int zeilen = view->m_raster.datenzeilen - (view->m_schalter.skala ? 1 : 0);
        int laengste = 0;
        for (FarRef r = view->m_topsatz; zeilen > 0 && !Ref_Null(r);
             r = Get_NextSatz(r, doc, nullptr), --zeilen) {
            const SatzKopf* k = Get_Satz(r, doc);
            if (!k) break;
            laengste = std::max<int>(laengste, k->laenge);
        }
        if (laengste - halb > 0 && laengste - halb < grenze) Setze_Spalte(doc, view, laengste - halb);
        return 0;
    }
    if (text[0] != u'>') {
        Meld_ERRNr(3021);
        return 1;
    }
    if (laenge > 1 && text[1] == u'>') {
        Setze_Spalte(doc, view, std::max(0, grenze));
        return 0;
    }
    const int laengste = Get_LaengsterSatz(doc);
    if (laengste - halb > 0 && laengste - halb < grenze) Setze_Spalte(doc, view, laengste - halb);
    if (laenge > 1 && (text[1] == u'P' || text[1] == u'p') && doc->m_maxsatzgueltig &&
        !Ref_Null(doc->m_leser.maxsatzref)) {
        view->Set_TopSatz(doc->m_leser.maxsatzref, doc->m_leser.maxsatzidx);
        doc->UpdateViews(nullptr, HINT_ALLESNEU, nullptr);
    }
    return 0;
}
