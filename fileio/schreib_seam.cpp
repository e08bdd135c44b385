// Least forms of the services the writer and WRITE call, until their own
// modules are in the tree. The remote entries refuse.
#include "fileio/schreib_seam.h"
#include "fileio/leser.h"

#include "core/kaldoc.h"
#include "core/meldung.h"
#include "fileio/schreiber.h"
#include "view/kalview.h"

// ---- Remote file access ----

int Get_RemoteStatus(CKalDoc*, CKalView*, std::u16string_view, unsigned char zeit[8],
                     unsigned char gelesen[8]) {
    for (int i = 0; i < 8; ++i)
        zeit[i] = gelesen[i] = 0;
    return 0;
}
