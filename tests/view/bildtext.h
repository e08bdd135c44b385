// The screen of an edit view as text, for tests: a font with fixed metrics (8 x
// 16 pixel cells), a window that records what the view asks of it, and a canvas
// that keeps one character and two colours per cell. A paint then reads back as
// short strings per row: the characters, the background colour of each cell as
// a letter, and the segment kind of each cell as a letter.
#pragma once

#include "core/einstlisten.h"
#include "platform/ustring.h"
#include "view/canvas.h"
#include "view/festeschrift.h"
#include "view/kalview.h"
#include "view/kontextmenue.h"
#include "view/schrift.h"
#include "view/viewfenster.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bildtest {

constexpr int ZB = 8, ZH = 16; // the cell of the fixed-metrics font

// The fixed-pitch font of 8 x 16 cells.
using FesteSchrift = ::FesteSchrift;

// A window of a given size that keeps every request.
struct TestFenster : ViewFenster {
    int breite = 80 * ZB, hoehe = 10 * ZH;
    std::vector<Rechteck> ungueltig; // invalidated rectangles; the whole window as {0,0,-1,-1}
    std::vector<bool> geloescht;     // whether each was to be erased
    struct Schub {
        int dx, dy;
        Rechteck r;
    };
    std::vector<Schub> schuebe;
    CaretForm caret;
    int scrollh = -1, scrollv = -1;
    bool barh = false, barv = false;
    std::map<int, std::pair<Rechteck, std::u16string>> tips;
    int ClientBreite() override { return breite; }
    int ClientHoehe() override { return hoehe; }
    void Ungueltig(const Rechteck* r, bool loeschen) override {
        ungueltig.push_back(r ? *r : Rechteck{0, 0, -1, -1});
        geloescht.push_back(loeschen);
    }
    void Verschieben(int dx, int dy, const Rechteck& r) override { schuebe.push_back({dx, dy, r}); }
    void Caret(const CaretForm& f) override { caret = f; }
    void ScrollBars(bool h, bool v) override { barh = h, barv = v; }
    void ScrollPos(int h, int v) override { scrollh = h, scrollv = v; }
    void Tooltips_Leeren() override { tips.clear(); }
    void Tooltip(int id, const Rechteck& r, const std::u16string& t) override { tips[id] = {r, t}; }
    // The mouse's requests: capture, timers (id -> period), the cursor shape, the
    // context menus shown, the drags run (answered with ziehantwort, and
    // beimziehen runs meanwhile, as the drop of a target would), the window
    // placed at (1000, 500) on the screen.
    bool gefangen = false;
    std::map<int, int> timer;
    int mauszeiger = -1;
    std::vector<KontextMenue> menues;
    std::vector<Punkt> menuepunkte;
    int ziehanz = 0, ziehantwort = ZIEH_KEINE, aktiviert = 0;
    std::function<void()> beimziehen;
    std::shared_ptr<const kalw::ClipQuelle> ziehquelle; // the data of the drag running
    void MausFangen(bool f) override { gefangen = f; }
    int doppelklick = 0; // the double-click time the window reports (0: none)
    int Doppelklick_Zeit() override { return doppelklick; }
    void Timer_Start(int id, int ms) override { timer[id] = ms; }
    void Timer_Stop(int id) override { timer.erase(id); }
    void Mauszeiger(int id) override { mauszeiger = id; }
    Punkt ZuBildschirm(Punkt p) override { return {p.x + 1000, p.y + 500}; }
    void Kontext_Menue(const KontextMenue& m, Punkt p) override {
        menues.push_back(m);
        menuepunkte.push_back(p);
    }
    int Ziehen(std::shared_ptr<const kalw::ClipQuelle> quelle) override {
        ++ziehanz;
        ziehquelle = std::move(quelle);
        if (beimziehen) beimziehen();
        return ziehantwort;
    }
    void Rahmen_Aktivieren() override { ++aktiviert; }
    // With a view given, a paint asked for at once paints it as the window would.
    CKalView* malview = nullptr;
    int jetztgemalt = 0;
    void Jetzt_Malen() override;
    void Vergessen() {
        ungueltig.clear();
        geloescht.clear();
        schuebe.clear();
    }
};

