// Deleting the view's selection (whole records, a rectangle or stream, columns,
// the command field), and the Edit commands built on it: cut, delete, the
// deletion of the cursor record and the TABS switch. A deletion that makes room
// for a paste keeps the paste's target valid.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/textschreiber.h"
#include "core/undo.h"
#include "interp/kdotext.h"
#include "platform/uihost.h"
#include "view/ansicht_intern.h"
#include "view/anzeigetext.h"
#include "view/kalview.h"
#include "view/zwischenablage.h"

#include <algorithm>

namespace {

// A paste target on satz, which is about to go, moves to folger.
void Ziel_SatzWeg(EinfZiel* ziel, const FarRef& satz, const FarRef& folger) {
    if (ziel && ziel->satz == satz) ziel->satz = folger;
}

// Deletes a record of the selection; a paste target on it (ziel, the context
// menu's) moves to its successor.
void Sele_SatzWeg(CKalView* view, CKalDoc* doc, const FarRef& satz, EinfZiel* ziel) {
    SatzKopf* k = Get_Satz(satz, doc);
    if (!k) return;
    k->selebits = static_cast<uint8_t>(k->selebits & ~view->m_viewbit);
    Ziel_SatzWeg(ziel, satz, k->naechster);
    Ziel_SatzWeg(&view->m_kontextziel, satz, k->naechster);
    Satz_Loeschen(doc, satz, SCHREIB_MODIF);
}

// Removes display columns [c1, c2) of a loaded text that reaches c1: by the TABS
// fields when they apply and the text reaches c2, else plainly (the rest keeps
// its stored form).
void Spalten_Weg(CKalView* view, CKalDoc* doc, AnzeigeText& a, int c1, int c2, int auspaste, EinfZiel* ziel) {
    if (a.Laenge() >= c2 && Tabs_Gelten(view)) {
        Loesch_TabSpalten(a.text, c1, c2, view, auspaste, doc->m_format.fuellzeichen, ziel);
        return;
    }
    a.anhang = a.Laenge() > c2 ? a.Gespeichert_Ab(c2) : std::u16string();
    a.text.resize(static_cast<size_t>(c1));
}

int Loesch_SelSaetze(CKalView* view, CKalDoc* doc, EinfZiel* paste) {
    FarRef ziel{};
    bool imlauf = false;
    for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter();) {
        if (g.Kopf().selebits & view->m_viewbit) {
            if (Ref_Null(ziel)) imlauf = true;
            Sele_SatzWeg(view, doc, g.Satz(), paste);
        } else if (imlauf && g.Kopf().laenge >= 0) {
            ziel = g.Satz();
            imlauf = false;
        }
    }
    view->m_sele.zeilen = 0;
    if (Ref_Null(ziel)) ziel = Get_LetzterSatz(doc);
    if (!Ref_Null(ziel)) {
        view->m_cursor.satz = ziel;
        view->Set_Caretsperre();
        view->Posit_WinCursor(ziel, 0);
    }
    return 1;
}

// The join of a stream deletion: the kept start of the first record takes the
// rest of a later one, which goes.
struct Verbindung {
    AnzeigeText kopf;
    FarRef satz{};
    bool da = false;

    // Appends the text of satz from display column ab on and deletes satz.
    int Anhaengen(CKalView* view, CKalDoc* doc, const FarRef& anhang, int ab, EinfZiel* ziel) {
        AnzeigeText a;
        if (!a.Laden(view, doc, anhang) || a.laenge < 0) return 0;
        kopf.anhang = a.Gespeichert_Ab(ab);
        kopf.satzende = a.satzende;
        Sele_SatzWeg(view, doc, anhang, ziel);
        return kopf.Speichern(view, doc, satz, kopf.Laenge(), a.satzende);
    }
};

