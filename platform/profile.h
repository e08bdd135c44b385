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
// (comments, unknown lines, blank lines) and the order are kept. A file is written
// back in the encoding it was read with (UTF-8 with or without BOM, UTF-16LE/BE
// with BOM, CP1252; a CP1252 file that gets a character the code page lacks
// becomes UTF-16LE with BOM) and with its own line ends; a new file is UTF-8 with
// LF. The content goes into ".<name>.XXXXXX" in the same folder (created 0600,
// flock-ed while it exists, synced) and is renamed over the file, so a settings
// file is always whole.
//
// Concurrency: every change holds an flock on ".<name>.lock" beside the file (made
// 0600 and left in place) while it reads, changes and writes the file, so changes
// of two processes never undo each other. A batch holds that lock from
// Profile_BeginBatch to Profile_EndBatch and writes the file once at its end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kalw {

// Largest settings file read. Files are read whole; real ones have a few hundred KiB.
inline constexpr int64_t PROFILE_MAXGROESSE = 16 << 20;

// Why the file cannot be read: 0 when it is read or missing; EISDIR, ENODEV (a
// named pipe, a device: never opened for reading), EFBIG (over PROFILE_MAXGROESSE), EACCES
// ... A file that cannot be read counts as missing for every read below and is
// never overwritten.
int Profile_LeseFehler(std::u16string_view path);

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

// Opens a batch on the file: takes its lock (waiting up to 20 s for another
// process's save; EWOULDBLOCK after that) and reads it. Until the matching
// Profile_EndBatch, writes and deletes change only the copy in memory, reads of
// the file see that copy, and other processes wait for the lock. Batches nest by
// count. Returns 0 or the errno value of the lock or the read; on failure the
// writes inside the batch fail with the same value without touching the file.
int Profile_BeginBatch(std::u16string_view path);

// Ends the batch: when the copy changed, writes it once as Profile_WriteString
// does, then releases the lock. Returns 0 or the write's errno value (nothing
// written); 0 for a file without a batch or an inner level.
int Profile_EndBatch(std::u16string_view path);

// Windows-1252 to UTF-16. The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) map to the C1 controls of the same number, as Windows does.
std::u16string Cp1252ToU16(std::string_view bytes);

// Test hook: the n-th system call of the following writes (create, write, chmod,
// sync, close, rename of the temporary file) fails with EIO; 0 switches it off.
void Profile_SetWriteFault(int n);

} // namespace kalw
