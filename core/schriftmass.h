// The window font of all edit views as data: which font the settings ask for,
// what the platform measures of it (SchriftQuelle, implemented on Qt in
// view/qt/qtschrift.h, by a fixed-metrics double in tests), the cell size the
// views compute their grid from, the character widths and the glyph map.
//
// The editor draws in a fixed grid of cells even with a proportional font: the
// cell is then as wide as the widest character times PicAddWidth / 100 and each
// character is centred in its cell. Measuring happens once per font change and
// is cached here (zellbreite/zellhoehe 0 = not measured yet). No painting and no
// view here: highlighting, the character table and the switches use it too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The font as the platform is asked for it.
struct SchriftWahl {
    std::u16string name;
    int pixelhoehe = 13; // character height in pixels (Calc_FontHoehe of the size)
    int gewicht = 400;   // 400 normal, 700 bold
    bool kursiv = false;
    bool unterstrichen = false; // only the highlighting's styled variants underline
    bool operator==(const SchriftWahl&) const = default;
};

// Width of a character as A (space before), B (the glyph) and C (space after).
struct AbcBreite {
    int32_t a = 0, b = 0, c = 0;
};

// What the platform measures of a font. Every answer is in pixels.
class SchriftQuelle {
  public:
    virtual ~SchriftQuelle();
    // Pixels per logical inch of the screen.
    virtual int Dpi() = 0;
    // Height of a line and average character width; false when the font cannot be had.
    virtual bool Metrik(const SchriftWahl& s, int* hoehe, int* mittelbreite) = 0;
    // The ABC widths of characters 0..255; false when the platform cannot tell them.
    virtual bool AbcBreiten(const SchriftWahl& s, AbcBreite abc[256]) = 0;
    // The plain widths of characters 0..255; false when they cannot be read either.
    virtual bool Breiten(const SchriftWahl& s, int32_t breiten[256]) = 0;
    // hat[c] = 1 for every UTF-16 unit the font has a glyph for (65536 entries);
    // false when the font's ranges cannot be read.
    virtual bool Glyphen(const SchriftWahl& s, std::vector<uint8_t>& hat) = 0;
};

// The source of measurements; null while nothing can be measured (a run without
// a display): the views then keep the grid they have.
extern SchriftQuelle* schriftquelle;

// The measured state of the window font (set by Calc_WinSize, OnFontChange).
struct BildSchrift {
    int zellbreite = 0;            // cell width in pixels, 0 = not measured
    int zellhoehe = 0;             // cell height in pixels
    unsigned char ueberhang = 0;   // a character has a negative A or C width
    unsigned char fettbreiter = 0; // the bold font's average width differs: bold text goes cell by cell
    int fettmittelbreite = 0;      // average width of the bold font
    int32_t breiten[256] = {};     // widths of characters 0..255
};
extern BildSchrift bildschrift;
extern unsigned char propschrift; // 1 when the window font counts as proportional

// Every UTF-16 unit -> the unit that is drawn for it (Init_GlyphTab).
extern char16_t glyphtab[65536];

// The window font the settings describe (fensterschrift), at the size in force.
SchriftWahl Get_BildSchriftWahl();
// The same in bold (the font of highlighting classes with the bold bit).
SchriftWahl Get_FettSchriftWahl();

// Measures the widths of characters 0..255 (Get_CharWidths): breiten and abc
// (either may be null) receive them; a font whose widths differ is proportional
// (*prop = 1) and its cell width becomes the widest character times
// prozent / 100; a fixed-pitch font keeps *zellbreite. *ueberhang tells a
// negative A or C width. When nothing can be read, "Error Get_CharWidths = %d"
// goes to the output protocol and cell width and flag stay. A cell width that is
// not positive becomes 12. Returns 0, or 1 when nothing could be read.
int Get_CharWidths(SchriftQuelle* quelle, const SchriftWahl& s, unsigned char* prop, int32_t* breiten,
                   AbcBreite* abc, int* zellbreite, int prozent, unsigned char* ueberhang);

// Builds glyphtab for the font: characters the font cannot draw become the
// OutNotPrintable character (a blank when the font cannot draw that either).
// Without the font's ranges every character maps to itself except the control
// ranges 0x00..0x1F and 0x80..0x9F, which become blanks. 1 when the ranges
// could not be read, else 0.
int Init_GlyphTab(SchriftQuelle* quelle, const SchriftWahl& s);

// Clears the cached cell size and glyph map: the next geometry computation
// measures again.
void Schrift_Vergessen();

// Measures the window font the settings describe (after they changed it): cell
// size, character widths, whether it is proportional, and the bold font's
// average width. When the font cannot be had the measurement is forgotten;
// without a source nothing changes.
void Schrift_Messen();
