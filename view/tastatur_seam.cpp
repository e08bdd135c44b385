// Stand-ins for the members of the edit view that the keyboard calls and whose
// owners (copying, deleting the selection, pasting) are not built yet.
// - Nothing is copied, deleted or pasted.
#include "view/kalview.h"

int CKalView::Get_DataSource(CKalDoc*, std::shared_ptr<const kalw::ClipQuelle>*, int,
                             const std::vector<std::u16string>*) {
    return 0;
}

int CKalView::Loesch_Sele(CKalDoc*, int) {
    return 0;
}

int CKalView::Einf_ClipDaten(const ClipObjekt&, short, int) {
    return 0;
}
