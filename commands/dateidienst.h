// File services of the file-system commands used across the program.
#pragma once

#include <string>
#include <string_view>

// Replaces every %NAME% (a name of 1 to 39 characters naming an environment variable) by its
// value; other '%' stay as written. The result stops before it would pass 2,000 characters;
// a trailing '/' is removed unless the result is the root alone.
std::u16string Expand_EnvVars(std::u16string_view text);
