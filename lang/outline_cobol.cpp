// The outline parser of COBOL sources.
#include "lang/outline.h"

int Outline_Cobol(OutlineModell*, CKalDoc*, int) {
    return 2;
}
