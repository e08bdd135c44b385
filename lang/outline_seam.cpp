// Stand-in until the outline is built: there is no outline to refresh.
#include "lang/outline_seam.h"

int Outline_Aufbau(CKalDoc*, int) {
    return 0;
}