int Loesch_SelZeichen(CKalView* view, CKalDoc* doc, int auspaste, EinfZiel* paste) {
    const SeleEnden e = Sele_Enden(view, doc);
    const SatzKopf* kl = Get_Satz(e.letzt, doc);
    if (!Get_Satz(e.erst, doc) || !kl) {
        view->m_sele.art = 0;
        return 0;
    }
    const uint32_t letztnr = static_cast<uint32_t>(kl->zeilnum);
    const bool rechteck = view->m_sele.art == 1;
    // Where the deleted text began: the cursor goes there, and so does the
    // paste that follows.
    EinfZiel anfang = paste ? *paste : EinfZiel{};
    anfang.satz = e.erst;
    anfang.spalte = static_cast<short>(e.c1);
    Verbindung v;
    int fehler = 0;
    for (FarRef r = e.erst; !Ref_Null(r) && !fehler;) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k || static_cast<uint32_t>(k->zeilnum) > letztnr) break;
        const FarRef naechster = k->naechster;
        const bool erster = r == e.erst, letzter = r == e.letzt;
        if (k->laenge >= 0) {
            AnzeigeText a;
            if (!a.Laden(view, doc, r)) break;
            if (!e.strom) {
                // A rectangle row, or a stream inside one record.
                if (a.Laenge() > e.c1) {
                    if (rechteck || a.Laenge() >= e.c2) {
                        Spalten_Weg(view, doc, a, e.c1, e.c2, auspaste, &anfang);
                        fehler = a.Speichern(view, doc, r, e.c1);
                    } else if (view->m_schalter.eingabemodus == 2 && Get_Satz(naechster, doc)) {
                        // Word mode: the line end lies inside the selection.
                        a.text.resize(static_cast<size_t>(e.c1));
                        v = {a, r, true};
                        fehler = v.Anhaengen(view, doc, naechster, 0, &anfang);
                        v.da = false;
                    } else {
                        a.text.resize(static_cast<size_t>(e.c1));
                        fehler = a.Speichern(view, doc, r, e.c1);
                    }
                }
            } else if (erster) {
                if (e.c1 == 0) {
                    Sele_SatzWeg(view, doc, r, &anfang);
                } else if (a.Laenge() >= e.c1) {
                    a.text.resize(static_cast<size_t>(e.c1));
                    v = {a, r, true};
                }
            } else if (!letzter) {
                Sele_SatzWeg(view, doc, r, &anfang);
            } else if (e.c2 == 0 || a.Laenge() >= e.c2) {
                if (v.da) {
                    fehler = v.Anhaengen(view, doc, r, e.c2, &anfang);
                    v.da = false;
                } else if (e.c2 > 0) {
                    Spalten_Weg(view, doc, a, 0, e.c2, auspaste, &anfang);
                    fehler = a.Speichern(view, doc, r, 0);
                }
            } else {
                // The line end of the last record lies inside the selection.
                Sele_SatzWeg(view, doc, r, &anfang);
                if (v.da && Get_Satz(naechster, doc)) {
                    fehler = v.Anhaengen(view, doc, naechster, 0, &anfang);
                    v.da = false;
                }
            }
        }
        if (letzter) break;
        r = naechster;
    }
    // A kept start that found nothing to join is stored cut.
    if (v.da && !fehler) fehler = v.kopf.Speichern(view, doc, v.satz, v.kopf.Laenge());
    view->m_sele.art = 0;
    view->m_sele.anf = nullref;
    view->m_sele.end = nullref;
    if (paste) *paste = anfang;
    if (Get_Satz(anfang.satz, doc)) {
        view->m_cursor.satz = anfang.satz;
        view->Set_Caretsperre();
        view->Posit_WinCursor(anfang.satz, anfang.spalte);
    }
    return fehler ? 0 : 1;
}

