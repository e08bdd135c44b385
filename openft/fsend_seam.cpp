// Stand-in until the file-send protocol is built: no file has its header.
#include "openft/fsend.h"

int Fsend_LeseHeader(CKalDoc*, CKalView*) { return 0; }
