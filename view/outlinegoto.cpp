// From an outline item to the records of its work area (see outlinegoto.h).
#include "view/outlinegoto.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "lang/sdfstruktur.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "tree/drivedata.h"
#include "view/ansicht_intern.h"
#include "view/kalview.h"
#include "view/viewfenster.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Turns an outline node into a place in the text: the node's stored address is matched to an open
// area, that area's first edit view is taken, and the record is found by walking the list for the
// node's line number. The walk yields the record together with its position, because setting the
// view's top record needs both. Selecting or placing the cursor follows only after the view has
// been scrolled. The SDF marking queries the partner first, then sets the selection and reuses the
// goto in its show-only mode. The step after a double click only moves the focus, selection or
// cursor and searches for nothing.
struct Fund {
    FarRef satz{};
    int32_t nummer = 0; // 0-based position in the area
};

// Walks the records from the first until one has line zeilnum. Line numbers
// ascend, so a higher one means the line is gone (renumbered since the build).
bool Suche_Zeile(CKalDoc* doc, int32_t zeilnum, Fund& fund, bool& hoeher) {
    hoeher = false;
    // Both numbers are compared unsigned, so a value with the top bit set counts as high and not
    // as negative.
    const auto ziel = static_cast<uint32_t>(zeilnum);
    SatzGang g(doc, doc->m_liste.erstsatz);
    for (int32_t nummer = 0; g.Weiter(); ++nummer) {
        const auto z = static_cast<uint32_t>(g.Kopf().zeilnum);
        if (z == ziel) {
            fund.satz = g.Satz();
            fund.nummer = nummer;
            return true;
        }
        if (z > ziel) {
            hoeher = true;
            return false;
        }
    }
    // The end of the list was reached without a higher number: hoeher stays false, and the caller
    // gives no beep.
    return false;
}

// The record's length as the view shows it (tabs expanded unless hexadecimal).
int Anzeige_Laenge(CKalView* view, CKalDoc* doc, const FarRef& satz) {
    // The display buffers hold eight times the record buffer, leaving room for expanded tabs. The
    // lower bound of 1 keeps the sizes positive even when satzpuflen is 0.
    const size_t gross = static_cast<size_t>(std::max(satzpuflen, 1)) + 2;
    std::vector<char16_t> anzeige(gross * 8), text(gross);
    std::vector<char> arten(gross * 8 + 1);
    int32_t laenge = 0;
    const int tabweite = view->m_schalter.hexa ? 0 : view->m_schalter.tabweite;
    return Get_SatzTextTab(satz, anzeige.data(), doc, tabweite, arten.data(), text.data(), &laenge);
}

// Runs ON with the keyword "OP" on the view, as the partner search marks its words.
void On_Markieren(CKalDoc* doc, CKalView* view, std::u16string text) {
    // The length is taken before the terminating zero is appended, so the command does not count
    // it as text.
    const auto laenge = static_cast<int>(text.size());
    text.push_back(0);
    Kdo_Aufruf(Kdo_On, doc, view, u"OP", text.data(), laenge);
}

// Restores the AutoFindReset setting on every way out.
struct AutoFindAus {
    // This initializer runs before the constructor body, so alt holds the user's setting and not
    // the 0 written next.
    unsigned char alt = autofindreset;
    AutoFindAus() { autofindreset = 0; }
    ~AutoFindAus() { autofindreset = alt; }
    AutoFindAus(const AutoFindAus&) = delete;
    AutoFindAus& operator=(const AutoFindAus&) = delete;
};

} // namespace

CKalDoc* Outline_Dok(const CDriveData* knoten) {
    if (!knoten || (knoten->m_art != KN_OUTLINE && knoten->m_art != KN_OUTLINEEIN)) return nullptr;
    // Compares addresses only: the node may outlive what it pointed to.
    const void* objekt = knoten->m_objekt;
    // An outline may have stored the area itself or one of its views, so both are compared. An
    // address found nowhere in the table means the area is gone.
    for (CKalDoc* doc : doktab) {
        if (!doc) continue;
        if (doc == objekt) return doc;
        for (kalw::CViewBase* v : doc->Views())
            if (v == objekt) return doc;
    }
    return nullptr;
}

CKalView* Outline_View(CKalDoc* doc) {
    if (!doc) return nullptr;
    for (kalw::CViewBase* b : doc->Views())
        if (auto* v = dynamic_cast<CKalView*>(b)) return v;
    return nullptr;
}

// Returns how many records lie between the new top and satz, which callers use as the record's
// screen row. With 40 data rows, position 100 gives top 80 and returns 20; position 7 stops at the
// first record, gives top 0 and returns 7. nummer must count the same records Get_PrevSatz steps
// through, or the top's position no longer fits its record.
int View_SatzInDieMitte(CKalView* view, CKalDoc* doc, const FarRef& satz, int32_t nummer) {
    const int halb = std::max(view->m_raster.datenzeilen, 0) / 2;
    FarRef top = satz;
    int zurueck = 0;
    while (zurueck < halb) {
        const FarRef vorher = Get_PrevSatz(top, doc, nullptr);
        if (Ref_Null(vorher)) break;
        top = vorher;
        ++zurueck;
    }
    view->Set_TopSatz(top, nummer - zurueck);
    view->Set_LangVersatz(0);
    return zurueck;
}

