// Placing views on hits: the FindPosition offset above a hit, the placement
// for a pending ON question, and the current-file name of multi-file areas
// that follows the records a search passes.
#pragma once

#include "core/satz.h"

#include <string>

class CKalDoc;
class CKalView;

// Moves satz back so that the hit appears FindPosition records below the top;
// remembers the steps in the view.
void Set_FindPos(CKalDoc* doc, CKalView* view, FarRef* satz);
// Places the view on a hit that a question asks about: modus 0 a whole record,
// 1 and 2 a hit at text column spalte of laenge characters.
void Set_FragePos(CKalDoc* doc, CKalView* view, const FarRef& satz, int spalte, int laenge, int modus);
// The file path of an open-header record. With name it is copied there (1 begin,
// 2 end record); without it becomes the area's current-file name (0). 11..17
// when the record is no open header of a multi-file area.
int Get_OpenHeaderName(CKalDoc* doc, const FarRef& satz, std::u16string* name);
// The current-file name of a multi-file area (empty when none) and setting it.
void Get_AktDateiName(CKalDoc* doc, std::u16string& name);
void Set_AktDateiName(CKalDoc* doc, const std::u16string& name);
