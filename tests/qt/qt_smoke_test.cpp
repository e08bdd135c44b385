// The GUI stack works on the offscreen platform: a main window is created and
// text painted with the DejaVu monospace font leaves ink on the image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QMainWindow>
#include <QPainter>

#include "qtargs.h"

namespace {} // namespace

TEST(QtSmoke, MainWindowPaintsText) {
    QApplication app(testargs::argc, testargs::argv);
    QMainWindow win;
    win.setWindowTitle(QStringLiteral("KALW"));
    win.resize(320, 200);
    win.show();
    QApplication::processEvents();
    EXPECT_TRUE(win.isVisible());

    QImage img(200, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        QFont f(QStringLiteral("DejaVu Sans Mono"), 14);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(5, 30, QStringLiteral("KALW Äö"));
        EXPECT_EQ(QFontInfo(f).family(), QStringLiteral("DejaVu Sans Mono"));
    }
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++ink;
    EXPECT_GT(ink, 50);
}
