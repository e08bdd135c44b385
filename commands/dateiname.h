// Byte counts with unit letters, and the small file-name helpers that listings,
// CD, the file dialogs and the selection filters share.
#pragma once

#include <cstdint>
#include <string>

// Flags of Format_ByteCount.
constexpr int BYTES_TAUSEND = 0x01;   // '.' between groups of three digits
constexpr int BYTES_K = 0x02;         // divide by 1024
constexpr int BYTES_M = 0x04;         // by 2^20
constexpr int BYTES_G = 0x08;         // by 2^30
constexpr int BYTES_T = 0x10;         // by 2^40
constexpr int BYTES_P = 0x20;         // by 2^50
constexpr int BYTES_AUTO = 0x40;      // unit chosen by the size
constexpr int BYTES_DEZIMAL = 0x80;   // two decimals after ',' (unit K or larger, value >= 1024)
constexpr int BYTES_EINHEIT = 0x100;  // unit letter behind the number
constexpr int BYTES_OHNEMINUS = 0x200; // no '-' for negative values
constexpr int BYTES_PLUS = 0x400;     // '+' in front of values >= 0
constexpr int BYTES_PUFLEN = 40;      // characters a buffer of Format_ByteCount needs

// Writes the count with the flags into puffer (at least BYTES_PUFLEN characters,
// NUL-terminated). Without a unit the count is in bytes; a rest rounds up unless
// decimals are written.
void Format_ByteCount(char16_t* puffer, int64_t wert, int flags);
std::u16string Format_ByteCount(int64_t wert, int flags);

// Makes path the current directory. 0 on success, -1 on failure.
int Change_Dir(const char16_t* pfad);

constexpr int DATEINAME_LEN = 256; // characters of a Copy_FileName buffer, with the NUL

// The full path of name (made absolute against the current directory, "." and
// ".." resolved) into puffer of DATEINAME_LEN characters; a name whose full path
// does not fit is copied as it is (cut to fit).
void Copy_FileName(char16_t* puffer, const char16_t* name);
// As Copy_FileName; a name that begins with the quote character is first taken
// up to the next quote (or its end) without the quotes. name stays unchanged.
void Copy_FileNameUnquoted(char16_t* puffer, const char16_t* name);
// Occurrences of c in the NUL-terminated text.
int Count_Char(const char16_t* text, char16_t c);

