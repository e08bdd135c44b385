// Stand-in for the run-time dialog slots until WINGEN is built: no definition exists.
#include "interp/eigdial.h"

bool EigDial_Vorhanden(int) {
    return false;
}
