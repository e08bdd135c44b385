// Transfer variables and name functions of the remote file access.
#pragma once

#include <string>
#include <string_view>

// Finds a file, appending endung (may be null) when the name does not end in it:
// a name beginning with '/' is only tested; any other is tried relative to the
// current directory, then in the user base directory, the installation directory
// and each directory of the environment variables PATH and DEREDIDI. Returns 1 and
// the full path in pfad (may be null) when found, else 0.
int SuchDateiPfad(std::u16string_view name, std::u16string* pfad, const char16_t* endung);