// Keeps a character, a text and a background colour per cell; symbols apart.
struct TextCanvas : Canvas {
    int spalten, zeilen;
    std::vector<std::u16string> zeichen;
    std::vector<std::vector<Farbe>> vorne, hinten;
    std::vector<std::string> symbole; // "row,cell:kind"
    std::vector<Rechteck> linien;
    std::vector<std::pair<Rechteck, Farbe>> striche; // fills lower than half a cell (ruler ticks)
    TextCanvas(int s, int z)
        : spalten(s), zeilen(z),
          zeichen(static_cast<size_t>(z), std::u16string(static_cast<size_t>(s), u'#')),
          vorne(static_cast<size_t>(z), std::vector<Farbe>(static_cast<size_t>(s), 0xFFFFFFFF)),
          hinten(static_cast<size_t>(z), std::vector<Farbe>(static_cast<size_t>(s), 0xFFFFFFFF)) {}
    bool Drin(int zeile, int zelle) const {
        return zeile >= 0 && zeile < zeilen && zelle >= 0 && zelle < spalten;
    }
    void Fuellen(const Rechteck& r, Farbe f) override {
        if (r.hoehe < ZH / 2) {
            striche.emplace_back(r, f);
            return;
        }
        for (int y = r.y / ZH; y * ZH < r.Unten(); ++y)
            for (int x = r.x / ZB; x * ZB < r.Rechts(); ++x)
                if (Drin(y, x)) {
                    hinten[size_t(y)][size_t(x)] = f;
                    zeichen[size_t(y)][size_t(x)] = u' ';
                }
    }
    void Text(int x, int y, std::u16string_view t, Farbe f, int, bool) override {
        for (size_t i = 0; i < t.size(); ++i) {
            const int zeile = y / ZH, zelle = x / ZB + static_cast<int>(i);
            if (!Drin(zeile, zelle)) continue;
            zeichen[size_t(zeile)][size_t(zelle)] = t[i];
            vorne[size_t(zeile)][size_t(zelle)] = f;
        }
    }
    void Pixel(int x, int y, Farbe f) override {
        const int zeile = y / ZH, zelle = x / ZB;
        if (!Drin(zeile, zelle)) return;
        zeichen[size_t(zeile)][size_t(zelle)] = u'~'; // a nil pixel
        vorne[size_t(zeile)][size_t(zelle)] = f;
    }
    void Linie(int x1, int y1, int x2, int y2, Farbe) override {
        linien.push_back({x1, y1, x2 - x1, y2 - y1});
    }
    void Ellipse(const Rechteck& r, Farbe, Farbe, bool hohl) override {
        symbole.push_back(std::to_string(r.y / ZH) + "," + std::to_string(r.x / ZB) + (hohl ? ":o" : ":O"));
    }
    void Vieleck(const Punkt* p, int, Farbe, Farbe, bool hohl) override {
        symbole.push_back(std::to_string(p[0].y / ZH) + "," + std::to_string(p[0].x / ZB) +
                          (hohl ? ":>" : ":}"));
    }
    void Zeichen(const Rechteck& r, char16_t c, int, Farbe) override {
        symbole.push_back(std::to_string(r.y / ZH) + "," + std::to_string(r.x / ZB) + ":" + char(c));
    }
};

// A letter for each colour of the settings (the fixture makes them all different).
inline char Farbbuchstabe(Farbe f) {
    static const std::pair<int, char> tab[] = {
        {FARB_BCOVER, 'o'},     {FARB_BCNOVER, 'n'},    {FARB_BCDATSEL, 's'},      {FARB_BCRECNUM, 'r'},
        {FARB_BCRECSEL, 'R'},   {FARB_BCRECMARK, 'm'},  {FARB_BCRECMARKSELE, 'M'}, {FARB_BCSTATUS, 'p'},
        {FARB_BCCMDLINE, 'k'},  {FARB_BCCMDLSEL, 'K'},  {FARB_BCMARKOV, 'x'},      {FARB_BCMARKNOV, 'X'},
        {FARB_BCFIND, 'f'},     {FARB_BCFINDASK, 'a'},  {FARB_BCFINDSEL, 'F'},     {FARB_BCFINDASKSEL, 'A'},
        {FARB_BCNUSED, '-'},    {FARB_BCSCALE, 'l'},    {FARB_BCSCALESEL, 'L'},    {FARB_BCMARKINFO, 'i'},
        {FARB_BCMARKWARN, 'w'}, {FARB_BCMARKSERR, 'e'}, {FARB_BCMARKERR, 'E'}};
    for (const auto& [nr, c] : tab)
        if (farben[nr] == f) return c;
    if (f == Farbe_RGB(198, 219, 174)) return 'g';
    return '?';
}

// Colours that differ from each other, so that a cell's colour names its key.
inline void Farben_Unterscheidbar() {
    for (int i = 0; i < FARB_ANZ; ++i)
        farben[i] = Farbe_RGB(10 + i, 20 + i, 30 + i);
}

// A letter for each segment kind; ' ' where no segment lies.
inline char Artbuchstabe(int art) {
    static const char tab[] = " mnd-kpDMwWxXyYzZlhHc";
    return art >= 0 && art < static_cast<int>(sizeof tab) - 1 ? tab[art] : '?';
}

// The screen of a paint as text.
struct Schirm {
    std::vector<std::string> text, hinten, arten;
    std::vector<std::string> symbole;
    std::vector<Rechteck> linien;
    std::vector<std::pair<Rechteck, Farbe>> striche;
};

inline Schirm Lesen(const CKalView& v, const TextCanvas& c) {
    Schirm b;
    for (int z = 0; z < c.zeilen; ++z) {
        std::string t = kalw::U16ToUtf8(c.zeichen[size_t(z)]), h;
        for (int s = 0; s < c.spalten; ++s)
            h += Farbbuchstabe(c.hinten[size_t(z)][size_t(s)]);
        std::string a(static_cast<size_t>(c.spalten), ' ');
        for (const SegmentTab& seg : v.m_segtab)
            if (seg.zeile == z)
                for (int s = seg.spalte; s < seg.spalte + seg.breite && s < c.spalten; ++s)
                    a[size_t(s)] = Artbuchstabe(seg.art);
        b.text.push_back(t);
        b.hinten.push_back(h);
        b.arten.push_back(a);
    }
    b.symbole = c.symbole;
    b.linien = c.linien;
    b.striche = c.striche;
    return b;
}

// Paints the view as its window would: the background, then the cells.
inline Schirm Malen(CKalView& v, TestFenster& f) {
    TextCanvas c((f.breite + ZB - 1) / ZB, (f.hoehe + ZH - 1) / ZH);
    v.OnEraseBkgnd(c);
    v.OnDraw(c);
    return Lesen(v, c);
}

inline void TestFenster::Jetzt_Malen() {
    ++jetztgemalt;
    if (malview) Malen(*malview, *this);
}

} // namespace bildtest
