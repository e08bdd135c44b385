// The output protocol (work area 32): the line writers that the rest of the
// program reports through while commands, procedures and batch runs list.
#pragma once

// Writes prefix + text as a protocol line (a length of 0: up to the terminator).
// Mode 0 leaves the line open for the next text, mode 1 completes it. Returns 0,
// or 1 when the user cancelled page-wise output at this line.
int Prot_PrefixText(const char16_t* prefix, int prefixlen, const char16_t* text, int textlen, int mode);
// Writes the local time ("%H:%M:%S  ") and text as one complete protocol line.
int Prot_ZeitText(const char16_t* text);
