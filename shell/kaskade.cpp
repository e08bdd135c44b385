// Cascade slot of a new frame and the arrangements of the Window menu.
#include "shell/kaskade.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Kept from one call to the next. Only Calc_KaskadenPos moves it, after using its value.
unsigned char kaskadenzaehler = 0;

int Kaskaden_Schritt(const KaskadenMasse& m) {
    return m.caption + m.frame + 2 * m.border;
}

int Kaskaden_Plaetze(const KaskadenRechteck& bereich, int a) {
    // Also keeps the divisions below from a zero step, which measures left at their default of 0
    // would give.
    if (a <= 0) return 1;
    // Holding back four steps leaves a frame at slot n its least height of 4 * a. With a = 30 and
    // an area of 1200 x 800: min(26, 40) - 4 = 22.
    return std::max(1, std::min(bereich.Hoehe() / a, bereich.Breite() / a) - 4);
}

bool Ist_PosBelegt(int pos, const std::vector<int>& kanten, int abstand) {
    return std::any_of(kanten.begin(), kanten.end(), [&](int k) { return std::abs(k - pos) <= abstand; });
}

int Suche_KaskadenPlatz(const std::vector<FensterEcke>& ecken, int n, int a, const KaskadenMasse& m) {
    std::vector<int> oben, links;
    for (const FensterEcke& e : ecken) {
        oben.push_back(e.y);
        links.push_back(e.x);
    }
    const int abstand = m.frame + m.border;
    // Both n and 0 are tried, so n + 1 offsets in all. A top edge of one frame and a left edge of
    // another each block a slot: with a = 30, a tolerance of 5 and corners (0,0) and (30,60),
    // slots 0, 1 and 2 are taken and 3 is the first free one.
    for (int i = 0; i <= n; ++i) {
        const int pos = i * a;
        if (!Ist_PosBelegt(pos, oben, abstand) && !Ist_PosBelegt(pos, links, abstand)) return i;
    }
    return -1;
}

std::vector<FensterEcke> Sammle_FensterPos(const std::function<bool(kalw::CViewBase*, FensterEcke&)>& ecke) {
    std::vector<FensterEcke> v;
    for (int n = 0; n <= ARB_PROTOKOLL; ++n) {
        if (!doktab[n]) continue;
        for (kalw::CViewBase* view : doktab[n]->Views()) {
            FensterEcke e;
            if (ecke(view, e)) v.push_back(e);
        }
    }
    return v;
}

KaskadenRechteck Calc_KaskadenPos(const KaskadenRechteck& bereich, const KaskadenMasse& m, int uhori,
                                  int uvert, const std::vector<FensterEcke>& ecken, bool standardpos) {
    const int a = Kaskaden_Schritt(m);
    const int n = Kaskaden_Plaetze(bereich, a);
    const int rand = 2 * (m.frame + 2 * m.border);
    int breite = uhori + m.thumb + rand;
    int hoehe = uvert + m.thumb + rand + m.caption;

    const int platz = Suche_KaskadenPlatz(ecken, n, a, m);
    const int versatz = (platz >= 0 ? platz : kaskadenzaehler) * a;
    const int x = bereich.left + versatz;
    const int y = bereich.top + versatz;

    // The cut to the area comes first and the least size after it, so the least size wins: with a
    // = 30, frame = 4, right = 1000 and x = 800, the width is cut to 196, then raised to 270, and
    // the frame reaches past the edge.
    if (x + breite > bereich.right - m.frame) breite = bereich.right - x - m.frame;
    breite = std::max(breite, 9 * a);
    const int unten = bereich.bottom - 5 * m.border - 3 * m.frame - m.thumb - m.caption;
    if (y + hoehe > unten) hoehe = unten - y;
    hoehe = std::max(hoehe, 4 * a);

    // A free slot leaves the counter alone. It wraps at n, so the next frame without a slot starts
    // again at the top left.
    if (standardpos && platz < 0) {
        ++kaskadenzaehler;
        if (kaskadenzaehler >= n) kaskadenzaehler = 0;
    }
    return {x, y, x + breite, y + hoehe};
}

namespace {

// n cells in spalten columns over the area; the last n % spalten columns get one
// row more. quer exchanges rows and columns.
std::vector<KaskadenRechteck> Raster(const KaskadenRechteck& b, int n, bool quer) {
    std::vector<KaskadenRechteck> v;
    if (n <= 0) return v;
    // The root is cut to a whole number: 7 frames give 2 columns, the first with 3 rows and the
    // second with 4.
    const int spalten = n < 4 ? 1 : static_cast<int>(std::sqrt(static_cast<double>(n)));
    const int grund = n / spalten;
    const int mehr = n % spalten;
    const int breite = quer ? b.Hoehe() : b.Breite();
    const int hoehe = quer ? b.Breite() : b.Hoehe();
    for (int s = 0; s < spalten; ++s) {
        const int zeilen = grund + (s >= spalten - mehr ? 1 : 0);
        // Multiplying before dividing spreads the rounding and lets neighbours share an edge: a
        // width of 100 in 3 columns is cut at 0, 33, 66 and 100.
        const int x0 = breite * s / spalten;
        const int x1 = breite * (s + 1) / spalten;
        for (int z = 0; z < zeilen; ++z) {
            const int y0 = hoehe * z / zeilen;
            const int y1 = hoehe * (z + 1) / zeilen;
            // With quer the grid was computed on exchanged measures, so x and y change places back
            // here.
            if (quer)
                v.push_back({b.left + y0, b.top + x0, b.left + y1, b.top + x1});
            else
                v.push_back({b.left + x0, b.top + y0, b.left + x1, b.top + y1});
        }
    }
    return v;
}

} // namespace

std::vector<KaskadenRechteck> Anordnung_Untereinander(const KaskadenRechteck& bereich, int n) {
    return Raster(bereich, n, false);
}

std::vector<KaskadenRechteck> Anordnung_Nebeneinander(const KaskadenRechteck& bereich, int n) {
    return Raster(bereich, n, true);
}

std::vector<KaskadenRechteck> Anordnung_Kaskade(const KaskadenRechteck& bereich, int n,
                                                const KaskadenMasse& m) {
    std::vector<KaskadenRechteck> v;
    if (n <= 0) return v;
    const int a = std::max(1, Kaskaden_Schritt(m));
    // As many steps as fit while a frame keeps its least size.
    const int lauf =
        std::max(1, std::min({n, (bereich.Breite() - 9 * a) / a + 1, (bereich.Hoehe() - 4 * a) / a + 1}));
    // The last step's frame ends at the area's right and bottom edge unless the least size
    // applies: 1000 x 700, a = 30 and 5 frames give 880 x 580, and the fifth starts at 120.
    const int breite = std::max(9 * a, bereich.Breite() - (lauf - 1) * a);
    const int hoehe = std::max(4 * a, bereich.Hoehe() - (lauf - 1) * a);
    for (int i = 0; i < n; ++i) {
        const int versatz = (i % lauf) * a;
        v.push_back({bereich.left + versatz, bereich.top + versatz, bereich.left + versatz + breite,
                     bereich.top + versatz + hoehe});
    }
    return v;
}
