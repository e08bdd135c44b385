// Stand-ins for the interpreter's work-area helpers until they are built: areas
// are made through the application's document list with the number preselected;
// windows are neither raised nor hidden.
#include "interp/arbfenster.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/prot_seam.h"
#include "core/progobjekte.h"
#include "view/kalview.h"

CKalView* Get_ErsteView(CKalDoc* doc) {
    if (!doc || doc->Views().empty()) return nullptr;
    return dynamic_cast<CKalView*>(doc->Views().front());
}

int Create_Arb(int n) {
    if (n < 0 || n > ARB_INTERNLETZT) return -1;
    if (CKalDoc* doc = doktab[n]) {
        doc->m_schliessen = 0;
        return 0;
    }
    vorwahldoknum = static_cast<short>(n);
    kalw::CDocBase* neu = Prog_Objekte().dokumente.OpenNewDocument();
    vorwahldoknum = -1;
    return neu && doktab[n] == neu ? 1 : -1;
}

int Aktiv_Arb(int n) {
    if (n < 0 || n > ARB_PROTOKOLL) return -1;
    if (doktab[n]) {
        Zeige_ArbFenster(doktab[n]);
        return 0;
    }
    return Create_Arb(n) == 1 ? 1 : -1;
}

int Hide_ArbFenster(CKalDoc* doc, int) {
    return doc ? 0 : 1;
}
