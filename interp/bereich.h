// Range operands: up to ten line ranges, each with optional column ranges, the
// whole area, or the view's current selection. Ausw_Bereich parses a command's
// range operand into the global range list; Check_SatzImBereich and
// Vergl_SatzBereich then tell the command which records and columns are inside.
//
// Grammar: range {',' range}; range = from [('-' | '.') to] [':' columns ':'];
// from and to are line-number operands (interp/zeilnum.h), the whole-area symbol,
// string variables #Snn (where allowed) or, in numeric mode, byte positions with
// an optional "$" that counts from the end. A written number takes no offset, so
// 5-7 is a range, while behind a symbol '-' is an offset: the first to the last
// record is written with a full stop, %.$ (or the whole-area symbol).
#pragma once

#include "core/satz.h"

#include <cstdint>

class CKalDoc;
class CKalView;
class KdoZiel;

constexpr int BEREICH_MAX = 10;               // ranges of one operand
constexpr int SPALTEN_MAX = 100;              // column pairs of one operand
constexpr uint32_t BEREICH_ALLE = 2000000000; // line "to" of the whole area

// One column range, both ends counted from 0 and inclusive.
struct SpaltenPaar {
    int16_t von;
    int16_t bis;
};

// One entry of the range list.
struct BereichEintrag {
    int64_t zahlvon, zahlbis;  // numeric mode: byte positions
    uint32_t zeilvon, zeilbis; // line numbers (string-variable ranges: variable numbers)
    SpaltenPaar* spalten;      // this range's column pairs, null when it has none
    int16_t spaltenanz;
    uint8_t vomende;  // numeric mode: the positions count from the end ("$")
    uint8_t begrenzt; // 1 = explicit end, or the whole area
};

// Kinds of range (bereichart).
constexpr unsigned char BEREICHART_KEINER = 0;   // none given: the whole area
constexpr unsigned char BEREICHART_AUSWAHL = 1;  // the view's selection
constexpr unsigned char BEREICHART_EXPLIZIT = 2; // explicit ranges

// The range list of the command being run (shared: a nested command overwrites it).
extern BereichEintrag bereichtab[BEREICH_MAX];
extern SpaltenPaar spaltentab[SPALTEN_MAX];
extern unsigned char bereichart;
extern short bereichanz;
extern short spaltenanz;
extern unsigned char svbereich;   // the ranges name string variables
extern unsigned char zahlbereich; // numeric mode (READ binary): the ranges are byte positions

// Results of Ausw_Bereich.
constexpr int BEREICH_OK = 0;
constexpr int BEREICH_SYNTAX = 1;         // not reported: the command reports it
constexpr int BEREICH_ZUVIELE = 2;        // eleven ranges, 3363 reported
constexpr int BEREICH_ZUVIELESPALTEN = 3; // 101 column pairs, 3364 reported
constexpr int BEREICH_KEINEAUSWAHL = 4;   // selection symbol without a selection, 3169 reported
constexpr int BEREICH_SPALTENAUSWAHL =
    5; // columns with a selection of other than whole records, 3365 reported

// Parses the range operand text into the range list. spalten: column lists are
// allowed; svzulassen: string-variable ranges are allowed. Line-number operands
// are evaluated in the view's area (in aktdoc without a view). For the selection
// symbol without whole-record marking the selection's bounds are written into the
// view. Returns one of BEREICH_*; on failure the list holds explicit ranges
// without an entry, so that no record lies inside.
int Ausw_Bereich(const char16_t* text, int spalten, KdoZiel* view, int svzulassen);

// Whether the record with line number zeilnum lies in the current ranges (1) or not
// (0). treffer (may be null) receives the matching entry with its columns, null
// when no range was given. A match from the view's selection is valid until the
// next call.
int Check_SatzImBereich(uint32_t zeilnum, BereichEintrag** treffer, KdoZiel* view);

// -1 when the record lies before the range, 0 inside, 1 after it. With no range
// given 0; with a selection -1 for outside, and a match from whole-record marking
// takes over the columns of bereich. treffer as above.
int Vergl_SatzBereich(uint32_t zeilnum, CKalView* view, BereichEintrag* bereich, BereichEintrag** treffer);

// Before a record of doc is deleted: when the selection walk stands on it, the
// walk steps back to the record before it, so that the next test goes on from
// there instead of starting again at the first record.
void Bereich_SatzWeg(CKalDoc* doc, const FarRef& satz);
