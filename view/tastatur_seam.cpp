// Stand-ins for the members of the edit view that the keyboard calls and whose
// owner (program-key replay) is not built yet.
// - Program keys: the choice after F8 is dropped.
#include "view/kalview.h"

#include "core/kalglobals.h"

void CKalView::On_ProgTaste() {
    progtastwahl = 0;
}
