// Services of other modules that the work-area document calls, declared in the
// least form the document needs until their owners' headers are in the tree
// (stand-ins in doc_seam.cpp).
#pragma once

class CDriveData;

// Application shell.
// Shows the ON question window for kind art and area arbnr; (0, -1, 0) when no work
// area 0..32 is left. Nothing unless the main frame holds that window.
void MainFrame_ShowOnQuery(int art, int arbnr, int aktivieren);
// True when the tree node's filter record is present and its order field is 0 or 2:
// a remote area opened from it shows its local name first.
bool Tree_LokalZuerst(const CDriveData* knoten);

// Main options.
extern unsigned char inputsilentmode; // setting InputSilentMode (1)
