// What the tests of protocol output read back: the records of work area 32.
#pragma once

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/satz.h"

#include <algorithm>
#include <string>
#include <vector>

// The texts of the protocol area's records in order; empty while it does not exist.
inline std::vector<std::u16string> ProtZeilen() {
    std::vector<std::u16string> zeilen;
    CKalDoc* arb = doktab[ARB_PROTOKOLL];
    if (!arb) return zeilen;
    for (FarRef r = arb->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, arb, nullptr)) {
        const SatzKopf* k = Get_Satz(r, arb);
        std::u16string text(static_cast<size_t>(std::max<int>(k->laenge, 0)), u' ');
        if (!text.empty()) Get_SatzText(r, arb, text.data());
        zeilen.push_back(std::move(text));
    }
    return zeilen;
}

// Closes the protocol area; the next line makes it anew.
inline void ProtSchliessen() {
    if (CKalDoc* arb = doktab[ARB_PROTOKOLL]) arb->OnCloseDocument();
}
