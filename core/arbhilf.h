// Helpers around work areas: the slots of the document table and the keyboard
// focus in plug-in mode.
#pragma once

#include <cstddef>

class CKalDoc;
namespace kalw {
class CDocBase;
class CViewBase;
} // namespace kalw

// The slot of doc among slots 0..31 of doktab; for null or a doc not found the first empty
// slot; -1 when all 32 are taken by other areas.
int Get_ArbNr(CKalDoc* doc);
// Clears slot n of doktab for 0 <= n <= 70; returns n.
int Free_ArbNr(int n);

// Only in plug-in mode (embeddingmodus), else 0: an edit view gets the focus (1); a CKalDoc's
// first view gets it (2); any other view or document: 15. Null: the remembered focusview
// gets it (12); none remembered: 13.
int Set_FocusView(kalw::CViewBase* target);
int Set_FocusView(kalw::CDocBase* target);
int Set_FocusView(std::nullptr_t);

