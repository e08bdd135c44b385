// The shell's services for core code: function pointers, constant-initialised
// so that an installation at static initialisation never meets them unbuilt.
#include "core/shelldienste.h"

#include <utility>

namespace {

// Each service is one function pointer behind a pair of functions: the Set_ function swaps the
// pointer and hands back the old one, the Dienst_ function passes its arguments through when a
// pointer is installed and otherwise returns a fixed fallback. The pointers are plain variables
// without a lock, so installing and calling from different threads needs an order made by the
// callers.
TreeAktionDienst treeaktiondienst = nullptr;
ProgEndeDienst progendedienst = nullptr;
VerzFrageDienst verzfragedienst = nullptr;
AlleSichernDienst allesicherndienst = nullptr;
WeitDateiDienst weitdateidienst = nullptr;
DateiOeffnenDienst dateioeffnendienst = nullptr;

} // namespace

TreeAktionDienst Set_TreeAktionDienst(TreeAktionDienst dienst) {
    return std::exchange(treeaktiondienst, dienst);
}

ProgEndeDienst Set_ProgEndeDienst(ProgEndeDienst dienst) {
    return std::exchange(progendedienst, dienst);
}

VerzFrageDienst Set_VerzFrageDienst(VerzFrageDienst dienst) {
    return std::exchange(verzfragedienst, dienst);
}

int Dienst_TreeAktion(int code, void* objekt) {
    return treeaktiondienst ? treeaktiondienst(code, objekt) : 0;
}

void Dienst_ProgEnde() {
    if (progendedienst) progendedienst();
}

int Dienst_VerzFrage(std::u16string_view label, std::u16string& verz) {
    // -1 keeps a missing dialog apart from a cancelled one, which answers 0; verz is not touched
    // in that case.
    return verzfragedienst ? verzfragedienst(label, verz) : -1;
}

AlleSichernDienst Set_AlleSichernDienst(AlleSichernDienst dienst) {
    return std::exchange(allesicherndienst, dienst);
}

WeitDateiDienst Set_WeitDateiDienst(WeitDateiDienst dienst) {
    return std::exchange(weitdateidienst, dienst);
}

DateiOeffnenDienst Set_DateiOeffnenDienst(DateiOeffnenDienst dienst) {
    return std::exchange(dateioeffnendienst, dienst);
}

bool Dienst_AlleSichern() {
    // A missing service reads like a save that was not completed, so the caller cannot take
    // modified areas for saved.
    return allesicherndienst ? allesicherndienst() : false;
}

int Dienst_WeitDatei(int oeffnen, int index) {
    return weitdateidienst ? weitdateidienst(oeffnen, index) : 0;
}

CKalDoc* Dienst_DateiOeffnen(const std::u16string& pfad) {
    return dateioeffnendienst ? dateioeffnendienst(pfad) : nullptr;
}
