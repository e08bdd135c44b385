// The undo store's services that the dispatcher and the record helpers call, in
// the least form they need until the undo store is in the tree (undo_seam.cpp).
#pragma once

#include "core/satz.h"

#include <cstdint>

class CKalDoc;
class CKalView;

extern unsigned char undoaus; // 1 around operations whose changes are not undoable

// Opens an entry for a command whose text is given (length 0: up to the terminator). 0, or 1 no memory.
int Open_UndoText(int laenge, const char16_t* text, CKalDoc* doc);
// Closes the open entry; it counts in m_undoanz when it received an item.
void Close_Undo(CKalDoc* doc, int flag);
// Before a record's text is replaced: hands the old text over. 0 recorded; 1 not
// recorded, the old text has then been freed.
int Undo_EintrModif(const FarRef& alttext, int altlaenge, int32_t wert, const FarRef& satz, CKalDoc* doc,
                    int altsatzende);
// After a record was inserted. 0 recorded, 1 not.
int Undo_EintrEinf(int neulaenge, int32_t wert, const FarRef& satz, CKalDoc* doc);
// Undoes entry a counted from the newest (0 = the last command). 0 all undone, 1 not.
int Exec_Undo(CKalDoc* doc, CKalView* view, int a);
void Clear_Undo(CKalDoc* doc, int modus);
void Clear_Redo(CKalDoc* doc, int modus);
