// Private to the ON sources: the parsed form of one ON command text.
#pragma once

#include "commands/on.h"

#include <cstdint>
#include <string>

class CKalDoc;
class CKalView;

// How the handler was entered (the keyword), kept with the stored command so a
// resumed command behaves like the one that asked.
enum OnEintritt : unsigned char {
    ONEIN_ON = 0, // the command line
    ONEIN_OS = 1, // the S command: no modifiers
    ONEIN_OP = 2, // partner searches and the tree: no positioning, no 3047
    ONEIN_OI = 3, // remote file operation: no 3047
};

// ALL / ONCE as given (a later one overrides).
enum OnAlle : unsigned char { ONALLE_KEINS = 0, ONALLE_ALLE = 1, ONALLE_EINMAL = 2 };

struct OnBefehl {
    short art = 0;       // OnArt
    char16_t aktion = 0; // F P D C S (upper case)
    unsigned char alleangabe = ONALLE_KEINS;
    bool alle = false; // effective: collect all hits of a record
    bool rueck = false, nicht = false, erst = false, frage = false, muster = false;
    int nter = 0;           // ",n": only the n-th hit counts; 0 none
    std::u16string begriff; // search term in the area's code (upper-cased when caseless)
    bool ohnefall = false;
    short wortgrenze = 0;     // 2 word start, 4 word end
    std::u16string ersatz;    // replacement or insertion text
    bool ohnepraefix = false; // PRINT ... N
    // copy target
    int ziel = -1;
    char16_t zielpos = 0; // F L A B, 0 none
    bool keep = false, old = false;
    int32_t zielzeile = 0; // line of A and B
    // FIND LENGTH
    char16_t vergleich = u'=';
    int lvon = 0, lbis = 0;
    bool lbereich = false;
    // FIND * x
    char16_t endeart = 0;
    bool sv = false; // the range names string variables
    MusterSegment seg[MUSTER_MAX];
    short seganz = 0;
};

// Parses the stored command text of doc into b (the range into the global range
// list). Returns 0, or 1 after the failure was reported (2: a filter list file
// could not be read, nothing further reported).
int On_Parse(CKalDoc* doc, CKalView* view, const std::u16string& text, OnEintritt eintritt, bool neu,
             OnBefehl& b);

// Reads the modifier letters at text: returns the position behind them and sets
// the flags. alle receives ONALLE_*; stops before a letter that opens a literal.
int Ausw_OnOptionen(const char16_t* text, unsigned char* alle, bool* rueck, bool* nicht, bool* erst,
                    bool* frage, bool* muster);

// The question step before acting on a hit. modus 0 a record, 1 a record with
// its first hit, 2 one hit. Returns 1 act, 0 skip, 2 question shown.
int Frage_Treffer(int modus, const FarRef& satz, int spalte, int laenge, int art, CKalDoc* doc,
                  CKalView* view, const char* arten);
