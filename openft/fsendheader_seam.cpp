// Stand-in until the file-send protocol keeps header information: no work area
// has any.
#include "openft/fsend.h"

const FsendHeader* Fsend_GetHeader(const CKalDoc*) {
    return nullptr;
}
