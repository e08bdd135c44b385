// The message pump that keeps the window alive during long work, and the cancel
// entry of the main menu, which only raises request flags (core/kalglobals.h:
// dateiabbruch, prozabbruch, waitabbruch, fernabbruch ...) that the running
// loops test between lines, waits and files.
#pragma once

// Mode 0 drains the message queue and runs the idle work once; mode 1 the same
// and then waits for the next message; mode 2 only runs the idle work; mode 3
// only tests whether keyboard input waits (sets eingabewartet and returns 1 when
// it does); other modes do nothing. Returns 0 unless mode 3 found input. While
// eingabesperre is set (an autosave copy is written) modes 0 and 1 only let the
// window repaint (UiHost::PumpPassiveEvents) and no idle work runs.
int Msg_Pump(int modus);

// The application's idle work (count 0), run by Msg_Pump modes 0, 1 and 2. The
// application installs it at start-up; null runs nothing.
extern void (*msgpumpleerlauf)(long zaehler);
// > 0 while Msg_Pump hands the window system a turn: whatever runs then runs
// nested inside other work.
extern int msgpumptiefe;

// ---- The cancel entry of the main menu ----

// The choices of the interrupt dialog.
enum AbbruchWahl {
    ABBRUCH_PROZEDUR = 0, // "&Prozedur abbrechen"
    ABBRUCH_WAIT = 1,     // "&Wait abbrechen"
    ABBRUCH_DATEIEN = 2,  // "&Fstat / Read abbrechen"
    ABBRUCH_NICHTS = 3,   // "&Nichts abbrechen"
};

// The update handler: the entry is enabled while a procedure, an -i file or the
// -c file runs, WAIT counts down, a file walk runs, a remote read runs or an
// openFT transfer runs.
bool Abbruch_Moeglich();

// True when a procedure, an -i file or the -c file runs: the menu then shows the
// interrupt dialog and passes its choice to Abbruch_Ausfuehren after OK.
bool Abbruch_MitDialog();

// Carries out a choice of the interrupt dialog; every choice clears kdolaeuft. In
// plug-in mode the keyboard focus goes back to the active view afterwards.
void Abbruch_Ausfuehren(AbbruchWahl wahl);

// The cancel entry when no procedure or command file runs (no dialog): stops
// what runs on its own, a WAIT countdown, a file walk, a remote read or an
// openFT transfer.
void Abbruch_OhneDialog();
