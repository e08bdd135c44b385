// Services of other modules that the work-area document calls, declared in the
// least form the document needs until their owners' headers are in the tree
// (stand-ins in doc_seam.cpp).
#pragma once

class CKalDoc;
class CDriveData;

// Application shell.
// Tree actions of the main frame: 1 adds the work area objekt to the work-area tree
// (its node handle goes to m_treeitem), 2 removes it.
void MainFrame_TreeAktion(int code, void* objekt);
// Shows the ON question window for kind art and area arbnr; (0, -1, 0) when no work
// area 0..32 is left. Nothing unless the main frame holds that window.
void MainFrame_ShowOnQuery(int art, int arbnr, int aktivieren);
// True when the tree node's filter record is present and its order field is 0 or 2:
// a remote area opened from it shows its local name first.
bool Tree_LokalZuerst(const CDriveData* knoten);

// Main options.
extern unsigned char inputsilentmode; // setting InputSilentMode (1)

// Record store and undo store.
// Returns an emptied area to its start state (clear undo, reset format).
void Reset_Arb(CKalDoc* area, int loeschundo, int resetformat);
// The record store's share of emptying or destroying an area: frees the record-text
// blocks, closes the page file with its caches and returns the store's members to
// their start values (block size 0x40000, page end 64, counters 0, data location
// stdopenmode).
void Arb_SpeicherLeeren(CKalDoc* area);
// Empty the undo and redo stacks; mode 2 frees the entry texts only.
void Clear_Undo(CKalDoc* doc, int modus);
void Clear_Redo(CKalDoc* doc, int modus);
