// Program-wide state shared by several modules. Each variable belongs to the
// module named in its comment; it is declared here so that modules built in
// any order can reach it.
#pragma once

#include <cstdint>
#include <string>

class CKalDoc;
namespace kalw {
class CViewBase;
} // namespace kalw

constexpr int DOKTAB_SLOTS = 74;
constexpr int DOKNUM_NONE = 888;

extern CKalDoc* doktab[DOKTAB_SLOTS]; // work areas by number (document)
extern CKalDoc* aktdoc;               // current work area (interpreter)
extern CKalDoc* lastfocusdoc;         // area whose view last had the focus (view)
extern short focusdoknum;             // number of the area whose view has the focus, -1 none (view)
extern short lastaktdoknum;           // number of the area active last, -1 none (view)

extern short prozstufe;          // procedure nesting level, 0 = none (procedures)
extern short batchmodus;         // nonzero while an input file runs (command files)
extern short startkdomodus;      // nonzero while the start command file (-c) runs (command files)
extern short datastufe;          // data level (procedures)
extern unsigned char fehlerflag; // set by every ERR in a procedure/batch (messages)
// Error switch of failing transfers: the FTP client sets it when a run fails or a
// local file cannot be opened (remote file access)
extern unsigned char fehlerflag2;
extern unsigned char dmsflag; // set by failing file operations (file commands)
extern int maxsatzlen;        // maximum record length (settings)

// Limits derived from maxsatzlen and clamped by Check_Grenzwerte (settings store)
extern short zellmin;   // smallest capacity of a new text cell in bytes (record store)
extern int satzpuflen;  // characters of a record work buffer: maxsatzlen + 5
extern int zellslotlen; // bytes of a page-file text-cache slot: 2 * maxsatzlen + 40
// Message output switches (messages; set by PARAMS LGMSG= and EMSG=)
extern unsigned char meldausgabe;   // MSG/INF to the protocol in procedure/batch mode (1)
extern unsigned char fehlerausgabe; // ERR to the protocol in procedure/batch mode (1)
extern unsigned char meldstufe;     // detail of the location report; above 1 adds STATUS (1)
extern uint64_t interrzaehler;      // internal errors reported in this run (messages)
extern unsigned char beep;          // message beeps on (settings Settings/Beep, default 0)

// Procedure location (procedures; written by the line runner before each line)
extern int prozzeilnum;           // line number of the procedure line, 1/10000 units
extern const char16_t* prozzeile; // its text
// Nesting limits of the procedure levels (DO) and of the data levels opened by PROC.
constexpr int PROZSTUFE_MAX = 16;
constexpr int DATASTUFE_MAX = 16;
extern CKalDoc* prozarbtab[PROZSTUFE_MAX]; // procedure area of each level, level n at n - 1

// Encoding detection (file reading)
// Setting Shell/UtfHeadLes (settings): 0 off; 1 a file detected as CHAR without a
// requested encoding reads as UTF-8; 2 valid UTF-8 with Latin letters is detected as UTF-8.
extern unsigned char utfheadles;
extern int unicodeantwort; // answer to the encoding question in the current READ, 0 = not asked
// Single characters of the command language (settings "SingleChars", QUOTE command);
// each points to a one-character text.
extern char16_t* quotezeichen; // quote character of text operands, default '
extern char16_t* variablesign; // variable sign, default #

// Characters and switches that text operands and command texts read (settings
// "SingleChars", QUOTE, main options; defaults as given)
extern char16_t* quotezeichen2;        // second quote character, default "
extern char16_t* verkettzeichen;       // concatenation character of text operands, default +
extern char16_t* cmdchar1;             // first command prefix character, default @
extern char16_t* cmdchar2;             // second command prefix character, default U+00A7
extern char16_t* stringsubst;          // introducer of special variables, default !
extern char16_t* firstrecord;          // first-record symbol of line-number operands, default %
extern char16_t* lastrecord;           // last-record symbol, default $
extern unsigned char stringsubston;    // special variables replaced in text operands (StringSubstOn, 0)
extern unsigned char casesensitive;    // searching respects case (Find/CaseSensitive, 1)
extern unsigned char doppelquote;      // 1 while ON evaluates its operands: " delimits literals too
extern unsigned char ignorezeilfehler; // PARAMS: a line operand naming no record gives empty text
extern char16_t loopzeichen;           // loop symbol of the running procedure, blank when none (DO)
extern int loopwert;                   // its current value, 1/10000 units (DO)
extern unsigned char truefalseglobal;  // "?" and IF .T. read truefalsewert, not the area's flag (settings)
extern unsigned char truefalsewert;    // true/false flag of the last search (ON)

