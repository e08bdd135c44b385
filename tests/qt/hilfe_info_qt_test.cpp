// The shell's small windows on the offscreen platform:
// - the help window opens the page of a context id at its section, follows links
//   between the pages and refuses links that leave the help folder;
// - the about box's two links open their addresses through the desktop services
//   when clicked;
// - the changed-file form: its texts and the three answers through the dialog host;
// - the recent-file items of a File menu;
// - the splash window: its timer, closed by a key press, kept while a file opens;
// - the idle hook runs the work once the loop goes idle and does not spin.
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "dialogs/aenderfrage.h"
#include "dialogs/qt/aenderfrage_qt.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "dialogs/qt/hyperlink_qt.h"
#include "dialogs/qt/info_qt.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "shell/hilfe.h"
#include "shell/kalapp.h"
#include "shell/pfade.h"
#include "shell/programminfo.h"
#include "shell/qt/hilfe_qt.h"
#include "shell/qt/leerlauf_qt.h"
#include "shell/qt/splash_qt.h"
#include "shell/qt/zuletzt_qt.h"
#include "shell/zuletzt.h"

#include "qtargs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QWhatsThisClickedEvent>

#include <memory>

namespace {

class ShellFenster : public ::testing::Test {
  protected:
    std::unique_ptr<QApplication> app;
    kalw::HeadlessUiHost ui;

    void SetUp() override {
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        ui.echoToStderr = false;
        kalw::SetUi(&ui);
        Init_PfadeFuer(kalw::Utf8ToU16(KALW_BINARY_DIR + "/kalw"));
    }
    void TearDown() override {
        kalw::SetUi(nullptr);
        app.reset();
    }
};

// Receives the addresses the desktop would open.
class Oeffner : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public Q_SLOTS:
    void oeffne(const QUrl& url) { urls.push_back(url); }
};

TEST_F(ShellFenster, TheHelpWindowOpensThePageOfAContext) {
    Hilfe_QtEinrichten(nullptr);
    helpmode = 1;
    // the changed-file dialog's help button: its section of the dialog page
    theApp.Help_Kontext(HILFE_AENDERFRAGE, HILFE_SEITE);
    QtHilfeFenster* f = Hilfe_Fenster();
    ASSERT_NE(nullptr, f);
    EXPECT_TRUE(f->isVisible());
    QTextBrowser* b = f->Browser();
    EXPECT_TRUE(b->source().path().endsWith(QStringLiteral("/help/dialoge.html")))
        << b->source().toString().toStdString();
    EXPECT_EQ(QStringLiteral("h200b3"), b->source().fragment());
    EXPECT_TRUE(b->toPlainText().contains(QStringLiteral("Nein, nicht mehr fragen")));

    // a link to another page is followed inside the window; back returns
    Q_EMIT b->anchorClicked(QUrl(QStringLiteral("index.html")));
    EXPECT_TRUE(b->source().path().endsWith(QStringLiteral("/help/index.html")));
    EXPECT_TRUE(b->isBackwardAvailable());
    b->backward();
    EXPECT_TRUE(b->source().path().endsWith(QStringLiteral("/help/dialoge.html")));

    // links out of the help folder are not followed
    for (const char* weg : {"https://zub.example/", "../codepage.txt", "file:///etc/passwd"}) {
        Q_EMIT b->anchorClicked(QUrl(QString::fromLatin1(weg)));
        EXPECT_TRUE(b->source().path().endsWith(QStringLiteral("/help/dialoge.html"))) << weg;
    }

    // What's This of a widget: the popup text, else a link that opens the page
    QWidget knopf, dialog;
    Hilfe_KontextSetzen(&knopf, 0x55001);
    EXPECT_EQ(QStringLiteral("Schließt die Dialogbox und übernimmt die vorgenommenen Änderungen."),
              knopf.whatsThis());
    Hilfe_KontextSetzen(&dialog, HILFE_INFO);
    EXPECT_TRUE(dialog.whatsThis().contains(QStringLiteral("href=\"kalwhilfe:%1\"").arg(HILFE_INFO)));
    QWhatsThisClickedEvent klick(QStringLiteral("kalwhilfe:%1").arg(HILFE_INFO));
    QApplication::sendEvent(&dialog, &klick);
    EXPECT_TRUE(b->source().path().endsWith(QStringLiteral("/help/dialoge.html")));
    EXPECT_EQ(QStringLiteral("h20064"), b->source().fragment());

    // contents through the menu command
    EXPECT_TRUE(Hilfe_MenueBefehl(ID_HILFE_INHALT));
    EXPECT_TRUE(b->source().path().endsWith(QStringLiteral("/help/index.html")));
    EXPECT_FALSE(Hilfe_MenueBefehl(1));
    Hilfe_QtBeenden();
    EXPECT_EQ(nullptr, Hilfe_Fenster());
}

