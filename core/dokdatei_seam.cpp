// Least forms of the services in dokdatei_seam.h until their owners' code is in
// the tree.
#include "core/dokdatei_seam.h"

void Run_ProfileAfterWrite(CKalDoc*) {}
