// What the edit view asks of the window that hosts it: its client size, repaints
// of rectangles, shifting pixels already painted, the caret, the two scroll bars
// and the tooltips of the records. The Qt widget implements it
// (view/qt/kalviewwidget.h); a view without a window (a run without a display)
// has none and only keeps its members.
#pragma once

#include "view/canvas.h"

#include <memory>
#include <string>

struct KontextMenue;
namespace kalw {
class ClipQuelle;
}

// What a drag or a drop does with the data (the drop effects).
enum ZiehWirkung : int {
    ZIEH_KEINE = 0,
    ZIEH_KOPIE = 1,
    ZIEH_VERSCHIEBEN = 2,
};

// The mouse cursor of a view: its own shapes by id, or the arrow.
constexpr int MAUS_PFEIL = 0;
constexpr int MAUS_DATEN = 1184;    // data positions and the command field
constexpr int MAUS_ZEILNR = 1127;   // line numbers and continuation labels
constexpr int MAUS_SKALA = 1128;    // the ruler
constexpr int MAUS_GESPERRT = 1129; // positions that take no input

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

    // The mouse: captured (all its events come here) or released.
    virtual void MausFangen(bool fangen) { (void)fangen; }
    // A window timer: id fires every ms milliseconds (CKalView::OnTimer) until stopped.
    // Starting a running id sets its period anew.
    virtual void Timer_Start(int id, int ms) { (void)id, (void)ms; }
    virtual void Timer_Stop(int id) { (void)id; }
    // The mouse cursor over the client area (MAUS_*).
    virtual void Mauszeiger(int id) { (void)id; }
    // Milliseconds within which a second press makes a double click; 0 when the
    // window reports none (the context menu then opens at the press).
    virtual int Doppelklick_Zeit() { return 0; }
    // A point of the client area in screen pixels.
    virtual Punkt ZuBildschirm(Punkt p) { return p; }
    // Shows the context menu at a screen point; returns when it closed (its
    // command has run then).
    virtual void Kontext_Menue(const KontextMenue& menue, Punkt bildschirm) { (void)menue, (void)bildschirm; }
    // Runs a drag of the data; returns when it ended, with what the target did.
    virtual int Ziehen(std::shared_ptr<const kalw::ClipQuelle> quelle) {
        (void)quelle;
        return ZIEH_KEINE;
    }
    // Brings the view's frame to the front and makes it the active one.
    virtual void Rahmen_Aktivieren() {}
    // Paints now what is due: a key the program replays reads the tables of the
    // paint after the key before it, as a typed key does.
    virtual void Jetzt_Malen() {}
};
