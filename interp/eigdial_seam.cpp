// Stand-in for the run-time dialog definitions until WINGEN is built: no
// definition has its dialog open.
#include "interp/eigdial.h"

bool EigDial_Vorhanden(int) {
    return false;
}

// Until the definition language is merged: its tables.
EigDialDef eigdialtab[EIGDIAL_ANZ];
EigDialFont eigfonttab[EIGDIAL_SLOTANZ];
EigDialFarbe eigfarbtab[EIGDIAL_SLOTANZ];
uint16_t eigdialakt = 0;
