// The listings below a node: local directories, the insides of ZIP archives and
// remote catalogues, libraries and directories (through the remote operation's
// listing into work area 33).
#pragma once

#include "tree/drivedata.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Lists the local directory of the operand below item: 1 when it cannot be searched, else 0.
int Tree_ListeLokal(CEigTree& baum, std::u16string_view operand, CDriveData* item);
// Lists the archive's elements below item; frisch asks for a new listing.
void Tree_ListeZip(CEigTree& baum, std::u16string_view archiv, CDriveData* item, bool frisch);
// Lists the remote object below item (listing types 1, 3 to 7): 1 without work
// area 33, -1 no usable line, -2 only names ending in "/." or "/..", else 0.
int Tree_ListeRemote(CEigTree& baum, int listtyp, std::u16string_view operand, CDriveData* item);

// The first child record of vater named name (mode 1: the search record's name, 2 and 3 the node's).
CDriveData* Tree_FindeKind(CDriveData* vater, std::u16string_view name, int modus);
// The first child item of item whose text is text.
CDriveData* Tree_FindeItem(CEigTree& baum, CDriveData* item, std::u16string_view text);
// False when selection filter 4 rejects the name (for "lib(elem)" the part in parentheses).
bool Tree_NamePasst(std::u16string_view name);
// The date key from the node's date and time columns.
void Tree_Datumkey(CDriveData* knoten);

// One entry of a local directory as the worker read it.
struct VerzEintrag {
    SuchSatz such;
    bool hatunterverz = false;
};
struct VerzErgebnis {
    int fehler = 0; // errno of a directory that could not be searched
    std::vector<VerzEintrag> eintraege;
};
// Reads a directory by its native path (readdir and fstatat; "." and ".." left out).
VerzErgebnis Lies_Verzeichnis(const std::string& nativ);
// Where directories are read: the window reads them on a worker and calls fertig
// on its own thread; without one they are read at once.
using VerzLeseDienst = void (*)(std::string nativ, std::function<void(VerzErgebnis)> fertig);
VerzLeseDienst Set_VerzLeseDienst(VerzLeseDienst dienst);
