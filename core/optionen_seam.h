// Settings the interpreter reads, declared as the main options and the window
// layout will hold them, at their defaults until those are in the tree
// (optionen_seam.cpp).
#pragma once

// Single characters of the command language, each a one-character text ("SingleChars").
extern char16_t* cmdsplit;  // command separator, default ;
extern char16_t* doscmd;    // operating-system command row, default !
extern char16_t* wholearea; // whole-area symbol of ranges, default &
extern char16_t* markarea;  // selection symbol of ranges, default |
// "ColumnsAllLines": a column list also applies to the earlier ranges that have none (1).
extern unsigned char columnsalllines;
// Window arrangement; nonzero maximises the frames of new preparation and INPUT areas (1).
extern int uwintyp;
