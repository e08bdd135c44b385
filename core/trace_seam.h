// The trace and the begin and end of command output, which the executor calls,
// in the least form until the output protocol is complete (trace_seam.cpp).
#pragma once

// Writes one trace line of category kategorie (when the trace is on and the category switched on).
void Trace_Schreib(const char16_t* text1, const char16_t* text2, int kategorie);
// Begin (1: a typed command line) and end of output to the protocol.
void Prot_Leeren(int art);
void Prot_Abschluss(int art);
