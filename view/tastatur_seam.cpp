// Stand-ins for the members of the edit view that the keyboard calls and whose
// owners (copying) are not built yet.
// - Nothing is copied.
#include "view/kalview.h"

int CKalView::Get_DataSource(CKalDoc*, std::shared_ptr<const kalw::ClipQuelle>*, int,
                             const std::vector<std::u16string>*) {
    return 0;
}
