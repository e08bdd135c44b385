// The service of the application shell's tree that the work-area document calls,
// declared in its least form until the tree is built (stand-in in doc_seam.cpp).
#pragma once

#include <string>

class CDriveData;

// True when the tree node's filter record is present and its order field is 0 or 2:
// a remote area opened from it shows its local name first.
bool Tree_LokalZuerst(const CDriveData* knoten);
// The follow-up command text of the node's filter record (empty when none).
std::u16string Tree_FolgeKommando(const CDriveData* knoten);
