// The state of an edit view that only the view itself uses, in groups: where
// the cursor stands and how the caret shows, and the mouse. The groups commands
// read as well (grid, selection, switches) are in interp/zielgruppen.h.
#pragma once

#include "core/satz.h"
#include "core/satzanker.h"
#include "interp/zielgruppen.h"

// Where the cursor stands (data area, mark column or command field) and the
// caret's and focus state. Written by the keyboard, the paint and undo.
struct ViewCursor {
    SatzAnker satz;                 // record under the cursor row (bound to the view's area)
    int zeile = 0;                  // its position among the records on screen
    int spalte = 0;                 // display column in the data area
    unsigned char art = 0;          // after undo and redo: 3 on a record, 5 no cursor record
    unsigned char inmarkspalte = 0; // the cursor stands in the mark column
    unsigned char imkdofeld = 1;    // the cursor is in the command field
    int kdospalte = 0;              // cursor column in the command field, 0..1023
    int kdoerstespalte = 0;         // first visible column of the command field
    unsigned char caretsperre = 0;  // caret placement waits for the next paint
    unsigned char caretan = 0;      // last zeigen given to Posit_Caret
    unsigned char fokus = 0;        // the view has the keyboard focus
    unsigned char fokusstatus = 4;  // focus and click state of the mouse handling
};

// The mouse: the buttons held, the gesture of the left button, the autoscroll
// timer and the sizes the window had. Written by the mouse, focus and size
// handlers (view/maus.cpp, view/fokus.cpp).
struct ViewMaus {
    unsigned char ziehtimer = 0;    // an autoscroll timer runs
    unsigned char linksunten = 0;   // left button held
    unsigned char rechtsunten = 0;  // right button held
    unsigned char mitteunten = 0;   // middle button held
    unsigned char ueberauswahl = 0; // the mouse is over a selection (the arrow shows)
    unsigned char ziehbereit = 0;   // the last left click landed on a selection: a move starts a drag
    unsigned char bewegt = 0;       // a move with the left button held came since the button went down
    int sethittest = 1;             // hit-test code of the last set-cursor request (1 the client area)
    int breite = 0, hoehe = 0;      // the client size last reported
    int groessen[2][2] = {};        // the last two restored sizes (width, height), newest first
    // A context menu held back until the double-click time is over (KONTEXTTIMER).
    struct Kontext {
        bool wartet = false; // a right press waits for its menu
        bool frei = false;   // the double-click time is over: the menu opens at the release
        unsigned tasten = 0; // the press: its buttons and client pixel
        int x = 0, y = 0;
    } kontext;
};