TEST_F(ShellFenster, TheAboutBoxLinksOpenThroughTheDesktop) {
    Oeffner oeffner;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &oeffner, "oeffne");
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &oeffner, "oeffne");
    benutzername = u"tester";
    {
        QtInfoDialog box;
        auto* version = box.findChild<QLabel*>(QStringLiteral("version"));
        ASSERT_NE(nullptr, version);
        EXPECT_TRUE(version->text().startsWith(QStringLiteral("Version ")));
        EXPECT_FALSE(version->text().contains(QStringLiteral("PLUGIN")));
        EXPECT_EQ(QStringLiteral("tester"), box.findChild<QLabel*>(QStringLiteral("benutzer"))->text());
        for (const char* name : {"homepage", "lizenzen"}) {
            auto* l = box.findChild<CHyperLink*>(QString::fromLatin1(name));
            ASSERT_NE(nullptr, l) << name;
            const QPointF mitte = l->rect().center();
            QMouseEvent drueck(QEvent::MouseButtonPress, mitte, l->mapToGlobal(mitte), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
            QMouseEvent los(QEvent::MouseButtonRelease, mitte, l->mapToGlobal(mitte), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(l, &drueck);
            QApplication::sendEvent(l, &los);
        }
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(2, oeffner.urls.size());
    EXPECT_EQ(QtInfoDialog::Homepage(), oeffner.urls[0]);
    EXPECT_TRUE(oeffner.urls[1].toLocalFile().endsWith(QStringLiteral("/license.opensource.html")));
    EXPECT_TRUE(QFileInfo::exists(oeffner.urls[1].toLocalFile()))
        << "the build copies the file beside the program";

    // serving a plug-in host, the version names the plug-in version too
    embeddingmodus = 1;
    pluginversion = u"3.1";
    QtInfoDialog box;
    EXPECT_TRUE(box.findChild<QLabel*>(QStringLiteral("version"))
                    ->text()
                    .endsWith(QStringLiteral("\nPLUGIN Version 3.1")));
    embeddingmodus = 0;
    pluginversion.clear();
}

TEST_F(ShellFenster, TheChangedFileFormGivesItsThreeAnswers) {
    kalw::QtDialogHost host;
    kalw::SetDialogs(&host);
    CCheckModify frage;
    frage.m_dateiname = u"/daten/a.txt";
    frage.m_meldung = u"Arbeitsbereich 1 aktualisieren?";
    frage.m_zeitgelesen = u"01.01.2026 10:00:00";
    frage.m_zeitgeaendert = u"01.01.2026 11:00:00";
    struct Fall {
        int knopf; // 0: Escape
        int ergebnis;
    };
    for (const Fall f : {Fall{kalw::ID_YES, kalw::ID_YES}, Fall{kalw::ID_NO, kalw::ID_NO},
                         Fall{AENDFRAGE_NICHTMEHR, AENDFRAGE_NICHTMEHR}, Fall{0, kalw::ID_CANCEL}}) {
        SCOPED_TRACE(f.knopf);
        QString titel, name, gelesen;
        QTimer::singleShot(0, [&] {
            auto* form = dynamic_cast<QtAenderFrage*>(QApplication::activeModalWidget());
            ASSERT_NE(nullptr, form);
            titel = form->windowTitle();
            name = form->findChild<QLabel*>(QStringLiteral("dateiname"))->text();
            gelesen = form->findChild<QLabel*>(QStringLiteral("zeitgelesen"))->text();
            if (f.knopf)
                form->Knopf(f.knopf)->click();
            else
                form->reject();
        });
        EXPECT_EQ(f.ergebnis, frage.DoModal());
        EXPECT_EQ(QStringLiteral("Datei wurde außerhalb des Arbeitsbereichs geändert"), titel);
        EXPECT_EQ(QStringLiteral("/daten/a.txt"), name);
        EXPECT_EQ(QStringLiteral("01.01.2026 10:00:00"), gelesen);
    }
    kalw::SetDialogs(nullptr);
    // without a user the area keeps what it holds
    EXPECT_EQ(kalw::ID_NO, frage.DefaultResult());
}

TEST_F(ShellFenster, TheFileMenuGetsTheRecentFiles) {
    QMenu menue;
    menue.addAction(QStringLiteral("&Öffnen"));
    QAction* weitere = menue.addAction(QStringLiteral("&Weitere Dateien..."));
    weitere->setData(ID_DATEI_WEITERE);
    menue.addSeparator();
    menue.addAction(QStringLiteral("Zuletzt benutzte Datei"))->setData(ID_DATEI_ZULETZT1);
    menue.addSeparator();
    menue.addAction(QStringLiteral("&Beenden"));
    auto Texte = [&] {
        QStringList t;
        for (QAction* a : menue.actions())
            t << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? "" : " (aus)"));
        return t.join(QLatin1Char('|'));
    };

    Prog_Objekte().letztedateien.clear();
    Zuletzt_MenueFuellen(&menue);
    EXPECT_EQ(QStringLiteral("&Öffnen|&Weitere Dateien... (aus)|-|Zuletzt benutzte Datei (aus)|-|&Beenden"),
              Texte());

    for (int i = 12; i >= 1; --i)
        Prog_Objekte().letztedateien.push_front(QStringLiteral("/d/%1&x").arg(13 - i).toStdU16String());
    Zuletzt_MenueFuellen(&menue);
    const QStringList t = Texte().split(QLatin1Char('|'));
    ASSERT_EQ(14, t.size()) << Texte().toStdString();
    EXPECT_EQ(QStringLiteral("&Weitere Dateien..."), t[1]);
    EXPECT_EQ(QStringLiteral("&1 /d/12&&x"), t[3]);
    EXPECT_EQ(QStringLiteral("&9 /d/4&&x"), t[11]);
    EXPECT_EQ(QStringLiteral("-"), t[12]);
    EXPECT_EQ(57624, menue.actions()[11]->data().toInt());

    // emptied again: the placeholder's own text comes back
    Prog_Objekte().letztedateien.clear();
    Zuletzt_MenueFuellen(&menue);
    EXPECT_EQ(QStringLiteral("&Öffnen|&Weitere Dateien... (aus)|-|Zuletzt benutzte Datei (aus)|-|&Beenden"),
              Texte());
}

