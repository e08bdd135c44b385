// Positions in a work area converted into one another: the ordinal of a record
// (counted from 1 over every record of the list), its line number, and a
// character offset into the area's text with the record ends counted.
#pragma once

#include "core/satz.h"

#include <cstdint>

class CKalDoc;

constexpr int UMRECH_ZEILNUM = 1; // *b a line number -> *a the ordinal of the record with exactly that number
constexpr int UMRECH_ORDINAL =
    2; // *a an ordinal -> *b its line number (records without text are never chosen)
constexpr int UMRECH_OFFSET = 3; // *a a 0-based character offset -> *a the ordinal, *b the line number

// Converts as modus says. Returns 0 (ref, may be null, receives the record), 1 an
// unknown mode, 2 a or b null, 3 no record at that ordinal or offset, 5 an empty
// area, 6 no record with that line number.
int Umrech_PosSatz(int modus, CKalDoc* area, int32_t* a, int32_t* b, FarRef* ref);

// Characters the end of a record with record-end type satzende takes in the
// area's text (the count of the offsets above).
int32_t Umrech_EndeLaenge(const CKalDoc* area, uint8_t satzende);
