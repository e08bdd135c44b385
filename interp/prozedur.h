// The procedure runtime: what DO, INPUT, PROC, IF and GOTO share. A procedure
// is a work area whose records run line by line against another area, the data
// area: a line beginning with a command prefix is a command, any other line a
// data line written into the data area.
//
// Levels: prozstufe counts the running DO levels (at most PROZSTUFE_MAX, level n
// keeps its procedure area in prozarbtab[n - 1]); datastufe indexes dataarbtab,
// the data area of the current data level (PROC opens one, END closes it). An
// area serves one level at a time: m_alsproz and m_alsdaten mark it.
//
// The parameters of a procedure are declared in its first line behind the
// prefix and PARAMS (&A,&B='x y'); each DO fills them afresh and every line is
// substituted before it is classified.
#pragma once

#include "core/codetab.h"
#include "core/meldnr.h"
#include "core/satz.h"

#include <cstdint>
#include <string>

class CKalDoc;
class KdoZiel;

constexpr int PROZPARAM_MAX = 33;       // parameters one procedure may declare
constexpr int PARAMLISTE_MAX = 1024;    // characters of an actual parameter list
constexpr short PROZ_ERGEBNIS_DO = 333; // runner: the follow-up begins with @DO or @INPUT
constexpr short PROZ_DATENFEHLER = 101; // a data line could not be stored
constexpr int MELD_ZUTIEF = MELD_3540;  // "too many nested levels" (%d the limit)
constexpr int INTERN_ANZ = 16;          // internal areas 51..66 of DO In, PROC In and IF .x(In).

