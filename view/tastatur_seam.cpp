// Stand-ins for the members of the edit view that the keyboard calls and whose
// owners (deleting the selection, program-key replay) are not built yet.
// - Nothing is deleted.
// - Program keys: the choice after F8 is dropped.
#include "view/kalview.h"

#include "core/kalglobals.h"

int CKalView::Loesch_Sele(CKalDoc*, int) {
    return 0;
}

void CKalView::On_ProgTaste() {
    progtastwahl = 0;
}
