// Where a paste goes: built by whoever starts the paste (the keyboard, the
// context menu, a drop, a text element) and handed down with it, so no target
// outlives its paste.
#pragma once

#include "core/satz.h"

struct EinfZiel {
    unsigned char art = 0;       // 0 none, 1 command field, 2 whole records, 3 text at a column, 4 columns
    unsigned char einfuegen = 1; // 1 insert, 0 overwrite
    FarRef satz{};               // target record
    short spalte = 0;            // target column (display column, or command-field column)
    unsigned char tabsfrei = 0;  // 1 = this paste ignores the TABS positions
    unsigned char selloesch = 0; // 1 = the context-menu paste deletes the selection first
};
