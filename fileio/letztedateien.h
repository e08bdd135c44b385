// The list of last-used files that the File menu and the settings share.
#pragma once

#include <list>
#include <string>

// Full file names, newest at the head.
extern std::list<std::u16string> letztedateien;

// Removes the name (case ignored) from the list and, when hinzu is set, puts it at
// the head. A full list loses its oldest entry. Does nothing while lastrecentfiles is 0.
void Update_LastUsedFiles(const char16_t* name, int hinzu);
