// Stand-ins for the services of doc_seam.h until their owners build them: the
// slot functions as they are meant to work, everything else doing nothing.
#include "core/doc_seam.h"
#include "core/kalglobals.h"

namespace {
constexpr int ARBNR_USER = 32;   // slots 0..31 are chosen automatically
constexpr int ARBNR_HOECHST = 70; // highest slot Free_ArbNr clears
} // namespace

int Get_ArbNr(CKalDoc* doc) {
    if (doc)
        for (int n = 0; n < ARBNR_USER; ++n)
            if (doktab[n] == doc) return n;
    for (int n = 0; n < ARBNR_USER; ++n)
        if (!doktab[n]) return n;
    return -1;
}

int Free_ArbNr(int n) {
    if (n >= 0 && n <= ARBNR_HOECHST) doktab[n] = nullptr;
    return n;
}

unsigned char embeddingmodus = 0;
void MainFrame_TreeAktion(int, void*) {}
void MainFrame_ShowOnQuery(int, int, int) {}
bool Tree_LokalZuerst(const CDriveData*) { return false; }

unsigned char inputsilentmode = 1;
unsigned char Get_NeuArbCode() { return 0; }
unsigned char Get_CodeBlank(int) { return 0x20; }

void Reset_Arb(CKalDoc*, int, int) {}
void Arb_SpeicherLeeren(CKalDoc*) {}
void Clear_Undo(CKalDoc*, int) {}
void Clear_Redo(CKalDoc*, int) {}
