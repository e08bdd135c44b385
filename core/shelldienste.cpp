// The shell's services for core code: two function pointers, constant-initialised
// so that an installation at static initialisation never meets them unbuilt.
#include "core/shelldienste.h"

namespace {

TreeAktionDienst treeaktiondienst = nullptr;
ProgEndeDienst progendedienst = nullptr;

} // namespace

TreeAktionDienst Set_TreeAktionDienst(TreeAktionDienst dienst) {
    const TreeAktionDienst alt = treeaktiondienst;
    treeaktiondienst = dienst;
    return alt;
}

ProgEndeDienst Set_ProgEndeDienst(ProgEndeDienst dienst) {
    const ProgEndeDienst alt = progendedienst;
    progendedienst = dienst;
    return alt;
}

int Dienst_TreeAktion(int code, void* objekt) {
    return treeaktiondienst ? treeaktiondienst(code, objekt) : 0;
}

void Dienst_ProgEnde() {
    if (progendedienst) progendedienst();
}
