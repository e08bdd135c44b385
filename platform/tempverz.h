// The temporary folder and the program's private folder inside it. Other users
// share the temporary folder, so the private folder (kalw-<uid>, mode 0700) is
// used only when it is really ours, and files in it are created exclusively with
// mode 0600 under unique names: nobody can plant or read our temporary files.
#pragma once

#include "platform/datei.h"

#include <string>
#include <string_view>

namespace kalw {

// The temporary folder: the first of $TMP, $TEMP, $TMPDIR that names a folder,
// else "/tmp". No trailing '/'.
std::u16string Temp_GetBasisVerz();

// The private folder <basis>/kalw-<uid>, created with mode 0700 when missing. An
// existing one is refused with EPERM and a detail text when it is a symlink, not a
// folder, owned by another user, or writable by group or others.
int Temp_PrivatVerz(std::u16string_view basis, std::u16string& verz);

// The private folder inside Temp_GetBasisVerz(), as Temp_PrivatVerz.
int Temp_GetPrivatVerz(std::u16string& verz);

// Checks that verz is a folder of our own that nobody else can write (see above);
// creates it (0700) when missing. Used for the private and the runtime folder.
int Temp_PruefeEigenesVerz(std::u16string_view verz);

// Creates a new file in verz exclusively (mode 0600) from a name template: every
// '?' in vorlage becomes a random letter or digit, tried until a name is free
// (EEXIST when none is). A template without '?' is one fixed name. datei is open
// for reading and writing; name receives the full path.
int Temp_CreateDatei(std::u16string_view verz, std::u16string_view vorlage, Datei& datei,
                     std::u16string& name);

} // namespace kalw
