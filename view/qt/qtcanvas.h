// Canvas on a QPainter: the edit view's drawing on the widget. Text is placed
// glyph by glyph at the cells of the grid (one glyph run per call), so a font
// whose advance is not a whole number of pixels still fills its cells exactly.
#pragma once

#include "view/canvas.h"

#include <QList>
#include <QPainter>
#include <QPen>
#include <QPointF>

#include <array>
#include <vector>

class QRawFont;

class QtSchriftSatz;

class QtCanvas : public Canvas {
  public:
    QtCanvas(QPainter& painter, QtSchriftSatz& schrift, int zellbreite, int zellhoehe);
    void Fuellen(const Rechteck& r, Farbe farbe) override;
    void Text(int x, int y, std::u16string_view text, Farbe farbe, int stil, bool zentriert) override;
    void Pixel(int x, int y, Farbe farbe) override;
    void Linie(int x1, int y1, int x2, int y2, Farbe farbe) override;
    void Ellipse(const Rechteck& r, Farbe stift, Farbe fuellung, bool hohl) override;
    void Vieleck(const Punkt* punkte, int n, Farbe stift, Farbe fuellung, bool hohl) override;
    void Zeichen(const Rechteck& r, char16_t c, int hoehe, Farbe farbe) override;

    static QColor Q(Farbe f);

  private:
    // The glyphs of the characters below 256 in one style's font, looked up once per canvas.
    static constexpr quint32 UNBEKANNT = 0xFFFFFFFF;
    struct GlyphenTab {
        const QRawFont* schrift = nullptr;
        std::array<quint32, 256> glyphe{};
    };
    void Stift(Farbe farbe);
    quint32 Glyphe(const QRawFont& roh, char16_t c);

    QPainter& m_p;
    QtSchriftSatz& m_schrift;
    int m_zb, m_zh;
    QPen m_stift; // the pen last set, while the painter still has it
    Farbe m_stiftfarbe = 0;
    bool m_stiftgesetzt = false;
    std::vector<GlyphenTab> m_glyphen;
    QList<quint32> m_glyphliste; // one run's glyphs and places, kept between runs
    QList<QPointF> m_orte;
};
