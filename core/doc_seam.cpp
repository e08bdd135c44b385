// Stand-ins for the services of doc_seam.h until their owners build them: the
// settings at their defaults, every action doing nothing.
#include "core/doc_seam.h"

void MainFrame_TreeAktion(int, void*) {}
void MainFrame_ShowOnQuery(int, int, int) {}
bool Tree_LokalZuerst(const CDriveData*) {
    return false;
}

unsigned char inputsilentmode = 1;

void Reset_Arb(CKalDoc*, int, int) {}
void Arb_SpeicherLeeren(CKalDoc*) {}
void Clear_Undo(CKalDoc*, int) {}
void Clear_Redo(CKalDoc*, int) {}
