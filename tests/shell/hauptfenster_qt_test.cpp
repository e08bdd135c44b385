// The MDI main window on the offscreen platform, with the real start-up: files
// of the command line land in frames of the MDI area, a frame splits into
// numbered views whose panes get tabs of their own, the status panes take the
// host's texts, the main window's title names the active area once, maximised
// or not, the arrangements place the frames, the user's maximise ends the
// automatic arrangement, closing is refused while a command runs, files dropped
// from a file manager open in areas, the ON question
// window follows its kinds, the Edit menu greys the selection commands without a
// selection, the font keys are bound, and an entry not built yet says so in a
// text of the message table.
#include "startup_fixture.h"

#include "commands/fenster.h"
#include "commands/on.h"
#include "core/fensterlage.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "interp/kdonochnicht.h"
#include "interp/kdotext.h"
#include "interp/msgpump.h"
#include "platform/format.h"
#include "platform/qt/uihost_qt.h"
#include "shell/kaskade.h"
#include "shell/qt/ausgabe_qt.h"
#include "shell/qt/hauptfenster_qt.h"
#include "shell/qt/kalframe_qt.h"
#include "shell/qt/leisten_qt.h"
#include "shell/qt/leisten_toolbar_qt.h"
#include "shell/qt/onfrage_qt.h"
#include "shell/qt/toptabs_qt.h"
#include "shell/treeaktion.h"
#include "view/anzeige.h"
#include "view/kalview.h"
#include "view/schrift.h"
#include "qtargs.h"
#include "fortschritt_sofort.h"

#include <QApplication>
#include <QTextBlock>
#include <QGuiApplication>
#include <QAction>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QUrl>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>
#include <chrono>
#include <filesystem>

using namespace starttest;

namespace {

// The Qt host with the boxes answered by script, so no box waits for a user.
class TestQtHost : public kalw::QtUiHost {
  public:
    std::vector<std::u16string> boxen;
    std::vector<int> antworten; // taken in order; default: the box's first button
    int MessageBox(const kalw::BoxRequest& r) override {
        boxen.push_back(r.text);
        if (!antworten.empty()) {
            const int a = antworten.front();
            antworten.erase(antworten.begin());
            return a;
        }
        return r.buttons == kalw::BOX_YESNOCANCEL || r.buttons == kalw::BOX_YESNO ? kalw::ID_YES
                                                                                  : kalw::ID_OK;
    }
};

class QtRahmen : public StartFixture {
  protected:
    std::unique_ptr<QApplication> app;
    TestQtHost qthost;
    std::unique_ptr<QtHauptFenster> fenster;

    void SetUp() override {
        StartFixture::SetUp();
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        kalw::SetUi(&qthost);
        fenster = std::make_unique<QtHauptFenster>();
        fenster->resize(1000, 760);
        hauptfenster = fenster.get();
    }
    void TearDown() override {
        Programm_Beenden();
        hauptfenster = nullptr;
        fenster.reset();
        kalw::SetUi(&host);
        app.reset();
        StartFixture::TearDown();
    }
    bool Starte(const std::u16string& zeile) {
        theApp.m_cmdzeile = zeile;
        const bool ok = theApp.InitInstance();
        QApplication::processEvents();
        return ok;
    }
    // Frames shown at their size rather than maximised.
    std::u16string Nicht_Maximiert() {
        SchreibDatei(tmp / "p.ini", "[Positions]\nuwintyp=0\n");
        return u"-p " + U(tmp / "p.ini") + u" ";
    }
    std::u16string Datei(const std::string& name, const std::string& inhalt) {
        SchreibDatei(tmp / name, inhalt);
        return U(tmp / name);
    }
};

TEST_F(QtRahmen, FilesOfTheCommandLineGetFramesInTheMdiArea) {
    ASSERT_TRUE(Starte(Nicht_Maximiert() + Datei("a.txt", "eins\n") + u" " + Datei("b.txt", "zwei\n")));
    const std::vector<QtKalFrame*> r = fenster->Rahmen();
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ(doktab[0], r[0]->Doc());
    EXPECT_EQ(doktab[1], r[1]->Doc());
    EXPECT_TRUE(r[0]->windowTitle().contains(QStringLiteral("a.txt")));
    EXPECT_TRUE(r[1]->windowTitle().contains(QStringLiteral("b.txt")));
    EXPECT_EQ(fenster->Mdi(), r[0]->mdiArea());
    // The last one opened is active, and the main window's title names it.
    EXPECT_EQ(r[1], fenster->Aktiver_Rahmen());
    EXPECT_TRUE(fenster->windowTitle().startsWith(QStringLiteral("KALW - ")));
    EXPECT_TRUE(fenster->windowTitle().contains(QStringLiteral("b.txt")));
    // The second frame took the next cascade slot.
    const int a = Kaskaden_Schritt(fenster->Masse());
    EXPECT_EQ(QPoint(0, 0), r[0]->geometry().topLeft());
    EXPECT_EQ(QPoint(a, a), r[1]->geometry().topLeft());

    // A second window of an area: the titles count the area's frames.
    fenster->Befehl(57648);
    const std::vector<QtKalFrame*> n = fenster->Rahmen();
    ASSERT_EQ(3u, n.size());
    EXPECT_EQ(doktab[1], n[2]->Doc());
    EXPECT_TRUE(n[1]->windowTitle().endsWith(QStringLiteral(":1")));
    EXPECT_TRUE(n[2]->windowTitle().endsWith(QStringLiteral(":2")));
    EXPECT_EQ(QPoint(2 * a, 2 * a), n[2]->geometry().topLeft());
    // Closing one of them leaves the area open and the other frame's title plain.
    n[2]->close();
    QApplication::processEvents();
    ASSERT_EQ(2u, fenster->Rahmen().size());
    EXPECT_FALSE(fenster->Rahmen()[1]->windowTitle().endsWith(QStringLiteral(":1")));
    EXPECT_NE(nullptr, doktab[1]);
}

TEST_F(QtRahmen, SplittingGivesNumberedViewsUpToTwoByTwo) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\nzwei\n")));
    QtKalFrame* f = fenster->Rahmen().at(0);
    CKalDoc* doc = f->Doc();
    ASSERT_EQ(1u, doc->Views().size());
    EXPECT_TRUE(f->Teilen(false)); // two rows
    EXPECT_FALSE(f->Teilen(false));
    EXPECT_TRUE(f->Teilen(true)); // two columns in both rows
    EXPECT_FALSE(f->Teilen(true));
    EXPECT_EQ(2, f->Zeilen());
    EXPECT_EQ(2, f->Spalten());
    std::vector<int> nummern;
    for (CKalView* v : f->Views())
        nummern.push_back(Get_ViewNummer(v));
    EXPECT_EQ((std::vector<int>{1, 3, 2, 4}), nummern); // row by row; numbers in order of creation
    EXPECT_EQ(4u, doc->Views().size());
    // Each pane shows its own view of the area.
    for (CKalView* v : f->Views()) {
        ASSERT_NE(nullptr, f->Widget(v));
        EXPECT_EQ(doc, v->GetDocument());
    }
    // A view that goes takes its pane; the last view takes the frame.
    CKalView* zweite = f->Views()[1];
    fenster->ArbFenster_Schliessen(zweite);
    EXPECT_EQ(3u, f->Views().size());
    EXPECT_EQ(3u, doc->Views().size());