extern unsigned char inputstufe;               // INPUT levels running, 0..16 (INPUT command)
extern std::u16string inputpfadtab[16];        // path of each INPUT level, level n at n - 1 (INPUT command)
extern CKalDoc* dataarbtab[DATASTUFE_MAX + 1]; // data area of each data level, 0..datastufe (procedures)

// Program values fixed at start-up (shell)
extern std::u16string programmdatei; // full path of the program file
extern std::u16string rechnername;   // computer name; the user name when it is empty
extern std::u16string benutzername;  // the user's logon name
extern int prozessnr;                // process id
// Name templates of this instance's temporary and batch files: the ten x become the
// process id at start-up, "yy" is filled in by their users.
extern std::u16string tmpvorlage1; // "KALW_xxxxxxxxxx_@1yy.TMP"
extern std::u16string tmpvorlage2; // "KALW_xxxxxxxxxx_@2yy.TMP"
extern std::u16string batvorlage;  // "KALW_xxxxxxxxxx_@4yy.BAT"

// Values recorded for the special variables: the user toolbar's position when it
// starts a command, and the transfer-profile entry last clicked in the tree (shell)
extern int aktzeile;                 // line number, 1/10000 units
extern int aktspalte;                // column, from 1
extern std::u16string treeftininum;  // settings level digit of the profile
extern std::u16string treeftinifile; // settings file of that level
extern std::u16string treeftprofile; // the profile's name
extern std::u16string treeftname;    // remote name of the entry

// The screen font of the edit windows as the special variables read it; the
// settings fill it from section "Fonts" (StdFontScreen, SizeFontScreen2)
extern std::u16string schriftbildname; // face name
extern int schriftbildgroesse;         // size in tenths of a point (negative sizes count by their amount)
// Code tables
extern std::u16string codepagefile; // path of "codepage.txt", set at start-up (shell)
extern unsigned char stdcode;       // standard code of new work areas; anzcodes = "Auto" (main options)
// Application state (shell)
extern unsigned char haltoffen; // HALT during a procedure or command file: end when it is over
extern int exitcode;            // exit code of the program, set by the command language (HALT)
extern unsigned char
    doinputaktiv; // a procedure started from the DO or INPUT dialog runs: HALT returns from it
extern unsigned char unbeaufsichtigt; // 1 in a run without a display: nobody answers questions (shell)
extern unsigned char fehlergemeldet;  // 1 once an error message was reported (messages)
extern unsigned char haltcodegesetzt; // 1 once HALT gave the exit code a value of its own
// True in an unattended run (kalw -c or -i without a display): nobody answers a question or
// reads a screen, so questions answer themselves and errors end the run with exit code 1.
inline bool Lauf_Unbeaufsichtigt() {
    return unbeaufsichtigt != 0;
}
// File locations, set at start-up by Init_Pfade (shell)
extern std::u16string loadpath;     // installation (data) directory, with a trailing '/'
extern std::u16string benutzerverz; // the user's base directory, with a trailing '/'; empty when unknown
extern std::u16string shlinifile;   // "shl.ini", resolved by the highlighting

// Working directories and text helpers (settings; helpers)
extern std::u16string bdir;          // backup directory (Backup/BDir)
extern std::u16string bext;          // backup extension (Backup/Ext)
extern int bmode;                    // backup mode: 0 none, 1 beside the file, 2 in bdir (Backup/BMode)
extern std::u16string adir;          // autosave directory, empty = no autosave (Backup/ADir)
extern std::u16string tdir;          // configured temporary directory, empty = fall-back chain (Backup/TDir)
extern int verlorenezeichen;         // units >= 256 cut to their low byte by narrowing (writer resets it)
extern kalw::CViewBase* focusview;   // edit view that last had the keyboard focus (view; Fokus_View)
extern unsigned char embeddingmodus; // nonzero while the program runs for a plug-in host (shell)

