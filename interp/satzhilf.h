// Record helpers of the interpreter: writing and inserting records by line
// number, placeholders, sorting the records of one file of a multi-file area and
// the names of a file-dialog result, and comparisons of a pattern at successive
// text positions. The first and last records with text are the store's
// (Get_ErsterSatz, core/satz.h).
//
// Records are changed through the record store and reported to the undo store
// (an insert item for a new record, a modify item that keeps a replaced text).
#pragma once

#include "core/satz.h"

#include <cstdint>

class CKalDoc;
class KdoZiel;

// A placeholder inserted by Einf_LeerSatz: no text, not counted in m_satzanz;
// the view removes placeholders when it tidies its records.
constexpr int16_t LAENGE_LEERSATZ = -3;
constexpr int32_t ZEILNUM_LEERSATZ = 100;

// Kinds of Einf_LeerSatz.
constexpr int LEERSATZ_ANFANG = 1; // at the start of the area
constexpr int LEERSATZ_ENDE = 2;   // after the last record with text
constexpr int LEERSATZ_VOR = 3;    // before the record with the line number, or the next higher one
constexpr int LEERSATZ_NACH = 4; // after the record with exactly that number, else before the next higher one
// Inserts a placeholder record. Where kinds 3 and 4 find no record, or the area is
// empty, it goes after the last record with text (kinds 2 to 4) or to the start.
// neu, vorher and naechster (each may be null) receive the placeholder and its
// neighbours. Returns 0, 1 for a bad kind or area, 3014 when no memory could be had.
int Einf_LeerSatz(int art, CKalDoc* area, FarRef* neu, int32_t zeilnum, FarRef* vorher, FarRef* naechster);

// Stores laenge characters of text (cut to maxsatzlen) as a new record with the
// line number, linked directly before the record pos (at the start when pos does
// not resolve); sets the record-end type, records an undo insert item and marks
// the area modified. neu (may be null) receives the record. 0, or 1 when no memory.
int Einf_SatzNach(int32_t zeilnum, const char16_t* text, int laenge, CKalDoc* area, const FarRef& pos,
                  int satzende, FarRef* neu);

// Writes a text at line number zeilnum (cut to maxsatzlen): the record with exactly
// that number gets the new text (undo keeps the old one, a placeholder counts
// again); otherwise a new record is linked before the next higher record, or after
// the last record with text. Sets the record-end type; ref (may be null) receives
// the record; with markieren = 1 the area is marked modified. view is accepted for
// callers that pass the issuing view. 0, or 1 when text or header could not be had.
int Einf_SatzMitNummer(int32_t zeilnum, const char16_t* text, int laenge, CKalDoc* area, int satzende,
                       FarRef* ref, int markieren, KdoZiel* view);

// The record's line number; when the area's current insertion line lies below it,
// the current line becomes that number plus the area's step. 0 when the area has
// no record with text or the record does not resolve.
int32_t Update_AktZeile(CKalDoc* area, const FarRef& satz);

// Sorts anzahl records from erster on (one file of a multi-file area, or a listing)
// by text: byte strings over the shorter length, each unit as its low byte followed
// by its high byte, the shorter text first when they agree. The records keep their
// places and line numbers; their contents (texts, second texts, lengths,
// record-end types, mark bytes and marker note) change places. Nothing below 2
// records. Returns 0, or 1 when a record did not resolve or no buffer could be had.
int Sort_ArbSaetze(CKalDoc* area, const FarRef& erster, int anzahl);

// Exchanges the contents of two records as the sorts do (texts, second texts,
// lengths, record-end types, mark bytes and marker note); line numbers, links and
// selection stay with the places. Nothing when either does not resolve.
void Satz_InhaltTausch(CKalDoc* area, const FarRef& a, const FarRef& b);

// What moves when records exchange their contents; a sort that places many
// records at once takes them all and puts each where it belongs.
struct SatzInhalt {
    FarRef text, text2;
    int16_t laenge;
    uint8_t satzende, markbits, markerbits;
    uint32_t notiz;
};
SatzInhalt Satz_Inhalt(const SatzKopf* k);
// Second text and note go to the record's side block, created when it needs
// one; without memory for it they are dropped (the memory manager says so).
void Satz_InhaltSetzen(SatzKopf* k, const SatzInhalt& inhalt, CKalDoc* area);

// Sorts the names of a multi-select result in place: the directory, NUL, the names
// each ended by NUL, and a second NUL at the end. A result of one name is left alone.
void Sort_Dateiliste(char16_t* ergebnis);

// Compare the pattern with the text at anzahl successive positions (forwards from
// the first, or backwards from position anzahl), the piece of the text upper-cased
// in code first when grossklein is set. Result: the first position (counted from 1
// at the start of the text) where the pattern compares greater than the piece
// (Groesser), less (Kleiner) or equal (Gleich); -1 when there is none, when the text
// is shorter than the pattern or anzahl is 0. Positions past the end of the text
// are not tried.
int Such_PosGroesser(const char16_t* muster, const char16_t* text, int musterlen, int textlen, int anzahl,
                     int rueckwaerts, int grossklein, int code);
int Such_PosKleiner(const char16_t* muster, const char16_t* text, int musterlen, int textlen, int anzahl,
                    int rueckwaerts, int grossklein, int code);
int Such_PosGleich(const char16_t* muster, const char16_t* text, int musterlen, int textlen, int anzahl,
                   int rueckwaerts, int grossklein, int code);
