// Stand-in storage of the procedure location and state until the procedure
// runtime is built.
#include "interp/prozedur_seam.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"

int prozzeilnum = 0;
const char16_t* prozzeile = nullptr;
CKalDoc* prozarbtab[100] = {};

void Reset_ProzDatenArb() {
    for (int n = 0; n <= ARB_PROTOKOLL; ++n) {
        if (CKalDoc* doc = doktab[n]) {
            doc->m_alsdaten = 0;
            doc->m_alsproz = 0;
            doc->UpdateViews();
        }
    }
}
