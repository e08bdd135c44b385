// Opening and expanding the items of the drive, profile and MY-profile trees:
// listing a directory, reading a local or remote file, starting a file with its
// standard program.
#pragma once

#include "core/shelldienste.h" // the codes (TreeAktion)
#include "tree/drivedata.h"

#include "core/kalglobals.h"

#include <string>

// treeoeffnen and treeoeffnart (core/kalglobals.h): which tree opens an item,
// and how; the transfer runs read them too.
// 1 while the drive, profile or work-area tab of the left bar is selected, 2 for the MY profiles.
extern unsigned char treemodus;
// The number of the first work area a local file of a tree was opened into; -1 before.
extern short treeersterarb;

// Opens (codes 13, 15, 17: item, or without one the tree's selected item) or
// expands for the first time (12, 14, 16, 18: item) an item; 0 or the result of the step taken (1
// after a reported failure, a listing's or the remote read's result). Directories
// are listed on expanding only (a double click expands them); remote directories
// and archives only on opening. A local file opens in a work area, or with
// treeoeffnart set through the standard-program service; a remote file is read
// into the first empty area or a new one. An area opened from a MY file profile
// gets m_herkunft 2 and copies of what it needs of the profile (m_myprofil).
int Tree_OeffneItem(int code, CDriveData* item);

// Starts a local file (its path as the file system's bytes) with the program the
// desktop associates with it: false when none could. Without one installed the
// open reports that the program cannot be started.
using StandardProgrammDienst = bool (*)(const std::string& nativ);
StandardProgrammDienst Set_StandardProgrammDienst(StandardProgrammDienst dienst);
// Starts the local file datei through the installed service; false without one or when it could not.
bool Starte_MitStandardProgramm(const std::u16string& datei);
