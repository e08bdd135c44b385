// Services of other modules that the reader and READ call, in the least form
// they need until their owners' code is in the tree (leser_seam.cpp): the remote
// entries. Declarations only; the services that exist come from their modules'
// headers: progress and ISAM keys (core/dateidienst.h), byte counts
// (commands/dateiname.h), record helpers of the interpreter (interp/zeilenhilfen.h,
// interp/dateihilfen.h), ZIP elements (fileio/zipzugriff.h).
#pragma once

#include <string>
#include <string_view>

class CKalDoc;
class CKalView;

// ---- Remote file access ----

// Runs a remote file operation; 0, or a failure it has reported.
int FernCall(CKalDoc* doc, CKalView* view, const char16_t* operation, const char16_t* text, int laenge,
             char16_t modus, int prefixgeaendert, int bereich, int key);
