// Helpers around work areas: the two questions that answer themselves inside
// procedures, the slots of the document table and the keyboard focus in plug-in mode.
#pragma once

#include "platform/uihost.h"

#include <string_view>

class CKalDoc;
class CKalView;
namespace kalw {
class CDocBase;
class CViewBase;
} // namespace kalw

// Inside a procedure or batch run (prozstufe or batchmodus) the text becomes a time-stamped
// protocol line and the answer is ID_YES; otherwise the box is shown and its answer returned.
// defaultButton counts from 0 within the button set (1 = No of a Yes/No box).
int Frage_Box(std::u16string_view text, int buttons = kalw::BOX_YESNO, kalw::BoxIcon icon = kalw::BoxIcon::Question,
              int defaultButton = 1);
// ID_YES for an area with records; otherwise question 3408 (write an empty file?) through Frage_Box.
int Frage_LeereDatei(CKalDoc* doc);

// The slot of doc among slots 0..31 of doktab; for null or a doc not found the first empty
// slot; -1 when all 32 are taken by other areas.
int Get_ArbNr(CKalDoc* doc);
// Clears slot n of doktab for 0 <= n <= 70; returns n.
int Free_ArbNr(int n);

// Only in plug-in mode (embeddingmodus), else 0: a CKalView gets the focus (1); a CKalDoc's
// first view gets it (2); any other view or document: 15. Null: the remembered focusview
// gets it (12); none remembered: 13.
int Set_FocusView(kalw::CViewBase* target);
int Set_FocusView(kalw::CDocBase* target);
int Set_FocusView(std::nullptr_t);
