// The main options: every switch, number and text that the program reads from the
// settings store at start and writes back, held in globals that the other modules
// read. Ini_Einstellungen moves them in both directions from one table of keys
// (core/optionen_intern.h), so section, key, default and global stay in one place.
//
// Defaults that named Windows things have their Linux counterparts (the shell, the
// backup and autosave folders, the font); values read from a file keep their meaning,
// so settings files stay interchangeable with the Windows program.
//
// The key tables of coded files are a setting as well ("Settings"/"KalCodeKeys",
// empty for the built-in tables): read early and never written, so an administrator's
// tables are not copied into every user's file.
#pragma once

#include "core/kalglobals.h"
#include "core/puffertab.h"

#include <cstdint>
#include <string>
#include <string_view>

// The program's settings version, written as "Version" ("Settings").
inline constexpr char16_t OPT_VERSION[] = u"4.39.17";
// Files of an older version had other checkpoint values; they are reset to 1000.
inline constexpr char16_t OPT_VERSION_CHECKPOINT[] = u"3.10.01";
// The font of the edit windows and of printing until the settings name another.
inline constexpr char16_t OPT_SCHRIFT[] = u"DejaVu Sans Mono";

// Modes of Ini_Einstellungen.
enum OptModus {
    OPT_LESEN = 1,     // read every option, then the lists (start, after the main frame exists)
    OPT_SCHREIBEN = 2, // write every option, then colours, last-used files, filters, highlighting
    OPT_START = 3,     // fixed limits, the early keys, Check_Grenzwerte (start, before the command line)
    OPT_SPLITWND = 4,  // "SplitWnd" (together with mode 2)
    OPT_SICHERN = 5,   // "SaveIniAtEnd", "SaveCmdAtEnd", "SaveKeyAtEnd"
};

// Moves the options between the settings store and the globals. Reads search every
// level; writes go to the private file when there is one, else the standard file.
// Failed writes are counted by the store; the caller reports them with
// Ini_MeldFehler(0). Returns -1 in every mode.
int Ini_Einstellungen(int modus);

// The display settings of the edit windows: fonts and the tab characters. The
// settings fill the active record; the options pages edit the working copy.
struct AnzeigeEinst {
    char16_t tabeingabe[2] = u" ";            // fill character of tab input ("Tabulator"/"Input")
    char16_t tabausgabe[2] = {0xBB, 0};       // character shown for a tab ("Tabulator"/"Output")
    std::u16string bildname = OPT_SCHRIFT;    // screen face ("StdFontScreen")
    std::u16string aktbildname = OPT_SCHRIFT; // screen face in use, the default of "StdFontScreen"
    std::u16string druckname = OPT_SCHRIFT;   // print face ("StdFontPrint")
    std::u16string aktdruckname = OPT_SCHRIFT;
    unsigned char nurfix = 1;      // offer only fixed-pitch fonts ("OnlyFixFonts")
    unsigned char nurtruetype = 1; // offer only scalable fonts ("OnlyTrueTypeFonts")
    int bildgewicht = 400;         // screen weight, 400 normal, 700 bold
    int druckgewicht = 400;
    unsigned char bildkursiv = 0;
    unsigned char druckkursiv = 0;
    unsigned char bildqualitaet = 0;
    unsigned char druckqualitaet = 0;
    int bildzusatzbreite = 100; // added width of proportional screen fonts, per cent
    int druckzusatzbreite = 100;
    int bildgroesse = 100; // screen size, tenths of a point
    int druckgroesse = 100;
    // Character widths and metrics of the fonts, 260 elements each, allocated by the
    // global buffer table (core/puffertab.h); a copy of the record shares them.
    int32_t* feld4a = nullptr;
    int32_t* feld4b = nullptr;
    uint8_t* feld12a = nullptr; // 12 bytes per element
    uint8_t* feld12b = nullptr;
};
using FensterSchrift = AnzeigeEinst; // the name the buffer table knows it by
extern AnzeigeEinst fensterschrift;  // in force
extern AnzeigeEinst fensterschrift2; // working copy of the options pages

