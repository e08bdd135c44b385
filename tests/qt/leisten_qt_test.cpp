// The docking bars in a bare main window on the offscreen platform: where they
// dock, their captions and tabs, the View-menu toggles, their places through a
// real settings file, the tab strip of open windows driven by the tree actions
// of real work areas and views, and the output panes fed by the protocol; the
// left bar's tabs readable whole at its default width, the top bar without an
// empty band.
#include <gtest/gtest.h>

#include "core/fensterlage.h"
#include "core/inispeicher.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/puffertab.h"
#include "platform/qt/uihost_qt.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "shell/qt/ausgabe_qt.h"
#include "shell/qt/leisten_qt.h"
#include "shell/qt/leisten_toolbar_qt.h"
#include "shell/qt/toptabs_qt.h"
#include "shell/treeaktion.h"
#include "tree/drivedata.h"
#include "tree/qt/baummodell_qt.h"
#include "tree/qt/eigtree_qt.h"
#include "tempverz.h"
#include "testpfade.h"
#include "view/kalview.h"
#include "view/viewfenster.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "qtargs.h"

namespace {

// The window of a view inside a frame that records its close.
struct ViewRahmen : QWidget {
    ViewRahmen(CKalView* view = nullptr, const QString& titel = QString()) {
        setWindowTitle(titel);
        if (view) view->m_fenster = flaeche;
    }
    struct Flaeche : QWidget, ViewFenster {
        using QWidget::QWidget;
        int ClientBreite() override { return 100; }
        int ClientHoehe() override { return 100; }
        void Ungueltig(const Rechteck*, bool) override {}
        void Verschieben(int, int, const Rechteck&) override {}
        void Caret(const CaretForm&) override {}
        void ScrollBars(bool, bool) override {}
        void ScrollPos(int, int) override {}
        void Tooltips_Leeren() override {}
        void Tooltip(int, const Rechteck&, const std::u16string&) override {}
    };
    Flaeche* flaeche = new Flaeche(this);
    int zu = 0;
    void closeEvent(QCloseEvent* e) override {
        ++zu;
        e->ignore();
    }
};

class Leisten : public ::testing::Test {
  protected:
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QMainWindow> haupt;
    kalw::HeadlessUiHost host;