    // The frame's own menu splits too: rows, then columns.
    fenster->Befehl(57600);
    QtKalFrame* g = fenster->Rahmen().back();
    ASSERT_NE(f, g);
    const QList<QAction*> eintraege = g->systemMenu()->actions();
    ASSERT_GE(eintraege.size(), 2);
    eintraege[eintraege.size() - 2]->trigger();
    EXPECT_EQ(2, g->Zeilen());
    EXPECT_EQ(1, g->Spalten());
    eintraege.back()->trigger();
    EXPECT_EQ(2, g->Spalten());
    EXPECT_EQ(4u, g->Doc()->Views().size());
}

TEST_F(QtRahmen, TheStatusPanesTakeTheHostsTexts) {
    ASSERT_TRUE(Starte(u"-e"));
    for (int i = 0; i < 7; ++i) {
        QLabel* l = fenster->PaneLabel(i);
        ASSERT_NE(nullptr, l);
        EXPECT_EQ(kalw::ToQ(Get_ResString(3324 + i)), l->toolTip());
        EXPECT_TRUE(l->isEnabled());
    }
    // The indicators are wide enough for their sizing texts; pane 0 takes the rest.
    const QFontMetrics fm(fenster->PaneLabel(1)->font());
    EXPECT_GE(fenster->PaneLabel(1)->width(), fm.horizontalAdvance(QStringLiteral("000000000")));
    EXPECT_EQ(1, kalw::Ui().SetStatusPane(3, u"00042"));
    EXPECT_EQ(QStringLiteral("00042"), fenster->Pane(3));
    kalw::Ui().SetStatusText(u"Hinweis");
    EXPECT_EQ(QStringLiteral("Hinweis"), fenster->Pane(0));
    // A message of several lines stays on one.
    kalw::Ui().SetStatusText(u"Datei\n/tmp/a.txt\ngeschrieben");
    EXPECT_EQ(QStringLiteral("Datei /tmp/a.txt geschrieben"), fenster->Pane(0));
    EXPECT_EQ(0, kalw::Ui().SetStatusPane(7, u"x"));
    // The view of an area opened now writes its record count into pane 1.
    ASSERT_NE(nullptr, theApp.OpenDocumentFile(Datei("c.txt", "1\n2\n3\n")));
    CKalView* v = fenster->Menue_View();
    ASSERT_NE(nullptr, v);
    v->Show_StatusZeile();
    EXPECT_EQ(QStringLiteral("000000003"), fenster->Pane(1).trimmed());
}

