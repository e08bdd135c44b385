// Bodies of the File menu's Open, Open several and Delete, the first pane of the
// status line, and the two guards against files changed on disk behind a work
// area's back: the periodic check and the question before a newer file is
// overwritten. The last-used-files list is in fileio/letztedateien.h.
#pragma once

// The document save reaches the remote file access (FernCall, Get_RemoteStatus,
// Run_ProfileAfterWrite) through this header.
#include "transfer/fernzugriff.h"

#include <cstdint>
#include <string_view>

class CKalDoc;

// File > Open: files chosen in the dialog go into new areas (or into leerarb).
void File_OpenAllg();
// File > Open several: the files chosen go into one new multi-file area.
void File_OpenMehrfach();
// File > Delete: deletes the files chosen, asking as the menu does.
void File_Loeschen();

// Shows text in the first status pane with the local time in front; an empty
// text clears the pane. The first 256 units are kept in statustext.
void Show_StatusText(std::u16string_view text);

// Status line for the area: the current-file name of a multi-file area, else the
// last status text.
void Show_StatusFile(CKalDoc* area);

// The changed-on-disk check over the user areas (the flag is not examined).
// True when it did not run (a procedure, batch or start command runs, or a check
// is running already).
bool Check_FilesChanged(int flag);

// Before an area's own file is written: 0 the file is not newer than zeit (file-time
// ticks) or nobody can be asked; 1 the user wants to overwrite the newer file; 2 not.
int Check_FileNewer(std::u16string_view name, int64_t zeit, CKalDoc* doc);
