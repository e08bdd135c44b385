// Stand-ins for autosave and its recovery until they are built: no area is ever
// saved automatically, so there is nothing to delete or read back.
#include "core/autosave.h"

void Loesche_EigAutosave() {}

int Autosave_Wiederherst() {
    return 0;
}
