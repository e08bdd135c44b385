// The Qt host's passive pump, used while an autosave copy is written: it serves no
// socket notifier (the hand-over, the signal pipe) and puts a window's close off
// until the next full pump, which then carries both out. The clipboard's bytes
// as a paste reads them, handed on without a copy.
#include "platform/qt/uihost_qt.h"
#include "qtargs.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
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
