// Stand-in until the painter's colour classes are built: nothing to reload.
#include "lang/syhili.h"

void Syhili_LadeFarben(CKalDoc*) {}
