// Speed of putting an outline into the work-area tree without a window: n
// entries (25,000, 50,000 and 100,000) go from the model into the tree,
// groups sorted, first as a new outline and then as a rebuild that saves and
// restores the state of expanded groups, a selected entry and the top item.
// The Qt side of the same work is bench/qt/outline_baum_qt_bench.cpp.
#include "outline_baum_lauf.h"

#include "core/kaldoc.h"
#include "tree/drivedata.h"
#include "tree/outlinebaum.h"

#include <cstdio>

int main() {
    for (int n : {25000, 50000, 100000}) {
        CEigTree baum(BAUM_ARB);
        CKalDoc doc;
        CDriveData* arb = baum.Neu_Item(nullptr, KN_ARB, u"<1> prog.asm", 0);
        OutlineBaumAnzeige anzeige(baum, [&](CKalDoc* d) { return d == &doc ? arb : nullptr; });
        OutlineModell m = outlinebench::Modell(n);
        for (int runde = 0; runde < 2; ++runde) {
            const double c0 = outlinebench::Cpu(), w0 = outlinebench::Wand();
            if (!anzeige.Beginnen(&doc)) return 1;
            anzeige.Einsetzen(&doc, m, false);
            const double c1 = outlinebench::Cpu(), w1 = outlinebench::Wand();
            std::printf("%7d entries, %-8s: %8.1f ms cpu  %8.1f ms wall\n", n, runde ? "rebuild" : "new",
                        (c1 - c0) * 1000, (w1 - w0) * 1000);
            if (runde == 0) {
                // What the user did before the rebuild.
                CDriveData* kopf = baum.Knoten(doc.m_outline.m_outlineitem);
                if (!kopf || kopf->m_items.size() < 4) return 1;
                for (CDriveData* g : kopf->m_items)
                    baum.Aufklappen(g, true);
                CDriveData* labels = kopf->m_items[3];
                baum.Waehlen(labels->m_items[labels->m_items.size() / 2]);
                baum.NachOben(labels->m_items[labels->m_items.size() / 3]);
            }
        }
    }
    return 0;
}
