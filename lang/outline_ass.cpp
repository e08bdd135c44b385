// The outline parser of assembler sources.
#include "lang/outline.h"

int Outline_Assembler(OutlineModell*, CKalDoc*, int) {
    return 2;
}
