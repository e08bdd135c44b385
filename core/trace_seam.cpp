// Stand-ins until the trace file and the protocol phases are built: nothing is
// traced, and a command line begins and ends no protocol phase.
#include "core/trace_seam.h"

void Trace_Schreib(const char16_t*, const char16_t*, int) {}
void Prot_Leeren(int) {}
void Prot_Abschluss(int) {}
