// Erase (Ctrl+Space): every selection kind of the view is overwritten with the
// area's blank. Columns are display columns, so outside hexadecimal display a
// record is expanded, erased and compressed back; a range that begins inside
// the expansion of a tab blanks the tab itself.
#include "view/loeschen.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/textschreiber.h"
#include "core/undo.h"
#include "interp/kdotext.h"
#include "platform/uihost.h"
#include "view/anzeigetext.h"
#include "view/kalview.h"

#include <algorithm>
#include <vector>

namespace {

// Blanks display columns [von, bis) of a record. 1 done (or nothing to do), 0 storing failed.
int Radier_Spalten(CKalView* view, CKalDoc* doc, const FarRef& satz, int von, int bis) {
    const SatzKopf* k = Get_Satz(satz, doc);
    if (!k || k->laenge <= 0 || von < 0 || von >= bis) return 1;
    AnzeigeText a;
    // A range that begins at or past the display end leaves the record as it is, so erasing never
    // lengthens a short record.
    if (!a.Laden(view, doc, satz) || von >= a.Laenge()) return 1;
    // With a display length of 10, columns 4 to 20 become 4 to 10, and six blanks are written.
    bis = std::min(bis, a.Laenge());
    std::fill(a.text.begin() + von, a.text.begin() + bis, doc->m_format.fuellzeichen);
    return a.Speichern(view, doc, satz, von, -1, false) ? 0 : 1;
}

} // namespace

// Walks the whole list, because a record selection is just the view's bit in each record. A failed
// store ends the walk with 0, and the records blanked before it stay blanked.
int Radier_SelSaetze(CKalView* view, CKalDoc* doc) {
    std::vector<char16_t> text;
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r);) {
        SatzKopf* k = nullptr;
        const FarRef naechster = Get_NextSatz(r, doc, &k);
        const SatzKopf* s = Get_Satz(r, doc);
        if (s && (s->selebits & view->m_viewbit) && s->laenge >= 0) {
            // The record keeps its length and only its characters change. The extra character
            // keeps the vector non-empty for a record of length 0.
            text.assign(static_cast<size_t>(s->laenge) + 1, doc->m_format.fuellzeichen);
            if (Satztext_Ersetzen(doc, r, text.data(), s->laenge, SCHREIB_MODIF)) {
                Meld_ERRNr(MELD_3014);
                return 0;
            }
        }
        r = naechster;
    }
    return 1;
}

// Erases a rectangle or a stream by following the links from the first selected record to the
// last. Line numbers are compared unsigned, as in Kopier_Zeichen.
int Radier_SelRechteck(CKalView* view, CKalDoc* doc) {
    const SeleEnden e = Sele_Enden(view, doc);
    const SatzKopf* kl = Get_Satz(e.letzt, doc);
    const SatzKopf* ke = Get_Satz(e.erst, doc);
    if (!kl || !ke) return 1;
    const uint32_t zerst = static_cast<uint32_t>(ke->zeilnum);
    const uint32_t zletzt = static_cast<uint32_t>(kl->zeilnum);
    for (FarRef r = e.erst; !Ref_Null(r);) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        const uint32_t z = static_cast<uint32_t>(k->zeilnum);
        if (z > zletzt) break;
        // Copied before the erase, since a paged header is a cache slot that the next read may
        // reuse.
        const FarRef naechster = k->naechster;
        if (k->laenge >= 0 && z >= zerst) {
            int von = e.c1, bis = e.c2;
            // In a stream from column 5 of the first record to column 3 of the third, the first
            // loses 5 to its end, the second everything, the third 0 to 3. The huge end value is
            // cut to the display length in Radier_Spalten.
            if (e.strom) {
                von = r == e.erst ? e.c1 : 0;
                bis = r == e.letzt ? e.c2 : INT32_MAX / 2;
            }
            if (!Radier_Spalten(view, doc, r, von, bis)) return 0;
        }
        if (r == e.letzt) break;
        r = naechster;
    }
    return 1;
}

int Radier_SelSpalten(CKalView* view, CKalDoc* doc) {
    // The selection may have been drawn in either direction. Equal columns give an empty range,
    // which changes nothing and still counts as done.
    const int von = std::min(view->m_sele.anfspalte, view->m_sele.endspalte);
    const int bis = std::max(view->m_sele.anfspalte, view->m_sele.endspalte);
    for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r);) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        const FarRef naechster = k->naechster;
        if (k->laenge > 0 && !Radier_Spalten(view, doc, r, von, bis)) return 0;
        r = naechster;
    }
    return 1;
}

int Radier_SelCmdLine(CKalView* view, CKalDoc*) {
    const int von = std::clamp(std::min(view->m_sele.kdoanf, view->m_sele.kdoend), 0, KDOFELD_LEN);
    const int bis = std::clamp(std::max(view->m_sele.kdoanf, view->m_sele.kdoend), 0, KDOFELD_LEN);
    // The command field belongs to the view, so it gets plain blanks, not the area's fill
    // character, and no record is touched.
    std::fill(view->m_kdofeld + von, view->m_kdofeld + bis, u' ');
    view->Show_FilePos(u"Radier_SelCmdLine");
    return 1;
}

// Tests the selection kinds in the same order as CKalView::Get_DataSource. A nonzero undooffen
// means the caller holds the undo entry open, so none is opened or closed here.
int Radier_Sel(CKalView* view, CKalDoc* doc, unsigned char undooffen) {
    if (!view || !doc) return 0;
    kalw::Ui().WaitCursor(true);
    if (!undooffen) Open_UndoText(0, Get_ResString(MELD_3105), doc);
    // Stays 0 when nothing is selected, which OnRadieren answers with a beep just as it does a
    // failed store.
    int rc = 0;
    if (view->m_sele.zeilen > 0)
        rc = Radier_SelSaetze(view, doc);
    else if (view->m_sele.art)
        rc = Radier_SelRechteck(view, doc);
    else if (view->m_sele.spalten)
        rc = Radier_SelSpalten(view, doc);
    else if (view->m_sele.kdosel)
        rc = Radier_SelCmdLine(view, doc);
    if (!undooffen) Close_Undo(doc, 0);
    kalw::Ui().WaitCursor(false);
    return rc;
}

void CKalView::OnRadieren() {
    CKalDoc* doc = GetDocument();
    const int rc = Radier_Sel(this, doc, 0);
    // Runs after a failure too, since some records may already be blanked.
    if (doc) doc->UpdateViews();
    if (!rc) Beep_Info();
}

bool CKalView::OnUpdateSel() {
    return Test_Sele() || m_sele.zeilen || m_sele.kdosel;
}
