// Stand-in until the highlighting module is in place: it has no switches yet.
#include "lang/syhili.h"

int Syhili_Einstellungen(int) {
    return 0;
}
