// Placement of the work-area frames inside the main window's client area: the
// cascade slot of a new frame and the arrangements of the Window menu (stacked,
// side by side, cascaded). Plain numbers in, rectangles out, so the arithmetic is
// the same for every window system; the Qt side feeds in its style metrics.
#pragma once

#include <functional>
#include <vector>

namespace kalw {
class CViewBase;
}

// Window-system measures the placement works with, in pixels.
struct KaskadenMasse {
    int caption = 0; // height of a frame's caption
    int frame = 0;   // width of a sizing frame
    int border = 0;  // width of a thin border
    int thumb = 0;   // width of the thumb of a horizontal scroll bar
};

struct KaskadenRechteck {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Breite() const { return right - left; }
    int Hoehe() const { return bottom - top; }
    bool operator==(const KaskadenRechteck&) const = default;
};

// Top and left edge of an existing frame's normal position.
struct FensterEcke {
    int x = 0, y = 0;
};

// The cascade step: caption height + frame width + 2 x border width.
int Kaskaden_Schritt(const KaskadenMasse& m);
// Number of cascade slots in the area: min(height / a, width / a) - 4, at least 1.
int Kaskaden_Plaetze(const KaskadenRechteck& bereich, int a);

// True when pos lies within abstand (inclusive) of one of the edges.
bool Ist_PosBelegt(int pos, const std::vector<int>& kanten, int abstand);
// The first slot i from 0 to n whose offset i x a lies farther than frame + border
// from every collected top and left edge; -1 when none is free.
int Suche_KaskadenPlatz(const std::vector<FensterEcke>& ecken, int n, int a, const KaskadenMasse& m);

// The top-left corners of the frames of every view of the work areas 0..32; ecke
// gives a view's frame corner and false when the view has no frame.
std::vector<FensterEcke> Sammle_FensterPos(const std::function<bool(kalw::CViewBase*, FensterEcke&)>& ecke);

// Position and size of a new frame in the area (client rectangle less the docked
// bars). uhori and uvert are the default client size of a frame. standardpos: the
// frame asks for the default position, so when no slot is free the cycling counter
// kaskadenzaehler moves on.
KaskadenRechteck Calc_KaskadenPos(const KaskadenRechteck& bereich, const KaskadenMasse& m, int uhori,
                                  int uvert, const std::vector<FensterEcke>& ecken, bool standardpos = true);

// The cycling slot of the cascade placement when every slot is taken.
extern unsigned char kaskadenzaehler;

// Arrangements of n frames in the area, in the order of the frames.
// Stacked ('H'): one below the other; from four frames on, in floor(sqrt(n))
// columns whose rows share the height, the last columns taking the extra frames.
std::vector<KaskadenRechteck> Anordnung_Untereinander(const KaskadenRechteck& bereich, int n);
// Side by side ('V'): the same with rows and columns exchanged.
std::vector<KaskadenRechteck> Anordnung_Nebeneinander(const KaskadenRechteck& bereich, int n);
// Cascaded ('C'): frame i at i x a down and right, all of one size (the area less
// the offsets of the cascade, at least 9a x 4a); a run that would leave the area
// starts again at the top left.
std::vector<KaskadenRechteck> Anordnung_Kaskade(const KaskadenRechteck& bereich, int n,
                                                const KaskadenMasse& m);
