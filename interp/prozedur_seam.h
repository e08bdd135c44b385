// State of the command execution that the application shell reads and sets,
// declared in the least form until its owner builds it (storage in
// prozedur_seam.cpp). The procedure state itself is the procedure runtime's:
// interp/prozedur.h and core/kalglobals.h.
#pragma once

#include "core/kalglobals.h"
#include "interp/prozedur.h"

// 1 while a command is being executed (2 while UPDATE saves every area).
extern unsigned char kdoaktiv;
