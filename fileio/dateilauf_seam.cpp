// Stand-in storage of two flags of the reader until READ and FSTAT define them.
#include "core/kalglobals.h"

unsigned char dateilauf = 0;
unsigned char fernzugriff = 0;