int OutlineGoto(CDriveData* eintrag, int modus) {
    CKalDoc* doc = Outline_Dok(eintrag);
    CKalView* view = Outline_View(doc);
    // A null or foreign entry comes through both lookups as a null view, so this test must stand
    // before eintrag is read.
    if (!view) return 1;
    if (eintrag->m_art == KN_OUTLINE || eintrag->m_zeilnum == 0) {
        view->Invalidate_View(false);
        BringFrameToTop(view);
        return 0;
    }
    Fund fund;
    bool hoeher = false;
    if (!Suche_Zeile(doc, eintrag->m_zeilnum, fund, hoeher)) {
        if (hoeher) Beep_Warn();
        return 1;
    }
    const int zurueck = View_SatzInDieMitte(view, doc, fund.satz, fund.nummer);
    if (modus == OUTLINEGOTO_WAEHLEN) {
        view->Reset_SeleDok(1, 0);
        view->m_sele.anf = fund.satz;
        view->m_sele.end = fund.satz;
        view->m_sele.anfspalte = 0;
        // The end column lies one past the last character as displayed, so the whole record is
        // selected; with tabs expanded this can exceed the stored length.
        view->m_sele.endspalte = Anzeige_Laenge(view, doc, fund.satz);
        view->m_sele.art = 1;
    } else if (modus == OUTLINEGOTO_CURSOR) {
        // Records with a negative length carry no text and are not opened for input, though the
        // cursor still goes to them.
        if (SatzKopf* k = Get_Satz(fund.satz, doc); k && k->laenge >= 0) k->anzeige = SATZMODUS_X;
        view->m_cursor.satz = fund.satz;
        view->Set_ErsteSpalte(0);
        view->Set_CursDaten(zurueck, view->m_schalter.hexa ? 4 : SATZMODUS_X);
        view->m_cursor.spalte = 0;
        view->Posit_Caret(1, u"OutlineGoto");
    }
    view->Set_ScrollPos(0);
    view->Invalidate_View(false);
    BringFrameToTop(view);
    return 0;
}

bool Outline_SDFMarkieren(CDriveData* eintrag) {
    if (!eintrag || eintrag->m_art != KN_OUTLINEEIN || eintrag->m_outlinetyp != 7) return false;
    CKalDoc* doc = Outline_Dok(eintrag);
    CKalView* view = Outline_View(doc);
    if (!view || Ref_Null(eintrag->m_satzref)) return false;
    // Held until the function returns, so the setting stays off for the partner query and for both
    // ON commands below.
    AutoFindAus aus;
    if (Check_SDFNeu(doc, view, eintrag->m_satzref, static_cast<int16_t>(eintrag->m_fptyp), 0, 1, 0) != 4)
        return false;
    // A copy of the global result: the commands run below cannot change the positions still
    // needed.
    const SDF_Partner p = sdfpartner;
    const SatzKopf* ka = Get_Satz(p.anf, doc);
    const SatzKopf* ke = Get_Satz(p.end, doc);
    if (!ka || !ke) return false;
    // The line numbers are taken out now so that the header pointers are not used again once
    // commands have run.
    const int32_t anfzeile = ka->zeilnum, endzeile = ke->zeilnum;
    // The old selection and marks go first; resetting after the new selection is set would drop it
    // again.
    view->Reset_SeleDok(3, 1);
    char16_t leer[1] = {0};
    Kdo_Aufruf(Kdo_Dma, doc, view, u"DMA", leer, 0);
    view->m_sele.anf = p.anf;
    view->m_sele.anfspalte = p.anfspalte;
    view->m_sele.end = p.end;
    view->m_sele.endspalte = p.endspalte + 1;
    // Kind 1 is a selection within one record, 2 one that spans several. The end column is one
    // past the closing word, hence the +1 above.
    view->m_sele.art = p.anf == p.end ? 1 : 2;
    // The show-only mode is required here: the selecting mode would replace the range just set
    // with the entry's single record.
    OutlineGoto(eintrag, OUTLINEGOTO_ZEIGEN);
    // The two keywords as written: the opening at its column, the closing ending at its.
    On_Markieren(doc, view, kalw::Str_Format(u"%s F F '%s'", Format_Zeilennummer(anfzeile, 6), p.anfwort));
    On_Markieren(doc, view, kalw::Str_Format(u"%s F F R'%s'", Format_Zeilennummer(endzeile, 6), p.endwort));
    doc->UpdateViews();
    kalw::Ui().FocusView(view);
    return true;
}

void Outline_NachDoppelklick(CDriveData* eintrag, bool waehlen) {
    CKalDoc* doc = Outline_Dok(eintrag);
    CKalView* erste = Outline_View(doc);
    if (!erste) return;
    CKalView* fokus = Fokus_View();
    // The focused view counts only if it shows this area. Selection and command field are changed
    // in the first view regardless, since that is the one OutlineGoto moved.
    if (!fokus || fokus->GetDocument() != doc) fokus = erste;
    if (fokus->m_fenster) fokus->m_fenster->Rahmen_Aktivieren();
    fokus->Do_SetFocus();
    if (waehlen) {
        erste->Reset_Sele(1);
    } else {
        erste->m_cursor.imkdofeld = 1;
        erste->m_cursor.kdospalte = erste->m_cursor.kdoerstespalte = 0;
        erste->Posit_Caret(1, u"Outline_NachDoppelklick");
    }
    erste->Invalidate_View(false);
}
