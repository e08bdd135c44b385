// Services of other modules that the writer and WRITE call, in the least form
// they need until their owners' code is in the tree (schreib_seam.cpp): the
// document save and the file menu, and the file-send connection that the
// reader's stand-ins do not already give. Declarations only; the remote file
// access is transfer/fernzugriff.h.
#pragma once

#include <string_view>

class CKalDoc;
class CKalView;

// ---- Document save and the file menu ----

// dateiwahl, how the current save was chosen, is in core/dokdatei.h; letztoeffnenverz,
// the directory of the last file chosen in a dialog, in core/kalglobals.h.
// Check_FileNewer and Show_StatusText are in fileio/dateimenue.h; Loesche_AutosaveArb
// in core/autosave.h.

// ---- File-send connection ----

// 1 while the area has a connected file-send connection.
int Fsend_Verbunden(CKalDoc* doc);
// Sends the area back to the peer: 0 sent, 777 another area sends, other values failed (reported).
int Fsend_Schreiben(CKalDoc* doc);
// The changed-on-disk check of an area read over a file-send connection (modus 0: periodic).
void Fsend_PruefLastUpd(CKalDoc* doc, int modus);