// State of other modules that the settings set at start (settings: core/optionen.h)
extern unsigned char einfmodus;       // insert mode in force, from InsertMode (view)
extern short undoanz_aktiv;           // undo capacity in force, from NumberOfUndos (undo)
extern unsigned char protseitenweise; // page-wise protocol output now, from Ack (protocol)
extern char16_t* multipatternakt;     // many-characters wildcard in force (SYMBOLS)
extern char16_t* singlepatternakt;    // one-character wildcard in force (SYMBOLS)
extern int bildschirmbreite;          // screen width in pixels, taken at start (shell)
extern int bildschirmhoehe;           // screen height in pixels (shell)

// Work-area numbering and closing (document)
extern short vorwahldoknum;          // number the next new work area takes, -1 = the first free one
extern unsigned char beendenlaeuft;  // 1 while the main window closes: no modified marks, no deleting
extern unsigned char protarbanlegen; // 1 while the protocol writer creates work area 32

// Record store and memory (store)
extern unsigned char openmode;       // data location of the global store's new objects: 1 M, 2 P, 3 D
extern unsigned char stdopenmode;    // data location of new and emptied work areas: 1 M, 2 P, 3 D
extern unsigned char removepagefile; // 1 = page files are deleted at closing without writing the caches back
extern unsigned char leseaktiv;      // 1 while the reader core fills an area
extern unsigned char speichermangel; // 1 after the user was told that memory ran short

// Command files, message pump and cancel (command files; the owners of the
// flags that other modules raise are named in parentheses)
extern unsigned char dateiabbruch;  // cancel request of command files and INPUT reading
extern unsigned char prozabbruch;   // cancel request of every procedure level (procedures)
extern unsigned char waitlaeuft;    // WAIT is counting down (WAIT command)
extern unsigned char waitabbruch;   // WAIT was cancelled (WAIT command)
extern unsigned char fernlesen;     // a remote read runs (remote file access)
extern unsigned char fernabbruch;   // stop the remote read (remote file access)
extern unsigned char ftneulaeuft;   // an openFT transfer runs (openFT run)
extern unsigned char ftneuabbruch;  // stop the running openFT transfer (openFT client)
extern unsigned char
    treeoeffnen; // a tree opens an item (1 drives, 2 FT, 3 MY); no logon dialog at once (trees)
extern unsigned char
    treeoeffnart; // how a tree opens: 0 plain, 1 standard program, 3 other transfer mode (trees)
extern unsigned char eingabewartet; // keyboard input waits; long loops stop early (set by Msg_Pump 3)
extern unsigned char winupdmodus;   // update all views after each line (PARAMS)
// Procedure state that INPUT reads and writes (procedures)
// Procedure state that INPUT reads and writes (procedures)
extern unsigned char prozabbruch;    // cancel request of every procedure level (procedures)
extern unsigned char winupdmodus;    // update all views after each line (PARAMS)
extern CKalDoc* aktdataarb;          // data area of the running level
extern unsigned char folgeaktion;    // follow-up of IF or SET running: 0 none, 1 data line, 2 command
extern unsigned char dialogmodus;    // a procedure is suspended by DIALOG
extern unsigned char dialogfortsetz; // the suspended procedure is being continued
extern unsigned char endeanford;     // HALT asked for the end once no procedure runs
// MARK (plug-in interface, language support)
extern unsigned char markvonplugin; // the next MARK comes from the plug-in host: no events back
extern unsigned char sdffehler;     // MARK ...,S-I-E or the SDF check found an error; SDFTEST clears it
// Directory of the last file opened or saved through a file dialog (document)
extern std::u16string letztoeffnenverz;
// Run state of DO and the settings PARAMS makes (procedures)
extern CKalDoc* laufprozarb;        // procedure area whose command line runs now, null between lines
extern unsigned char prozende;      // the running level ends after the current line (RETURN, results above 1)
extern unsigned char dialogunterbr; // DIALOG asks the running DO to save its position once
extern short pumpintervall;         // procedure lines between two drains of the message queue (10)
extern short pumpzaehler;           // lines since the last drain
extern unsigned char fposein;       // find-position switch (PARAMS FPOS=Y/N, 1)
extern unsigned char multirvar[3];  // READ results of multi-file areas: #S, #I, #I numbers; 255 none

