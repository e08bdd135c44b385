// Stand-in storage of the command-execution flag until its owner builds it.
#include "interp/prozedur_seam.h"

unsigned char kdoaktiv = 0;
