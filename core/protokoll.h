// The output protocol: lines written to work area 32 and the output panes.
#pragma once

// Writes text (len 0: up to the terminator); modus 1 completes the line, 0 leaves it open.
void Prot_Text(const char16_t* text, int len, int modus);
