// What the edit view asks of the window that hosts it: its client size, repaints
// of rectangles, shifting pixels already painted, the caret, the two scroll bars
// and the tooltips of the records. The Qt widget implements it
// (view/qt/kalviewwidget.h); a view without a window (a run without a display)
// has none and only keeps its members.
#pragma once

#include "view/canvas.h"

#include <string>

// The caret as the view wants it: a rectangle of pixels in the client area.
struct CaretForm {
    Rechteck r;
    bool sichtbar = false;
};

class ViewFenster {
  public:
    virtual ~ViewFenster();
    // Width and height of the client area in pixels.
    virtual int ClientBreite() = 0;
    virtual int ClientHoehe() = 0;
    // Marks a rectangle (null: the whole client area) for the next paint. With
    // loeschen the uncovered strips are filled first (the cells never are).
    virtual void Ungueltig(const Rechteck* r, bool loeschen) = 0;
    // Shifts the pixels inside bereich by (dx, dy); what is uncovered is painted by
    // the next paint.
    virtual void Verschieben(int dx, int dy, const Rechteck& bereich) = 0;
    // Places (or hides) the caret.
    virtual void Caret(const CaretForm& form) = 0;
    // Shows or hides the horizontal and vertical scroll bars.
    virtual void ScrollBars(bool horizontal, bool vertikal) = 0;
    // Puts the boxes of the scroll bars (scale 0..20000).
    virtual void ScrollPos(int horizontal, int vertikal) = 0;
    // Removes every tooltip of the view; adds one over a rectangle.
    virtual void Tooltips_Leeren() = 0;
    virtual void Tooltip(int id, const Rechteck& r, const std::u16string& text) = 0;
    // Maximises the frame of the view (first update with the window arrangement on).
    virtual void Maximieren() {}
    // Paints now what is due: a key the program replays reads the tables of the
    // paint after the key before it, as a typed key does.
    virtual void Jetzt_Malen() {}
};
