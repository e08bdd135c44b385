// The tree control and its model on real widgets (offscreen): rows come in
// one insertion, a sort keeps the selection on its node, a deleted subtree
// leaves no index behind, and the mouse reaches the tree's handlers.
#include <gtest/gtest.h>

#include "core/fensterlage.h"
#include "core/shelldienste.h"
#include "tree/klick.h"
#include "tree/qt/baummodell_qt.h"
#include "tree/qt/eigtree_qt.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPersistentModelIndex>

#include <memory>
#include <vector>

#include "qtargs.h"

namespace {

std::vector<std::pair<int, CDriveData*>> aktionen;
int Aufzeichnen(int code, void* objekt) {
    aktionen.emplace_back(code, static_cast<CDriveData*>(objekt));
    return 0;
}

TreeMenue gezeigt;
int menuewahl = 0;
int Menue(QWidget*, const TreeMenue& m, QPoint) {
    gezeigt = m;
    return menuewahl;
}

struct BaumQt : ::testing::Test {
    std::unique_ptr<QApplication> app;
    CEigTree& baum = Tree_Baum(BAUM_LAUFWERKE);
    std::unique_ptr<CEigTreeCtrl> ctrl;
    TreeAktionDienst alt = nullptr;
    void SetUp() override {
        if (!QApplication::instance()) app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        ctrl = std::make_unique<CEigTreeCtrl>(baum);
        ctrl->resize(300, 400);
        ctrl->show();
        alt = Set_TreeAktionDienst(Aufzeichnen);
        Set_BaumMenueDienst(Menue);
        aktionen.clear();
        tleftbar = 1;
    }
    void TearDown() override {
        baum.Alles_Loeschen();
        ctrl.reset();
        Set_TreeAktionDienst(alt);
        Set_BaumMenueDienst(nullptr);
        tleftbar = 0;
    }
    CDriveData* Kind(CDriveData* vater, int art, const char16_t* name, int64_t groesse = 0) {
        CDriveData* k = baum.Neu_Kind(vater, art);
        k->m_text = name;
        k->m_such.name = name;
        k->m_such.groesse = groesse;
        return k;
    }
    QPoint Mitte(const CDriveData* k) const { return ctrl->visualRect(ctrl->Modell()->Index(k)).center(); }
    void Maus(QEvent::Type typ, Qt::MouseButton knopf, QPoint p) {
        QMouseEvent e(typ, p, ctrl->viewport()->mapToGlobal(p), knopf, knopf, Qt::NoModifier);
        QApplication::sendEvent(ctrl->viewport(), &e);
    }
};

// A listing's records become rows in one insertion; the node shows "…" while it runs.
TEST_F(BaumQt, RowsComeInOneInsertion) {
    CDriveData* lw =
        baum.Neu_Item(nullptr, KN_LAUFWERK, u"/", Baum_BildNummer(KN_LAUFWERK, false, false, true));
    BaumModell* m = ctrl->Modell();
    int eingefuegt = 0;
    QObject::connect(m, &QAbstractItemModel::rowsInserted, [&] { ++eingefuegt; });
    baum.Setze_Laeuft(lw, true);
    EXPECT_EQ(QStringLiteral("/ …"), m->data(m->Index(lw), Qt::DisplayRole).toString());
    std::vector<CDriveData*> kinder;
    for (int i = 0; i < 1000; ++i)
        kinder.push_back(Kind(lw, KN_DATEI, u"f"));
    baum.Zeige_Items(lw, kinder);
    baum.Setze_Laeuft(lw, false);
    EXPECT_EQ(1, eingefuegt);
    EXPECT_EQ(1000, m->rowCount(m->Index(lw)));
    EXPECT_EQ(QStringLiteral("/"), m->data(m->Index(lw), Qt::DisplayRole).toString());
    EXPECT_FALSE(m->data(m->Index(lw), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(kinder[999], BaumModell::Knoten(m->index(999, 0, m->Index(lw))));
    EXPECT_EQ(m->Index(lw), m->parent(m->index(5, 0, m->Index(lw))));
}

// A sort moves the rows, and the selection stays on its node.
TEST_F(BaumQt, AReorderKeepsTheSelectionOnItsNode) {
    CDriveData* lw = baum.Neu_Item(nullptr, KN_LAUFWERK, u"/");
    std::vector<CDriveData*> k;
    for (int i = 0; i < 5; ++i)
        k.push_back(Kind(lw, KN_DATEI, u"f", i));
    baum.Zeige_Items(lw, k);
    baum.Aufklappen(lw, true);
    baum.Waehlen(k[1]);
    const QPersistentModelIndex fest(ctrl->Modell()->Index(k[3]));
    ASSERT_EQ(k[1], BaumModell::Knoten(ctrl->currentIndex()));
    baum.Sortiere_Items(lw, [](const CDriveData* a, const CDriveData* b) {
        return a->m_such.groesse > b->m_such.groesse ? -1 : a->m_such.groesse < b->m_such.groesse ? 1 : 0;
    });
    EXPECT_EQ(k[1], BaumModell::Knoten(ctrl->currentIndex()));
    EXPECT_EQ(3, ctrl->currentIndex().row());
    EXPECT_EQ(k[3], BaumModell::Knoten(fest));
    EXPECT_EQ(1, fest.row());
    EXPECT_EQ(1, ctrl->selectionModel()->selectedIndexes().size());
    EXPECT_EQ(k[1], baum.m_gewaehlt);
}

// Deleting an expanded subtree with the selection inside leaves no index to it.
TEST_F(BaumQt, ADeletedSubtreeLeavesNoIndex) {
    CDriveData* lw = baum.Neu_Item(nullptr, KN_LAUFWERK, u"/");
    CDriveData* v = baum.Neu_Item(lw, KN_VERZ, u"v");
    std::vector<CDriveData*> enkel;
    for (int i = 0; i < 50; ++i)
        enkel.push_back(Kind(v, KN_DATEI, u"e"));
    baum.Zeige_Items(v, enkel);
    baum.Aufklappen(lw, true);
    baum.Aufklappen(v, true);
    baum.Waehlen(enkel[10]);
    const QPersistentModelIndex p(ctrl->Modell()->Index(enkel[20]));
    QApplication::processEvents();
    ctrl->grab();
    baum.Loesche_Knoten(v);
    EXPECT_FALSE(p.isValid());
    EXPECT_EQ(nullptr, BaumModell::Knoten(ctrl->currentIndex()));
    EXPECT_EQ(nullptr, baum.m_gewaehlt);
    EXPECT_EQ(0, ctrl->Modell()->rowCount(ctrl->Modell()->Index(lw)));
    // The view paints and walks its rows again without touching what went.
    ctrl->grab();
    ctrl->expandAll();
    ctrl->collapseAll();
    baum.Loesche_Kinder(lw, true);
    ctrl->grab();
}

// The user's first expansion lists the item through its tree's action; the
// program's expansions and later ones list nothing.
TEST_F(BaumQt, OnlyTheFirstExpansionByTheUserLists) {
    CDriveData* lw =
        baum.Neu_Item(nullptr, KN_LAUFWERK, u"/", Baum_BildNummer(KN_LAUFWERK, false, false, true));
    baum.Setze_Pseudo(lw, true);
    ctrl->expand(ctrl->Modell()->Index(lw));
    EXPECT_EQ((std::vector<std::pair<int, CDriveData*>>{{TREE_AUFKLAPP_LW, lw}}), aktionen);
    EXPECT_TRUE(lw->m_auf);
    EXPECT_EQ(Baum_BildNummer(KN_LAUFWERK, true, false, false), lw->m_bild);
    ctrl->collapse(ctrl->Modell()->Index(lw));
    EXPECT_FALSE(lw->m_auf);
    EXPECT_EQ(Baum_BildNummer(KN_LAUFWERK, false, false, false), lw->m_bild);
    ctrl->expand(ctrl->Modell()->Index(lw));
    CDriveData* zwei = baum.Neu_Item(nullptr, KN_LAUFWERK, u"/home");
    baum.Setze_Pseudo(zwei, true);
    baum.Aufklappen(zwei, true);
    EXPECT_TRUE(ctrl->isExpanded(ctrl->Modell()->Index(zwei)));
    EXPECT_EQ(1u, aktionen.size());
}

// Clicks, double clicks and the right button reach the tree's handlers with the node hit.
TEST_F(BaumQt, TheMouseReachesTheHandlers) {
    CDriveData* lw = baum.Neu_Item(nullptr, KN_LAUFWERK, u"/");
    CDriveData* v = baum.Neu_Item(nullptr, KN_VERZ, u"/tmp");
    QApplication::processEvents();
    Maus(QEvent::MouseButtonPress, Qt::LeftButton, Mitte(v));
    Maus(QEvent::MouseButtonRelease, Qt::LeftButton, Mitte(v));
    EXPECT_EQ(v, baum.m_klickitem);
    EXPECT_EQ(TREEHIT_ITEM, baum.m_klickflags);
    EXPECT_EQ(v, baum.m_gewaehlt);

    Maus(QEvent::MouseButtonDblClick, Qt::LeftButton, Mitte(v));
    EXPECT_EQ((std::vector<std::pair<int, CDriveData*>>{{TREE_OEFFNEN_LW, v}, {TREE_AUFKLAPP_LW, v}}),
              aktionen);
    EXPECT_TRUE(ctrl->isExpanded(ctrl->Modell()->Index(v)));

    aktionen.clear();
    menuewahl = ID_TREE_AKTUALISIEREN;
    Maus(QEvent::MouseButtonPress, Qt::RightButton, Mitte(lw));
    EXPECT_EQ(u"TreeDrive", gezeigt.popup);
    EXPECT_EQ(lw, baum.m_rechtsitem);
    EXPECT_EQ((std::vector<std::pair<int, CDriveData*>>{{TREE_AUFKLAPP_LW, lw}}), aktionen);
    EXPECT_EQ(1, lw->m_neulesen);
}

} // namespace
