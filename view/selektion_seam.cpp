// Stand-ins for the view's selection and record tidying until the edit view
// builds them: nothing is dropped or tidied, and a selection is whatever the
// marking members say.
#include "view/kalview.h"

void CKalView::Reset_SeleDok(int, int) {}

int CKalView::Test_Sele() {
    return m_satzmark || m_seleart || m_spaltmark;
}

int CKalView::Check_WinSaetze(int) {
    return 0;
}
