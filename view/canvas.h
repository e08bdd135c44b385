// What the edit view draws on: a surface of pixels with filled rectangles, text
// in the window font, single pixels, lines and the two record symbols. The Qt
// layer implements it with QPainter on the widget (view/qt/qtcanvas.h); tests
// record the calls. Qt-free, so the view's painting stays in view/ and can be
// run without a screen.
#pragma once

#include <cstdint>
#include <string_view>

// Colours as the settings store them: red + 256 * green + 65536 * blue.
using Farbe = uint32_t;
constexpr Farbe Farbe_RGB(unsigned r, unsigned g, unsigned b) {
    return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16);
}
constexpr unsigned Farbe_Rot(Farbe f) {
    return f & 0xFF;
}
constexpr unsigned Farbe_Gruen(Farbe f) {
    return (f >> 8) & 0xFF;
}
constexpr unsigned Farbe_Blau(Farbe f) {
    return (f >> 16) & 0xFF;
}

// A rectangle of pixels: its top-left corner and its size.
struct Rechteck {
    int x = 0, y = 0;
    int breite = 0, hoehe = 0;
    bool Leer() const { return breite <= 0 || hoehe <= 0; }
    int Rechts() const { return x + breite; }
    int Unten() const { return y + hoehe; }
    bool operator==(const Rechteck&) const = default;
};

// Style bits of a run of text (the highlighting classes carry them the same way).
constexpr int STIL_FETT = 0x100;
constexpr int STIL_KURSIV = 0x200;
constexpr int STIL_UNTERSTRICHEN = 0x400;

struct Punkt {
    int x = 0, y = 0;
};

class Canvas {
  public:
    virtual ~Canvas();
    virtual void Fuellen(const Rechteck& r, Farbe farbe) = 0;
    // Draws the text transparently in the window font (its style variant), the
    // top of the cell at y; each character takes zellbreite pixels from x on. With
    // zentriert the characters are placed one by one, each centred in its cell by
    // its own width; otherwise the run is drawn as one piece.
    virtual void Text(int x, int y, std::u16string_view text, Farbe farbe, int stil, bool zentriert) = 0;
    virtual void Pixel(int x, int y, Farbe farbe) = 0;
    // A line of one pixel from (x1, y1) to (x2, y2), both ends included.
    virtual void Linie(int x1, int y1, int x2, int y2, Farbe farbe) = 0;
    // An ellipse inside r with the pen colour; filled with fuellung unless hohl.
    virtual void Ellipse(const Rechteck& r, Farbe stift, Farbe fuellung, bool hohl) = 0;
    // A closed polygon of n points, outlined with stift, filled unless hohl.
    virtual void Vieleck(const Punkt* punkte, int n, Farbe stift, Farbe fuellung, bool hohl) = 0;
    // One character in a heavy sans-serif face of hoehe pixels, centred in r.
    virtual void Zeichen(const Rechteck& r, char16_t c, int hoehe, Farbe farbe) = 0;
};
