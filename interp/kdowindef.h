// WINDEF and WINOUT: a procedure's question form. WINDEF collects up to 16
// prompts, each bound to a string variable, and a title; WINOUT shows them in
// the form CDefineDialog and stores the answers when the user confirms. INPUT's
// parameter form builds its own form with the same commands while windefinput
// is set, on a second set, so a form a procedure has defined stays as it is.
#pragma once

#include "dialogs/definedialog.h"

#include <string>

// One prompt row.
struct WinDefZeile {
    std::u16string prompt;
    int16_t varnr = 0; // the string variable #S<n> that takes the answer
    int32_t promptzeilen = 1;
    int32_t antwortzeilen = 1;
    uint8_t passwort = 0; // 1: the answer is shown as '*'
};

// One set: the rows, the title, the count (-1 before first use) and the form.
struct WinDefSatz {
    WinDefZeile tab[CDefineDialog::ZEILEN_MAX];
    std::u16string titel; // empty: none
    int16_t anz = -1;
    CDefineDialog dlg;
};

extern WinDefSatz windefsatz[2];  // 0: procedures' set (windeftab ...), 1: INPUT's (windeftab2 ...)
extern unsigned char windefinput; // 1 while INPUT builds its form: WINDEF and WINOUT use set 1

// The set WINDEF and WINOUT work on now.
WinDefSatz& WinDef_Satz();

// Both sets empty and unused, windefinput 0 (a clean program context).
void Reset_WinDef();
