// Transfer variables and name functions of the remote file access.
#pragma once

#include <string>
#include <string_view>

// Finds a file along the program's search path, appending ext (may be null) when
// the name does not end in it. An absolute name is only tested; any other is
// tried as it stands (against the current directory), then in the user base
// directory (benutzerverz), the installation directory (loadpath) and each
// directory of the environment variables PATH and DEREDIDI. Only plain files
// count. Returns 1 and the full path in pfad (may be null), or 0 when not found.
int SuchDateiPfad(std::u16string_view name, std::u16string* pfad, const char16_t* ext);
