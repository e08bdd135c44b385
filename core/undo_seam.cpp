// Stand-in until the undo store is built: nothing is recorded, so the old text
// is released as the undo store does when it records nothing.
#include "core/undo.h"

int Undo_EintrModif(const FarRef& alttext, int16_t altlaenge, int32_t, const FarRef&, CKalDoc* doc, uint8_t) {
    Mem_FreeZellen(alttext, altlaenge, doc);
    return 1;
}
