// Record formats of a work area as they become bytes, the length-field marker
// record, and the stream builder that the format commands (ERS, REFORMAT,
// UNFORMAT) share.
//
// In a binary area every character of a record stands for one byte (0..255);
// length fields and separators are characters of that kind. Length fields are
// big-endian.
#pragma once

#include "core/satz.h"

#include <cstdint>

class CKalDoc;

// ---- Record formats (m_satzformat) ----

constexpr unsigned char SATZFORM_SEP = 1; // data, then the separator m_satztrenner
constexpr unsigned char SATZFORM_LF2 = 2; // 2-byte length counting itself, then the data
constexpr unsigned char SATZFORM_BS2 = 3; // 2-byte length counting 4, the fillers m_rdwfueller, the data
constexpr unsigned char SATZFORM_LF4 = 4; // 4-byte length counting itself, then the data
constexpr unsigned char SATZFORM_FIX = 5; // exactly m_festlen data bytes
constexpr unsigned char SATZFORM_LD = 6;  // as LF2; one data byte equal to the LD value is an empty record

// Record-end modes of an area (m_satzende). 0: none of its own (a new area, or
// a file without record ends), which is written with LF, this system's own.
constexpr unsigned char RECEND_DOS = 1;
constexpr unsigned char RECEND_UNIX = 2;
constexpr unsigned char RECEND_MAC = 3;
constexpr unsigned char RECEND_MIXED = 4; // each record keeps its own end
// The mode an area's records are written with.
constexpr unsigned char Recend_Wirksam(unsigned char satzende) {
    return satzende ? satzende : RECEND_UNIX;
}

constexpr int TRENNER_MAX = 32;             // characters of a separator
constexpr int SATZKETTE_MAX = 32767;        // bytes one length field may cover, the field included
constexpr unsigned char BS2_TRENNER = 0x15; // the separator word BS2
constexpr unsigned char RDW_FUELLER = 0x40; // filler of the record descriptor unless given

// The stream of one command: records are added only while the stream stays
// below STROM_GRENZE characters. Behind the last record added there must be
// room for what follows it (length field, record end or separator) and a
// finishing separator: STROM_NACHLAUF.
constexpr int STROM_GRENZE = 198000;
constexpr int STROM_NACHLAUF = 2 * TRENNER_MAX + 8;

// ---- Length-field marker record ----

// The first record of a length-field file that names the file's code, as it
// stands in the file (format 2). The letter form ends after code (22 bytes);
// the named form carries a code name of 8 bytes padded with the blank byte.
struct LenFieldHeader {
    uint8_t laenge[2]; // big-endian, counting these 2 bytes: 22 or 30
    uint8_t marke[19]; // "KALWFILELENGTHFIELD" in ASCII or EBCDIC
    uint8_t code;      // 'A'/0xC1 ASCII, 'E'/0xC5 EBCDIC8, 'U'/0xE4 UNICODE, blank: name follows
    uint8_t name[8];   // named form only
};
static_assert(sizeof(LenFieldHeader) == 30);
constexpr int LENFELDKOPF_BUCHSTABE = 22; // bytes of the letter form, length field included

// The letter form for an area of the given code: the EBCDIC marker with 0xC5
// when code is EBCDIC8, else the ASCII marker with 'A'. Only the first
// LENFELDKOPF_BUCHSTABE bytes are set.
LenFieldHeader Bilde_LenFieldHeader(int code);

// ---- Stream builder ----

// Modes of Append_FormatSatz.
constexpr int FORMATSATZ_RESET = 0;    // forget the append state and the chain counter
constexpr int FORMATSATZ_SATZENDE = 1; // the record, then the end its record-end type asks for
constexpr int FORMATSATZ_FORMAT = 2;   // the record in the area's format with the area's separator
constexpr int FORMATSATZ_ENDE = 3;     // finish: the given separator unless the stream already ends
constexpr int FORMATSATZ_NICHTS = 4;

// Appends the record satz of doc to the stream strom at position pos (in
// characters) and returns the new position, or -1 when the record does not
// fit the format: a fixed-length record of another length, a record longer
// than maxsatzlen, or a text that cannot be read. A record of negative length
// is passed over (pos returned). The caller keeps at least the record's length
// plus TRENNER_MAX characters free behind pos.
//
// FORMATSATZ_FORMAT writes formats 2, 3 and 4 with a length field; a record of
// end type SATZEND_CONT takes the following records of its chain under the same
// field (up to SATZKETTE_MAX), and they are then appended without a field of
// their own. Format 6 is written as format 2, an empty record as the one byte
// of the area's LD value m_ldwert. Formats 1 and 5 take the separator
// m_satztrenner and the exact length m_festlen.
//
// FORMATSATZ_ENDE appends text (laenge characters) once, after at least one
// record was appended, unless the stream already ends with text or with the
// area's record end. FORMATSATZ_RESET returns 0.
//
// The append state and the chain counter live here between calls; each
// command resets them first.
int Append_FormatSatz(const FarRef& satz, int pos, char16_t* strom, CKalDoc* doc, int modus,
                      const char16_t* text, int laenge);

// The record end of a record-end type in an area of record-end mode satzende
// (CR LF, LF, CR or nothing); returns its length (0..2).
int Get_SatzEndeText(int satzendetyp, int satzende, char16_t* ziel);