TEST_F(QtRahmen, ArrangementsPlaceTheFramesAndTheUsersSizeEndsThem) {
    ASSERT_TRUE(Starte(Nicht_Maximiert() + Datei("a.txt", "eins\n") + u" " + Datei("b.txt", "zwei\n")));
    fenster->show();
    QApplication::processEvents();
    const std::vector<QtKalFrame*> r = fenster->Rahmen();
    ASSERT_EQ(2u, r.size());
    const KaskadenRechteck b = fenster->Bereich();

    fenster->Befehl(ID_FENSTER_UNTEREINANDER);
    EXPECT_EQ(u'H', fensteranordnung);
    auto soll = Anordnung_Untereinander(b, 2);
    EXPECT_EQ(QRect(soll[0].left, soll[0].top, soll[0].Breite(), soll[0].Hoehe()), r[0]->geometry());
    EXPECT_EQ(QRect(soll[1].left, soll[1].top, soll[1].Breite(), soll[1].Hoehe()), r[1]->geometry());

    kalw::Ui().ArrangeFrames(kalw::FrameArrangement::SideBySide);
    soll = Anordnung_Nebeneinander(b, 2);
    EXPECT_EQ(soll[1].left, r[1]->geometry().left());
    EXPECT_EQ(b.Hoehe(), r[1]->geometry().height());

    fenster->Befehl(ID_FENSTER_UEBERLAPPEND);
    EXPECT_EQ(u'C', fensteranordnung);
    const int a = Kaskaden_Schritt(fenster->Masse());
    EXPECT_EQ(QPoint(a, a), r[1]->geometry().topLeft());

    // A frame the program maximises keeps the arrangement; the user's does not.
    kalw::Ui().ShowFrame(r[0]->Aktive_View(), kalw::FrameShow::Maximize);
    EXPECT_EQ(u'C', fensteranordnung);
    r[0]->showNormal();
    r[1]->showMaximized();
    EXPECT_EQ(0, fensteranordnung);
    // Closing a frame re-arms the arrangement in force; so does a new area.
    fensteranordnung = u'H';
    anordnungfaellig = 0;
    theApp.File_Neu();
    EXPECT_EQ(u'H', anordnungfaellig);
}

TEST_F(QtRahmen, ClosingIsRefusedWhileACommandRunsAndAsksAboutModifiedAreas) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\n")));
    fenster->show();
    doktab[0]->Set_Modif();
    kdolaeuft = 1;
    EXPECT_FALSE(fenster->close());
    EXPECT_TRUE(fenster->isVisible());
    ASSERT_EQ(1u, qthost.boxen.size());
    EXPECT_EQ(std::u16string(Get_ResString(3336)), qthost.boxen[0]);
    EXPECT_EQ(0, beendenlaeuft);
    EXPECT_TRUE(doktab[0]->IsModified());

    // Afterwards the modified area is asked about; Cancel keeps the window.
    kdolaeuft = 0;
    qthost.boxen.clear();
    qthost.antworten = {kalw::ID_CANCEL};
    EXPECT_FALSE(fenster->close());
    EXPECT_EQ(1u, qthost.boxen.size());
    EXPECT_EQ(0, beendenlaeuft);
    EXPECT_TRUE(fenster->isVisible());
    // No: discarded, the window closes.
    qthost.antworten = {kalw::ID_NO};
    EXPECT_TRUE(fenster->close());
}

TEST_F(QtRahmen, TheEndOfTheSessionAsksWhileACommandRuns) {
    ASSERT_TRUE(Starte(u"-e"));
    kdolaeuft = 1;
    qthost.antworten = {kalw::ID_CANCEL};
    EXPECT_FALSE(theApp.Sitzungsende_Erlaubt());
    ASSERT_EQ(1u, qthost.boxen.size());
    EXPECT_EQ(std::u16string(Get_ResString(3207)), qthost.boxen[0]);
    qthost.antworten = {kalw::ID_OK};
    EXPECT_TRUE(theApp.Sitzungsende_Erlaubt());
    kdolaeuft = 0;
}

TEST_F(QtRahmen, TheOnQuestionWindowFollowsItsKinds) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\n")));
    // Without a window, a request that does not activate shows nothing.
    fenster->Show_OnQuery(0, 0, false);
    EXPECT_EQ(nullptr, fenster->OnFrage());
    EXPECT_EQ(std::nullopt, kalw::Ui().ShowOnQuery(kalw::ONART_MARK, 3, true));
    QtOnFrage* w = fenster->OnFrage();
    ASSERT_NE(nullptr, w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(QStringLiteral("<3> ") + kalw::ToQ(Get_ResString(OnQuery_TextNr(kalw::ONART_MARK))),
              w->Frage());

    // Area 0 still waits: ending area 3's question shows kind 0 for area 3.
    doktab[0]->m_on.onfrage = 1;
    fenster->Show_OnQuery(0, 3, false);
    EXPECT_EQ(0, w->m_frageart);
    EXPECT_EQ(3, w->m_fragearb);
    // None waits: the window stays, saying so, with the area it showed.
    doktab[0]->m_on.onfrage = 0;
    fenster->Show_OnQuery(0, 5, false);
    EXPECT_EQ(fenster->OnFrage(), w);
    EXPECT_EQ(3, w->m_fragearb);
    EXPECT_EQ(QStringLiteral("<3> ") + kalw::ToQ(Get_ResString(3205)), w->Frage());
    // Kind -1 closes it, and the main window forgets it.
    fenster->Show_OnQuery(-1, -1, false);
    QApplication::processEvents();
    EXPECT_EQ(nullptr, fenster->OnFrage());
}

// Incident: the box was a German text of its own, shown past the host, in every language.
TEST_F(QtRahmen, WhatIsNotBuiltYetSaysSoInATextOfTheMessageTable) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\n")));
    qthost.boxen.clear();
    NochNicht_Melden(u"SDFTEST");
    ASSERT_EQ(1u, qthost.boxen.size());
    EXPECT_EQ(kalw::Str_Format(Get_ResString(MELD_3592), u"SDFTEST"), qthost.boxen[0]);
}

