// Stand-ins for members of the edit view CKalView until the view is built, so
// that building it replaces this folder's stand-ins only.
// - Scrolling: the top record moves by records and the views are told to redraw;
//   no pixels, no long-record steps; the cursor is never moved into the window.
// - Selections: none is ever reset; an area counts as selected while a record,
//   column or character mark is set.
// - The window's record count: nothing is recounted.
#include "core/kaldoc.h"
#include "view/kalview.h"

#include <algorithm>

void CKalView::Scroll_Win(int richtung, int n, int) {
    CKalDoc* doc = GetDocument();
    if (!doc || n <= 0 || (richtung != 3 && richtung != 4)) return;
    FarRef top = m_topsatz;
    int nummer = m_topnummer;
    if (!Get_Satz(top, doc)) {
        top = doc->m_erstsatz;
        nummer = 0;
    }
    // An uncounted position (0 on another than the first record) stays uncounted.
    const bool gezaehlt = nummer > 0 || top == doc->m_erstsatz;
    for (int i = 0; i < n; ++i) {
        const SatzKopf* k = Get_Satz(top, doc);
        if (!k) break;
        const FarRef r = richtung == 4 ? k->naechster : k->vorher;
        if (Ref_Null(r)) break;
        top = r;
        nummer += richtung == 4 ? 1 : -1;
    }
    Set_TopSatz(top, gezaehlt ? std::max(nummer, 0) : 0);
    doc->UpdateViews(nullptr, 0, nullptr);
}

void CKalView::Scroll_SeiteHoch() {
    Scroll_Win(3, m_bildsaetze > 1 ? m_bildsaetze - 1 : 1, 1);
}

void CKalView::Scroll_SeiteRunter() {
    Scroll_Win(4, m_bildsaetze > 0 ? m_bildsaetze : 1, 1);
}

void CKalView::Check_CursPos(int) {}

void CKalView::Reset_SeleDok(int, int) {}

int CKalView::Test_Sele() {
    return m_satzmark || m_seleart || m_spaltmark;
}

int CKalView::Check_WinSaetze(int) {
    return 0;
}
