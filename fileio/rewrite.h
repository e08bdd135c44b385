// REWRITE: writes every file of a multi-file work area back, each file block
// (begin record, records, end record) through WRITE on a staging area, either
// over its original file when it changed or as a copy into a directory.
// REWRITE ['directory'[,S]][(n)]
#pragma once

#include "core/satz.h"

#include <cstdint>
#include <string>

class CKalDoc;
class KdoZiel;

// Work areas REWRITE uses besides its own.
constexpr int ARB_REWRVERGLEICH = 67; // the file as it is on disk now
constexpr int ARB_REWRSTAGING = 68;   // the records of one file block

// Results of Rewrite_Vergleich.
enum : int {
    REWR_GLEICH = 0,
    REWR_KEINNAME = 2,
    REWR_LAENGE = 5,
    REWR_SATZENDE = 9,
    REWR_ZIPFEHLER = 10,
    REWR_ANZAHL = 11,
    REWR_TEXT = 12,
    REWR_LESEFEHLER = 13,
    REWR_BEIDEENDE = 14,
    REWR_EINESENDE = 15,
};

// Answers of Frage_RewriteUeberschreib besides 6 (Yes), 7 (No) and 2 (Cancel).
constexpr int REWR_JAALLE = 1011;
constexpr int REWR_NEINALLE = 1272;

// Set by WRITE: records and bytes of its last write.
extern int64_t schreibsaetze, schreibbytes;

// 0, or 1 when the command could not start (reported). Errors of single files
// are reported in the protocol and still give 0.
int Ausf_Rewrite(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge);

// WRITE of the staging area into ziel: overwrite option, encoding from the modus
// character ('2' UTF, '3' UCB, '4' UCL, else CHAR), byte-order mark by kopf
// (HEADER_ON, HEADER_OFF, or HEADER_DEFAULT as WRITE decides). WRITE's result
// (0 written).
int Rewrite_SchreibDatei(CKalDoc* staging, const std::u16string& ziel, int ueberschreiben, int64_t* saetze,
                         int64_t* bytes, char16_t modus, unsigned char kopf);

// Copies the records after the begin record beg, up to the end record, into the
// staging area, numbered 1, 2, 3 ... 0 with the end record's position and the
// count; 1 nothing follows the begin record; 3 no end record follows; 2 no memory.
int Rewrite_HoleDatei(const FarRef& beg, char16_t* puffer, FarRef* endpos, int* anzahl, CKalDoc* quelle,
                      CKalDoc* staging);

// Compares the file name as it is on disk (read into the comparison area) with the
// staging area: one of the REWR_ codes above.
int Rewrite_Vergleich(const std::u16string& name, char16_t* puf1, char16_t* puf2, CKalDoc* vergleich,
                      CKalDoc* staging);

// Puts the first ten digits of zeit ("%.10ld") behind "crea=" of the record at pos.
void Rewrite_SetzeCrea(const FarRef& pos, char16_t* puffer, int64_t zeit, CKalDoc* area);

// Inserts text into the error area at zeilnum with the length and record-end type
// of the source record quelle. Returns 0.
int Rewrite_KopiereFehler(const char16_t* text, const FarRef& quelle, CKalDoc* fehlerarb, CKalDoc* quellarb,
                          int32_t zeilnum);

// Whether ziel may be overwritten: 6 at once in a procedure or batch run and for a
// file that does not exist, else the user's answer: 6, 7, REWR_JAALLE,
// REWR_NEINALLE or 2.
int Frage_RewriteUeberschreib(const std::u16string& ziel);
