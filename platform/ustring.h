// UTF-16 text of the program and its conversions at the edges.
// All program text is char16_t. File names meet the system as bytes: bytes that
// are not valid UTF-8 map to U+DC80..U+DCFF and back, so every name survives.
#pragma once

#include <string>
#include <string_view>
#include <cstdint>

namespace kalw {

// UTF-8 -> UTF-16. Invalid sequences become U+FFFD; *ok reports whether all was valid.
std::u16string Utf8ToU16(std::string_view s, bool* ok = nullptr);
// UTF-16 -> UTF-8. Unpaired surrogates become U+FFFD.
std::string U16ToUtf8(std::u16string_view s);
// The same written at ziel, which has room for 3 bytes a unit; returns the end
// of what was written. For callers that put many texts into one buffer.
char* U16ToUtf8_Nach(char* ziel, std::u16string_view s);
// Latin-1 bytes (each one code point) -> UTF-8 at ziel, which has room for 2
// bytes a byte; returns the end of what was written.
char* Latin1ToUtf8_Nach(char* ziel, std::string_view bytes);

// Lossless conversions for names of the file system.
std::u16string NameFromNative(std::string_view bytes);
std::string NameToNative(std::u16string_view name);

// Latin-1 (each byte one code point) both ways; code points above 0xFF become '?'.
std::u16string Latin1ToU16(std::string_view s);
std::string U16ToLatin1(std::u16string_view s);

// Plain ASCII literal helper for building UTF-16 from narrow text known to be ASCII.
std::u16string AsciiToU16(std::string_view s);

// Length of a NUL-terminated UTF-16 string.
size_t U16Len(const char16_t* s);

} // namespace kalw
