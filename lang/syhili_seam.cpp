// Stand-in until the highlighting is built: no language is chosen.
#include "lang/syhili.h"

void Syhili_AutoDetect(CKalDoc*) {}