int Loesch_SelSpalten(CKalView* view, CKalDoc* doc, int auspaste, EinfZiel* paste) {
    const int c1 = std::min(view->m_sele.anfspalte, view->m_sele.endspalte);
    const int c2 = std::max(view->m_sele.anfspalte, view->m_sele.endspalte);
    for (SatzGang g(doc, doc->m_liste.erstsatz); g.Weiter();) {
        if (g.Kopf().laenge <= 0) continue;
        AnzeigeText a;
        if (!a.Laden(view, doc, g.Satz()) || a.Laenge() <= c1) continue;
        Spalten_Weg(view, doc, a, c1, c2, auspaste, paste);
        if (a.Speichern(view, doc, g.Satz(), c1)) return 0;
    }
    view->m_sele.spalten = 0;
    return 1;
}

} // namespace

int Loesch_SelKdo(CKalView* view) {
    const int von = std::clamp(std::min(view->m_sele.kdoanf, view->m_sele.kdoend), 0, KDOFELD_LEN);
    const int bis = std::clamp(std::max(view->m_sele.kdoanf, view->m_sele.kdoend), 0, KDOFELD_LEN);
    char16_t* feld = view->m_kdofeld;
    std::copy(feld + bis, feld + KDOFELD_LEN, feld + von);
    std::fill(feld + KDOFELD_LEN - (bis - von), feld + KDOFELD_LEN, u' ');
    view->m_cursor.kdospalte = von;
    view->Reset_SeleDok(3, 0);
    view->Show_FilePos(u"DeleteSelCmdLine");
    return 1;
}

int CKalView::Loesch_Sele(CKalDoc* doc, int undooffen, EinfZiel* ziel) {
    if (!doc || (!m_sele.Daten() && !m_sele.kdosel)) return 0;
    kalw::Ui().WaitCursor(true);
    if (!undooffen) Open_UndoText(0, Get_ResString(MELD_3105), doc);
    int rc = 0;
    // Inside an entry a paste or move opened, the deletion is followed by a paste.
    const int auspaste = undooffen;
    if (m_sele.zeilen > 0)
        rc = Loesch_SelSaetze(this, doc, ziel);
    else if (m_sele.art)
        rc = Loesch_SelZeichen(this, doc, auspaste, ziel);
    else if (m_sele.spalten)
        rc = Loesch_SelSpalten(this, doc, auspaste, ziel);
    else
        rc = Loesch_SelKdo(this);
    if (!undooffen) Close_Undo(doc, 0);
    doc->m_maxsatzgueltig = 0;
    kalw::Ui().WaitCursor(false);
    return rc;
}

void CKalView::OnEditAusschneiden() {
    CKalDoc* doc = GetDocument();
    // The copy must succeed before anything goes.
    if (!doc || !Get_DataSource(doc, nullptr, 0) || !Loesch_Sele(doc, 0)) {
        Beep_Warn();
        return;
    }
    doc->UpdateViews();
}

void CKalView::OnEditLoeschen() {
    CKalDoc* doc = GetDocument();
    const int rc = Loesch_Sele(doc, 0);
    if (doc) doc->UpdateViews();
    if (!rc) Beep_Warn();
}

void CKalView::OnSatzLoeschen() {
    CKalDoc* doc = GetDocument();
    const SatzKopf* k = m_cursor.imkdofeld ? nullptr : Get_Satz(m_cursor.satz, doc);
    if (!doc || !k || k->laenge < 0) {
        Beep_Warn();
        return;
    }
    const int32_t zeilnum = k->zeilnum;
    const FarRef satz = m_cursor.satz;
    Reset_SeleDok(3, 0);
    const std::u16string text = std::u16string(Get_ResString(MELD_3262)) + Format_Zeilennummer(zeilnum, 3);
    Open_UndoText(0, text.c_str(), doc);
    Ziel_SatzWeg(&m_kontextziel, satz, Get_NextSatz(satz, doc, nullptr));
    Satz_Loeschen(doc, satz, SCHREIB_MODIF);
    Close_Undo(doc, 0);
    doc->m_maxsatzgueltig = 0;
    doc->UpdateViews();
}

void CKalView::OnTabsSchalter() {
    tabsein = tabsein ? 0 : 1;
    alleupdate = 1;
    Update_AlleArb();
}
