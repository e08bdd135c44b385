// Private helpers of the undo store's own sources (undo*.cpp). Other folders
// include core/undo.h only.
#pragma once

#include "core/undo.h"

// Frees what an item owns: the old text of M and N, and for D and J the kept
// record with its text, but only while the record is still kept.
void Undo_DatenFrei(const UndoPosten& posten, CKalDoc* doc);
// Appends an item to an entry (both links).
void Undo_Anhaengen(UndoEintrag& eintrag, const FarRef& ref, CKalDoc* doc);
