// The view's Qt canvas draws a run of text exactly as its characters drawn one
// by one would appear: blanks at the ends of a run may be left out only where
// they draw nothing, and a colour once set is not trusted after someone else
// changed the painter's pen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "platform/ustring.h"
#include "qtargs.h"
#include "view/qt/qtcanvas.h"
#include "view/qt/qtschrift.h"

#include <memory>
#include <string>

namespace {

constexpr int ZB = 10, ZH = 18, ZELLEN = 24;
constexpr Farbe ROT = Farbe_RGB(200, 0, 0), BLAU = Farbe_RGB(0, 0, 200);

class QtCanvasTest : public ::testing::Test {
  protected:
    std::unique_ptr<QApplication> app;
    std::unique_ptr<QtSchriftSatz> schrift;
    void SetUp() override {
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        SchriftWahl w;
        w.name = u"DejaVu Sans Mono";
        w.pixelhoehe = 15;
        schrift = std::make_unique<QtSchriftSatz>(w);
    }
    void TearDown() override {
        schrift.reset();
        app.reset();
    }
    static QImage Leer() {
        QImage b(ZB * ZELLEN, ZH, QImage::Format_RGB32);
        b.fill(Qt::white);
        return b;
    }
    // Ink pixels (not white) in cell zelle.
    static int Tinte(const QImage& b, int zelle) {
        int n = 0;
        for (int y = 0; y < ZH; ++y)
            for (int x = zelle * ZB; x < (zelle + 1) * ZB; ++x)
                if (b.pixel(x, y) != qRgb(255, 255, 255)) ++n;
        return n;
    }
};

TEST_F(QtCanvasTest, RunDrawsAsItsCharactersOneByOne) {
    struct Fall {
        const char16_t* text;
        int zelle, stil;
    };
    const Fall faelle[] = {
        {u"   MOVE  A TO B   ", 2, 0},
        {u"      ", 1, 0},
        {u"X", 0, STIL_FETT},
        {u"  'IT''S'  ", 5, STIL_KURSIV},
        {u" \u00c4\u0150 \u20ac ", 3, 0}, // above 255 the glyph is looked up each time
    };
    for (const Fall& f : faelle) {
        const std::u16string_view t(f.text);
        QImage ganz = Leer(), einzeln = Leer();
        {
            QPainter p(&ganz);
            QtCanvas c(p, *schrift, ZB, ZH);
            c.Text(f.zelle * ZB, 0, t, ROT, f.stil, false);
        }
        {
            QPainter p(&einzeln);
            QtCanvas c(p, *schrift, ZB, ZH);
            for (size_t i = 0; i < t.size(); ++i)
                if (t[i] != u' ')
                    c.Text((f.zelle + static_cast<int>(i)) * ZB, 0, t.substr(i, 1), ROT, f.stil, false);
        }
        EXPECT_TRUE(ganz == einzeln) << kalw::U16ToUtf8(t);
        for (size_t i = 0; i < t.size(); ++i)
            EXPECT_EQ(Tinte(ganz, f.zelle + static_cast<int>(i)) > 0, t[i] != u' ')
                << kalw::U16ToUtf8(t) << " cell " << i;
    }
}

TEST_F(QtCanvasTest, UnderlinedBlanksKeepTheirLine) {
    QImage b = Leer();
    {
        QPainter p(&b);
        QtCanvas c(p, *schrift, ZB, ZH);
        c.Text(0, 0, u"  AB  ", ROT, STIL_UNTERSTRICHEN, false);
    }
    for (int zelle = 0; zelle < 6; ++zelle)
        EXPECT_GT(Tinte(b, zelle), 0) << "cell " << zelle;
    EXPECT_EQ(Tinte(b, 7), 0);
}

// The pen the canvas set is only reused while the painter still has it.
TEST_F(QtCanvasTest, ColourHoldsAfterThePainterChangedPen) {
    QImage b = Leer();
    {
        QPainter p(&b);
        QtCanvas c(p, *schrift, ZB, ZH);
        c.Text(0, 0, u"A", ROT, 0, false);
        p.setPen(QColor(0, 0, 200)); // as the print header does between rows
        c.Text(2 * ZB, 0, u"A", ROT, 0, false);
        c.Pixel(4 * ZB + 5, 5, BLAU);
        p.save();
        p.setPen(Qt::green);
        p.restore();
        c.Pixel(5 * ZB + 5, 5, BLAU);
        p.setPen(Qt::green);
        c.Pixel(6 * ZB + 5, 5, BLAU);
    }
    auto dunkelst = [&](int zelle) {
        QRgb best = qRgb(255, 255, 255);
        for (int y = 0; y < ZH; ++y)
            for (int x = zelle * ZB; x < (zelle + 1) * ZB; ++x)
                if (qGray(b.pixel(x, y)) < qGray(best)) best = b.pixel(x, y);
        return best;
    };
    EXPECT_EQ(dunkelst(0), dunkelst(2));
    EXPECT_GT(qRed(dunkelst(2)), qBlue(dunkelst(2)));
    for (int zelle : {4, 5, 6})
        EXPECT_EQ(b.pixel(zelle * ZB + 5, 5), qRgb(0, 0, 200)) << "cell " << zelle;
}

} // namespace
