// Stand-in for the trace until the protocol module is in the tree: the switch
// exists, the lines go nowhere.
#include "fileio/reformat_seam.h"

unsigned char debugwrite = 0;

void Trace_Schreib(std::u16string_view, std::u16string_view, int) {}
