// Program-wide state shared by several modules. Each variable belongs to the
// module named in its comment; it is declared here so that modules built in
// any order can reach it.
#pragma once

#include <cstdint>
#include <string>

class CKalDoc;

constexpr int DOKTAB_SLOTS = 74;
constexpr int DOKNUM_NONE = 888;

extern CKalDoc* doktab[DOKTAB_SLOTS]; // work areas by number (document)
extern CKalDoc* aktdoc;               // current work area (interpreter)
extern CKalDoc* lastfocusdoc;         // area whose view last had the focus (view)

extern short prozstufe;       // procedure nesting level, 0 = none (procedures)
extern short batchmodus;      // nonzero while an input file runs (command files)
extern short datastufe;       // data level (procedures)
extern unsigned char fehlerflag; // set by every ERR in a procedure/batch (messages)
extern unsigned char dmsflag;    // set by failing file operations (file commands)
extern int maxsatzlen;        // maximum record length (settings)

// Limits derived from maxsatzlen and clamped by Check_Grenzwerte (settings store)
extern short zellmin;    // smallest capacity of a new text cell in bytes (record store)
extern int satzpuflen;   // characters of a record work buffer: maxsatzlen + 5
extern int zellslotlen;  // bytes of a page-file text-cache slot: 2 * maxsatzlen + 40
// Message output switches (messages; set by PARAMS LGMSG= and EMSG=)
extern unsigned char meldausgabe;   // MSG/INF to the protocol in procedure/batch mode (1)
extern unsigned char fehlerausgabe; // ERR to the protocol in procedure/batch mode (1)
extern unsigned char meldstufe;     // detail of the location report; above 1 adds STATUS (1)
extern uint64_t interrzaehler;      // internal errors reported in this run (messages)
extern unsigned char beep;          // message beeps on (settings Settings/Beep, default 0)

// Procedure location (procedures; written by the line runner before each line)
extern int prozzeilnum;             // line number of the procedure line, 1/10000 units
extern const char16_t* prozzeile;   // its text
extern CKalDoc* prozarbtab[];       // procedure area of each level, level n at n - 1

// Single characters of the command language (settings "SingleChars", QUOTE command);
// each points to a one-character text.
extern char16_t* quotezeichen; // quote character of text operands, default '
extern char16_t* variablesign; // variable sign, default #
extern char16_t* quotezeichen2; // second quote character, default "

extern unsigned char inputstufe; // INPUT levels running, 0..16 (INPUT command)
// Code tables
extern std::u16string codepagefile; // path of "codepage.txt", set at start-up (shell)
extern unsigned char stdcode;       // standard code of new work areas; anzcodes = "Auto" (main options)
// Data location of new work areas and of the global store (record store; Settings/StdOpenMode,
// start-up option -d) and whether page files are deleted when closed (Settings/RemovePageFile)
extern unsigned char stdopenmode;    // 1 memory, 2 page file, 3 paged headers; default 1
extern unsigned char openmode;       // read at each allocation of the global store; default 1
extern unsigned char removepagefile; // default 1
// Application state (shell)
extern int prozessnr;              // process id, in the names of temporary and lock files
extern short startkdomodus;        // a start-command file (-c) was given / runs
extern unsigned char embeddingmodus; // started with -Embedding
extern unsigned char haltoffen;    // HALT during a procedure or command file: end when it is over
// File locations, set at start-up by Init_Pfade (shell)
extern std::u16string loadpath;     // installation (data) directory, with a trailing '/'
extern std::u16string benutzerverz; // the user's base directory, with a trailing '/'; empty when unknown
extern std::u16string shlinifile;   // "shl.ini", resolved by the highlighting
