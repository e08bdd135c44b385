// Stand-ins for the members of the edit view that the keyboard calls and whose
// owners (deleting the selection, pasting, program-key replay) are not built
// yet.
// - Nothing is deleted or pasted.
// - Program keys: the choice after F8 is dropped.
#include "view/kalview.h"

#include "core/kalglobals.h"

int CKalView::Loesch_Sele(CKalDoc*, int) {
    return 0;
}

int CKalView::Einf_ClipDaten(const ClipObjekt&, short, int) {
    return 0;
}

void CKalView::On_ProgTaste() {
    progtastwahl = 0;
}
