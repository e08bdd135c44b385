// Opening, saving and closing work areas (CKalDoc::OnOpenDocument, fileio/sichern.h,
// fileio/arbmenue.h): the state they share with the application, the reader and
// the writer. All of it belongs to the GUI thread.
#pragma once

#include <string>
#include <string_view>

class CKalDoc;

extern std::u16string oeffnedateiname; // the name the application is opening (rebuilds remote names)
extern CKalDoc* leerarb;               // empty, unnamed area in which File > Open was chosen, else null
extern std::u16string fernpasswort;    // file password of a remote write; cleared after use
extern std::u16string ccsname;         // CCS name of the next remote read (set by the tree); cleared by it
extern unsigned char internlesen;      // 1 while a file is read internally: no recent-list entry
extern unsigned char weitfileoeffnen;  // 1 while a file is opened from the further-files list

// The folder of a path ("/" for a name in the root); empty for a name without '/'.
std::u16string Dok_Verzeichnis(std::u16string_view name);
