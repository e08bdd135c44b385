// Stand-in for the countdowns of the one-second tick.
#include "shell/takt.h"

void Haupt_Takt() {}
