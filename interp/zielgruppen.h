// The state a command reads and changes of the view it runs in, in groups: the
// grid the window's size gives, the selection, and the display and input
// switches. KdoZiel (interp/kdoziel.h) holds one of each; code outside the view
// changes them only through its setters.
#pragma once

#include "core/satz.h"
#include "core/satzanker.h"

#include <algorithm>
#include <cstdint>

// The grid: computed by Calc_WinSize from the window's size and the cell size,
// and what the last paint put on the screen.
struct ViewRaster {
    int datenzeilen = 0;           // data rows the window shows (0 until measured)
    int datenspalten = 0;          // data columns the window shows (0 until measured)
    int zeilen = 0, spalten = 0;   // whole cells of the client area, down and across
    int kdobreite = 0;             // cells of the command field
    int hschritt = 1;              // sideways step of the cursor: datenspalten / 8 + 1
    int kdox = 0, kdoy = 0;        // pixel position of the command field
    int posx = 0, posy = 0;        // pixel position of the position display
    int zellbreite = 0;            // cell width in pixels
    int zellhoehe = 0;             // cell height in pixels
    int datenx = 0;                // pixel x of the data area: 1, 9 or 11 cells
    unsigned char neugemessen = 0; // the last geometry computation measured the font
    // Results of the last paint
    int bildsaetze = 0;            // records it put on the screen
    unsigned char kdoimbild = 0;   // 1 = the command line takes one of those lines
    int hexrest = 0;               // records at the bottom shown without hexadecimal rows
    unsigned char weiterunten = 0; // the last record painted continues below the window
};

// The view's selections. The kinds are independent members, but every gesture
// that makes one first removes the others of the data area, so at most one
// data-area kind and the command-field selection exist at a time. Data-area
// columns are display columns (tabs expanded unless hexadecimal) from 0.
struct ViewSele {
    // Whole records: the records carrying the view's bit (m_viewbit) in their
    // selection byte.
    int zeilen = 0;    // records selected as whole records (0 = none)
    SatzAnker anker;   // fixed end of a Shift-click or drag over records (bound to the view's area)
    FarRef ziehsatz{}; // record reached by the last step of a mouse drag
    // Characters: a rectangle or a stream between two ends, in the order the
    // gesture made them (either may be the upper one).
    unsigned char art = 0;            // 0 none (or a column selection), 1 rectangle, 2 stream
    SatzAnker anf, end;               // the two end records (bound to the view's area)
    int anfspalte = 0, endspalte = 0; // their columns; also the ends of a column selection
    unsigned char spalten = 0;        // 1 = a column selection: columns anfspalte..endspalte of every record
    // Keyboard selection: the end that stays while Shift and a cursor key move the other
    FarRef zeichanker{};
    int zeichankerspalte = 0;
    // The command field: columns kdoanf..kdoend (either order) while kdosel is 1
    unsigned char kdosel = 0;
    int kdoanf = 0, kdoend = 0;
    // Bounds the range operands computed from the selection (interp/bereich.cpp)
    int32_t zeilvon = 0, zeilbis = 0; // first and last line number
    int spaltvon = 0, spaltbis = 0;   // first and last column
    // Mouse gestures
    unsigned char rechteck = 0;     // mouse selections are rectangles
    unsigned char weiter = 0;       // the keyboard selection end follows the cursor after the next paint
    unsigned char ziehart = 0;      // kind of the selection being dragged
    unsigned char ziehrichtung = 0; // pending autoscroll: 1 up, 2 down, 3 left, 4 right

    // A selection in the data area of any kind.
    bool Daten() const { return zeilen > 0 || art != 0 || spalten != 0; }
};

// Display and input switches: set by the switch commands and the View menu,
// taken from the settings at the first update (a further view of the area takes
// those of the view that last had the focus). Painting, the caret and character
// input read them.
struct ViewSchalter {
    unsigned char hexa = 0;         // hexadecimal display (CODE switches it off for byte codes)
    unsigned char lang = 0;         // long-record mode: a record wraps over as many rows as it needs
    unsigned char skala = 0;        // column ruler row shown
    unsigned char klein = 0;        // LOWER ON: lower case kept in text operands
    unsigned char kleinanz = 0;     // lower-case display (SHOWLOW, LOWER DISP)
    unsigned char einrueck = 0;     // indent mode
    int eingabemodus = 0;           // input mode: 0 off, 1 full-screen (EDIT FULL), 2 word mode (EDIT WORD)
    int eingabeanz = 0;             // input mode as the painter applies it
    int satzendeanz = 1;            // record-end display: 0 none, 1 nil character, 2 record-end character
    int zeilnrmodus = 1;            // line-number column: 0 none, 1 six digits, 2 eight digits
    unsigned char syhili = 1;       // syntax highlighting of the area's language applied here
    int curstype = 1, curstypu = 1; // caret shape in insert / overwrite mode: 0 cell, 1 bar, 2 underline
    // Tabs (HT, TABS)
    short tabweite = 8;         // tab width of the display
    char16_t htzeichen = u' ';  // tab character typed for HT
    char16_t tabzeichen = u' '; // tab character of the TABS positions
    short tabanz = 0;           // TABS positions in use
    short tabpos[33] = {};      // TABS columns, stored minus one, ascending (TABPOS_MAX + 1)
};
