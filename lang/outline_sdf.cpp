// The outline parser of SDF sources.
#include "lang/outline.h"

int Outline_Sdf(OutlineModell*, CKalDoc*, int) {
    return 2;
}
