// The command memory: the command lines the user typed or chose, oldest first.
#pragma once

// Entries lie one after the other in kdomempuf (a buffer of the global buffer table,
// core/puffertab.h), oldest first: the length n in one unit, the n characters (no
// terminator), the length n again. kdomemschreib is the end of the last entry.
extern char16_t* kdomempuf;
extern char16_t* kdomemschreib;
extern int kdomemanz; // number of entries

// One entry as the recall step reports it.
struct CmdMemEintrag {
    short laenge = 0;
    const char16_t* text = nullptr;
};

// Remembers one command line; returns the entry's size in bytes (0 when not remembered).
int CmdMem_Eintragen(short laenge, const char16_t* text);

// Moves the recall cursor (an entry's start in kdomempuf, with its index from 0)
// one entry backwards or forwards. Returns 0 and the new entry, or 1 at the end.
int CmdMem_Blaettern(int rueckwaerts, char16_t** cursor, int* cursorindex, CmdMemEintrag* eintrag);
