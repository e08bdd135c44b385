// Path and file helpers of the core: splitting a path, making sure a directory
// exists (asking the user first when wanted), moving and copying files, and the
// spelling of a name on disk. Paths use '/'; there are no drive letters, and a
// path is absolute when it begins with '/'.
#pragma once

#include <string>
#include <string_view>

// Flags of Check_VerzeichnisText.
constexpr int VERZ_FRAGEN = 1;  // ask before a missing directory is created
constexpr int VERZ_MELDEN = 2;  // report failures
constexpr int VERZ_NURTEST = 4; // only test: a missing directory is neither asked for nor created
constexpr int VERZ_PRIVAT = 8;  // levels created get mode 0700 (the program's own folders)

struct PfadTeile {
    bool hatVerz = false; // false: the path holds no '/' and verz is empty
    std::u16string verz;  // part before the last '/'; "/" for a name directly in the root
    std::u16string name;  // part behind the last '/'
};

// Splits a path at its last '/'. Returns 0 for an absolute path, 1 otherwise.
int Split_PathName(std::u16string_view path, PfadTeile& teile);

// Makes sure a directory exists; with isfile the path names a file and its directory is meant
// (a bare name lies in the current directory). %NAME% references are expanded first; an
// empty path needs nothing. Returns 0 the directory exists or was created; 1 a question was
// not answered Yes, or it could not be examined or created (reported with VERZ_MELDEN);
// 2 a level exists but is no directory (message 3263, always reported); 3 it is missing and
// VERZ_NURTEST was given. errno holds the system error after 1. A non-empty title is added to
// the question in parentheses.
int Check_VerzeichnisText(std::u16string_view path, std::u16string_view title, bool isfile, int flags);
int Check_Verzeichnis(std::u16string_view path, bool isfile, int flags);

// Moves a file (or a directory within one file system), copying across file systems and
// syncing to disk before it returns. The target's directory is made sure of first (asking and
// reporting); its non-zero result is returned. With keep an existing target is not replaced.
// Returns 0, or 1 when the move failed (errno kept). A copy never leaves a partial target.
int File_Move(std::u16string_view from, std::u16string_view to, bool keep);
// Copies a plain file with its mode and modification time. The same name gives 0 without
// copying. Returns 0, 3061 the source does not exist (or cannot be examined), 3077 it is no
// plain file, 3041 the target's directory or the copy failed (errno kept). An existing target
// is replaced unless failIfExists; it is replaced whole or not at all.
int File_Copy(std::u16string_view from, std::u16string_view to, bool failIfExists);

bool Is_PunktVerz(std::u16string_view name); // true for "." and ".."

// The name as the file system spells it: "." and ".." are resolved without consulting the
// disk (names are case-sensitive, so the spelling is the one given). A remote name (holding
// " R=") is returned unchanged.
std::u16string Get_EchtFilename(std::u16string_view name);
// The absolute form of a local name: a relative one is taken against the current
// directory, then spelt as Get_EchtFilename spells it. Empty when the name is empty
// or the current directory cannot be had (it is gone, or too long).
std::u16string Get_VollPfad(std::u16string_view name);
// The name a local file is kept under (an area's file, an autosave record, the
// recent files): absolute, so it does not move with the current folder. Remote
// names, the standard streams ("_stdin_", "_stdout_", "_stderr_" at the end, any
// case) and names whose folder cannot be had stay as they are.
std::u16string Get_LokalVollPfad(std::u16string_view name);
