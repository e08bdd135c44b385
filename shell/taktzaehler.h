// The countdowns of the main window's one-second tick (shell/takt.h runs them).
#pragma once

// Counts each user area's autosave countdown and writes the copies that are due.
void Autosave_Takt();
// Counts the changed-on-disk countdown and runs the check when it is due.
void Pruef_Takt();

extern short pruefzaehler;       // seconds since the last changed-on-disk check
extern unsigned long taktanzahl; // ticks run since the start
