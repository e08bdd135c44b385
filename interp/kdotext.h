// Command-text helpers of the interpreter: the line-number text form, the
// command-prefix test, blank removal, tab expansion and compression of record
// texts, the tab-position definition, program-key labels and two view-update
// helpers.
#pragma once

#include "core/progobjekte.h" // PROGTAST_ANZ

#include <cstdint>
#include <string>

class CKalDoc;
class CKalView;
class KdoZiel;

// Largest line number that has a text form (9999.9999 in 1/10000 units).
constexpr int32_t ZEILNUM_MAX = 99999999;

// Text form of a line number (1/10000 units) in one static buffer that the next
// call overwrites. Kinds, shown for 10000: 0 and 2 "   1.0000"; 1 "   1.00";
// 3 "0001.00"; 4 "0001.0000"; 5 "1.00"; 6 "1.0000"; 7 "1" (no leading blanks, no
// trailing zeros, 15000 gives "1.5"). Decimals beyond the kind's are cut, not
// rounded. A value above 9999.9999 keeps all its integer digits.
const char16_t* Format_Zeilennummer(int32_t zeilnum, int art);

// The character is one of the two command prefix characters (cmdchar1, cmdchar2).
bool Is_KdoPrefix(char16_t c);

// Drops the trailing blank characters of src (laenge units), then copies it to
// dst without the blanks that stand outside quotes; the quote character, and the
// second quote character when beidequotes is set, switch the quote state. posmap
// (may be null) receives for each output character its index in src. dst (room
// for laenge + 1) is NUL-terminated. Returns the new length.
short Param_OhneBlanks(char16_t* dst, const char16_t* src, int laenge, char16_t blank, short* posmap,
                       unsigned char beidequotes);
// Copies src without its trailing blank characters into dst (room for laenge + 1),
// NUL-terminates it and returns the new length.
uint16_t Kopie_OhneEndBlanks(char16_t* dst, const char16_t* src, int laenge, char16_t blank);

// Kinds of the display positions of an expanded line.
constexpr char TABART_NORMAL = 'n'; // an ordinary text character
constexpr char TABART_TAB = 't';    // a tab character
constexpr char TABART_FUELL = 's';  // a fill position belonging to the tab before it

// Whether tabs of the area's records are expanded for the view: not when the
// area shows tabs as stored (m_tabaus), the view shows hexadecimal or the
// area's blank is not the plain blank. A null area or view does not object.
bool Is_TabExpand(const KdoZiel* view, const CKalDoc* doc);

// Expands the tab characters (9) of src (laenge units) into dst: each tab stays
// (kind 't') and is followed by fill characters (kind 's') up to the next stop of
// width tabweite; other characters are kind 'n'. When the expanded line would
// reach maxlen, or expansion is off (Is_TabExpand) or tabweite is below 1, src is
// copied unexpanded with all kinds 'n'. dst holds maxlen units; arten (maxlen + 1
// bytes) is NUL-terminated. arbpuf (laenge units) is only used when dst is src.
// Returns the display length.
short Expand_Tabs(char16_t* dst, const char16_t* src, char* arten, char16_t* arbpuf, int laenge, int maxlen,
                  int tabweite, char16_t fuell, const KdoZiel* view, const CKalDoc* doc);
// Undoes Expand_Tabs under the same conditions: a tab starts a fill run; fill
// characters inside the run are dropped, except one at a tab stop (a display
// position that is a multiple of tabweite), which is kept and ends the run; any
// other character ends the run. dst may be src. Returns the new length.
short Compress_Tabs(char16_t* dst, const char16_t* src, int laenge, int tabweite, char16_t fuell,
                    const KdoZiel* view, const CKalDoc* doc);

// Display position (from 0) of text character n of an expanded line. Positions
// past the end of the NUL-terminated kinds count one for one.
int Get_AnzPosAusTextPos(int n, const char* arten);
// Number of text characters among the first n display positions.
int Get_TextPosAusAnzPos(int n, const char* arten);

// The tab positions of TABS and the settings (columns stored minus one).
constexpr int TABPOS_MAX = 32;
extern unsigned char tabsein;               // TABS switched on
extern char16_t tabzeichen;                 // tab character of the positions
extern short tabanzahl;                     // positions in use
extern short tabpositionen[TABPOS_MAX + 1]; // ascending, unused ones 0
// Parses a tab definition: ":c:" (c the tab character, not a blank) followed by
// columns, or columns alone with the view's HT character (blank without a view).
// Columns are numbers of at least 2 separated by ','; each is stored minus one
// and must exceed the one before. An empty text or one beginning with a blank
// clears tabsein and keeps the positions. Returns 0 ok, 2 syntax error, 3 not
// ascending, 4 more than 32 columns; on an error nothing changes.
int Set_TabPositionen(const char16_t* text, const KdoZiel* view = nullptr);

// The label of program key n: "F7: ", "F8+A: " ... "F8+Z: ", "F8+0: " ... "F8+9: ";
// empty outside 0..36.
std::u16string Get_ProgTastName(int n);

// Forces the next Update_AlleArb to update every area.
extern unsigned char alleupdate;
// Updates the views of every area 0..32 whose update is pending (m_updatefaellig),
// or of all of them when alleupdate is set; clears the flags and alleupdate.
void Update_AlleArb();

// Raised by the protocol writer whenever it writes; the area the command was
// issued in is echtdoknum.
extern unsigned char kdofeldzahlanf;
extern short echtdoknum;
// When the request is pending, echtdoknum is not 32 and the view's command field
// is blank or begins with a digit, the field becomes that number, blank-filled,
// so that Enter returns to the area. The request is cleared.
void Set_KdoFeldZahl(CKalView* view);