// The character case-folded to upper case (UNICODE case map).
inline char16_t Gross_Zeichen(char16_t c) {
    return casetab2[c];
}
// A letter as names of parameters and labels begin with one: A-Z, a-z and the
// Latin letters with diacritics.
inline bool Ist_Namenbuchstabe(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// One declared parameter.
struct ProzParam {
    const char16_t* name = nullptr; // with its '&', inside the names buffer
    const char16_t* wert = nullptr; // value text, null = empty
    int16_t namelen = 0;            // including the '&'
    int16_t wertlen = 0;
    uint8_t schluessel = 0; // 1 = keyword parameter (declared with '=' and a default)
};

// The parameter table of a procedure area (CKalDoc::m_proz.hilfspuf). The entries
// point into the two buffers, so the buffers never grow after Init_ParamTab.
struct ProzParamTab {
    ProzParam eintraege[PROZPARAM_MAX];
    std::u16string namen; // declared names and defaults, each NUL-terminated
    std::u16string werte; // the actual list of the call, split in place
    uint8_t posanz = 0;   // positional parameters declared
    uint8_t schlanz = 0;  // keyword parameters declared
    uint8_t anz = 0;      // entries in use
};

// The saved position of a procedure that DIALOG suspended.
struct ProzHalt {
    FarRef naechste{};               // the line to continue with
    CKalDoc* datendoc = nullptr;     // data area
    CKalDoc* prozdoc = nullptr;      // procedure area
    short datennr = -1, proznr = -1; // their work-area numbers, to see that they still are the same
    short datastufe = 0, prozstufe = 0;
};

// Run state of the executor, besides the program-wide flags in core/kalglobals.h;
// the text of a pending follow-up (folgeaktion) is the global buffer folgetext
// (core/puffertab.h).
extern FarRef prozzeilref; // record of the procedure line being run; null between lines
extern FarRef gotoziel;    // record a GOTO asked to continue at; null when none is pending
extern CKalDoc* gotoarb;   // the procedure area gotoziel belongs to
extern ProzHalt prozhalt;

// Where a command may run. Mode 0 only in procedures (else ERR 3175), 1 only in
// command files (3176), 2 in either (3175). True when allowed.
bool Check_ProzModus(int modus);

// Runs one command line of procedure prozdoc on the data area through the data
// area's view, then a follow-up IF, SET, + or - left (folgeaktion). Returns the
// line's result (that of the follow-up when one ran), PROZ_ERGEBNIS_DO for a
// follow-up beginning with @DO or @INPUT (left in folgetext for the executor),
// PROZ_DATENFEHLER for a data follow-up that could not be stored, or 1 when the
// printed line was cancelled or the data area has no view.
short Ausf_ProzZeile(const char16_t* zeile, CKalDoc* datadoc, int32_t zeilnum, CKalDoc* prozdoc);

// Writes one data line at the data area's current insertion line number (a
// leading command prefix is dropped, so a doubled one leaves one). Every data
// line after the first since the last positioning goes one step further; + and -
// position. Returns 0, or PROZ_DATENFEHLER when it could not be stored.
short Einf_DatenZeile(const char16_t* zeile, CKalDoc* datadoc, CKalDoc* prozdoc);

// Substitutes the declared parameters of tab in text (laenge characters, room for
// maxsatzlen + 1): &name by its value, a '.' right behind a replaced name dropped,
// && by &; undeclared names stay. Cut at maxsatzlen. Returns the new length.
short Ersetze_ProzParam(char16_t* text, int laenge, const ProzParamTab* tab);

// Empties tab and gives it its buffers. 0, or 1 when memory is short.
int Init_ParamTab(ProzParamTab* tab);
// The area's table, made on first use; null when memory is short.
ProzParamTab* Get_ParamTab(CKalDoc* area);

// Reads the declaration (the text behind the prefix and PARAMS) into the area's
// table: &name positional, &name=value or &name='literal' keyword with default.
// 0, or 1 on a syntax error or more than PROZPARAM_MAX names (nothing reported).
int Ausw_ProzDeklaration(CKalDoc* area, const char16_t* text, int laenge);
// Reads the actual list that begins with "(" at text; *ende gets the position
// behind ")". 0, or 1 on any error (nothing reported).
int Ausw_ParamListe(const char16_t* text, const char16_t** ende, CKalDoc* area);
// The declaration of the area's first line, then the actual list when text begins
// with "(" (*ende moves behind it). 1 when either is faulty or a list is given to a
// procedure that declares nothing.
int Ausw_ProzParams(const char16_t* text, const char16_t** ende, CKalDoc* area);

// Reads the loop clause of DO into the procedure area's loop state: [symbol
// [=begin[,end[,[-]step]]][L]][P[F]]; begin, end and step are line-number operands
// in the data area. 0, or 1 when refused (nothing reported).
int Ausw_DoSchleife(const char16_t* text, CKalDoc* prozdoc, CKalDoc* datadoc);

// Comparison operators of IF: 1 EQ, 2 NE, 3 GT, 4 LT, 5 GE, 6 LE; 0 none. *ende
// (may be null) moves behind the operator.
int Ausw_IfOperator(const char16_t* text, const char16_t** ende);

// Kinds of Liste_Arbeitsbereiche.
constexpr int ARBLISTE_FREI = 0;      // areas 0..31 that exist and have no records
constexpr int ARBLISTE_BENUTZT = 1;   // that have records
constexpr int ARBLISTE_UNBENUTZT = 2; // that do not exist
constexpr int ARBLISTE_PROZ = 10;     // in use as procedure areas
constexpr int ARBLISTE_DATEN = 11;    // in use as data areas
constexpr int ARBLISTE_PROZSTACK = 20;
constexpr int ARBLISTE_DATENSTACK = 21;
// The numbers of the areas of a kind, each followed by a blank, or the text of
// 3181 when there are none.
std::u16string Liste_Arbeitsbereiche(int art);

// ERR 3177: the area is already in use as procedure (3179) or data area (3178). Returns 0.
int Meld_ArbBelegt(CKalDoc* area);

// Clears the in-use marks of every area and refreshes their views.
void Reset_ProzDatenArb();

// Forgets the GOTO targets kept for the area.
void Reset_GotoCache(CKalDoc* area);

// A record reference that is still a live record of the area: its memory block
// exists, it is a record header, not free, owned by the area and linked. Never
// reads through a reference whose block went away.
bool Satz_Lebt(const FarRef& ref, CKalDoc* area);

// The target that command lines of procedures run on: the area's first view,
// else a target without a view made for the area and kept with it (its switches
// and selection last as long as the area). Null when none can be had.
KdoZiel* Get_LaufView(CKalDoc* area);

// Stores a follow-up behind the colon at index doppelpunkt of the view's argument
// text, as IF does: a command prefix not followed by another starts a command
// follow-up (folgeaktion 2, the argument text from the prefix on); anything else
// is a data line taken from the raw text as typed (folgeaktion 1).
void Merk_Folgeaktion(KdoZiel* view, const char16_t* param, int laenge, int doppelpunkt);

// Bodies of the procedure commands (handlers Kdo_Do, Kdo_End, Kdo_Return,
// Kdo_Proc; arguments as the handlers get them).
// DO: 0 when the procedure ran or a switch was set, 1 when refused, or the result
// above 1 of the line that ended the procedure.
short Ausf_Do(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge);
// END: closes the data level PROC opened. 0 or 1.
short Ausf_End(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge);
// RETURN: ends the running level after the current line, continues a procedure
// DIALOG suspended, or outside procedures acts as HALT.
int Ausf_Return(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge);
// PROC: opens a data level on another area, or lists the areas by their use. 0 or 1.
short Ausf_Proc(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge);
