// INI profile files with the rules of the Windows profile functions, so that
// settings files stay interchangeable with the program's Windows past.
//
// Reading: section and key names compare case-insensitively; names and values
// are trimmed of blanks and tabs; one pair of enclosing quotes (' or ") is
// removed from a value; lines beginning with ';' are comments; of duplicate
// keys the first wins; sections of the same name count as one section. Files
// are read in UTF-8, UTF-16LE/BE with BOM, or CP1252 when not valid UTF-8.
//
// Writing: the key is replaced in place or added at the end of its section; a
// missing section is appended, a missing file created. Every other line
// (comments, unknown lines, blank lines) and the order are kept. Files are
// written in UTF-8 (a UTF-8 BOM is kept; UTF-16 and CP1252 files become UTF-8),
// with the file's own line ends (LF for new files), through a temporary file in
// the same folder and a rename, so a settings file is always whole.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kalw {

// Value of [section] key. True and the value when the key exists (an empty value
// counts as present); false when the file, the section or the key is missing.
bool Profile_GetString(std::u16string_view path, std::u16string_view section, std::u16string_view key,
                       std::u16string& value);

// Integer of [section] key as the Windows function reads it: the default when the
// key is missing or its value empty; else an optional sign and the leading decimal
// digits (0 when there are none), wrapping at 32 bits.
int32_t Profile_GetInt(std::u16string_view path, std::u16string_view section, std::u16string_view key,
                       int32_t deflt);

// Section names and the key names of one section, in file order, each name once
// (spelled as at its first occurrence). Empty when the file or section is missing.
std::vector<std::u16string> Profile_GetSections(std::u16string_view path);
std::vector<std::u16string> Profile_GetKeys(std::u16string_view path, std::u16string_view section);

// Writes key=value into [section]. Returns 0 or an errno value: EINVAL for a name or
// value that would change the file's structure (a line end, a section name with ']',
// a key that is empty, holds '=' or begins with ';' or '['), EACCES for a read-only
// file (no write permission bit set, even for root), EISDIR, or what the system said.
// A value equal to the stored one writes nothing and returns 0.
int Profile_WriteString(std::u16string_view path, std::u16string_view section, std::u16string_view key,
                        std::u16string_view value);

// Removes every occurrence of the key in the section, or the whole section with its
// lines. A missing file, section or key is success and leaves the file untouched.
int Profile_DeleteKey(std::u16string_view path, std::u16string_view section, std::u16string_view key);
int Profile_DeleteSection(std::u16string_view path, std::u16string_view section);

// Windows-1252 to UTF-16. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same number, as Windows does.
std::u16string Cp1252ToU16(std::string_view bytes);

// Test hook: the n-th system call of the following writes (create, write, chmod,
// sync, close, rename of the temporary file) fails with EIO; 0 switches it off.
void Profile_SetWriteFault(int n);

} // namespace kalw
