// The ON family: search a range of records (or string variables) for a term,
// a wildcard pattern, a selection filter, a record length, empty records, hit
// marks or a record-end kind, and act on each hit: mark, print, copy, delete,
// change. The handler is Kdo_On (interp/kdohandler.h); this header holds what
// other modules call: the question window's answer path, the per-character
// mark helpers and the search primitives.
#pragma once

#include "core/satz.h"
#include "platform/uihost.h"

#include <cstdint>

class CKalDoc;
class KdoZiel;
struct BereichEintrag;

// ON kinds (CKalDoc::m_on.onart), by the command form after the range: ONART_PRINT
// .. ONART_SATZENDE, named where the question window takes them (platform/uihost.h).
using kalw::OnArt;
using enum kalw::OnArt;

// Answers of the question window (CKalDoc::m_on.onantwort).
constexpr short ONANTWORT_NEIN = 0;
constexpr short ONANTWORT_JA = 1;
constexpr short ONANTWORT_ALLE = 3;
constexpr short ONANTWORT_ENDE = 4;

// The message number of the question text for an ON kind (0: "no question
// pending"); the window's caption is "<%d> %s" with the area number.
int OnQuery_TextNr(int art);

// The answer path of the question window: the area (null: the last active one)
// takes the answer and its ON command resumes with the keyword "QON" inside an
// undo entry. An area without a pending question gets message 3229. Returns
// the handler's result, or 1 when nothing was resumed.
int OnQuery_Antwort(short antwort, CKalDoc* doc);
// "Close" of the question window: every area 0..31 with a pending question is
// answered "end".
void OnQuery_Schliessen();

// Sets (clears) bit in anzahl companion words of a second text. Reset_CharMarks
// returns how many words carried the bit.
void Set_CharMarks(uint16_t* worte, int anzahl, uint16_t bit);
int Reset_CharMarks(uint16_t* worte, int anzahl, uint16_t bit);

// ---- Search primitives ----

// One piece of a compiled wildcard pattern: a literal run (text, anzahl
// characters), a many-characters wildcard (null, 0) or a run of anzahl
// single-character wildcards (null, anzahl).
struct MusterSegment {
    const char16_t* text;
    int16_t anzahl;
};
constexpr int MUSTER_MAX = 33;

// Compiles a wildcard pattern (the wildcards of the settings, converted into
// code) into seg. The literal pieces point into muster, which must outlive the
// segments. 0 success, 1 more than 33 segments, 3 a many-characters wildcard
// next to another wildcard.
int Comp_Muster(const char16_t* muster, int laenge, MusterSegment* seg, short* anzahl, int code);
// Matches the compiled pattern against text: the 1-based position of the match
// (the last one with rueck) and its length in *treflen; -1 when none.
int Such_Muster(const MusterSegment* seg, short anzahl, const char16_t* text, int laenge, int rueck,
                int* treflen);

// What a literal search needs besides the text.
struct SuchBegriff {
    const char16_t* text = nullptr; // the term (upper-cased when caseless)
    int laenge = 0;
    short wortgrenze = 0;                  // 2 the hit must start a word, 4 it must end one
    const MusterSegment* muster = nullptr; // non-null: a wildcard search
    short musteranz = 0;
    const char16_t* trenner = nullptr; // word delimiters in the area's code, terminated
    // Forward literal search: shifts by the low byte of the unit under the
    // term's last character (Such_Sprungtabelle); null: a plain scan.
    const uint16_t* sprung = nullptr;
};
constexpr int SUCH_SPRUNGANZ = 256;
// Fills the shift table of a literal term of laenge characters (at least 1).
void Such_Sprungtabelle(const char16_t* text, int laenge, uint16_t* sprung);
// The next hit in one (display) text: searched within each column range of
// bereich in turn (none: the whole text) from startspalte on; a hit must lie
// inside one column range, must not cover a tab-fill position (arten, may be
// null) and must meet the word bounds. Returns the 1-based position with its
// length in *treflen, or -1.
int Such_Treffer(const char16_t* text, int laenge, const SuchBegriff& begriff, const BereichEintrag* bereich,
                 int rueck, int startspalte, int* treflen, const char* arten);
// True when one of anzahl display positions from spalte on is a tab fill.
bool Test_TabFuell(const char* arten, int spalte, int anzahl);
