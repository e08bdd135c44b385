// The command table: one row per keyword spelling, in a binding order (when two
// rows match a typed prefix of the same length, the earlier row wins), with the
// abbreviation bounds, the handler, the option words the dispatcher shortens
// before the handler sees them, and the help topic. Also the keyword lookup and
// the option-word normaliser that the dispatcher and the ON and PROC handlers use.
#pragma once

#include "interp/kdohandler.h"

#include <cstdint>

// One option word: lower case; abbreviations from kuerzest up to voll characters are recognised.
struct KdoOptEintrag {
    const char16_t* wort; // null ends a list
    uint16_t voll;        // the word's own length
    uint16_t kuerzest;    // fewest characters that still name it
};

// One row of the command table.
struct KdoTabEintrag {
    const char16_t* wort; // upper case; null ends the table
    uint16_t voll;        // characters the lookup may compare (the keyword's length)
    uint16_t kuerzest;    // fewest characters that still select this row
    KdoFunktion funktion;
    const KdoOptEintrag* optionen; // null when the command has no option words
    uint32_t hilfeid;              // help topic, 0 = none of its own
};

// The table, ended by a row whose keyword is null. Its first four keywords follow
// the settings DosCmd, VariableSign, FirstRecord and LastRecord (defaults ! # % $).
extern const KdoTabEintrag kdotab[];

// Option-word lists the ON and PROC handlers apply to parts of their own raw text;
// the second ON list is meant to run with both quote characters active.
extern const KdoOptEintrag kdoopt_on[];
extern const KdoOptEintrag kdoopt_on2[];
extern const KdoOptEintrag kdoopt_proc[];

// The ON row, looked up once at start by the application; null until then.
extern const KdoTabEintrag* onzeile;

// Makes the given characters the keywords of the first four rows; the settings
// reader calls it after reading "SingleChars". The rows keep their length 1.
void KdoTab_SetzeSonderzeichen(char16_t doscmd, char16_t variablesign, char16_t firstrecord,
                               char16_t lastrecord);

// Longest-prefix lookup of an upper-cased, NUL-terminated command text: tries the
// lengths 15 down to 1 and returns the first row in table order that admits the
// length and whose keyword starts with that many characters of the text. Returns
// the matched length and stores the row, or returns 0 (zeile untouched) when no row
// matches. No delimiter is needed behind the keyword ("C5" is COPY with 5).
short KdoTab_Suchen(const char16_t* text, const KdoTabEintrag** zeile);

// Copies len characters of src to dst (room for len + 1), cutting every option
// word of the list found outside quotes and parentheses to its shortest
// abbreviation in the user's own spelling; the words may be glued to their
// neighbours. From a "goto" on (any case) everything is copied unchanged. With
// beidequotes the double quote delimits quoted text as well as the quote
// character, and either one closes what the other opened. posmap (optional, one entry per character of src on
// entry) is kept in step: each output character keeps the entry of the source character it copies. dst may
// equal src. Returns the new length; dst is NUL-terminated.
short Kuerze_Optionen(const char16_t* src, short len, char16_t* dst, const KdoOptEintrag* worte,
                      short* posmap, unsigned char beidequotes);
