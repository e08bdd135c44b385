// The list of last-used files that the File menu and the settings share.
#pragma once

// The list itself is a program object (Prog_Objekte().letztedateien, newest first).

// Removes the name (case ignored) from the list and, when hinzu is set, puts it at
// the head. A full list loses its oldest entry. Does nothing while lastrecentfiles is 0.
void Update_LastUsedFiles(const char16_t* name, int hinzu);
