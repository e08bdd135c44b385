// The output protocol and the trace.
//
// Protocol: every line that commands, procedures and batch runs report becomes
// a record of work area 32 ("AUSG.PRT"), created on demand. While a command has
// chosen an output pane (ausgfensternr) the line also goes to that pane of the
// main frame's bottom bar; with Write (or a DO that asked for it) it is appended
// to the protocol file; in embedded mode it goes to the plug-in host's queue
// instead. A keyboard command clears the protocol before its first line (Erase)
// or the end of output trims it to protzeilen lines; page-wise output asks after
// every full window. Settings and shared switches are in core/kalglobals.h.
//
// Trace: time-stamped diagnostic lines in 64 categories, written to the trace
// file only while debugwrite is on and the line's category is switched on.
//
// Both files are written in UTF-8, opened, written and closed per line. Secrets
// (values of LP= and FP=, the value given to SETENV for a password variable) are
// masked in every line either file or work area 32 receives.
#pragma once

#include "core/satz.h"

#include <cstdio>
#include <string>
#include <string_view>

// ---- State of the protocol (owned here; initial values in parentheses) ----

extern unsigned char protaktiv;         // output on (1); off after the page question was cancelled
extern unsigned char protphase;         // 0 idle, 1 a keyboard command runs, 2 a command file runs
extern unsigned char protgeschrieben;   // a line was written since the keyboard command began (0)
extern unsigned char protleeren;        // clear the protocol before the next line (0)
extern unsigned char protzeileende;     // the last line was complete (1); 0: the next text continues it
extern unsigned char protmerken;        // the next line's record becomes protstartsatz (0)
extern FarRef protstartsatz;            // first record of the current output; trimming keeps it and all after
extern unsigned char protseitenweise;   // page-wise output active now (copied from protack at each clear)
extern unsigned char protdateibegonnen; // the protocol file was started in this run (0)
extern unsigned char tracedateibegonnen; // the trace file was started in this run (0)
extern int ausgsichtbar;                 // the bottom bar was visible at the last protocol line
extern short ausgflushzeilen;            // complete lines a pane collects before it is updated (10)
extern unsigned char pluginleeren;       // embedded: tell the host the protocol was cleared (0)
extern std::u16string plugintext;        // embedded: the line being collected

// Puts the state above, the pending pane texts and the main-frame link back to
// their start values (part of the program reset).
void Reset_Protokoll();

// ---- Protocol writers ----
// Each returns 0, or 1 when the user cancelled page-wise output at this line
// (a listing stops then). A length of 0 means: up to the terminator; a null text
// or a negative length is an empty text. Mode 0 leaves the line open (the next
// text continues the same record), mode 1 completes it. Prefix and text together
// are cut to maxsatzlen; control characters become blanks in work area 32 and
// the file (the pane gets the line unchanged). A line that cannot be stored is
// dropped; the memory manager has reported the failure then.

// The core writer: verweis is kept in the record's side block as its link
// reference (the record the line reports on, or nullref); Prot_Verweis reads it
// back. Without memory for the block the line is written without one.
int Prot_Zeile(const char16_t* prefix, int prefixlen, const char16_t* text, int textlen, int modus,
               const FarRef& verweis);
int Prot_PrefixText(const char16_t* prefix, int prefixlen, const char16_t* text, int textlen, int modus);
int Prot_TextRef(const char16_t* text, int laenge, int modus, const FarRef& verweis);
int Prot_Text(const char16_t* text, int laenge, int modus);
// The text converted from character code code to anzeigecode first (unconverted
// when no copy can be made).
int Prot_CodeTextRef(const char16_t* text, int laenge, int modus, int code, const FarRef& verweis);
int Prot_CodeText(const char16_t* text, int laenge, int modus, int code);
// One complete line: prefix, then laenge bytes of a text of one byte a
// character in code code (a record's text as stored), as Prot_TextRef(prefix,
// open line) followed by Prot_CodeTextRef(the text, complete line) would write
// it, both with verweis. A listing of many records takes this way: the line
// goes from the bytes into one record of area 32 unless something would change
// it (cut, masked, converted) or another receiver wants it.
int Prot_CodeText8Ref(std::u16string_view prefix, const uint8_t* text, int laenge, int code,
                      const FarRef& verweis);
// One complete line: the local time formatted by message 3218 ("%H:%M:%S  "),
// then prefix and text.
int Prot_ZeitPrefixText(const char16_t* prefix, const char16_t* text);
int Prot_ZeitText(const char16_t* text);
// While CHECK is on, writes the changed record (line number, area number and
// its text) to the output protocol and sets view 1's hit mark on it. Here and
// not with the CHECK command: the record-text writer of core reports through it.
void Check_ProtSatz(const char16_t* text, int laenge, int32_t zeilnum, CKalDoc* doc, const FarRef& satz);

// Writes the lines area 32 holds to ziel in UTF-8, each ended by a line feed
// (a line ends at its first zero, as a C string would), in blocks, then
// flushes: the protocol of a run whose messages nobody sees on a screen.
void Prot_Ausgeben(std::FILE* ziel);

