// The listings below a node: local directories, the insides of ZIP archives and
// remote catalogues, libraries and directories (through the remote operation's
// listing into work area 33).
#pragma once

#include "tree/drivedata.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Lists the local directory of the operand (its path followed by "/*") below
// item: 1 when it cannot be searched, else 0. With a reading service installed
// the directory is read on a worker: the item shows "…" until the result comes,
// and 0 is returned at once; a later listing of the same node wins, a node
// deleted meanwhile drops the result, an unreadable directory is named in the
// status line when its result comes.
int Tree_ListeLokal(CEigTree& baum, std::u16string_view operand, CDriveData* item);
// Lists the archive's elements below item; frisch asks for a new listing.
void Tree_ListeZip(CEigTree& baum, std::u16string_view archiv, CDriveData* item, bool frisch);
// Lists the remote object below item (listing types 1, 3 to 7) through the remote
// listing into work area 33: 1 without work area 33 (also when another remote
// listing of the tree runs: a beep), -1 no usable line, -2 only names ending in
// "/." or "/..", else 0. A failed or empty listing keeps the old children. The
// remote service pumps messages: the tree is busy meanwhile (m_beschaeftigt),
// and a node deleted meanwhile is not touched afterwards.
int Tree_ListeRemote(CEigTree& baum, int listtyp, std::u16string_view operand, CDriveData* item);
// One path line of a path listing (profile types 3, 4, 6, 7) below the profile
// or file-profile node above item: its parts become directories, the last one a
// file (container false), a directory, or a link (typ 'l'). Nothing for a path
// that does not begin with '/'.
void Tree_ListePfad(CEigTree& baum, int listtyp, int proftyp, bool container, std::u16string_view pfad,
                    std::u16string_view attr, CDriveData* item, char16_t typ);
// True while a remote listing of knoten, or of a node below it, runs: deleting
// knoten must wait until it ends.
bool Tree_ListeLaeuft(const CDriveData* knoten);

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
    bool hatunterverz = false; // a directory with an entry besides "." and ".."
    bool container = false;    // a file the ZIP layer takes for a container (Zip_NameTyp)
};
struct VerzErgebnis {
    int fehler = 0; // errno of a directory that could not be searched
    std::vector<VerzEintrag> eintraege;
    // 0 the whole listing; 1 the entries, containers known by their names only,
    // a second result follows; 2 that second result: the files whose contents
    // begin with the ZIP signature (native names).
    int phase = 0;
    std::vector<std::string> zipsignatur;
};
// Reads a directory by its native path (readdir and fstatat; "." and ".." left
// out). Safe on any thread: it touches no program state. With pruefen the files
// that only their contents could make containers are not opened but named there
// (for Pruefe_ZipSignatur), so the entries come without a read of every file.
VerzErgebnis Lies_Verzeichnis(const std::string& nativ, std::vector<std::string>* pruefen = nullptr);
// The names of the directory's files that begin with the ZIP signature.
std::vector<std::string> Pruefe_ZipSignatur(const std::string& nativ, const std::vector<std::string>& namen);
// Where directories are read: the window reads them on a worker and calls fertig
// on its own thread (once, or twice with phases 1 and 2); without one they are
// read at once.
using VerzLeseDienst = void (*)(std::string nativ, std::function<void(VerzErgebnis)> fertig);
VerzLeseDienst Set_VerzLeseDienst(VerzLeseDienst dienst);