// Regression: after Window > Teilen the new pane's tab read "View", and after an
// edit only the active pane's tab took the modified mark.
TEST_F(QtRahmen, SplitPanesGetTabsOfTheirOwnThatFollowTheTitle) {
    ASSERT_TRUE(Starte(Datei("hello.cob", "eins\nzwei\n")));
    QtKalFrame* f = fenster->Rahmen().at(0);
    ASSERT_TRUE(f->Teilen(false));
    const ReiterLeiste* reiter = Leiste_Oben()->Reiter();
    auto labels = [&] {
        QStringList l;
        for (CKalView* v : f->Views())
            l.push_back(reiter->tabText(Reiter_ViewIndex(REITER_SUCHEN, v)));
        return l;
    };
    QStringList l = labels();
    ASSERT_EQ(2, l.size());
    for (const QString& t : l) {
        EXPECT_TRUE(t.contains(QStringLiteral("hello.cob"))) << t.toStdString();
        EXPECT_FALSE(t.contains(QLatin1Char('*'))) << t.toStdString();
    }
    EXPECT_NE(l[0], l[1]);
    // An edit marks the area modified: every pane's tab shows it.
    f->Doc()->Set_Modif();
    l = labels();
    for (const QString& t : l)
        EXPECT_TRUE(t.contains(QStringLiteral(" *"))) << t.toStdString();
    EXPECT_NE(l[0], l[1]);
    // One pane gone: the other's tab drops its view number.
    fenster->ArbFenster_Schliessen(f->Views()[1]);
    QApplication::processEvents();
    ASSERT_EQ(1u, f->Views().size());
    EXPECT_EQ(QStringLiteral("<%1> hello.cob *").arg(f->Doc()->m_doknum), labels().at(0));
}

// The Edit menu's selection commands are greyed without a selection and act only
// with one; Überschreibbar wants records or characters selected.
TEST_F(QtRahmen, TheEditMenuEnablesTheSelectionCommandsOnlyWithASelection) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\nzwei\n")));
    CKalView* v = fenster->Menue_View();
    ASSERT_NE(nullptr, v);
    QMenu* bearbeiten = nullptr;
    for (QAction* m : fenster->menuBar()->actions())
        if (m->text() == QStringLiteral("&Bearbeiten")) bearbeiten = m->menu();
    ASSERT_NE(nullptr, bearbeiten);
    auto frei = [&](int id) {
        Q_EMIT bearbeiten->aboutToShow();
        return fenster->Aktion(id)->isEnabled();
    };
    const int selektion[] = {57635, 57634, 32787, 32788, 32838, 32836};
    for (int id : selektion)
        EXPECT_FALSE(frei(id)) << id;
    EXPECT_FALSE(frei(57643)) << "Rückgängig with nothing to undo";
    // A selection in the command field: the commands on it, not Überschreibbar.
    v->m_sele.kdosel = 1;
    v->m_sele.kdoanf = 0;
    v->m_sele.kdoend = 2;
    for (int id : {57635, 57634, 32787, 32788, 32838})
        EXPECT_TRUE(frei(id)) << id;
    EXPECT_FALSE(frei(32836));
    v->m_sele.kdosel = 0;
    v->m_sele.zeilen = 1;
    EXPECT_TRUE(frei(32836));
    v->m_sele.zeilen = 0;
    // A key reaching an entry that still shows enabled: tested again, greyed.
    fenster->Aktion(32838)->setEnabled(true);
    fenster->Befehl(32838);
    EXPECT_FALSE(fenster->Aktion(32838)->isEnabled());
    // Rückgängig follows the undo stack, not the selection.
    ASSERT_EQ(0, Ausf_KdoZeile(*v, u"DELETE 1", 0, nullptr));
    EXPECT_TRUE(frei(57643));
}