    void SetUp() override {
        if (!QApplication::instance()) app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        host.echoToStderr = false;
        kalw::SetUi(&host);
        tundock = 1;
        beendenlaeuft = 0;
        embeddingmodus = 0;
    }
    void TearDown() override {
        haupt.reset(); // takes the receivers down with it
        kalw::SetUi(nullptr);
        tundock = 0;
        app.reset();
    }
    // The bars come after the main window's own parts, as in the program.
    void Bauen(QWidget* mitte = nullptr, bool zeigen = true) {
        haupt = std::make_unique<QMainWindow>();
        haupt->setCentralWidget(mitte ? mitte : new QWidget);
        haupt->resize(900, 650);
        Leisten_Anbauen(haupt.get());
        if (!zeigen) return;
        haupt->show();
        QApplication::processEvents();
    }
    static QStringList Tabs(const QTabBar* t) {
        QStringList l;
        for (int i = 0; i < t->count(); ++i)
            l << t->tabText(i);
        return l;
    }
};

TEST_F(Leisten, DockenWieVorgegebenMitTitelnUndTabs) {
    Bauen();
    ObenLeiste* oben = Leiste_Oben();
    LinksLeiste* links = Leiste_Links();
    UntenLeiste* unten = Leiste_Unten();
    ASSERT_TRUE(oben && links && unten);
    EXPECT_EQ(Qt::TopDockWidgetArea, haupt->dockWidgetArea(oben));
    EXPECT_EQ(Qt::LeftDockWidgetArea, haupt->dockWidgetArea(links));
    EXPECT_EQ(Qt::BottomDockWidgetArea, haupt->dockWidgetArea(unten));
    EXPECT_EQ(DOCKBAR_OBEN, oben->Dockbar());
    EXPECT_EQ(QStringLiteral("TopBar"), oben->objectName());
    EXPECT_EQ(QStringLiteral("Reiter offene Fenster"), oben->windowTitle());
    EXPECT_EQ(QStringLiteral("Baum-Fenster"), links->windowTitle());
    EXPECT_EQ(QStringLiteral("Ausgabe-Fenster"), unten->windowTitle());
    EXPECT_EQ(QStringList({"Fenster", "Laufwerke", "FT-Profile", "MY-Profile"}), Tabs(links->Tabs()));
    EXPECT_EQ(QStringList({"Suchen/Print", "Prozedur-Protokoll", "Status", "File-Transfer"}),
              Tabs(unten->Tabs()));
    EXPECT_EQ(QTabBar::RoundedSouth, links->Tabs()->shape());
    // Default sizes: the left bar 150 wide, the bottom bar 150 high.
    EXPECT_EQ(150, links->width());
    EXPECT_EQ(150, unten->height());
    // Docked at the top the caption strip stands upright, with the buttons one above the other.
    EXPECT_TRUE(oben->features() & QDockWidget::DockWidgetVerticalTitleBar);
    EXPECT_FALSE(links->features() & QDockWidget::DockWidgetVerticalTitleBar);
    QToolButton* zu = oben->Knopf(KNOPF_VERSTECKEN);
    QToolButton* frei = oben->Knopf(KNOPF_FLOAT);
    EXPECT_TRUE(zu->isVisible() && frei->isVisible());
    EXPECT_EQ(zu->x(), frei->x());
    EXPECT_EQ(zu->y() + 14, frei->y());
    EXPECT_EQ(QStringLiteral("Gedocktes Fenster unsichtbar"), zu->toolTip());
    // The strip of a higher top bar is marked high, and loses the mark when it is low again.
    EXPECT_FALSE(oben->Hoch());
    haupt->resizeDocks({oben}, {90}, Qt::Vertical);
    QApplication::processEvents();
    EXPECT_TRUE(oben->Hoch());
    haupt->resizeDocks({oben}, {40}, Qt::Vertical);
    QApplication::processEvents();
    EXPECT_FALSE(oben->Hoch());
    // Docked at the left they stand side by side, float first.
    EXPECT_EQ(links->Knopf(KNOPF_FLOAT)->x() + 14, links->Knopf(KNOPF_VERSTECKEN)->x());
}

// Incident: at the default width the left bar's tabs were cut ("Laufw"), hidden
// under scroll buttons, and the top bar left an empty band above its tabs.
TEST_F(Leisten, LinkeTabsGanzLesbarObenKeinLeererStreifen) {
    Bauen();
    ASSERT_EQ(150, Leiste_Links()->width());
    LinksTabs* tabs = Leiste_Links()->Tabs();
    const QFontMetrics fm(tabs->font());
    ASSERT_EQ(4, tabs->count());
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        const QRect r = tabs->Reiter_Rechteck(i);
        EXPECT_GE(r.width(), fm.horizontalAdvance(tabs->tabText(i)) + 4) << "the whole text fits";
        EXPECT_GE(r.height(), fm.height());
        EXPECT_TRUE(tabs->rect().contains(r)) << "inside the strip as shown";
        for (int k = 0; k < i; ++k)
            EXPECT_FALSE(r.intersects(tabs->Reiter_Rechteck(k))) << k;
    }
    EXPECT_LE(tabs->mapTo(Leiste_Links(), QPoint(0, tabs->height())).y(), Leiste_Links()->height());
    // A press on a tab selects it, wherever its row is.
    for (int i : {3, 0, 2}) {
        const QPoint p = tabs->Reiter_Rechteck(i).center();
        QMouseEvent druck(QEvent::MouseButtonPress, p, tabs->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(tabs, &druck);
        EXPECT_EQ(i, tabs->currentIndex());
        EXPECT_EQ(i, Leiste_Links()->Baum_Gezeigt());
    }
    // A wide bar keeps them in one row.
    haupt->resizeDocks({Leiste_Links()}, {600}, Qt::Horizontal);
    QApplication::processEvents();
    EXPECT_EQ(tabs->Reiter_Rechteck(0).top(), tabs->Reiter_Rechteck(3).top());

    // The top bar is its tab strip and the strip's frame, with or without tabs.
    ObenLeiste* oben = Leiste_Oben();
    ReiterLeiste* strip = oben->Reiter();
    EXPECT_EQ(strip->Hoehe(), strip->height());
    EXPECT_EQ(strip->height() + 3, oben->height());
    EXPECT_EQ(3, strip->mapTo(oben, QPoint(0, 0)).y());
    strip->addTab(QStringLiteral("<1> eins.txt"));
    QApplication::processEvents();
    EXPECT_EQ(strip->height() + 3, oben->height());
    EXPECT_EQ(strip->height(), strip->tabRect(0).height());
    // The settings' default rectangle is 50 high: it brings no band back.
    oben->Set_DockPos(DOCK_OBEN, {0, 0, 500, 50});
    QApplication::processEvents();
    EXPECT_EQ(strip->height() + 3, oben->height());
}

TEST_F(Leisten, OhneTundockWederKnoepfeNochFrei) {
    tundock = 0;
    Bauen();
    LinksLeiste* links = Leiste_Links();
    EXPECT_FALSE(links->Knopf(KNOPF_VERSTECKEN)->isVisible());
    EXPECT_FALSE(links->Knopf(KNOPF_FLOAT)->isVisible());
    EXPECT_FALSE(links->features() & QDockWidget::DockWidgetFloatable);
    // A stored floating place leaves the bar docked.
    links->Set_DockPos(DOCK_FREI, {100, 100, 400, 400});
    EXPECT_FALSE(links->isFloating());
    EXPECT_EQ(Qt::LeftDockWidgetArea, haupt->dockWidgetArea(links));
}

TEST_F(Leisten, UmschalterZeigenVersteckenUndHaken) {
    Bauen();
    struct Fall {
        int befehl;
        LeistenBasis* leiste;
    } faelle[] = {
        {BEFEHL_REITER, Leiste_Oben()}, {BEFEHL_BAUM, Leiste_Links()}, {BEFEHL_AUSGABE, Leiste_Unten()}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.befehl);
        QAction* a = Leisten_Umschalter(f.befehl);
        ASSERT_NE(nullptr, a);
        EXPECT_EQ(a, Leisten_Umschalter(f.leiste->Id()));
        EXPECT_TRUE(a->isCheckable() && a->isChecked());
        fensteranordnung = u'C';
        anordnungfaellig = 0;
        a->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(f.leiste->isHidden());
        EXPECT_FALSE(a->isChecked());
        // The tree window's toggle arms the window arrangement.
        if (f.befehl == BEFEHL_BAUM) {
            EXPECT_EQ(u'C', anordnungfaellig);
        }
        a->trigger();
        QApplication::processEvents();
        EXPECT_FALSE(f.leiste->isHidden());
        EXPECT_TRUE(a->isChecked());
        // The hide button hides the bar too, and the menu entry follows.
        f.leiste->Knopf(KNOPF_VERSTECKEN)->click();
        QApplication::processEvents();
        EXPECT_TRUE(f.leiste->isHidden());
        EXPECT_FALSE(a->isChecked());
        a->trigger();
    }
    EXPECT_EQ(nullptr, Leisten_Umschalter(32848));
}

