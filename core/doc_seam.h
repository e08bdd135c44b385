// Services of other modules that the work-area document calls, declared in the
// least form the document needs until their owners' headers are in the tree
// (stand-ins in doc_seam.cpp).
#pragma once

class CKalDoc;
class CDriveData;

// Slots of the document table (shared helpers).
// The slot of doc among slots 0..31 of doktab; for null or a doc not found the first
// empty slot; -1 when all 32 are taken by other areas.
int Get_ArbNr(CKalDoc* doc);
// Clears slot n of doktab for 0 <= n <= 70; returns n.
int Free_ArbNr(int n);

// Application shell.
extern unsigned char embeddingmodus; // plug-in (embedded) mode
// Tree actions of the main frame: 1 adds the work area objekt to the work-area tree
// (its node handle goes to m_treeitem), 2 removes it.
void MainFrame_TreeAktion(int code, void* objekt);
// Shows the ON question window for kind art and area arbnr; (0, -1, 0) when no work
// area 0..32 is left. Nothing unless the main frame holds that window.
void MainFrame_ShowOnQuery(int art, int arbnr, int aktivieren);
// True when the tree node's filter record is present and its order field is 0 or 2:
// a remote area opened from it shows its local name first.
bool Tree_LokalZuerst(const CDriveData* knoten);

// Settings and code tables.
extern unsigned char inputsilentmode; // setting InputSilentMode (1)
// The code of a new work area: the standard code, or for "Auto" the code the settings name.
unsigned char Get_NeuArbCode();
// The byte of a blank in code; 0x20 for the standard-code marker, which has no table.
unsigned char Get_CodeBlank(int code);

// Record store, file layer and undo store.
// Returns an emptied area to its start state (clear undo, reset format).
void Reset_Arb(CKalDoc* area, int loeschundo, int resetformat);
// The record store's and file layer's share of emptying or destroying an area: frees
// the record-text blocks, closes the exclusive read handle and the page file with its
// caches, resets both file attribute records and returns the store's members to their
// start values (block size 0x40000, page end 64, counters 0, data location stdopenmode).
void Arb_SpeicherLeeren(CKalDoc* area);
// Empty the undo and redo stacks; mode 2 frees the entry texts only.
void Clear_Undo(CKalDoc* doc, int modus);
void Clear_Redo(CKalDoc* doc, int modus);
