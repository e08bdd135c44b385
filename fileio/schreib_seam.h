// Services of other modules that the writer and WRITE call, in the least form
// they need until their owners' code is in the tree (schreib_seam.cpp): the
// document save and the file menu, and the entries of the remote file access
// that the reader's stand-ins do not already give. Declarations only.
#pragma once

#include <string_view>

class CKalDoc;
class CKalView;

// ---- Document save and the file menu ----

// dateiwahl, how the current save was chosen, is in core/dokdatei.h; letztoeffnenverz,
// the directory of the last file chosen in a dialog, in core/kalglobals.h.
// Check_FileNewer and Show_StatusText are in fileio/dateimenue.h; Loesche_AutosaveArb
// in core/autosave.h.

// ---- Remote file access ----

// The remote file's status: its modification time in the 8-byte remote form
// into zeit, and the time stored when the area was read into gelesen. 0, or a
// failure it has reported.
int Get_RemoteStatus(CKalDoc* doc, CKalView* view, std::u16string_view name, unsigned char zeit[8],
                     unsigned char gelesen[8]);
