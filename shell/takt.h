// The main window's one-second tick.
#pragma once

// Runs the autosave, WAIT and changed-file countdowns of one tick, in this order.
void Haupt_Takt();
