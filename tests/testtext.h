// Text of the tests: a name or literal of the file system as UTF-16 (its bytes
// kept losslessly, as the program takes names).
#pragma once

#include "platform/ustring.h"

#include <string>

inline std::u16string U(const std::string& s) {
    return kalw::NameFromNative(s);
}