// Incident: a key pressed right after a selection was made went to the view as a
// plain key, because its entry's action still showed the state of the last tick.
TEST_F(QtRahmen, AKeyRunsWhatTheTableEnablesNowNotWhatItsActionLastShowed) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\nzwei\n")));
    CKalView* v = fenster->Menue_View();
    ASSERT_NE(nullptr, v);
    for (QAction* m : fenster->menuBar()->actions())
        if (m->menu()) Q_EMIT m->menu()->aboutToShow();
    ASSERT_FALSE(fenster->Aktion(57634)->isEnabled());
    ASSERT_FALSE(fenster->Aktion(57643)->isEnabled());
    std::copy_n(u"COPY", 4, v->m_kdofeld);
    v->m_sele.kdosel = 1;
    v->m_sele.kdoanf = 0;
    v->m_sele.kdoend = 2;
    qthost.boxen.clear();
    QGuiApplication::clipboard()->clear();
    const QKeyEvent strgc(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(fenster->Taste_Befehl(strgc));
    EXPECT_EQ(QStringLiteral("CO"), QGuiApplication::clipboard()->text()) << "Kopieren copied the selection";
    // Its second key runs it too.
    v->m_sele.kdoend = 4;
    const QKeyEvent strgeinfg(QEvent::KeyPress, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_TRUE(fenster->Taste_Befehl(strgeinfg));
    EXPECT_EQ(QStringLiteral("COPY"), QGuiApplication::clipboard()->text());
    EXPECT_TRUE(qthost.boxen.empty());
    v->m_sele.kdosel = 0;
    EXPECT_FALSE(fenster->Taste_Befehl(strgc)) << "without a selection the key is the view's";
    // An edit since the last tick: Ctrl+Z undoes it.
    CKalDoc* doc = v->GetDocument();
    ASSERT_EQ(0, Ausf_KdoZeile(*v, u"DELETE 1", 0, nullptr));
    ASSERT_EQ(1, doc->m_liste.satzanz);
    const QKeyEvent strgz(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(fenster->Taste_Befehl(strgz));
    EXPECT_EQ(2, doc->m_liste.satzanz);
    EXPECT_FALSE(fenster->Taste_Befehl(strgz)) << "nothing left to undo";
}

// Paste is enabled by any type a paste reads: the private records or columns of
// another editor need no text beside them.
TEST_F(QtRahmen, PasteIsEnabledByThePrivateTypesAloneToo) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\n")));
    QClipboard* ablage = QGuiApplication::clipboard();
    const auto mit = [&](const QString& typ) {
        auto* d = new QMimeData;
        d->setData(typ, QByteArray(16, '\0'));
        ablage->setMimeData(d);
        QCoreApplication::processEvents();
        for (QAction* m : fenster->menuBar()->actions())
            if (m->menu()) Q_EMIT m->menu()->aboutToShow();
        return fenster->Menue_Lage().zwischenablage;
    };
    EXPECT_TRUE(mit(QStringLiteral("application/x-kalw-spalten")));
    EXPECT_TRUE(mit(QStringLiteral("application/x-kalw-zeilen")));
    EXPECT_TRUE(mit(QStringLiteral("text/plain")));
    EXPECT_FALSE(mit(QStringLiteral("image/png")));
    EXPECT_FALSE(fenster->Aktion(57637)->isEnabled());
    mit(QStringLiteral("application/x-kalw-spalten"));
    EXPECT_TRUE(fenster->Aktion(57637)->isEnabled());
}

// Asking the clipboard waits for the X server and the clipboard's owner, so work
// that hands the window a turn (a read showing its progress: the window's first
// turn falls there) puts the look off: the tick after the work looks, and a menu
// opened meanwhile looks at once.
TEST_F(QtRahmen, TheClipboardIsLookedAtAfterTheWorkThatPumps) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\n")));
    MenueZiel& ziel = *fenster; // the tick's road to the menu states
    QClipboard* ablage = QGuiApplication::clipboard();
    ablage->clear();
    QCoreApplication::processEvents();
    ziel.Menue_Zustaende();
    ASSERT_FALSE(fenster->Menue_Lage().zwischenablage);

    ++msgpumptiefe; // as Msg_Pump while a read shows its progress
    ablage->setText(QStringLiteral("text"));
    QCoreApplication::processEvents();
    ziel.Menue_Zustaende(); // a tick inside the work
    EXPECT_FALSE(fenster->Menue_Lage().zwischenablage) << "looked at while the work ran";
    --msgpumptiefe;
    ziel.Menue_Zustaende(); // the tick after it
    EXPECT_TRUE(fenster->Menue_Lage().zwischenablage);

    ++msgpumptiefe;
    ablage->clear();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fenster->Menue_Lage().zwischenablage);
    for (QAction* m : fenster->menuBar()->actions())
        if (m->menu()) Q_EMIT m->menu()->aboutToShow();
    EXPECT_FALSE(fenster->Menue_Lage().zwischenablage) << "a menu looks at once";
    --msgpumptiefe;
}

