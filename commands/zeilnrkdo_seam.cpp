// Least stand-in for the line-number command until the work-area commands
// bring it: the operand and an optional "(step)" set the current line and step;
// a label part is accepted and ignored.
#include "commands/zeilnrkdo.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/zeilnum.h"

int Ausw_ZeilnrKdo(const char16_t* text, CKalDoc* doc, CKalView*) {
    CKalDoc* area = prozstufe > 0 && aktdataarb ? aktdataarb : doc;
    if (!area || !text) return 1;
    int32_t schritt = 0;
    const char16_t* ende = nullptr;
    const int32_t z = Ausw_Zeilennummer(text, &schritt, &ende, area, 1);
    if (z <= 0 || !ende) return 1;
    if (*ende == u'(') {
        const char16_t* e2 = nullptr;
        int32_t s2 = 0;
        schritt = Ausw_Zeilennummer(ende + 1, &s2, &e2, area, 0);
        if (schritt <= 0 || !e2 || *e2 != u')') return 1;
        ende = e2 + 1;
    }
    if (*ende && *ende != u':' && *ende != u'_') return 1;
    area->m_zeilschritt[0] = z;
    area->m_zeilschritt[1] = schritt > 0 ? schritt : 10000;
    return 0;
}
