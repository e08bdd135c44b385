// The start-up with the Qt main window on the offscreen platform (boxes go to the
// headless host): the window gets its title, the screen size and is shown; a close
// request closes it through the event loop unless a command file runs.
#include "startup_fixture.h"

#include "core/meldung.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "interp/kdomem.h"
#include "shell/qt/hauptfenster_qt.h"
#include "qtargs.h"

#include <QApplication>

using namespace starttest;

namespace {

class QtStart : public StartFixture {
  protected:
    void TearDown() override {
        Programm_Beenden();
        hauptfenster = nullptr;
        StartFixture::TearDown();
    }
};

TEST_F(QtStart, TheMainWindowIsShownAndClosesOnRequest) {
    QApplication app(testargs::argc, testargs::argv);
    QtHauptFenster fenster;
    hauptfenster = &fenster;
    theApp.m_cmdzeile = u"-e";
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_EQ(QStringLiteral("KALW"), fenster.windowTitle());
    EXPECT_TRUE(fenster.isVisible());
    EXPECT_GT(bildschirmbreite, 0);
    EXPECT_GT(bildschirmhoehe, 0);

    // refused while a command file runs
    host.boxesShown.clear();
    batchmodus = 1;
    Post_ProgEnde();
    QApplication::processEvents();
    EXPECT_TRUE(fenster.isVisible());
    EXPECT_EQ(std::vector<std::u16string>{Get_ResString(3336)}, Boxen());

    batchmodus = 0;
    Post_ProgEnde();
    EXPECT_TRUE(fenster.isVisible()); // the close waits for the event loop
    QApplication::processEvents();
    EXPECT_FALSE(fenster.isVisible());
    hauptfenster = nullptr;
}

} // namespace
