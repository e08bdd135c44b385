// The Qt host's passive pump, used while an autosave copy is written: it serves no
// socket notifier (the hand-over, the signal pipe) and puts a window's close off
// until the next full pump, which then carries both out. Neither it nor the input
// probe shows a box put off by a paint or runs work put off by Qt_Spaeter (a
// hand-over): a box there could never close. The clipboard's bytes as a paste
// reads them, handed on without a copy.
#include "platform/qt/uihost_qt.h"
#include "qtargs.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>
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

TEST(QtPassivePumpe, ShowsNoBoxAndStartsNoWorkPutOffUntilTheLoopTurns) {
    auto app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
    kalw::QtUiHost host;
    QWidget fenster;
    fenster.show();
    // A box that shows is hidden at once (that ends its loop); where it showed is noted.
    bool pumpe = false;
    int boxen_in_pumpe = 0, boxen = 0;
    QTimer waechter;
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible()) {
                ++(pumpe ? boxen_in_pumpe : boxen);
                w->hide();
            }
    });
    waechter.start(10);
    bool gelaufen = false;
    kalw::Qt_Spaeter(&fenster, [&] { gelaufen = true; });
    {
        const kalw::MalSperre malen;
        EXPECT_EQ(kalw::ID_OK, host.MessageBox({u"Fehler auf der Seite", u"", kalw::BOX_OK}));
    }
    pumpe = true;
    for (int i = 0; i < 3; ++i)
        host.PumpPassiveEvents();
    for (int i = 0; i < 64 * 3; ++i)
        host.KeyInputWaiting();
    pumpe = false;
    EXPECT_EQ(0, boxen_in_pumpe) << "a box showed inside the pumps";
    EXPECT_FALSE(gelaufen) << "work put off ran inside the pumps";

    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while ((!gelaufen || boxen == 0) && std::chrono::steady_clock::now() < ende)
        host.PumpMessages();
    EXPECT_TRUE(gelaufen);
    EXPECT_EQ(1, boxen) << "the box shows once the loop turns";
}

// A closed box gives the keyboard back to the main window, which never had it
// here: without a window manager nothing else would, and no view would take
// the focus.
TEST(QtBox, AClosedBoxGivesTheKeyboardBackToTheMainWindow) {
    auto app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
    kalw::QtUiHost host;
    QWidget fenster;
    host.SetMainWindow(&fenster);
    fenster.show();
    QTimer waechter;
    QObject::connect(&waechter, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMessageBox*>(w) && w->isVisible()) {
                w->activateWindow();
                QApplication::processEvents();
                w->hide();
            }
    });
    waechter.start(10);
    EXPECT_EQ(kalw::ID_OK, host.MessageBox({u"Datei wiederhergestellt", u"", kalw::BOX_OK}));
    waechter.stop();
    const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (QApplication::activeWindow() != &fenster && std::chrono::steady_clock::now() < ende)
        QApplication::processEvents();
    EXPECT_EQ(&fenster, QApplication::activeWindow());
}

TEST(QtAblage, HandsTheBytesOfEachTypeWhole) {
    auto app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
    kalw::QtUiHost host;
    // A private stream holds NUL bytes; text/plain comes as UTF-8.
    const QByteArray privat("\x01\0\0\0\xff\xfe\0x", 8);
    auto* daten = new QMimeData;
    daten->setData(QStringLiteral("application/x-kalw-zeilen"), privat);
    daten->setText(QString::fromUtf8("\xc3\xa4 eins\nzwei"));
    QApplication::clipboard()->setMimeData(daten);
    const auto geteilt = host.GetClipboardShared("application/x-kalw-zeilen");
    ASSERT_TRUE(geteilt);
    EXPECT_EQ(std::string(privat.constData(), 8), std::string(geteilt->bytes));
    EXPECT_EQ(host.GetClipboard("application/x-kalw-zeilen"), std::string(geteilt->bytes));
    const auto text = host.GetClipboardShared("text/plain");
    ASSERT_TRUE(text);
    EXPECT_EQ("\xc3\xa4 eins\nzwei", std::string(text->bytes));
    EXPECT_FALSE(host.GetClipboardShared("application/x-kalw-spalten")) << "a type not offered";
    // The bytes stay valid after the clipboard changed.
    QApplication::clipboard()->clear();
    EXPECT_EQ(std::string(privat.constData(), 8), std::string(geteilt->bytes));
    EXPECT_FALSE(host.GetClipboardShared("application/x-kalw-zeilen"));
}

} // namespace
