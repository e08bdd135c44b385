// Least form of the listing compaction until the edit view is built: the
// listing keeps its full width.
#include "view/dateiliste.h"

#include "view/kalview.h"

void Kompakt_Dateiliste(CKalDoc*, CKalView* view) {
    if (view) view->m_kompaktspalte = -1;
}
