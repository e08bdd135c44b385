// Stand-ins for the members of the edit view that the keyboard calls and whose
// owners (selection, clipboard, program-key replay) are not built yet.
// - Selections: the command field's selection counts; nothing is deleted, a
//   gesture ends without turning a stream into records, no record range is marked.
// - Program keys: the choice after F8 is dropped.
#include "view/kalview.h"

#include "core/kalglobals.h"

int CKalView::Test_SeleAlle() {
    return Test_Sele() || m_sele.kdosel;
}

int CKalView::Loesch_Sele(CKalDoc*, int) {
    return 0;
}

int CKalView::Ende_Sele() {
    return 0;
}

void CKalView::Sele_SatzBereich(const FarRef&, const FarRef&, int) {}

void CKalView::On_ProgTaste() {
    progtastwahl = 0;
}
