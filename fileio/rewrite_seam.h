// The counts of the last element write that REWRITE reads, until REWRITE's own
// header is in the tree (rewrite_seam.cpp).
#pragma once

#include <cstdint>

extern int64_t schreibsaetze, schreibbytes;
