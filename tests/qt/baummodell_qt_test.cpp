// The tree control and its model on real widgets (offscreen): rows come in
// one insertion, a sort keeps the selection on its node, a deleted subtree
// leaves no index behind, and the mouse reaches the tree's handlers.
#include <gtest/gtest.h>

#include "core/fensterlage.h"
#include "core/kaldoc.h"
#include "core/shelldienste.h"
#include "lang/outline.h"
#include "lang/syhilidaten.h"
#include "tree/klick.h"
#include "tree/outlinebaum.h"
#include "tree/qt/baummodell_qt.h"
#include "tree/qt/eigtree_qt.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QScrollBar>

#include <memory>
#include <vector>

#include "qtargs.h"

namespace {

std::vector<std::pair<int, CDriveData*>> aktionen;
// Takes the place of the tree's action service: it notes code and node in the order of the calls
// and lists nothing, so nodes stay without children unless a test adds them.
int Aufzeichnen(int code, void* objekt) {
    aktionen.emplace_back(code, static_cast<CDriveData*>(objekt));
    return 0;
}

TreeMenue gezeigt;
int menuewahl = 0;
// Answers at once with menuewahl, as if the user had chosen that entry, and keeps a copy of the
// menu for the test to look at.
int Menue(QWidget*, const TreeMenue& m, QPoint) {
    gezeigt = m;
    return menuewahl;
}

struct BaumQt : ::testing::Test {
    // Declared before ctrl, so it is destroyed after it: a widget must not outlive its
    // QApplication.
    std::unique_ptr<QApplication> app;
    // A reference to the program's own drive tree, not a fresh one, so each test has to empty it
    // again.
    CEigTree& baum = Tree_Baum(BAUM_LAUFWERKE);
    std::unique_ptr<CEigTreeCtrl> ctrl;
    TreeAktionDienst alt = nullptr;
    void SetUp() override {
        // A process can have only one application object, so one is made only if none exists yet.
        if (!QApplication::instance()) app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        ctrl = std::make_unique<CEigTreeCtrl>(baum);
        // A fixed size and a shown widget give the rows real positions, which visualRect, the
        // mouse events and scrolling depend on.
        ctrl->resize(300, 400);
        ctrl->show();
        alt = Set_TreeAktionDienst(Aufzeichnen);
        Set_BaumMenueDienst(Menue);
        aktionen.clear();
        tleftbar = 1;
    }
    // The tree is emptied while the control is still attached, so the model takes part in the
    // removal. After that the control goes, and the services return to what they were.
    void TearDown() override {
        baum.Alles_Loeschen();
        ctrl.reset();
        Set_TreeAktionDienst(alt);
        Set_BaumMenueDienst(nullptr);
        tleftbar = 0;
    }
    // Makes a node that has no row yet; Zeige_Items brings a whole batch of them into the view.
    // Neu_Item, in contrast, shows its node at once.
    CDriveData* Kind(CDriveData* vater, int art, const char16_t* name, int64_t groesse = 0) {
        CDriveData* k = baum.Neu_Kind(vater, art);
        k->m_text = name;
        k->m_such.name = name;
        k->m_such.groesse = groesse;
        return k;
    }
    // Valid only while the row is laid out and not hidden below a closed parent; otherwise the
    // rectangle is empty and its centre means nothing.
    QPoint Mitte(const CDriveData* k) const { return ctrl->visualRect(ctrl->Modell()->Index(k)).center(); }
    // The event goes to the viewport, where an item view receives its mouse input. sendEvent
    // delivers directly, so the handlers have finished when this returns.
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
    // Connected after the drive was inserted, so only the insertion of the children counts.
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
    // The last row leads to the last child, and any child's parent leads back to the drive: both
    // directions of the mapping hold after the batch.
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
    // Qt moves a persistent index only if the model reports the change, so this checks the model
    // apart from the view's own selection.
    const QPersistentModelIndex fest(ctrl->Modell()->Index(k[3]));
    ASSERT_EQ(k[1], BaumModell::Knoten(ctrl->currentIndex()));
    baum.Sortiere_Items(lw, [](const CDriveData* a, const CDriveData* b) {
        return a->m_such.groesse > b->m_such.groesse ? -1 : a->m_such.groesse < b->m_such.groesse ? 1 : 0;
    });
    EXPECT_EQ(k[1], BaumModell::Knoten(ctrl->currentIndex()));
    EXPECT_EQ(3, ctrl->currentIndex().row());
    EXPECT_EQ(k[3], BaumModell::Knoten(fest));
    EXPECT_EQ(1, fest.row());
    // The old row must not stay selected beside the new one.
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
    // The selection and the persistent index both lie two levels below the drive, so deleting v
    // has to clear indexes to nodes that go along with it.
    baum.Waehlen(enkel[10]);
    const QPersistentModelIndex p(ctrl->Modell()->Index(enkel[20]));
    QApplication::processEvents();
    // Painting once makes the view lay out the subtree; without this there would be no stored rows
    // that could go stale.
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
    // Expanding through the control is the user's way, and the node is not listed yet, so the
    // action runs. baum.Aufklappen further down is the program's way.
    ctrl->expand(ctrl->Modell()->Index(lw));
    EXPECT_EQ((std::vector<std::pair<int, CDriveData*>>{{TREE_AUFKLAPP_LW, lw}}), aktionen);
    EXPECT_TRUE(lw->m_auf);
    // The last argument was true when the node was made and is false now: the picture changes with
    // the first listing, and the second argument follows open and closed.
    EXPECT_EQ(Baum_BildNummer(KN_LAUFWERK, true, false, false), lw->m_bild);
    ctrl->collapse(ctrl->Modell()->Index(lw));
    EXPECT_FALSE(lw->m_auf);
    EXPECT_EQ(Baum_BildNummer(KN_LAUFWERK, false, false, false), lw->m_bild);
    ctrl->expand(ctrl->Modell()->Index(lw));
    CDriveData* zwei = baum.Neu_Item(nullptr, KN_LAUFWERK, u"/home");
    baum.Setze_Pseudo(zwei, true);
    baum.Aufklappen(zwei, true);
    EXPECT_TRUE(ctrl->isExpanded(ctrl->Modell()->Index(zwei)));
    // Still the one action from the start: neither the second opening of lw nor the program's
    // opening of zwei has added one.
    EXPECT_EQ(1u, aktionen.size());
}

// Clicks, double clicks and the right button reach the tree's handlers with the node hit.
TEST_F(BaumQt, TheMouseReachesTheHandlers) {
    CDriveData* lw = baum.Neu_Item(nullptr, KN_LAUFWERK, u"/");
    CDriveData* v = baum.Neu_Item(nullptr, KN_VERZ, u"/tmp");
    // Lets the view lay out the new rows before Mitte asks for their positions.
    QApplication::processEvents();
    Maus(QEvent::MouseButtonPress, Qt::LeftButton, Mitte(v));
    Maus(QEvent::MouseButtonRelease, Qt::LeftButton, Mitte(v));
    EXPECT_EQ(v, baum.m_klickitem);
    EXPECT_EQ(TREEHIT_ITEM, baum.m_klickflags);
    EXPECT_EQ(v, baum.m_gewaehlt);

    Maus(QEvent::MouseButtonDblClick, Qt::LeftButton, Mitte(v));
    // The order counts: the double click first opens the node, then expands it.
    EXPECT_EQ((std::vector<std::pair<int, CDriveData*>>{{TREE_OEFFNEN_LW, v}, {TREE_AUFKLAPP_LW, v}}),
              aktionen);
    EXPECT_TRUE(ctrl->isExpanded(ctrl->Modell()->Index(v)));

    aktionen.clear();
    // Set before the press, because the menu is shown and answered while the press is being
    // handled.
    menuewahl = ID_TREE_AKTUALISIEREN;
    Maus(QEvent::MouseButtonPress, Qt::RightButton, Mitte(lw));
    EXPECT_EQ(u"TreeDrive", gezeigt.popup);
    EXPECT_EQ(lw, baum.m_rechtsitem);
    // Refreshing goes through the same action as a first expansion; m_neulesen marks that this
    // time it is a new reading.
    EXPECT_EQ((std::vector<std::pair<int, CDriveData*>>{{TREE_AUFKLAPP_LW, lw}}), aktionen);
    EXPECT_EQ(1, lw->m_neulesen);
}

// The outline's pictures 226 to 251: each one drawn, and no two alike.
// The expand button of an outline entry opens it with one click and closes it
// with the next: the tree's click toggles it, the control adds nothing.
TEST_F(BaumQt, AnOutlineEntrysButtonTogglesOnce) {
    CDriveData* g = baum.Neu_Item(nullptr, KN_OUTLINEEIN, u"LABELs");
    std::vector<CDriveData*> kinder{Kind(g, KN_OUTLINEEIN, u"L1")};
    baum.Zeige_Items(g, kinder);
    const QModelIndex i = ctrl->Modell()->Index(g);
    const QRect r = ctrl->visualRect(i);
    // The button lies in the indentation left of the entry's rectangle: with an indentation of 20
    // the click lands 10 pixels before it, at half the row's height.
    const QPoint knopf(r.left() - ctrl->indentation() / 2, r.center().y());
    ASSERT_FALSE(ctrl->isExpanded(i));
    Maus(QEvent::MouseButtonPress, Qt::LeftButton, knopf);
    Maus(QEvent::MouseButtonRelease, Qt::LeftButton, knopf);
    // If the view toggled as well, the two would cancel out and the entry would still be closed
    // here.
    EXPECT_TRUE(ctrl->isExpanded(i));
    EXPECT_TRUE(g->m_auf);
    Maus(QEvent::MouseButtonPress, Qt::LeftButton, knopf);
    Maus(QEvent::MouseButtonRelease, Qt::LeftButton, knopf);
    EXPECT_FALSE(ctrl->isExpanded(i));
    EXPECT_FALSE(g->m_auf);
}

TEST_F(BaumQt, OutlinePicturesAreDistinct) {
    std::vector<QImage> bilder;
    for (int b = 226; b <= 251; ++b) {
        const QIcon icon = BaumModell::Bild(b, KN_OUTLINEEIN);
        ASSERT_FALSE(icon.isNull()) << b;
        // One fixed format for all, so that pixels can be compared and every pixel has an alpha
        // value.
        QImage bild = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(bild.isNull()) << b;
        // Counts the pixels that are not fully transparent; an icon can exist and still show
        // nothing.
        int gemalt = 0;
        for (int y = 0; y < bild.height(); ++y)
            for (int x = 0; x < bild.width(); ++x)
                gemalt += qAlpha(bild.pixel(x, y)) > 0;
        EXPECT_GT(gemalt, 20) << b;
        // Compared with every earlier picture, not just the one before; place i holds picture 226
        // + i.
        for (size_t i = 0; i < bilder.size(); ++i)
            EXPECT_NE(bilder[i], bild) << b << " looks like " << 226 + i;
        bilder.push_back(bild);
    }
}

// The item at the top of a real view after scrolling, by the program and by
// the scroll bar; while the tree is locked the view does not paint.
TEST_F(BaumQt, FirstVisibleItemAndLock) {
    CDriveData* lw = baum.Neu_Item(nullptr, KN_LAUFWERK, u"/");
    std::vector<CDriveData*> k;
    for (int i = 0; i < 200; ++i)
        k.push_back(Kind(lw, KN_DATEI, u"f"));
    baum.Zeige_Items(lw, k);
    baum.Aufklappen(lw, true);
    QApplication::processEvents();
    EXPECT_EQ(lw, baum.ErsteSichtbar());
    baum.NachOben(k[40]);
    QApplication::processEvents();
    EXPECT_EQ(k[40], baum.ErsteSichtbar());
    // Moves the view without the tree's knowledge, so ErsteSichtbar must ask the view and cannot
    // rely on the last NachOben.
    ctrl->verticalScrollBar()->setValue(ctrl->verticalScrollBar()->maximum());
    QApplication::processEvents();
    CDriveData* oben = baum.ErsteSichtbar();
    ASSERT_NE(nullptr, oben);
    EXPECT_EQ(oben, BaumModell::Knoten(ctrl->indexAt(QPoint(1, 1))));
    // There are 201 rows in a view 400 pixels high, so at the end of the scroll range the top row
    // is far down the list.
    EXPECT_GT(oben->m_zeile, 100);

    baum.Sperren();
    EXPECT_FALSE(ctrl->updatesEnabled());
    // Locks are counted: after two calls of Sperren the first Freigeben still leaves painting off,
    // and only the second turns it on.
    baum.Sperren();
    baum.Freigeben();
    EXPECT_FALSE(ctrl->updatesEnabled());
    baum.Freigeben();
    EXPECT_TRUE(ctrl->updatesEnabled());
}

// An outline rebuilt in the work-area tree under a real view: the view shows
// the same items expanded, the same entry current and at the top; the view
// paints the new rows.
TEST_F(BaumQt, OutlineRebuildKeepsTheViewsState) {
    // A tree and control of the test's own. The tree is declared first, so it outlives the control
    // that shows it.
    CEigTree arbbaum(BAUM_ARB);
    CEigTreeCtrl arbctrl(arbbaum);
    arbctrl.resize(300, 200);
    arbctrl.show();
    CKalDoc doc;
    CDriveData* arb = arbbaum.Neu_Item(nullptr, KN_ARB, u"<1> prog.cob", 0);
    // The display asks this function for the item a document's outline belongs under, and gets
    // null for any other document.
    OutlineBaumAnzeige anzeige(arbbaum, [&](CKalDoc* d) { return d == &doc ? arb : nullptr; });
    // Builds PROCEDURE with five sections of 40 paragraphs each, named PAa to PZa and then PAb
    // onwards. The extra entries go into S0, so in the second model everything from S1 on is made
    // that many places later.
    auto modell = [](int extra) {
        OutlineModell m;
        m.art = SHLART_COBOL;
        const int32_t proc = m.Neu(u"PROCEDURE", 0, 226, 0, 201, {});
        m.knoten[static_cast<size_t>(proc)].nosort = OUTLINE_KEINSORT;
        for (int s = 0; s < 5; ++s) {
            const int32_t sec = m.Neu(u"S" + std::u16string(1, static_cast<char16_t>(u'0' + s)), proc, 227,
                                      (s + 1) * 1000000, 202, {});
            for (int p = 0; p < 40; ++p)
                m.Neu(u"P" + std::u16string(1, static_cast<char16_t>(u'A' + p % 26)) +
                          std::u16string(1, static_cast<char16_t>(u'a' + p / 26)),
                      sec, 236, (s + 1) * 1000000 + (p + 1) * 10000, 207, {});
            if (s == 0)
                for (int i = 0; i < extra; ++i)
                    m.Neu(u"NEU", sec, 236, 1000000 + 500 + i, 207, {});
        }
        return m;
    };
    // One full rebuild: Beginnen has to succeed before Einsetzen may put the model in, and the
    // events are handled so that the view is up to date.
    auto bau = [&](OutlineModell& m) {
        ASSERT_TRUE(anzeige.Beginnen(&doc));
        anzeige.Einsetzen(&doc, m, false);
        QApplication::processEvents();
    };
    OutlineModell m1 = modell(0);
    bau(m1);
    // The document keeps the number of its outline's head, not a pointer; Knoten turns it into the
    // node.
    CDriveData* kopf = arbbaum.Knoten(doc.m_outline.m_outlineitem);
    ASSERT_NE(nullptr, kopf);
    BaumModell* bm = arbctrl.Modell();
    CDriveData* proc = kopf->m_items.at(0);
    EXPECT_TRUE(arbctrl.isExpanded(bm->Index(proc)));
    CDriveData* s2 = proc->m_items.at(2);
    arbctrl.expand(bm->Index(s2)); // by the user
    CDriveData* ziel = s2->m_items.at(30);
    // Three separate states are set up for the rebuild to keep: S2 open, its paragraph 30 current,
    // its paragraph 25 at the top.
    arbctrl.setCurrentIndex(bm->Index(ziel));
    arbbaum.NachOben(s2->m_items.at(25));
    QApplication::processEvents();
    const std::u16string oben = arbbaum.ErsteSichtbar()->m_text;
    ASSERT_EQ(s2->m_items.at(25)->m_text, oben);

    // With three new entries in S0, S2 moves from the 84th entry made to the 87th, so a state kept
    // by running place would end up on the wrong entries.
    OutlineModell m2 = modell(3);
    bau(m2);
    // kopf serves for both builds, but the entries below it are fetched anew, since the pointers
    // from the first build may no longer hold.
    proc = kopf->m_items.at(0);
    s2 = proc->m_items.at(2);
    EXPECT_TRUE(arbctrl.isExpanded(bm->Index(proc)));
    EXPECT_TRUE(arbctrl.isExpanded(bm->Index(s2)));
    // The counter-check: S1 was never opened, so the rebuild must not open it.
    EXPECT_FALSE(arbctrl.isExpanded(bm->Index(proc->m_items.at(1))));
    EXPECT_EQ(s2->m_items.at(30), BaumModell::Knoten(arbctrl.currentIndex()));
    // The document's note of the selected entry has to follow too, to the number of the node that
    // now stands there.
    EXPECT_EQ(s2->m_items.at(30)->m_nummer, doc.m_outline.m_outlinesel);
    CDriveData* erste = arbbaum.ErsteSichtbar();
    ASSERT_NE(nullptr, erste);
    EXPECT_EQ(s2->m_items.at(25), erste);
    // The 40 paragraphs and the three new entries, which shows that the view has the second model
    // and not the first.
    EXPECT_EQ(43, bm->rowCount(bm->Index(proc->m_items.at(0))));
    // The rebuild must leave no lock behind, or the view would stay without painting.
    EXPECT_TRUE(arbctrl.updatesEnabled());
    arbctrl.grab();
}

} // namespace
