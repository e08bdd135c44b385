// ZipName: an element of a ZIP archive in its split form, the archive's path
// and, from character 260 on, the element's path inside the archive.
#pragma once

constexpr int ZIPNAME_LEN = 260; // characters of each part, terminator included

struct ZipName {
    char16_t archiv[ZIPNAME_LEN] = {};  // path of the archive, at most 255 characters
    char16_t element[ZIPNAME_LEN] = {}; // path of the element inside the archive
};

#include <string_view>

// Container kind of a name (ZIPKIND_*). Kind 1 classifies a file name by its
// extension, or by the ZIP signature at the start of the file; kind 2 parses an
// "archive(element)" text into the out buffers (may be null). -1 for another kind.
int Zip_NameTyp(std::u16string_view name, int art, char16_t* archiv, char16_t* element);
