// Folders: create (with parents), remove, the current folder, and listings of a
// folder's entries that match a wildcard pattern, with size, times and attributes.
// Patterns know '*' (any run of characters) and '?' (one character), compare case
// sensitively, and "*.*" stands for every name, with or without a dot.
#pragma once

#include "platform/datei.h"

#include <string>
#include <string_view>
#include <vector>

namespace kalw {

// Creates the folder (permissions 0777 less the umask). With mitEltern missing
// parents are created too and an existing folder is no error; without, an existing
// name gives EEXIST. A file in the way gives ENOTDIR or EEXIST.
int Verz_Create(std::u16string_view name, bool mitEltern);

// Removes an empty folder (ENOTEMPTY otherwise).
int Verz_Remove(std::u16string_view name);

int Verz_GetAktuell(std::u16string& verz);
int Verz_SetAktuell(std::u16string_view verz);

// Lists the entries of verz whose names match muster (an empty pattern is "*"),
// sorted by name; "." and ".." are left out, names beginning with '.' are listed
// with ATTR_VERSTECKT. An entry that vanishes during the listing is skipped.
int Verz_List(std::u16string_view verz, std::u16string_view muster, std::vector<DateiInfo>& eintraege);

// The pattern match of Verz_List.
bool Verz_MatchMuster(std::u16string_view muster, std::u16string_view name);

} // namespace kalw
