// Stand-ins for the services of doc_seam.h until their owners build them: every
// action doing nothing (the settings are the main options').
#include "core/doc_seam.h"

void MainFrame_ShowOnQuery(int, int, int) {}
bool Tree_LokalZuerst(const CDriveData*) {
    return false;
}
