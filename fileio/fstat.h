// FSTAT's counts for the commands and variables that report them (the handler
// itself is Kdo_Fstat in interp/kdohandler.h).
#pragma once

#include <cstdint>

// Set by FSTAT and the ZIP listing: entries listed and bytes of the plain files listed.
extern int64_t fstatanz, fstatbytes;
