// The user toolbar on the offscreen main window:
// - built at start-up from the user's KALW.INI: buttons and separator in order,
//   names as tooltip texts and status prompts, a picture file's image, a grey image
//   for a missing one, the View entry enabled and toggling the bar; a click runs
//   its command line on the active area;
// - a faulty section leaves the bar hidden and names the fault in the protocol;
// - the dialog driven through its widgets: New, Up/Down, Extern -> Intern, typing
//   a name and a parameter, OK writing the level's section.
#include "startup_fixture.h"

#include "core/inispeicher.h"
#include "dialogs/qt/dialoghost_qt.h"
#include "qtargs.h"
#include "shell/custowa.h"
#include "shell/qt/custowa_qt.h"
#include "shell/qt/hauptfenster_qt.h"
#include "shell/qt/leisten_toolbar_qt.h"
#include "shell/usertoolbar.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <fstream>

using namespace starttest;

namespace {

class UserLeisteQt : public StartFixture {
  protected:
    std::unique_ptr<QApplication> app;
    kalw::QtDialogHost dialoge;
    std::unique_ptr<QtHauptFenster> fenster;
    std::string ini;

    void SetUp() override {
        StartFixture::SetUp();
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        kalw::SetDialogs(&dialoge);
        kalw::Qt_FormAnmelden(kalw::DialogKind::Custowa, Custowa_Form);
        fenster = std::make_unique<QtHauptFenster>();
        hauptfenster = fenster.get();
        std::filesystem::create_directories(tmp / "cfg/ZUB");
        ini = tmp / "cfg/ZUB/KALW.INI";
        if (utbtab) utbtab->clear();
    }
    void TearDown() override {
        Programm_Beenden();
        hauptfenster = nullptr;
        fenster.reset();
        kalw::SetDialogs(nullptr);
        app.reset();
        StartFixture::TearDown();
    }
    bool Starte(const std::string& toolbar) {
        SchreibDatei(ini, "[Settings]\nSplash=0\n" + toolbar);
        SchreibDatei(tmp / "a.txt", "eins\nzwei\ndrei\n");
        theApp.m_cmdzeile = U(tmp / "a.txt");
        const bool ok = theApp.InitInstance();
        QApplication::processEvents();
        return ok;
    }
    std::vector<QAction*> Knoepfe() const {
        const QList<QAction*> l = fenster->UserToolbar()->actions();
        return {l.begin(), l.end()};
    }
};

QRgb Mitte(const QAction* a) {
    return a->icon().pixmap(16, 16).toImage().pixel(8, 8);
}

TEST_F(UserLeisteQt, TheToolbarIsBuiltFromTheSettingsWithItsNamesAsTooltips) {
    const std::string bild = tmp / "rot.png";
    QImage rot(16, 16, QImage::Format_RGB32);
    rot.fill(QColor(200, 0, 0));
    ASSERT_TRUE(rot.save(QString::fromStdString(bild)));
    ASSERT_TRUE(Starte("[ToolBarUser]\nTyp1=I\nAction1=DELETE 1\nIcon1=*EXE,0\nName1=Erste weg\n"
                       "Typ2=S\n"
                       "Typ3=E\nAction3=true\nIcon3=" +
                       bild +
                       ",0\nName3=Rot\n"
                       "Typ4=E\nAction4=true\nIcon4=" +
                       std::string(tmp / "fehlt.ico") + ",1\nName4=Grau\n"));
    EXPECT_EQ(0, usertoolbarergebnis);
    EigToolBar* leiste = fenster->UserToolbar();
    EXPECT_TRUE(leiste->isVisibleTo(fenster.get()));
    const std::vector<QAction*> k = Knoepfe();
    ASSERT_EQ(4u, k.size());
    EXPECT_TRUE(k[1]->isSeparator());
    const std::pair<int, const char*> erwartet[] = {{0, "Erste weg"}, {2, "Rot"}, {3, "Grau"}};
    for (int b = 0; b < 3; ++b) {
        const auto [i, name] = erwartet[b];
        EXPECT_EQ(UTB_ERSTER_BEFEHL + b, k[static_cast<size_t>(i)]->data().toInt()) << name;
        EXPECT_EQ(QString::fromUtf8(name), k[static_cast<size_t>(i)]->statusTip());
        EXPECT_EQ(QString::fromUtf8(name), leiste->KnopfText(b));
    }
    EXPECT_EQ(qRgb(200, 0, 0), Mitte(k[2]));
    EXPECT_EQ(qRgb(127, 127, 127), Mitte(k[3]));
    EXPECT_NE(qRgb(127, 127, 127), Mitte(k[0])); // the editor's own image
    // The View entry is enabled and toggles the bar.
    QAction* ansicht = fenster->Aktion(32979);
    ASSERT_NE(nullptr, ansicht);
    fenster->Befehl(32979);
    EXPECT_FALSE(leiste->isVisibleTo(fenster.get()));
    fenster->Befehl(32979);
    EXPECT_TRUE(leiste->isVisibleTo(fenster.get()));
    // A click runs the command line on the active area.
    k[0]->trigger();
    EXPECT_EQ((std::vector<std::u16string>{u"zwei", u"drei"}), Texte(doktab[0]));
}

TEST_F(UserLeisteQt, AFaultySectionHidesTheBarAndIsProtocolled) {
    ASSERT_TRUE(Starte("[ToolBarUser]\nTyp1=E\nIcon1=x,0\nName1=n\n"));
    EXPECT_EQ(UTB_OHNEACTION, usertoolbarergebnis);
    EXPECT_FALSE(fenster->UserToolbar()->isVisibleTo(fenster.get()));
    EXPECT_TRUE(Knoepfe().empty());
    EXPECT_NE(std::u16string::npos, Protokoll().find(u"entry 1: Action1 missing"));
}

void Tippen(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}

TEST_F(UserLeisteQt, TheDialogWorksThroughItsWidgets) {
    ASSERT_TRUE(Starte("[ToolBarUser]\nTyp1=E\nAction1=true\nIcon1=*EXE,0\nName1=a\n"
                       "Typ2=E\nAction2=true\nIcon2=*EXE,0\nName2=b\n"));
    bool gesehen = false;
    QTimer::singleShot(0, [&] {
        auto* form = dynamic_cast<QtCustowa*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, form);
        gesehen = true;
        const auto knopf = [form](int id) { return form->findChild<QPushButton*>(QString::number(id)); };
        auto* liste = form->findChild<QListWidget*>(QString::number(CUSTOWA_LISTE));
        ASSERT_NE(nullptr, liste);
        // Opening selects the first button, not the level's line.
        EXPECT_EQ(1, liste->currentRow());
        // Up on the first entry stays; Down moves it below "b".
        knopf(CUSTOWA_AUF)->click();
        EXPECT_EQ(1, liste->currentRow());
        knopf(CUSTOWA_AB)->click();
        EXPECT_EQ(2, liste->currentRow());
        EXPECT_EQ(QStringLiteral("b"), liste->item(1)->text());
        // A parameter typed stays in its field and is stored with the next step.
        auto* param = form->findChild<QLineEdit*>(QString::number(CUSTOWA_PARAM));
        Tippen(param, QStringLiteral("-q"));
        EXPECT_EQ(QStringLiteral("-q"), param->text());
        // New after it, switched to Intern and named by typing.
        knopf(CUSTOWA_NEU)->click();
        EXPECT_EQ(3, liste->currentRow());
        EXPECT_EQ(QStringLiteral("Extern"), liste->item(3)->text());
        form->findChild<QRadioButton*>(QString::number(CUSTOWA_INTERN))->click();
        auto* name = form->findChild<QLineEdit*>(QString::number(CUSTOWA_NAME));
        EXPECT_EQ(QStringLiteral("Intern"), name->text());
        EXPECT_FALSE(form->findChild<QLineEdit*>(QString::number(CUSTOWA_PARAM))->isEnabled());
        EXPECT_EQ(QStringLiteral("@"),
                  form->findChild<QLineEdit*>(QString::number(CUSTOWA_PROGRAMM))->text());
        Tippen(name, QStringLiteral("X"));
        EXPECT_EQ(QStringLiteral("InternX"), liste->item(3)->text()); // the line follows at once
        knopf(kalw::ID_OK)->click();
    });
    fenster->Befehl(32973);
    EXPECT_TRUE(gesehen);
    std::ifstream in(ini);
    const std::string inhalt((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(std::string::npos, inhalt.find("Name1=b\n"));
    EXPECT_NE(std::string::npos, inhalt.find("Name2=a\nParam2=-q\n"));
    EXPECT_NE(std::string::npos, inhalt.find("Typ3=I\nName3=InternX\nParam3=\nAction3=@\n"));
    EXPECT_NE(std::string::npos, inhalt.find("Splash=0")); // the rest of the file stays
    // The bar shows the three buttons at once.
    ASSERT_EQ(3, fenster->UserToolbar()->actions().size());
    EXPECT_EQ(QStringLiteral("InternX"), fenster->UserToolbar()->KnopfText(2));
}

} // namespace
