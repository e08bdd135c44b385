// Stand-ins for the hit positioning until it is built: the views stay where
// they are and the current-file name of multi-file areas does not follow.
#include "commands/positionierung.h"

void Set_FindPos(CKalDoc*, CKalView*, FarRef*) {}
void Set_FragePos(CKalDoc*, CKalView*, const FarRef&, int, int, int) {}
int Get_OpenHeaderName(CKalDoc*, const FarRef&, std::u16string*) {
    return 13;
}
void Get_AktDateiName(CKalDoc*, std::u16string& name) {
    name.clear();
}
void Set_AktDateiName(CKalDoc*, const std::u16string&) {}
