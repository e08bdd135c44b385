// Recognising a file's encoding and header from its first bytes: byte-order
// marks, the length-field marker record, the file-send header record, UTF-16
// line ends, an XML declaration and UTF-8 content. These functions only look
// at bytes already read; Get_UnicodeHeader (fileio/datei.h) reads them from a
// file.
#pragma once

#include "fileio/dateiatt.h"

#include <cstddef>
#include <string_view>

// How many bytes detection looks at: the marker tests and byte-order marks use
// the first KOPF_PRUEFLEN, the content rules the first KOPF_INHALTLEN.
inline constexpr size_t KOPF_PRUEFLEN = 100;
inline constexpr size_t KOPF_INHALTLEN = 4990;

// Marker text of the length-field marker record, in ASCII; the EBCDIC form has
// the same letters in EBCDIC. The byte after it is the code letter.
inline constexpr char LENFELD_MARKE[] = "KALWFILELENGTHFIELD";
inline constexpr size_t LENFELD_MARKELEN = 19;
// The marker in EBCDIC, fixed by the file format rather than by a code table
// (A-I 0xC1.., J-R 0xD1.., S-Z 0xE2..).
inline constexpr unsigned char LENFELD_MARKE_EBCDIC[LENFELD_MARKELEN] = {
    0xD2, 0xC1, 0xD3, 0xE6, 0xC6, 0xC9, 0xD3, 0xC5, 0xD3, 0xC5,
    0xD5, 0xC7, 0xE3, 0xC8, 0xC6, 0xC9, 0xC5, 0xD3, 0xC4};
// The largest value of a two-byte length field.
inline constexpr int LENFELD2_MAX = 0xFFFF;
// First record of a file sent by the file-send protocol.
inline constexpr char SENDEKOPF_MARKE[] = "KALW-HEADER-START";
inline constexpr size_t SENDEKOPF_MARKELEN = 17;
// Code letters after the marker that mean UTF-8 data.
inline constexpr unsigned char LENFELD_UTF_ASCII = 'U';
inline constexpr unsigned char LENFELD_UTF_EBCDIC = 0xE4;

// The byte-order mark of an encoding: EF BB BF for UTF, FE FF for UCB, FF FE
// for UCL; empty for CHAR and any other value.
std::string_view Get_ByteOrderMark(unsigned char encoding);

// Tests the first anz bytes for the length-field marker record and the
// file-send header record behind a 2- or 4-byte length field. Always sets
// m_lenfeld 0, encoding CHAR and header mode 0 first; on a match m_lenfeld
// becomes 2 or 4, and encoding UTF with HEADER_OFF when the code byte after the
// text marks UTF-8 (a file that ends right after the text has no code byte).
// Returns true on a match. Nothing beyond bytes[anz - 1] is read.
bool Check_LenFieldMarker(const unsigned char* bytes, size_t anz, CDateiAtt& att);

// Detection on the first anz bytes of a file (anz = what a read from offset 0
// returned; only the first KOPF_INHALTLEN count). verlangt is the requested
// encoding (ENCODING_CHAR stops after the marker and mark tests), utfmodus the
// setting UtfHeadLes. Sets encoding, header mode, m_lenfeld and m_skip of
// gefunden; the data begin at offset m_skip. Never reads beyond bytes[anz - 1].
void Erm_UnicodeHeader(const unsigned char* bytes, size_t anz, unsigned char verlangt, int utfmodus,
                       CDateiAtt& gefunden);
