// ZipName: an element of a ZIP archive in its split form, the archive's path
// and, from character 260 on, the element's path inside the archive.
#pragma once

constexpr int ZIPNAME_LEN = 260; // characters of each part, terminator included

struct ZipName {
    char16_t archiv[ZIPNAME_LEN] = {};  // path of the archive, at most 255 characters
    char16_t element[ZIPNAME_LEN] = {}; // path of the element inside the archive
};

#include <string_view>

