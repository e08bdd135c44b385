// Services of other modules that the record-format commands call, in the
// least form they need until their owners' code is in the tree: the range
// list of the interpreter and the report after a file of an OPEN-mode area
// could not be reopened. Each stand-in lives in a file of its own
// (bereich_seam.cpp, writetemp_seam.cpp).
#pragma once

#include <cstdint>
#include <string_view>

class CKalDoc;
class CKalView;
struct BereichEintrag;

// ---- Range list (interpreter) ----

// Parses a range operand into the range list: 0 ok, 1 syntax error (the caller
// reports it), 2 too many ranges, 3 too many column ranges, 4 no selection,
// 5 columns with a selection (2 to 5 reported here).
int Ausw_Bereich(const char16_t* text, int spaltenerlaubt, CKalView* view, int sverlaubt);
// 1 when line number zeilnum lies inside the current ranges, else 0; *bereich
// (may be null) receives the matching entry, or null when no range was given.
int Check_SatzImBereich(int32_t zeilnum, BereichEintrag** bereich, CKalView* view);

// ---- Editing-command services ----

// After a file of an OPEN-mode area could not be replaced (kind 1) or reopened
// (any other kind): marks the area to be closed and reports ERR 3376 or 3377
// with the file name.
void Show_WriteTempError(CKalDoc* doc, std::u16string_view dateiname, int art);
