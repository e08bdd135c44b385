// Stand-ins for the members of the edit view that the keyboard calls and whose
// owners (copying, program-key replay) are not built yet.
// - Nothing is copied.
// - Program keys: the choice after F8 is dropped.
#include "view/kalview.h"

#include "core/kalglobals.h"

int CKalView::Get_DataSource(CKalDoc*, std::shared_ptr<const kalw::ClipQuelle>*, int,
                             const std::vector<std::u16string>*) {
    return 0;
}

void CKalView::On_ProgTaste() {
    progtastwahl = 0;
}