TEST_F(ShellFenster, TheSplashClosesOnAKeyButNotWhileAFileOpens) {
    QWidget haupt;
    splashein = 0;
    Splash_Zeigen_Qt(&haupt);
    EXPECT_EQ(nullptr, splashwnd) << "not enabled";

    Splash_Ein(1);
    splashzeit = 2;
    Splash_Zeigen_Qt(&haupt);
    ASSERT_NE(nullptr, splashwnd);
    EXPECT_EQ(2000, splashwnd->TimerMs());
    QtSplash* erst = splashwnd;
    Splash_Zeigen_Qt(&haupt);
    EXPECT_EQ(erst, splashwnd) << "one splash window at a time";

    // while a file of the command line opens a key does not close it
    oeffnetdatei = 1;
    QKeyEvent taste(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&haupt, &taste);
    QApplication::processEvents();
    EXPECT_NE(nullptr, splashwnd);
    oeffnetdatei = 0;
    QApplication::sendEvent(&haupt, &taste);
    QApplication::processEvents();
    EXPECT_EQ(nullptr, splashwnd);

    // the short time for 0 and 1; the opener carries out a close the timer asked for
    splashzeit = 1;
    Splash_Zeigen_Qt(&haupt, true);
    ASSERT_NE(nullptr, splashwnd);
    EXPECT_EQ(3500, splashwnd->TimerMs());
    ASSERT_NE(nullptr, splashschliessen);
    splashschliessen();
    EXPECT_EQ(nullptr, splashwnd);
    splashzeit = 2;
    splashein = 0;
    QApplication::processEvents();
}

TEST_F(ShellFenster, TheIdleWorkRunsWhenTheLoopGoesIdleAndDoesNotSpin) {
    int laeufe = 0;
    Leerlauf_Einrichten([&](long) {
        ++laeufe;
        return false;
    });
    QEventLoop schleife;
    QTimer::singleShot(300, &schleife, &QEventLoop::quit);
    schleife.exec();
    // idle once after the start, perhaps once more after the quit timer: never a busy loop
    EXPECT_GE(laeufe, 1);
    EXPECT_LE(laeufe, 4);

    // new events make it due again
    const int vorher = laeufe;
    QEventLoop zweite;
    QTimer::singleShot(10, [] {});
    QTimer::singleShot(200, &zweite, &QEventLoop::quit);
    zweite.exec();
    EXPECT_GT(laeufe, vorher);
    EXPECT_LE(laeufe, vorher + 4);
    Leerlauf_Beenden();
}

} // namespace

#include "hilfe_info_qt_test.moc"