// Positions and the floating state go to the user's settings file and come back.
TEST_F(Leisten, PlaetzeUeberDieEinstellungen) {
    TempVerz tmp;
    const char* alt = std::getenv("HOME");
    const std::string althome = alt ? alt : "";
    setenv("HOME", tmp.pfad.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("APPDATA");
    Ini_SetzePfade(u"", u"", u"", u"");
    Ini_InitPfade(kalw::NameFromNative(KALW_BINARY_DIR));
    const std::string datei = tmp / ".config/ZUB/KALW.INI";
    ASSERT_EQ(kalw::NameFromNative(datei), standardinifile);

    Bauen();
    Leiste_Links()->Set_DockPos(DOCK_RECHTS, {0, 0, 220, 300});
    Leiste_Unten()->Set_DockPos(DOCK_FREI, {100, 120, 500, 320});
    Leiste_Oben()->setVisible(false);
    QApplication::processEvents();
    EXPECT_EQ(Qt::RightDockWidgetArea, haupt->dockWidgetArea(Leiste_Links()));
    EXPECT_EQ(220, Leiste_Links()->width());
    Leisten_Sichern();

    std::ifstream ein(datei);
    std::stringstream inhalt;
    inhalt << ein.rdbuf();
    const std::string text = inhalt.str();
    EXPECT_NE(std::string::npos, text.find("aleftbar=4")) << text;
    EXPECT_NE(std::string::npos, text.find("abottombar=5")) << text;
    EXPECT_NE(std::string::npos, text.find("stopbar=0")) << text;
    EXPECT_NE(std::string::npos, text.find("tundock=1")) << text;

    // A new main window takes them back before it is shown, as at start-up.
    haupt.reset();
    fensterlage = FensterLage();
    Bauen(nullptr, false);
    EXPECT_EQ(Qt::LeftDockWidgetArea, haupt->dockWidgetArea(Leiste_Links()));
    Leisten_Laden();
    haupt->show();
    QApplication::processEvents();
    EXPECT_EQ(Qt::RightDockWidgetArea, haupt->dockWidgetArea(Leiste_Links()));
    EXPECT_EQ(220, Leiste_Links()->width());
    EXPECT_TRUE(Leiste_Unten()->isFloating());
    EXPECT_EQ(QSize(400, 200), Leiste_Unten()->size());
    EXPECT_TRUE(Leiste_Oben()->isHidden());
    EXPECT_FALSE(Leisten_Umschalter(BEFEHL_REITER)->isChecked());

    Ini_SetzePfade(u"", u"", u"", u"");
    fensterlage = FensterLage();
    if (alt)
        setenv("HOME", althome.c_str(), 1);
    else
        unsetenv("HOME");
}

// Real work areas and views report to the tab strip through the tree actions.
class Reiter : public Leisten {
  protected:
    std::vector<std::unique_ptr<CKalDoc>> docs;
    std::vector<std::unique_ptr<CKalView>> views;

    void SetUp() override {
        Leisten::SetUp();
        static const bool puffer = Handle_Areas(1) == 1;
        ASSERT_TRUE(puffer);
        Bauen();
    }
    void TearDown() override {
        // The tests' frames are gone by now.
        for (auto& v : views)
            v->m_fenster = nullptr;
        while (!views.empty())
            Weg(views.front().get());
        docs.clear();
        Leisten::TearDown();
    }
    CKalDoc* Doc(int n, const std::u16string& pfad) {
        docs.push_back(std::make_unique<CKalDoc>());
        CKalDoc* d = docs.back().get();
        d->m_doknum = static_cast<short>(n);
        d->SetTitle(u"<" + kalw::AsciiToU16(std::to_string(n)) + u"> " + pfad);
        return d;
    }
    CKalView* View(CKalDoc* d) {
        views.push_back(std::make_unique<CKalView>());
        CKalView* v = views.back().get();
        v->AttachDocument(d);
        EXPECT_EQ(0, v->OnCreate());
        return v;
    }
    void Weg(CKalView* v) {
        v->OnDestroy();
        v->DetachDocument();
        std::erase_if(views, [v](const std::unique_ptr<CKalView>& p) { return p.get() == v; });
    }
    ReiterLeiste* Strip() { return Leiste_Oben()->Reiter(); }
    QStringList Labels() { return Tabs(Strip()); }
    void Klick(int tab) {
        const QPoint p = Strip()->tabRect(tab).center() - QPoint(10, 0);
        QMouseEvent druck(QEvent::MouseButtonPress, p, Strip()->mapToGlobal(p), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Strip(), &druck);
        QMouseEvent los(QEvent::MouseButtonRelease, p, Strip()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
        QApplication::sendEvent(Strip(), &los);
    }
};

TEST_F(Reiter, OrdnungTitelFokusUndSchliessen) {
    CKalDoc* a1 = Doc(1, u"/daten/eins.txt");
    CKalDoc* a2 = Doc(2, u"/daten/zwei.txt");
    CKalView* v1 = View(a1);
    CKalView* v2 = View(a2);
    CKalView* v3 = View(a1);
    // The second view of area 1 stands right after the first.
    ASSERT_EQ(3, Strip()->count());
    EXPECT_EQ(std::vector<CKalView*>({v1, v3, v2}), reiterviews);
    EXPECT_EQ(Labels(), QStringList({"View", "View", "View"}));
    EXPECT_EQ(-1, Reiter_ViewIndex(REITER_SUCHEN, nullptr));

    // A frame's new title relabels the tab of its view.
    ViewRahmen r1(v1, "<1> /daten/eins.txt:1"), r2(v2, "<2> /daten/zwei.txt"),
        r3(v3, "<1> /daten/eins.txt:2");
    for (QWidget* r : {static_cast<QWidget*>(&r1), static_cast<QWidget*>(&r2), static_cast<QWidget*>(&r3)})
        MainFrame_TreeAktion(TREE_TITEL, r);
    EXPECT_EQ(QStringList({"<1:1> eins.txt", "<1:2> ", "<2> zwei.txt"}), Labels());

    // The focus makes a view's tab the active, white one with the close button.
    MainFrame_TreeAktion(TREE_FOKUS, v2);
    EXPECT_EQ(2, Strip()->currentIndex());
    EXPECT_EQ(ReiterLeiste::WEISS, Strip()->Farbe(2));
    EXPECT_EQ(ReiterLeiste::GRAU, Strip()->Farbe(0));
    EXPECT_EQ(ReiterLeiste::GRAU, Strip()->Farbe(1));
    EXPECT_NE(nullptr, Strip()->tabButton(2, QTabBar::RightSide));
    EXPECT_EQ(nullptr, Strip()->tabButton(0, QTabBar::RightSide));

    // A click on a tab activates it, gives its view the focus and brings its frame up.
    host.framesShown.clear();
    Klick(0);
    EXPECT_EQ(0, Strip()->currentIndex());
    EXPECT_EQ(v1, host.focusedView);
    ASSERT_FALSE(host.framesShown.empty());
    EXPECT_EQ(v1, host.framesShown.back().first);
    EXPECT_EQ(ReiterLeiste::WEISS, Strip()->Farbe(0));
    EXPECT_EQ(ReiterLeiste::GRAU, Strip()->Farbe(2));
    EXPECT_EQ(0, reiterklick);
    // A tab right of the active one: the close button's next press does not close it.
    Klick(1);
    EXPECT_EQ(1, reiterklick);
    auto* zu = qobject_cast<QToolButton*>(Strip()->tabButton(1, QTabBar::RightSide));
    ASSERT_NE(nullptr, zu);

    // A destroyed view loses its tab; the others keep their labels.
    Weg(v3);
    EXPECT_EQ(std::vector<CKalView*>({v1, v2}), reiterviews);
    EXPECT_EQ(2, Strip()->count());
    EXPECT_EQ(QStringLiteral("<1:1> eins.txt"), Strip()->tabText(0));
    EXPECT_EQ(ReiterLeiste::WEISS, Strip()->Farbe(Strip()->currentIndex()));
}

// A view of an area made hidden goes unreported; its tab goes with the area.
TEST_F(Reiter, VerstecktesGebietNimmtSeinenReiterMit) {
    CKalDoc* a1 = Doc(1, u"/daten/eins.txt");
    CKalView* v1 = View(a1);
    CKalView* v2 = View(Doc(2, u"/daten/zwei.txt"));
    a1->m_sichtbar = 0;
    Weg(v1);
    EXPECT_EQ(2, Strip()->count());
    docs.erase(docs.begin());
    EXPECT_EQ(std::vector<CKalView*>({v2}), reiterviews);
    EXPECT_EQ(1, Strip()->count());
    // A new view of the remaining area finds its place beside its sibling.
    CKalView* v3 = View(docs.front().get());
    EXPECT_EQ(std::vector<CKalView*>({v2, v3}), reiterviews);
    EXPECT_EQ(2, Strip()->count());
}

TEST_F(Reiter, SchliessknopfSchliesstDenRahmen) {
    CKalView* v1 = View(Doc(1, u"/daten/eins.txt"));
    CKalView* v2 = View(Doc(2, u"/daten/zwei.txt"));
    ViewRahmen r1(v1), r2(v2);
    MainFrame_TreeAktion(TREE_FOKUS, v1);
    // Pressed on the tab right of the active one and released where its close
    // button appears: the view stays.
    Klick(1);
    EXPECT_EQ(1, Strip()->currentIndex());
    EXPECT_EQ(0, r2.zu);
    auto* zu = qobject_cast<QToolButton*>(Strip()->tabButton(1, QTabBar::RightSide));
    ASSERT_NE(nullptr, zu);
    // While the main window closes the button does nothing.
    beendenlaeuft = 1;
    zu->click();
    EXPECT_EQ(0, r2.zu);
    beendenlaeuft = 0;
    // The next press closes the frame of the active tab's view.
    zu->click();
    EXPECT_EQ(1, r2.zu);
    EXPECT_EQ(0, r1.zu);
    // A close request right after such a click only activates the tab again.
    Klick(1);
    reiterklick = 1;
    Strip()->Schliessen_Angefordert();
    EXPECT_EQ(1, r2.zu);
    EXPECT_EQ(0, reiterklick);
    EXPECT_EQ(v2, host.focusedView);
}

TEST_F(Reiter, AusgabeFensterBekommtDasProtokoll) {
    UntenLeiste* unten = Leiste_Unten();
    AusgFenster* pane = Get_AusgFenster(3);
    AusgFenster_Text(pane, u"Übertragung beendet", 0, 1);
    AusgFenster_Flush(pane);
    EXPECT_EQ(QStringLiteral("Übertragung beendet\n"), unten->Pane(3)->toPlainText());
    EXPECT_EQ(2, Ausg_Rahmen().Pane_Zeilen(3));
    EXPECT_TRUE(Ausg_Rahmen().Pane_ErsteZeileWeg(3));
    EXPECT_EQ(QString(), unten->Pane(3)->toPlainText());
    // Choosing a pane goes through the tree action and shows only that pane.
    Set_BottomTab(2);
    EXPECT_EQ(2, unten->Tabs()->currentIndex());
    EXPECT_EQ(2, unten->Pane_Gezeigt());
    unten->Tabs()->setCurrentIndex(0);
    EXPECT_EQ(0, unten->Pane_Gezeigt());
    EXPECT_TRUE(Ausg_Rahmen().BottomBarSichtbar());
    Leiste_Unten()->hide();
    EXPECT_FALSE(Ausg_Rahmen().BottomBarSichtbar());
    // Esc in a pane goes nowhere.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(unten->Pane(0), &esc);
    EXPECT_TRUE(esc.isAccepted());
    EXPECT_EQ(QStringLiteral("DejaVu Sans Mono"), QFontInfo(unten->Pane(0)->font()).family());
}

TEST_F(Reiter, LinkeTabsWaehlenDenBaum) {
    LinksLeiste* links = Leiste_Links();
    links->Tabs()->setCurrentIndex(3);
    EXPECT_EQ(3, links->Baum_Gezeigt());
    EXPECT_EQ(3, tleftbar);
    EXPECT_EQ(2, treemodus);
    links->Tabs()->setCurrentIndex(1);
    EXPECT_EQ(1, links->Baum_Gezeigt());
    EXPECT_EQ(1, treemodus);
    // Building with the saved tab shows its tree and selects its tab.
    tleftbar = LINKS_FTPROFILE;
    MainFrame_TreeAktion(TREE_BAUEN, nullptr);
    EXPECT_EQ(2, links->Baum_Gezeigt());
    EXPECT_EQ(2, links->Tabs()->currentIndex());
    tleftbar = LEFTBAR_ALLE;
    MainFrame_TreeAktion(TREE_BAUEN, nullptr);
    EXPECT_EQ(0, links->Baum_Gezeigt());
    tleftbar = 0;
    // A double click on the tabs rebuilds the selected tree with a new drive list.
    drivelist = u"C";
    links->Tabs()->setCurrentIndex(1);
    const QPoint p = links->Tabs()->tabRect(1).center();
    QMouseEvent doppel(QEvent::MouseButtonDblClick, p, links->Tabs()->mapToGlobal(p), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(links->Tabs(), &doppel);
    EXPECT_EQ(u"/", drivelist.substr(0, 1)); // the roots found now, not the old "C"
    EXPECT_EQ(1, links->Baum_Gezeigt());
    EXPECT_EQ(1, links->Tabs()->currentIndex());
    tleftbar = 0;
    // Expanding an item of the profile tree shows the kept status text again.
    statustext = u"12:00:00  Liste geholt";
    host.statusText.clear();
    CEigTree& profile = Tree_Baum(BAUM_PROFILE);
    CDriveData* profil = profile.Neu_Item(nullptr, KN_PROFIL, u"PROFIL");
    profile.Neu_Item(profil, KN_FERNDATEI, u"Datei");
    links->Baum(LINKS_FTPROFILE)->expand(links->Baum(LINKS_FTPROFILE)->Modell()->Index(profil));
    EXPECT_EQ(statustext, host.statusText);
    statustext.clear();
    profile.Alles_Loeschen();
}

} // namespace

namespace {

// The main window with its bars as a user sees it, kept as a picture; the tabs
// show their colours on the screen.
TEST_F(Reiter, BildDerLeisten) {
    auto* mitte = new QPlainTextEdit;
    mitte->setPlainText(QStringLiteral("Arbeitsbereiche"));
    haupt.reset();
    Bauen(mitte);
    CKalView* v1 = View(Doc(1, u"/daten/eins.txt"));
    CKalView* v2 = View(Doc(2, u"/daten/zwei.txt"));
    CKalView* v3 = View(Doc(3, u"/home/benutzer/prozedur.prc"));
    ViewRahmen r1(v1, "<1> /daten/eins.txt"), r2(v2, "<2> /daten/zwei.txt"),
        r3(v3, "<3> /home/benutzer/prozedur.prc");
    for (QWidget* r : {static_cast<QWidget*>(&r1), static_cast<QWidget*>(&r2), static_cast<QWidget*>(&r3)})
        MainFrame_TreeAktion(TREE_TITEL, r);
    MainFrame_TreeAktion(TREE_FOKUS, v2);
    AusgFenster* pane = Get_AusgFenster(0);
    for (const char16_t* z : {u"ON &*-SEARCH 'Satz'", u"   3 Treffer in <1> /daten/eins.txt"})
        AusgFenster_Text(pane, z, 0, 1);
    AusgFenster_Flush(pane);
    Tree_Baum(BAUM_ARB).Neu_Item(nullptr, KN_ARB, u"<1> eins.txt");
    QApplication::processEvents();

    const QImage bild = haupt->grab().toImage();
    const std::string verz = std::string(KALW_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(verz);
    EXPECT_TRUE(bild.save(QString::fromStdString(verz + "/leisten.png")));

    ReiterLeiste* s = Strip();
    const QPoint versatz = s->mapTo(haupt.get(), QPoint(0, 0));
    const auto farbe = [&](int tab) {
        const QRect r = s->tabRect(tab);
        return QColor(bild.pixel(versatz + QPoint(r.left() + 3, r.bottom() - 3)));
    };
    EXPECT_EQ(ReiterLeiste::WEISS, farbe(1));
    EXPECT_EQ(ReiterLeiste::GRAU, farbe(0));
    EXPECT_EQ(ReiterLeiste::GRAU, farbe(2));
    Tree_Baum(BAUM_ARB).Alles_Loeschen();
}

} // namespace

namespace {

// The user toolbar's tooltips are the names of its buttons.
TEST_F(Leisten, UserToolbarTooltipIstDerKnopfname) {
    Bauen();
    auto* leiste = new EigToolBar(QStringLiteral("User-Toolbar"), haupt.get());
    haupt->addToolBar(leiste);
    leiste->Set_KnopfText(2, QStringLiteral("Sichern ins Archiv"));
    QAction* a = leiste->addAction(QStringLiteral("3"));
    a->setData(32982);
    a->setToolTip(QStringLiteral("falsch"));
    QAction* fremd = leiste->addAction(QStringLiteral("x"));
    fremd->setData(33025);
    fremd->setToolTip(QStringLiteral("eigener Text"));
    leiste->show();
    QApplication::processEvents();
    const auto tipp = [&](QAction* aktion) {
        QWidget* knopf = leiste->widgetForAction(aktion);
        QHelpEvent e(QEvent::ToolTip, QPoint(2, 2), knopf->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(knopf, &e);
        return QToolTip::text();
    };
    EXPECT_EQ(QStringLiteral("Sichern ins Archiv"), tipp(a));
    EXPECT_EQ(QStringLiteral("eigener Text"), tipp(fremd));
    QToolTip::hideText();
}

} // namespace
