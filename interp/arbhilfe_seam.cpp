// Stand-ins for the work-area helpers until they are built: the area is made
// through the document list's File New, and the area brought to the top becomes
// the current one, which is what activating its window does.
#include "interp/arbhilfe.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "view/kalview.h"

CKalView* Get_ErsteView(CKalDoc* doc) {
    if (!doc) return nullptr;
    for (kalw::CViewBase* v : doc->Views())
        if (auto* view = dynamic_cast<CKalView*>(v)) return view;
    return nullptr;
}

int Create_Arb(int n) {
    if (n >= 0 && n < DOKTAB_SLOTS && doktab[n]) {
        doktab[n]->m_schliessen = 0;
        return 0;
    }
    vorwahldoknum = static_cast<short>(n);
    Prog_Objekte().dokumente.OpenNewDocument();
    vorwahldoknum = -1;
    return 1;
}

int Aktiv_Arb(int n) {
    if (n > 32 || n < 0) return -1;
    const int rc = doktab[n] ? 0 : Create_Arb(n);
    if (doktab[n]) aktdoc = doktab[n];
    return rc;
}

int Hide_ArbFenster(CKalDoc* doc, int) {
    return doc ? 0 : 1;
}
