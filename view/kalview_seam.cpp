// Stand-ins for members of the edit view CKalView whose owners are not built
// yet, so that building them replaces this folder's stand-ins only.
// - Selections: none is ever reset; an area counts as selected while a record,
//   column or character mark is set.
// - The records on screen: no placeholder is tidied away.
// - The mark column: no line command is ever found or run.
#include "view/kalview.h"

void CKalView::Reset_SeleDok(int, int) {}

int CKalView::Test_Sele() {
    return m_satzmark || m_seleart || m_spaltmark;
}

int CKalView::Check_WinSaetze(int) {
    return 0;
}

int CKalView::Mark_Pruefen(short* lief) {
    if (lief) *lief = 0;
    return 0;
}

int CKalView::Mark_SatzModus(int) {
    return 0;
}
