// The backup copy a file gets before the writer replaces it, by the settings
// Backup/BMode, BDir and Ext.
#pragma once

#include <string>
#include <string_view>

// Copies the existing plain file datei to its backup name: with bmode 1 beside
// it, its extension replaced by bext (up to its first blank) followed by its
// own extension, cut to three characters; with bmode 2 into bdir (%NAME%
// expanded) under its own name. An older backup is replaced whole.
// backup receives the backup name (empty when none is made). Returns 0 when no
// backup is needed (bmode 0, the setting its mode needs is empty, the file is
// missing or no plain file) or it was made; 1 when the copy failed: dmsflag is
// set and the last error (kalw::Fehler_GetLetzter) says why.
int Make_Backup(std::u16string_view datei, std::u16string& backup);
