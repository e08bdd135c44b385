// The list of last-used files that the File menu and the settings share.
#pragma once

#include <string_view>

// The list itself is a program object (Prog_Objekte().letztedateien, newest first).

// Removes the name (case ignored) from the list and, when hinzu is set, puts it at
// the head. A full list loses its oldest entry. Does nothing while lastrecentfiles is 0.
void Update_LastUsedFiles(const char16_t* name, int hinzu);

// A file the program opened or saved: its full local path goes to the head of
// the list, except while a batch, the start-up commands, a procedure or an
// internal read runs.
void Add_LastUsedFile(std::u16string_view pfad);
// READ and WRITE of a named file outside procedures: the name (quoted or not) goes
// to the last-used files.
void Add_RecentQuoted(std::u16string_view name);
