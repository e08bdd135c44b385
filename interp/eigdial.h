// Run-time dialogs defined by procedures (WINGEN): what other commands ask of
// the 64 definition slots.
#pragma once

// True when definition n (0..63) exists: its control list is present and the
// dialog is not closing.
bool EigDial_Vorhanden(int n);
