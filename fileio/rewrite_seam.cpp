// Least form of REWRITE's counters until its own module is in the tree.
#include "fileio/rewrite_seam.h"

int64_t schreibsaetze = 0, schreibbytes = 0;
