// A service of the editing commands that the record-format commands call, in
// the least form they need until its owner's code is in the tree
// (writetemp_seam.cpp): the report after a file of an OPEN-mode area could not
// be reopened.
#pragma once

#include <string_view>

class CKalDoc;

// ---- Editing-command services ----

// After a file of an OPEN-mode area could not be replaced (kind 1) or reopened
// (any other kind): marks the area to be closed and reports ERR 3376 or 3377
// with the file name.
void Show_WriteTempError(CKalDoc* doc, std::u16string_view dateiname, int art);
