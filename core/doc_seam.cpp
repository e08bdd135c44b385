// Stand-in for the tree service of doc_seam.h until the tree is built: no node
// has a filter record.
#include "core/doc_seam.h"

bool Tree_LokalZuerst(const CDriveData*) {
    return false;
}

std::u16string Tree_FolgeKommando(const CDriveData*) {
    return {};
}