// A read shows each new percentage in the message pane of the status bar; a
// percentage repaints that pane alone, without laying out or painting the bar
// around it while the text keeps its width.
TEST_F(QtRahmen, AReadsProgressRepaintsTheMessagePaneAlone) {
    const FortschrittSofort sofort;
    ASSERT_TRUE(Starte(u"-e"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    class Zaehler : public QObject {
      public:
        QLabel* pane = nullptr;
        std::vector<int> prozente; // the percentages the pane painted
        int leistelayout = 0, leistegemalt = 0;

      protected:
        bool eventFilter(QObject* o, QEvent* e) override {
            const bool istpane = o == pane;
            if (istpane && e->type() == QEvent::Paint && pane->text().startsWith(QStringLiteral("RD:")))
                prozente.push_back(pane->text().mid(3).chopped(1).trimmed().toInt());
            if (!istpane && e->type() == QEvent::LayoutRequest) ++leistelayout;
            if (!istpane && e->type() == QEvent::Paint) ++leistegemalt;
            return false;
        }
    } z;
    z.pane = fenster->PaneLabel(0);
    z.pane->installEventFilter(&z);
    fenster->statusBar()->installEventFilter(&z);
    // 2,500 records of 81 bytes: above the size from which a read shows its progress.
    std::string inhalt;
    for (int i = 0; i < 2500; ++i)
        inhalt += std::string(80, static_cast<char>('a' + i % 26)) + "\n";
    ASSERT_NE(nullptr, theApp.OpenDocumentFile(Datei("gross.txt", inhalt)));
    ASSERT_GE(z.prozente.size(), 99u);
    EXPECT_EQ(1, z.prozente.front());
    EXPECT_EQ(z.prozente.end(),
              std::adjacent_find(z.prozente.begin(), z.prozente.end(), std::greater_equal<int>()))
        << "each percentage painted once, in order";
    // Only a text of another width lays the bar out and paints it (" 9%" to "10%",
    // the idle work's ready text between), not each of the hundred steps.
    EXPECT_LT(z.leistelayout, 10);
    EXPECT_LT(z.leistegemalt, 10);
    const int gelegt = z.leistelayout;
    // A text that needs more room than the pane has lays the bar out again.
    const QString lang(300, QLatin1Char('x'));
    kalw::Ui().SetStatusText(kalw::FromQ(lang));
    EXPECT_GE(z.pane->parentWidget()->minimumSizeHint().width(),
              z.pane->fontMetrics().horizontalAdvance(lang));
    QApplication::processEvents();
    EXPECT_LT(gelegt, z.leistelayout);
    fenster->statusBar()->removeEventFilter(&z);
    z.pane->removeEventFilter(&z);
}

// Where each paint of the message pane costs (on X, a round trip), the pane
// paints at most once a frame: a read's percentages are all set as its text at
// once, a paint comes at the end of the frame and shows the latest text.
TEST_F(QtRahmen, TheMessagePanePaintsAtMostOnceAFrame) {
    ASSERT_TRUE(Starte(u"-e"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    class Zaehler : public QObject {
      public:
        QLabel* pane = nullptr;
        QStringList gemalt; // the texts the pane painted

      protected:
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == pane && e->type() == QEvent::Paint) gemalt.push_back(pane->text());
            return false;
        }
    } z;
    z.pane = fenster->PaneLabel(0);
    z.pane->installEventFilter(&z);
    z.pane->repaint(); // the frame starts now
    ASSERT_EQ(1, z.gemalt.size());
    fenster->Setze_MeldungBildMs(3600 * 1000);
    std::string inhalt;
    for (int i = 0; i < 2500; ++i)
        inhalt += std::string(80, static_cast<char>('a' + i % 26)) + "\n";
    ASSERT_NE(nullptr, theApp.OpenDocumentFile(Datei("gross.txt", inhalt)));
    QApplication::processEvents();
    EXPECT_EQ(1, z.gemalt.size()) << "no paint within the frame: " << z.gemalt.join(u'|').toStdString();
    // A shorter frame lets the held paint go at once, with the text the pane has.
    fenster->Setze_MeldungBildMs(0);
    for (QDeadlineTimer hangschutz(10000); z.gemalt.size() < 2 && !hangschutz.hasExpired();)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(2, z.gemalt.size());
    EXPECT_EQ(z.pane->text(), z.gemalt.back());
    // Without a frame each new text paints.
    kalw::Ui().SetStatusText(u"eins");
    QApplication::processEvents();
    kalw::Ui().SetStatusText(u"zwei");
    QApplication::processEvents();
    EXPECT_EQ((QStringList{QStringLiteral("eins"), QStringLiteral("zwei")}), z.gemalt.mid(2));
    fenster->Setze_MeldungBildMs(-1);
    z.pane->removeEventFilter(&z);
}

// The output panes take every line at once but paint at most once a frame too:
// a paint held back comes with the next events and shows the last line.
TEST_F(QtRahmen, AnOutputPanePaintsAtMostOnceAFrameAndShowsItsLastLine) {
    ASSERT_TRUE(Starte(u"-e"));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    constexpr int PANE_SUCHEN = 0; // "Suchen/Print"
    Ausg_Rahmen().Select_BottomTab(PANE_SUCHEN);
    AusgabeFeld* pane = nullptr;
    for (AusgabeFeld* f : fenster->findChildren<AusgabeFeld*>())
        if (f->isVisible()) pane = f;
    ASSERT_NE(nullptr, pane);
    class Zaehler : public QObject {
      public:
        QWidget* ziel = nullptr;
        int gemalt = 0;

      protected:
        bool eventFilter(QObject* o, QEvent* e) override {
            if (o == ziel && e->type() == QEvent::Paint) ++gemalt;
            return false;
        }
    } z;
    z.ziel = pane->viewport();
    z.ziel->installEventFilter(&z);
    fenster->Setze_MeldungBildMs(3600 * 1000);
    for (int i = 1; i <= 200; ++i)
        Ausg_Rahmen().Pane_Anfuegen(PANE_SUCHEN, kalw::Str_Format(u"Zeile %d\n", i));
    EXPECT_EQ(1, z.gemalt) << "the first lines paint at once, the rest within the frame not";
    EXPECT_EQ(200, Ausg_Rahmen().Pane_Zeilen(PANE_SUCHEN) - 1); // and the empty line after the last
    QApplication::processEvents();
    EXPECT_EQ(2, z.gemalt);
    // The caret stands after the last line, in view, and the line above it is the last.
    EXPECT_TRUE(pane->viewport()->rect().contains(pane->cursorRect()));
    EXPECT_EQ(QStringLiteral("Zeile 200"), pane->textCursor().block().previous().text());
    // Without a frame each flush paints at once.
    fenster->Setze_MeldungBildMs(0);
    Ausg_Rahmen().Pane_Anfuegen(PANE_SUCHEN, u"eins\n");
    Ausg_Rahmen().Pane_Anfuegen(PANE_SUCHEN, u"zwei\n");
    EXPECT_EQ(4, z.gemalt);
    fenster->Setze_MeldungBildMs(-1);
    z.ziel->removeEventFilter(&z);
}

// The font commands are keys of the window without menu entries; they act on the
// window font of every view.
TEST_F(QtRahmen, TheFontKeysAreBoundAndChangeTheWindowFont) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\n")));
    const std::pair<int, QKeySequence> tasten[] = {
        {33031, QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)},
        {33032, QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)},
        {33033, QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_Plus)},
        {33034, QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_Minus)},
        {33035, QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_B)},
        {33036, QKeySequence(Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_I)},
    };
    for (const auto& [id, taste] : tasten) {
        ASSERT_NE(nullptr, fenster->Aktion(id)) << id;
        EXPECT_EQ(taste, fenster->Aktion(id)->shortcut()) << id;
    }
    const AnzeigeEinst alt = fensterschrift;
    fenster->Befehl(33031);
    EXPECT_EQ(alt.bildgroesse + 10, fensterschrift.bildgroesse);
    fenster->Befehl(33035);
    EXPECT_NE(alt.bildgewicht, fensterschrift.bildgewicht);
    fenster->Befehl(33036);
    EXPECT_NE(alt.bildkursiv, fensterschrift.bildkursiv);
    fensterschrift = alt;
    Schrift_Vergessen();
}

