// Least forms of the services the writer and WRITE call, until their own
// modules are in the tree. The remote and file-send entries refuse.
#include "fileio/schreib_seam.h"
#include "fileio/leser.h"

#include "core/kaldoc.h"
#include "core/meldung.h"
#include "fileio/schreiber.h"
#include "openft/fsend.h"
#include "view/kalview.h"

// ---- File-send connection ----

int Fsend_Verbunden(CKalDoc* doc) {
    return doc && doc->m_hostverb && doc->m_hostverb->verbunden ? 1 : 0;
}

void Fsend_PruefLastUpd(CKalDoc*, int) {}

int Fsend_Schreiben(CKalDoc*) {
    Meld_ERR(u"The file-send connection is not available");
    return 1;
}