// Output protocol and trace settings (main options, section "Protocoll"; protocol)
extern int protzeilen;               // lines kept in the protocol area and each pane (Lines, 200)
extern unsigned char protokollerase; // clear the protocol per keyboard command, else trim it (Erase, 1)
extern unsigned char protack;        // page-wise output with a question per window (Ack, 1)
extern unsigned char protwrite;      // protocol lines also go to the protocol file (Write, 0)
extern unsigned char protovr;    // 1: the protocol file grows; 0: emptied at its first line of a run (Ovr)
extern unsigned char debugwrite; // trace on (DebugWrite, 0)
extern unsigned char debugovr;   // 1: the trace file grows; 0: emptied at its first line of a run (DebugOvr)
extern char16_t debugart[65];    // trace categories: character n is '1' when category n is on (DebugArt)
// Protocol switches set by commands (protocol)
extern unsigned char keywait;       // the page question may be asked (PARAMS K=, 1)
extern unsigned char protdateiproz; // the running DO asked for a protocol file (0)
extern signed char ausgfensternr;   // output pane that receives protocol lines now, -1 none

// Work-area, window and procedure-flow commands (window commands, WAIT, CHECK, S)
extern char16_t fensteranordnung; // automatic window arrangement: 'H', 'V', 'C' or 0
extern char16_t anordnungfaellig; // arrangement to apply at the next idle time, 0 none
extern unsigned char timerlaeuft; // 1 while the main window's one-second tick is handled
extern unsigned char timertakt;   // set after every tick, for code that waits for the next second
extern unsigned char checkmodus;  // CHECK on: changed records go to the output protocol
extern short checklimit;          // byte limit of CHECK ...,n; 0 none
extern int waitrest;              // seconds WAIT still waits (Wait_Takt counts it down)
extern unsigned char waittimer;   // 1 while the main frame's one-second timer calls Wait_Takt
extern int letztetaste;           // key code of the last key (S sets F3/F4 codes before + and -)
// Remote directories chosen by CD (file-system commands); each area has its own too
extern std::u16string ferndirglobal;   // global remote directory: a path, " R=" and a profile name
extern unsigned char ferndirglobalein; // the global remote directory is in effect (0)
// Editing switches set by commands (switch commands)
extern unsigned char seqmodus; // sequential editing (ES, EDIT SEQUENTIAL); + and - read it (0)
extern unsigned char nilmodus; // SHOWNIL: 0 F, 1 S, 2 P; character input reads it (0)
// The column range of UPDATE (UPDATE C), 0-based and inclusive; -1 as the last
// column stands for the maximum record length, whatever the settings make it
extern int updspalte1; // (0)
extern int updspalte2; // (-1)
// Keyboard of the edit view (view/tastatur.cpp)
extern unsigned char kdolaeuft;    // 1 while an Enter pass runs (a second Enter is refused, 3024)
extern unsigned char progtastwahl; // 1 after F8: the next character chooses a program key
extern int progtastnr;             // program key chosen after F8 (1..36)
extern unsigned char progtastlauf; // 1 while a program key's text is replayed as keys
// Autosave (core/autosave.h)
extern short eingabesperre; // > 0 while an autosave copy is written: the message pump runs no input,
                            // sockets or idle work (timers check what runs), and no command line runs (0)
extern std::u16string autosaveverweigert; // the autosave folder refused in this run (expanded; empty)

// Status line and changed-on-disk check (file menu)
extern std::u16string statustext;        // text last shown in the first status pane, at most 256 units
extern short aendzaehler;                // timer ticks since the last changed-on-disk check
extern unsigned char aendpruefunglaeuft; // 1 while the changed-on-disk check runs

// Puts every variable of this file back to its start value (part of Reset_ProgKontext).
// A module that adds a variable here adds it to the start values in kalglobals.cpp.
void Reset_KalGlobals();
