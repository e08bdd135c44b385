// Stand-ins for the services of doc_seam.h until their owners build them: the
// settings at their defaults, every action doing nothing.
#include "core/doc_seam.h"

void MainFrame_ShowOnQuery(int, int, int) {}
bool Tree_LokalZuerst(const CDriveData*) {
    return false;
}

unsigned char inputsilentmode = 1;
