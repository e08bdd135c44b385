// Services of other modules that the reader and READ call, in the least form
// they need until their owners' code is in the tree (leser_seam.cpp): the remote
// name prefix. Declarations only; the services that exist come from their modules'
// headers: progress and ISAM keys (core/dateidienst.h), byte counts
// (commands/dateiname.h), record helpers of the interpreter (interp/zeilenhilfen.h,
// interp/dateihilfen.h), ZIP elements (fileio/zipzugriff.h).
#pragma once

#include <string>
#include <string_view>

class CKalDoc;
class CKalView;

// ---- Remote file access ----

// Puts the area's file-name prefix in front of a quoted remote name: 2 when the
// name was changed, 0 otherwise.
int Prefix_Dateiname(CKalDoc* doc, std::u16string_view name, std::u16string& ergebnis);
