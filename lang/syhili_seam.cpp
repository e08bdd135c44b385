// Stand-in until the language definitions are built: no language is defined.
#include "lang/syhili.h"

const char16_t* Syhili_Sprache(int) {
    return u"";
}
