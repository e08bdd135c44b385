// Private to the ON sources: the parsed form of one ON command text.
#pragma once

#include "commands/on.h"

#include "core/satz.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
class KdoZiel;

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
int On_Parse(CKalDoc* doc, KdoZiel* view, const std::u16string& text, OnEintritt eintritt, bool neu,
             OnBefehl& b);

// Reads the modifier letters at text: returns the position behind them and sets
// the flags. alle receives ONALLE_*; stops before a letter that opens a literal.
int Ausw_OnOptionen(const char16_t* text, unsigned char* alle, bool* rueck, bool* nicht, bool* erst,
                    bool* frage, bool* muster);

// The question step before acting on a hit. modus 0 a record, 1 a record with
// its first hit, 2 one hit. Returns 1 act, 0 skip, 2 question shown.
int Frage_Treffer(int modus, const FarRef& satz, int spalte, int laenge, int art, CKalDoc* doc, KdoZiel* view,
                  const char* arten);

// ---- The run of one command, shared by the walk (on.cpp) and the actions
// on hits (on_aktion.cpp) ----
constexpr int SELE_ON = 1; // filter slot of ON SEARCH

namespace onlauf {

constexpr int32_t ZEILNUM_EINS = 10000; // line 1.0000

// Progress of one run.
enum Zustand { ZUST_NICHTS = 0, ZUST_TREFFER = 1, ZUST_KOPIE = 2, ZUST_GELOESCHT = 3, ZUST_ZURUECK = 4 };

inline bool Ist_Markierart(int art) {
    return art == ONART_MARK || art == ONART_SEARCH || art == ONART_LAENGE || art == ONART_SATZENDE;
}
inline bool Ist_Kopierart(int art) {
    return art == ONART_COPY || art == ONART_COPYMARK || art == ONART_SEARCHCOPY;
}
inline bool Ist_Satzart(int art) { // record-level kinds, question mode 0
    return art == ONART_COPYMARK || art == ONART_DELMARK || art == ONART_DELLEER || art == ONART_RESET ||
           art == ONART_LAENGE || art == ONART_SATZENDE;
}
inline bool Ist_Filterart(int art) {
    return art == ONART_SEARCH || art == ONART_SEARCHCOPY || art == ONART_SEARCHDEL;
}
inline bool Ist_Trefferfrage(int art) { // one question per hit
    return art == ONART_INSPREFIX || art == ONART_INSSUFFIX || art == ONART_DELTERM || art == ONART_CHANGE;
}
inline bool Ist_Aenderart(int art) {
    return (art >= ONART_CHGPREFIX && art <= ONART_DELSUFFIX) || art == ONART_DELTERM || art == ONART_CHANGE;
}
inline bool Kann_Verbinden(int art) { // joins a record with its continuation
    return art == ONART_MARK || art == ONART_DELTERM || art == ONART_CHANGE || art == ONART_SEARCH;
}

struct Hit {
    int spalte; // display column, 0-based
    int laenge;
};

struct OnLauf {
    CKalDoc* doc = nullptr;
    KdoZiel* view = nullptr;
    OnBefehl b;
    bool neu = true;
    OnEintritt eintritt = ONEIN_ON;
    uint8_t bit = 1;
    int zustand = ZUST_NICHTS;
    int ergebnis = 0;
    bool ende = false;          // the command ends (question shown, failure)
    bool ohneabschluss = false; // a failure skips the end processing
    bool frage = false;         // a question was shown
    bool folgesatz = false;
    // first hit
    bool erst = false;
    FarRef ersthit{};
    int32_t erstzeile = 0;
    int erstspalte = 0, erstlaenge = 0, erstvar = -1;
    FarRef letztkopie{};  // in the target
    FarRef letztquelle{}; // the source record copied last
    // copy target
    CKalDoc* ziel = nullptr;
    FarRef platzhalter{};
    int32_t zaehler = 1;
    bool zielundo = false;
    // search
    SuchBegriff sb;
    uint16_t sprung[SUCH_SPRUNGANZ] = {}; // sb.sprung of a literal term
    std::u16string trenner;
    char16_t dollar = u'$'; // first character of an open header in the area's code
    int uebertrag = 0;      // rest of a hit carried into the next record
    // The term in bytes, when a record of one byte a character that does not
    // hold it cannot be a hit (a literal term, searched as it stands, for hits).
    bool vorfilter = false;
    std::string wort8;
    // A record of such bytes holding the term is listed from its bytes as
    // they stand (PRINT with nothing that moves or limits a hit; Walk_Bereich).
    bool druckbytes = false;
    // buffers of one record
    std::vector<char16_t> text, anz, suche, arbeit;
    std::vector<char> arten;
    std::vector<Hit> hits;
    std::vector<uint16_t> marken; // mark words of the record being marked
    std::u16string neutext;       // the new text of the record being changed
};

// One record (or string variable) being looked at.
struct SatzDaten {
    FarRef satz{};
    int32_t zeilnum = 0;
    int laenge = 0; // stored text
    int alen = 0;   // display text
    int slen = 0;   // searched text (display + joined continuation)
    uint8_t satzende = 0;
    bool expandiert = false;
    // l.anz and l.arten hold the display text. A record that shows as stored
    // is searched in l.text; its display text is made when it has a hit.
    bool anzeige = true;
    const char16_t* such = nullptr; // the searched text: l.text, l.anz or l.suche
};

// The question step; a shown question ends the command.
int Frage(OnLauf& l, int modus, const FarRef& satz, int spalte, int laenge);
// The record's text into the run's buffers, and its display text (tabs
// expanded) when it differs from the text; Anzeige_Bereit makes it then.
void Lies_Anzeige(OnLauf& l, SatzDaten& s);
void Anzeige_Bereit(OnLauf& l, SatzDaten& s);
int TextSpalte(const OnLauf& l, const SatzDaten& s, int anzspalte);
// Clears this view's marks of a record before it is tested again (AutoFindReset).
void Satz_MarkeWeg(OnLauf& l, const FarRef& satz);
// The changing kinds on one text: the new text in neu; the number of hits
// applied, or below 0 when the command ends (-(n + 1): n applied before).
int Aendere_Text(OnLauf& l, const FarRef& satz, const SatzDaten& s, std::u16string& neu);
void Merke_Erst(OnLauf& l, const FarRef& satz, int32_t zeilnum, int var);
bool Satz_Kopieren(OnLauf& l, const char16_t* text, int laenge, int32_t zeilnum, uint8_t satzende);
// The action on a record with hits; false when the walk of the range ends.
bool Aktion_Text(OnLauf& l, SatzDaten& s, const FarRef& naechst);
// Room for the prefix of a listed line: kurz for the usual values, lang for any other.
struct DruckPuffer {
    static constexpr size_t KURZ = 14; // "   1.0000(01) "
    char16_t kurz[KURZ];
    std::u16string lang;
};
// The prefix "%s(%.2d) " of a listed record: its line number as
// Format_Zeilennummer gives it in kind 2 (the integer part right-aligned in
// four positions, its units digit always shown, a point, four decimals), then
// the area number in at least two digits. The view is on puffer.
std::u16string_view Druck_Prefix(int32_t zeilnum, int doknum, DruckPuffer& puffer);
// PRINT of a record whose text as stored (bytes, one a character, no tab) is
// the listed line, and whose hit is not the run's first; false when the walk ends.
bool Druck_Bytes(OnLauf& l, const SatzDaten& s, const uint8_t* bytes);
// Record-level kinds (11, 14, 15, 16, 20, 21); *gefunden: a test found the record.
bool Aktion_Satz(OnLauf& l, SatzDaten& s, bool* gefunden);

} // namespace onlauf