TEST_F(QtRahmen, MenusCarryTheirCommandIdsAndTheSwitchesActOnTheActiveView) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\n")));
    for (int id : {57600, 57601, 57602, 57603, 57604, 32798, 57665, 33016, 33017, 33018, 32811, 32812, 32813,
                   32814, 32850, 32800, 32801, 32799, 32818, 32817, 32819, 59392, 59393, 32848, 32979})
        EXPECT_NE(nullptr, fenster->Aktion(id)) << id;
    CKalView* v = fenster->Menue_View();
    ASSERT_NE(nullptr, v);
    const unsigned char hexa = v->m_schalter.hexa;
    fenster->Befehl(32800);
    EXPECT_NE(hexa, v->m_schalter.hexa);
    EXPECT_EQ(v->m_schalter.hexa != 0, fenster->Aktion(32800)->isChecked());
    // The user toolbar stays hidden, its entry disabled while it has no buttons.
    EXPECT_FALSE(fenster->UserToolbar()->isVisibleTo(fenster.get()));
    EXPECT_FALSE(fenster->Aktion(32979)->isEnabled());
    // The code and language submenus fill themselves when first opened.
    EXPECT_EQ(nullptr, fenster->Aktion(ID_ANZ_CODE));
    for (QMenu* m : fenster->menuBar()->findChildren<QMenu*>())
        if (m->title() == QStringLiteral("A&nzeige-Code") ||
            m->title() == QStringLiteral("Syntax-Highlighting"))
            Q_EMIT m->aboutToShow();
    QAction* code0 = fenster->Aktion(ID_ANZ_CODE);
    ASSERT_NE(nullptr, code0);
    EXPECT_EQ(v->GetDocument()->m_format.code == 0, code0->isChecked());
    EXPECT_NE(nullptr, fenster->Aktion(ID_ANZ_SPRACHE));
    // File New adds an area with a frame.
    const size_t vorher = fenster->Rahmen().size();
    fenster->Befehl(57600);
    EXPECT_EQ(vorher + 1, fenster->Rahmen().size());
    // The accelerators the menu texts name are bound; a text that names a key the
    // view handles itself (Esc) binds nothing.
    const std::pair<int, const char*> tasten[] = {{57600, "Ctrl+N"}, {57603, "Ctrl+S"},     {57643, "Ctrl+Z"},
                                                  {57644, "Ctrl+Y"}, {32838, "Ctrl+Space"}, {33043, "F1"},
                                                  {32788, ""}};
    for (const auto& [id, taste] : tasten) {
        ASSERT_NE(nullptr, fenster->Aktion(id)) << id;
        EXPECT_EQ(QString::fromLatin1(taste), fenster->Aktion(id)->shortcut().toString()) << id;
    }
}

} // namespace

namespace {

// Found under X: a frame restored, its area changed and the frame maximised
// again gave "KALW - <1> b.txt * - [<1> b.txt *]".
TEST_F(QtRahmen, TheTitleNamesTheAreaOnceWhetherItsFrameIsMaximisedOrNot) {
    ASSERT_TRUE(Starte(Datei("b.txt", "zwei\n")));
    fenster->show();
    QApplication::processEvents();
    QtKalFrame* f = fenster->Aktiver_Rahmen();
    ASSERT_NE(nullptr, f);
    ASSERT_TRUE(f->isMaximized());
    const std::string name = f->windowTitle().toStdString();
    ASSERT_NE(std::string::npos, name.find("b.txt"));
    const auto titel = [&] { return fenster->windowTitle().toStdString(); };
    EXPECT_EQ("KALW - [" + name + "]", titel());
    f->showNormal();
    QApplication::processEvents();
    EXPECT_EQ("KALW - " + name, titel());
    doktab[0]->Set_Modif();
    QApplication::processEvents();
    const std::string geaendert = f->windowTitle().toStdString();
    ASSERT_EQ(name + " *", geaendert);
    EXPECT_EQ("KALW - " + geaendert, titel());
    f->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ("KALW - [" + geaendert + "]", titel());
}

TEST_F(QtRahmen, AMaximisedFrameFillsTheAreaAfterTheWindowGrows) {
    // The empty area of a start without files opens maximised before the
    // window has its size.
    ASSERT_TRUE(Starte(u""));
    fenster->show();
    QApplication::processEvents();
    const std::vector<QtKalFrame*> r = fenster->Rahmen();
    ASSERT_EQ(1u, r.size());
    EXPECT_TRUE(r[0]->isMaximized());
    EXPECT_EQ(fenster->Mdi()->viewport()->size(), r[0]->size());
    fenster->resize(1200, 900);
    QApplication::processEvents();
    EXPECT_TRUE(r[0]->isMaximized());
    EXPECT_EQ(fenster->Mdi()->viewport()->size(), r[0]->size());
}

} // namespace

