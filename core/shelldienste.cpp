// The shell's services for core code: function pointers, constant-initialised
// so that an installation at static initialisation never meets them unbuilt.
#include "core/shelldienste.h"

namespace {

TreeAktionDienst treeaktiondienst = nullptr;
ProgEndeDienst progendedienst = nullptr;
VerzFrageDienst verzfragedienst = nullptr;
AlleSichernDienst allesicherndienst = nullptr;
WeitDateiDienst weitdateidienst = nullptr;
DateiOeffnenDienst dateioeffnendienst = nullptr;

template <class D> D Tausche(D& platz, D neu) {
    const D alt = platz;
    platz = neu;
    return alt;
}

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

VerzFrageDienst Set_VerzFrageDienst(VerzFrageDienst dienst) {
    const VerzFrageDienst alt = verzfragedienst;
    verzfragedienst = dienst;
    return alt;
}

int Dienst_TreeAktion(int code, void* objekt) {
    return treeaktiondienst ? treeaktiondienst(code, objekt) : 0;
}

void Dienst_ProgEnde() {
    if (progendedienst) progendedienst();
}

int Dienst_VerzFrage(std::u16string_view label, std::u16string& verz) {
    return verzfragedienst ? verzfragedienst(label, verz) : -1;
}

AlleSichernDienst Set_AlleSichernDienst(AlleSichernDienst dienst) {
    return Tausche(allesicherndienst, dienst);
}

WeitDateiDienst Set_WeitDateiDienst(WeitDateiDienst dienst) {
    return Tausche(weitdateidienst, dienst);
}

DateiOeffnenDienst Set_DateiOeffnenDienst(DateiOeffnenDienst dienst) {
    return Tausche(dateioeffnendienst, dienst);
}

bool Dienst_AlleSichern() {
    return allesicherndienst ? allesicherndienst() : false;
}

int Dienst_WeitDatei(int oeffnen, int index) {
    return weitdateidienst ? weitdateidienst(oeffnen, index) : 0;
}

CKalDoc* Dienst_DateiOeffnen(const std::u16string& pfad) {
    return dateioeffnendienst ? dateioeffnendienst(pfad) : nullptr;
}
