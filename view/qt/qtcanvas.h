// Canvas on a QPainter: the edit view's drawing on the widget. Text is placed
// glyph by glyph at the cells of the grid (one glyph run per call), so a font
// whose advance is not a whole number of pixels still fills its cells exactly.
#pragma once

#include "view/canvas.h"

#include <QPainter>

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
    QPainter& m_p;
    QtSchriftSatz& m_schrift;
    int m_zb, m_zh;
};
