// The main window's one-second tick and its countdowns.
#pragma once

// Runs the autosave, WAIT and changed-file countdowns of one tick, in this order.
void Haupt_Takt();
// Counts each user area's autosave countdown and writes the copies that are due.
void Autosave_Takt();
// Counts the changed-on-disk countdown and runs the check when it is due.
void Pruef_Takt();

extern short pruefzaehler;       // seconds since the last changed-on-disk check
extern unsigned long taktanzahl; // ticks run since the start
