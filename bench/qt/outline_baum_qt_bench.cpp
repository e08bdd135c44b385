// Speed of putting an outline into the work-area tree shown by its Qt model in
// a QTreeView (offscreen platform): n entries (25,000, 50,000 and 100,000)
// under a few groups, names in no order, go from the model into the tree and
// the view, groups sorted; first as a new outline, then as a rebuild after the
// user expanded every group, selected an entry and scrolled. Each run is timed
// up to the view's next paint (the layout of its rows included). Target: the
// 100,000 entries in under 1 s.
#include "../outline_baum_lauf.h"

#include "core/kaldoc.h"
#include "tree/drivedata.h"
#include "tree/outlinebaum.h"
#include "tree/qt/baummodell_qt.h"
#include "tree/qt/eigtree_qt.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    double schlechteste = 0;
    for (int n : {25000, 50000, 100000}) {
        CEigTree baum(BAUM_ARB);
        CKalDoc doc;
        CDriveData* arb = baum.Neu_Item(nullptr, KN_ARB, u"<1> prog.asm", 0);
        CEigTreeCtrl ctrl(baum);
        ctrl.resize(300, 800);
        ctrl.show();
        QApplication::processEvents();
        OutlineBaumAnzeige anzeige(baum, [&](CKalDoc* d) { return d == &doc ? arb : nullptr; });
        OutlineModell m = outlinebench::Modell(n);
        for (int runde = 0; runde < 2; ++runde) {
            const double c0 = outlinebench::Cpu(), w0 = outlinebench::Wand();
            if (!anzeige.Beginnen(&doc)) return 1;
            anzeige.Einsetzen(&doc, m, false);
            ctrl.repaint();
            QApplication::processEvents();
            const double c1 = outlinebench::Cpu(), w1 = outlinebench::Wand();
            std::printf("%7d entries, %-8s: %8.1f ms cpu  %8.1f ms wall  (%d rows expanded)\n", n,
                        runde ? "rebuild" : "new", (c1 - c0) * 1000, (w1 - w0) * 1000, runde ? n + 13 : 0);
            if (n == 100000 && c1 - c0 > schlechteste) schlechteste = c1 - c0;
            if (runde == 0) {
                CDriveData* kopf = baum.Knoten(doc.m_outline.m_outlineitem);
                if (!kopf || kopf->m_items.size() < 4) return 1;
                for (CDriveData* g : kopf->m_items) {
                    baum.Aufklappen(g, true);
                    for (CDriveData* k : g->m_items)
                        if (!k->m_items.empty()) baum.Aufklappen(k, true);
                }
                CDriveData* labels = kopf->m_items[3];
                baum.Waehlen(labels->m_items[labels->m_items.size() / 2]);
                baum.NachOben(labels->m_items[labels->m_items.size() / 3]);
                QApplication::processEvents();
            }
        }
    }
    std::printf("100,000 entries: slowest run %.1f ms cpu (target under 1000 ms): %s\n", schlechteste * 1000,
                schlechteste < 1.0 ? "met" : "MISSED");
    return schlechteste < 1.0 ? 0 : 2;
}
