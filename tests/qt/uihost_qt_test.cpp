// The Qt host's passive pump, used while an autosave copy is written: it serves no
// socket notifier (the hand-over, the signal pipe) and puts a window's close off
// until the next full pump, which then carries both out.
#include "platform/qt/uihost_qt.h"
#include "qtargs.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <unistd.h>

namespace {

TEST(QtPassivePumpe, StartsNothingAndPutsACloseOffUntilTheNextFullPump) {
    auto app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
    kalw::QtUiHost host;
    QWidget fenster;
    fenster.show();
    bool gemeldet = false;
    int rohr[2];
    ASSERT_EQ(0, ::pipe(rohr));
    QSocketNotifier melder(rohr[0], QSocketNotifier::Read);
    QObject::connect(&melder, &QSocketNotifier::activated, [&] { gemeldet = true; });
    ASSERT_EQ(1, ::write(rohr[1], "x", 1));
    QMetaObject::invokeMethod(&fenster, &QWidget::close, Qt::QueuedConnection);

    for (int i = 0; i < 3; ++i)
        host.PumpPassiveEvents();
    EXPECT_TRUE(fenster.isVisible()) << "the close waits";
    EXPECT_FALSE(gemeldet) << "no socket notifier ran";

    // A deadline only against a hang.
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((fenster.isVisible() || !gemeldet) && std::chrono::steady_clock::now() < ende)
        host.PumpMessages();
    EXPECT_FALSE(fenster.isVisible()) << "the close was carried out";
    EXPECT_TRUE(gemeldet);
    ::close(rohr[0]);
    ::close(rohr[1]);
}

} // namespace