// The link reference of a protocol record (null for a header that cannot be resolved).
FarRef Prot_Verweis(const FarRef& satz, CKalDoc* area);

// Begin of output: 1 the executor starts a typed command line; 2 a command file
// starts as a procedure; 4 clear now (Erase on: area 32 emptied, or the host
// told in embedded mode; in every case page-wise output restarts from protack
// and the next line becomes protstartsatz).
void Prot_Leeren(int art);
// End of output: 1 a typed command line ended (the next line of a later command
// clears first, when this one wrote); 2 a command file ended (then as 4); 4 the
// panes are flushed and, with Erase off, the panes and area 32 are trimmed to
// protzeilen lines, never deleting protstartsatz or a record after it; an area
// whose last number then passes 9000.0000 is renumbered from 0.0100 in steps
// of 0.0100.
void Prot_Abschluss(int art);

// ---- Output panes of the main frame's bottom bar ----

constexpr int AUSGFENSTER_ANZ = 4; // 0 search/print, 1 procedure protocol, 2 status, 3 file transfer

// What the protocol needs of the main frame. The main frame installs its own
// with Set_AusgRahmen; the built-in one stands for a program without a main
// window: no bottom bar, never minimised, panes that show nothing.
class AusgRahmen {
  public:
    virtual ~AusgRahmen() = default;
    virtual bool BottomBarSichtbar() { return false; }
    virtual bool Minimiert() { return false; }
    // Selects tab n of the bottom bar.
    virtual void Select_BottomTab([[maybe_unused]] int n) {}
    // The edit control of pane n: select the end of its text, scroll the caret
    // into view, replace the selection by text and repaint at once.
    virtual void Pane_Anfuegen([[maybe_unused]] int n, [[maybe_unused]] std::u16string_view text) {}
    virtual int Pane_Zeilen([[maybe_unused]] int n) { return 0; }
    // Removes the text up to the start of the second line; false when there is none.
    virtual bool Pane_ErsteZeileWeg([[maybe_unused]] int n) { return false; }
    virtual void Pane_Leeren([[maybe_unused]] int n) {}
};
AusgRahmen& Ausg_Rahmen();
void Set_AusgRahmen(AusgRahmen* rahmen); // not owned; null returns to the built-in one

struct AusgFenster {
    int nr = 0;          // 0..3
    std::u16string text; // lines not yet shown
    int zeilen = 0;      // complete lines in text
};

// Pane n for 0..3, else null.
AusgFenster* Get_AusgFenster(int n);
// Adds text (length 0: up to the terminator; negative: nothing) to the pending
// text; zeilen > 0 completes a line, and every ausgflushzeilen lines the pane is
// shown. A null pane does nothing.
void AusgFenster_Text(AusgFenster* pane, const char16_t* text, int laenge, int zeilen);
void AusgFenster_Flush(AusgFenster* pane);
void AusgFenster_FlushAlle(); // only while the panes are visible and not embedded
// Removes the oldest lines of the pane's control until protzeilen remain.
void AusgFenster_Kuerzen(AusgFenster* pane);
void AusgFenster_KuerzenAlle(); // as AusgFenster_FlushAlle
// Shows pane n (1 whenever a procedure or batch runs); nothing in embedded mode.
void Set_BottomTab(int n);

// ---- Trace ----

constexpr int TRACE_KATEGORIEN = 64; // 0 always on, 1..63 switchable, 64 and above never written

// debugart from the setting: an empty text gives all categories off, a given
// one is taken to at most 64 characters; category 0 is always on.
void Set_DebugArt(std::u16string_view text);
// One trace line "YYMMDD HHMMSS " + text1 + text2 when debugwrite is on and
// category kategorie is. The first line of a run empties the file unless debugovr.
void Trace_Schreib(std::u16string_view text1, std::u16string_view text2, int kategorie);
void Trace_Text(std::u16string_view text, int kategorie);
// For the transfer modules: category 7 also goes to the transfer dump file at
// transfer message level 10.
void Trace_FtSchreib(std::u16string_view text1, std::u16string_view text2, int kategorie);
void Trace_FtText(std::u16string_view text, int kategorie);

// What start-up writes into the trace block "--- KALW-INIT ---".
struct TraceStartDaten {
    std::u16string cmdline;
    std::u16string systeminifile, systeminifile_zub, standardinifile;
    std::u16string codepagefile, loadpath;
    std::u16string standardhelpfile, helpfile_hlp, helpfile_chm;
};
// The start block (category 0): "--- KALW-INIT ---" and one line per value.
void Trace_StartBlock(const TraceStartDaten& daten);
// "--- KALW-EXIT --- Code:%d" (category 0).
void Trace_EndeBlock(int exitcode);

// ---- Secrets ----

// Replaces by "***" every value of an LP= or FP= option (a value in double
// quotes may hold blanks), the value of a SETENV whose variable name holds PASS,
// KENNWORT, TOKEN, SECRET, PW or KEY (any case) up to the next ';' outside quotes,
// and the rest of the line behind such a NAME= at the start of the line (the
// environment listing). Everything else stays as it is.
void Prot_MaskGeheim(std::u16string& zeile);
