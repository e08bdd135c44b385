// Named data streams of files. Linux keeps them as extended attributes: each
// user.* attribute of a file is one stream, shown as ":name" behind the file's
// path. ADS and LADS list them for a folder; FSTAT adds them below its lines.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// One entry of a folder search.
struct AdsEintrag {
    uint32_t attribute = 0; // kalw::DateiAttr bits
    std::u16string name;
};

// Appends one stream line per named stream of the file to zeilen:
// "%12ld   %ls%s" of the low 32 bits of its size, the path and ":name".
// anzahl and bytes receive the streams counted (also those whose size could
// not be read; they give no line) and the sum of the sizes shown. 0, or 1
// when the file could not be opened (anzahl and bytes 0 then).
int Ads_LeseStreams(std::u16string_view pfad, long* anzahl, long* bytes, std::vector<std::u16string>& zeilen);

// Collects the files of verz (with rekursiv those of its subfolders too) at the
// front of liste; names beginning with '.' and symbolic links to folders are
// passed over. Returns the error flag (1 after a failed allocation).
int Ads_SammleDateien(std::u16string_view verz, std::deque<std::u16string>& liste, bool rekursiv);

// The entries of folder verz, each put at the front of eintraege (a failed
// search adds nothing). Returns the error flag.
int Ads_FindeEintraege(std::u16string_view verz, std::deque<AdsEintrag>& eintraege);
