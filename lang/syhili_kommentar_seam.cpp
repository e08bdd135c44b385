// Stand-in until the highlighting is built: no area has a C or C++ language.
#include "lang/syhili.h"

int Syhili_CppKommentare(CKalDoc*) {
    return 0;
}