// ---- "Settings" (stringsubston, truefalseglobal and beep are in core/kalglobals.h) ----
extern std::u16string drivelist;      // drives of the tree window
extern unsigned char insertmode;      // insert mode at start (einfmodus is the one in force)
extern unsigned char inputsilentmode; // read only
extern unsigned char scrollbarhori;
extern unsigned char scrollbarvert;
extern int scrollspeed;     // period of the view's scroll timers, ms
extern short numberofundos; // configured undo capacity (undoanz_aktiv in force)
extern unsigned char linenumbermode;
extern unsigned char buttonsdftest;
extern unsigned char buttonuplow;
extern unsigned char memausgabe; // read only
extern unsigned char sdfteststmt;
extern unsigned char recordendmode;
extern unsigned char inputmode;
extern unsigned char longmode;
extern unsigned char scalemode;
extern unsigned char lowmode;
extern unsigned char showlowmode;
extern unsigned char indentmode;
extern unsigned char saveiniatend; // exit writes the options
extern unsigned char savecmdatend; // exit writes the command memory
extern unsigned char savekeyatend; // exit writes the program keys
extern unsigned char insertreset;
extern unsigned char dataselectdelete;
extern unsigned char dragdrop;
extern unsigned char protectpositioning;
extern unsigned char farreadwritebox;
extern unsigned char namechangewrite;
extern unsigned char namechangesaveas;
extern unsigned char markcolumnall;
extern unsigned char cursorafterdata;
extern unsigned char dategerman;
extern unsigned char uselrfdata;
extern unsigned char helpmode; // kept for files of the Windows program; help is HTML here
extern unsigned char ftmode;
extern int usepicforprn;
// stdcode, the standard code of new work areas, is in core/kalglobals.h.
extern int seqcol, seqstart, seqstep; // SEQUENCE defaults
extern int renstart, renstep;         // RENUMBER defaults, 1/10000 units
extern unsigned char columnsalllines;
// Read early at start (mode 3), never written.
extern unsigned char splash;
// stdopenmode (and openmode in force) and removepagefile are in core/kalglobals.h.

// ---- "Print" ----
extern unsigned char printhexa, printhexaart, printscale, printlong, printlinenr, printheadfoot;
extern int printtop, printbottom, printleft, printright;

// ---- "Filetransfer" ----
extern int loglevel; // transfer message level; 10 also writes the transfer dump
extern int msgtype, translatetype, no_splitting, compression, checkpointt, checkpointb;

// ---- "Find" ----
// AutoFindReset, CaseSensitive and Delimiters are kept twice: the stored value
// (ini...), which the options write, and the value in force, which commands change
// (casesensitive is in core/kalglobals.h).
extern unsigned char autofindreset, iniautofindreset;
extern unsigned char inicasesensitive;
extern unsigned char patternexact, findall, deleteemptyrecords, outlinedblclk;
extern short findposition;
inline constexpr size_t OPT_DELIMITERS_MAX = 255;   // word delimiters of a set
extern char16_t delimiters[OPT_DELIMITERS_MAX + 1]; // in force, terminated
extern std::u16string inidelimiters;

// ---- "Backup" (bdir, tdir, adir, bext and bmode are in core/kalglobals.h) ----
extern short autosavetime;    // seconds between autosaves, 0 off
extern short checkmodifytime; // seconds between changed-on-disk checks, 0 off
extern short lastrecentfiles; // length of the last-used-files list (0..255)
extern unsigned char wrtemp;

// ---- "Tabulator" ----
extern short tabexpand;
extern unsigned char showfix; // read only
// tabscmdo, the default tab definition parsed at start, is a buffer of the global
// buffer table (core/puffertab.h), as are protdatei and debugdatei.

// ---- "Protocoll" ----
extern int protzeilen;
extern unsigned char protokollerase, protack;
extern std::u16string debugarttext; // DebugArt as stored: trace categories, one '0'/'1' each; character 0 always '1'
extern unsigned char protwrite, debugwrite, protovr, debugovr;

// ---- "SingleChars": each points to a one-character text (variablesign, stringsubst,
// firstrecord, lastrecord, cmdchar1 and cmdchar2 are in core/kalglobals.h) ----
extern char16_t* outnotprintable;
extern char16_t* outrecordend;
extern char16_t* outnilpoint;
extern char16_t* cmdsplit;
extern char16_t* doscmd;
extern char16_t* wholearea;
extern char16_t* multipattern;
extern char16_t* singlepattern;
extern char16_t* commentar;
extern char16_t* label;
extern char16_t* markarea;
extern unsigned char nilpixel;

// ---- "Shell" ----
extern std::u16string syscommand;      // command interpreter ("/bin/sh")
extern std::u16string syscommandparam; // its option before the command ("-c ")
// utfheadles is in core/kalglobals.h.

// ---- "Cursor" ----
extern short cursorwidth, cursortype, cursortypu;

// The options sheet moves its fields through the same table: the global behind
// [sektion] schluessel as a number (Byte, Short, Int; the character's number for
// Zeichen and ZeichenZeiger) or as a text (Text, Puffer; Sonder through the row's
// writer and reader). Setting changes only the global, no rule runs and nothing is
// written to a file. A key missing from the table is a fault of the caller.
int Opt_Zahl(const char16_t* sektion, const char16_t* schluessel);
void Opt_SetzeZahl(const char16_t* sektion, const char16_t* schluessel, int wert);
std::u16string Opt_Text(const char16_t* sektion, const char16_t* schluessel);
void Opt_SetzeText(const char16_t* sektion, const char16_t* schluessel, std::u16string_view text);

// The default folder of backups and autosave files:
// ${XDG_STATE_HOME:-$HOME/.local/state}/kalw/ + unter + "/"; empty without a home folder.
std::u16string Opt_StatusVerz(const char16_t* unter);
constexpr char16_t OPT_BACKUPVERZ[] = u"backup";     // unter of the default BDir
constexpr char16_t OPT_AUTOSAVEVERZ[] = u"autosave"; // unter of the default ADir
