// The process environment in UTF-16, and who and where the program runs: the
// user name, the computer's host name and the process id. Values convert through
// the lossless name mapping, so paths in variables keep every byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kalw {

// The value of a variable; ENOENT when it is not set (an empty value is set).
int Umg_Get(std::u16string_view name, std::u16string& wert);

// The value of a variable, empty when it is not set.
std::u16string Umg_GetWert(std::u16string_view name);

// Sets or replaces a variable. EINVAL for an empty name or one with '=' or NUL.
int Umg_Set(std::u16string_view name, std::u16string_view wert);

// Removes a variable; removing one that is not set is no error.
int Umg_Unset(std::u16string_view name);

// Every NAME=value text of the process environment, in its order.
std::vector<std::u16string> Umg_Liste();

// The name of the user the program runs as (password database, else $USER).
int Umg_GetBenutzer(std::u16string& name);

// The host name of the computer.
int Umg_GetRechner(std::u16string& name);

int32_t Umg_GetProzessId();

} // namespace kalw
