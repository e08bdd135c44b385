// The view's record anchors (top, cursor, selection) and the requests core code
// sends its views as hints: core knows no view member, so what it wants of a
// view (a top record, a cursor after undo, the reset of an emptied area, facts
// for the output protocol) arrives here.
#include "view/kalview.h"

#include "core/kaldoc.h"
#include "core/optionen.h"
#include "core/satzanker.h"
#include "core/undo.h"

#include <algorithm>
#include <cassert>

void CKalView::OnDocumentChanged() {
    CKalDoc* doc = GetDocument();
    Anker_Binden(doc);
    m_cursor.satz.Binde(doc);
}

void CKalView::Posit_NachUndo(const FarRef& satz) {
    CKalDoc* doc = GetDocument();
    SatzKopf* k = doc ? Get_Satz(satz, doc) : nullptr;
    if (!k || k->laenge < 0 || k->frei != SATZ_INARB) {
        m_cursor.satz = nullref;
        m_cursor.art = 5;
        return;
    }
    m_cursor.art = 3;
    const int zeilen = m_raster.bildsaetze - (m_raster.kdoimbild ? 1 : 0);
    FarRef r = m_topsatz;
    for (int i = 0; i < zeilen && !Ref_Null(r); ++i) {
        if (r == satz) {
            m_cursor.satz = satz;
            return;
        }
        r = Get_NextSatz(r, doc, nullptr);
    }
    FarRef top = satz;
    for (int i = 0; i < findposition; ++i) {
        const FarRef p = Get_PrevSatz(top, doc, nullptr);
        if (Ref_Null(p)) break;
        top = p;
    }
    Set_TopSatz(top, 0); // not counted
    doc->m_neumessen = 1;
    m_cursor.satz = satz;
}

bool CKalView::Kern_Auftrag(intptr_t hint, void* obj) {
    switch (hint) {
    case HINT_ARBLEER:
        m_cursor.satz = nullref;
        m_cursor.spalte = 0;
        m_erstespalte = 0;
        Set_TopSatz(m_topsatz, 0);
        Reset_SeleDok(3, 0);
        return true;
    case HINT_TOPSATZ:
        if (const auto* top = static_cast<const ViewTop*>(obj)) Set_TopSatz(top->satz, top->nummer);
        return true;
    case HINT_UNDOPOS:
        if (const auto* satz = static_cast<const FarRef*>(obj)) Posit_NachUndo(*satz);
        return true;
    case HINT_WINSAETZE:
        Check_WinSaetze(3);
        return true;
    case HINT_PROTVIEW:
        std::fill(m_kdofeld, m_kdofeld + KDOFELD_LEN, u' ');
        m_schalter.zeilnrmodus = 0;
        return true;
    case HINT_LAGE:
        if (auto* lage = static_cast<ViewLage*>(obj)) {
            lage->kalview = true;
            lage->datenzeilen = m_raster.datenzeilen;
            lage->topsatz = m_topsatz;
            lage->sele = Test_Sele();
        }
        return true;
    default:
        return false;
    }
}
