// Stand-ins for members of the edit view CKalView whose owners are not built
// yet, so that building them replaces this folder's stand-ins only.
// - Selections: none is ever reset; an area counts as selected while a record,
//   column or character mark is set.
#include "view/kalview.h"

void CKalView::Reset_SeleDok(int, int) {}

int CKalView::Test_Sele() {
    return m_sele.satzmark || m_sele.art || m_sele.spalten;
}
