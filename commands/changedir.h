// Changing the process's current directory, as the editing commands do it.
#pragma once

#include <string_view>

// Makes pfad the current directory. Returns 0, or the system's error code.
int Change_Dir(std::u16string_view pfad);