namespace {

// Undo from the menu brings a deleted first record back and updates the views at
// once, not only at the next command.
TEST_F(QtRahmen, UndoFromTheMenuShowsTheRestoredRecordAtOnce) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\nzwei\ndrei\n")));
    fenster->show();
    QApplication::processEvents();
    CKalView* v = fenster->Menue_View();
    ASSERT_NE(nullptr, v);
    CKalDoc* doc = v->GetDocument();
    ASSERT_EQ(0, Ausf_KdoZeile(*v, u"DELETE 1", 0, nullptr));
    Update_AlleArb();
    ASSERT_EQ(2, doc->m_liste.satzanz);
    ASSERT_NE(doc->m_liste.erstsatz, FarRef{});
    fenster->Befehl(57643);
    EXPECT_EQ(3, doc->m_liste.satzanz);
    EXPECT_EQ(doc->m_liste.erstsatz, v->m_topsatz);
    EXPECT_EQ(0, alleupdate) << "the update undo asked for is still pending";
}

TEST_F(QtRahmen, WithAShutdownFileClosingDropsTheAreasAndMinimisesFirst) {
    ASSERT_TRUE(Starte(Datei("a.txt", "eins\n") + u" " + Datei("b.txt", "zwei\n")));
    fenster->show();
    SchreibDatei(kalw::NameToNative(benutzerverz) + "KALSHUT", "NOTE\n");
    std::vector<bool> minimiert; // the window's state while the shutdown file runs
    dolaeufe.clear();
    dotut = [&] { minimiert.push_back(fenster->isMinimized()); };
    doktab[1]->Set_Modif();
    qthost.antworten = {kalw::ID_NO}; // not the drop but the question before it decides
    EXPECT_TRUE(fenster->close());
    ASSERT_EQ(1u, dolaeufe.size());
    EXPECT_EQ((std::vector<bool>{true}), minimiert);
    // Area 1 was dropped and closed by the idle work before the shutdown file ran;
    // area 0 was emptied and serves the shutdown file.
    EXPECT_EQ(nullptr, doktab[1]);
    ASSERT_NE(nullptr, doktab[0]);
    EXPECT_EQ(0, doktab[0]->m_liste.satzanz);
    EXPECT_EQ(1u, qthost.boxen.size()); // asked about area 1 once, before the drop
}

} // namespace

namespace {

// Files dropped from a file manager: a real drop event with a QMimeData of URLs.
TEST_F(QtRahmen, FilesDroppedOnTheMainWindowOpenInAreasOfTheirOwn) {
    ASSERT_TRUE(Starte(Nicht_Maximiert()));
    EXPECT_TRUE(fenster->acceptDrops());
    const std::u16string a = Datei("a.txt", "eins\n");
    const std::u16string b = Datei("b.txt", "zwei\n");
    std::filesystem::create_directory((tmp / "ordner"));
    QMimeData daten;
    daten.setUrls({QUrl::fromLocalFile(kalw::ToQ(a)), QUrl(QStringLiteral("https://example.org/c.txt")),
                   QUrl::fromLocalFile(QString::fromStdString((tmp / "ordner"))),
                   QUrl::fromLocalFile(kalw::ToQ(b))});
    const QPoint mitte = fenster->rect().center();
    QDragEnterEvent hinein(mitte, Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fenster.get(), &hinein);
    EXPECT_TRUE(hinein.isAccepted());
    QDropEvent ablegen(QPointF(mitte), Qt::CopyAction, &daten, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fenster.get(), &ablegen);
    EXPECT_TRUE(ablegen.isAccepted());
    // The files open once the drop has returned.
    const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (fenster->Drops_Offen() > 0 && std::chrono::steady_clock::now() < frist)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(0, fenster->Drops_Offen());
    std::vector<std::u16string> namen;
    for (QtKalFrame* r : fenster->Rahmen())
        if (r->Doc() && !r->Doc()->m_dateiname.empty()) namen.push_back(r->Doc()->m_dateiname);
    EXPECT_EQ((std::vector<std::u16string>{a, b}), namen);
    ASSERT_EQ(2u, qthost.boxen.size());
    EXPECT_EQ(kalw::Str_Format(Get_ResString(MELD_3611), u"https://example.org/c.txt"), qthost.boxen[0]);
    EXPECT_EQ(kalw::Str_Format(Get_ResString(MELD_3612), U((tmp / "ordner"))), qthost.boxen[1]);

    // A drag without URLs (text from another program) is not taken by the window.
    QMimeData text;
    text.setText(QStringLiteral("nur Text"));
    QDragEnterEvent texthinein(mitte, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(fenster.get(), &texthinein);
    EXPECT_FALSE(texthinein.isAccepted());
}

} // namespace
