// The window font as measured: cell size, character widths and the glyph map
// the views paint with, and the font the settings ask for.
//
// Widths and the glyph map are computed once per font and looked up per
// character while painting; the glyph map of a font is kept until another font
// is asked for, since reading 65,536 glyphs costs more than a paint.
#include "core/schriftmass.h"

#include "core/modulreset.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/strhilf.h"
#include "platform/format.h"

#include <algorithm>
#include <cerrno>
#include <climits>

SchriftQuelle* schriftquelle = nullptr;
BildSchrift bildschrift;
unsigned char propschrift = 0;
char16_t glyphtab[65536];

namespace {

constexpr int ZELLBREITE_ERSATZ = 12;   // cell width when the measured one is not positive
constexpr int BREITE_UNGUELTIG = 10000; // widths above this are not taken as a character's
constexpr int DPI_OHNE = 96;

// Every character to itself, the control ranges to a blank.
void Glyphen_Ohne() {
    for (int c = 0; c < 65536; ++c)
        glyphtab[c] = static_cast<char16_t>(c);
    for (int c = 0; c < 0x20; ++c)
        glyphtab[c] = u' ';
    for (int c = 0x80; c < 0xA0; ++c)
        glyphtab[c] = u' ';
}

// Before any font is measured, the map is the one without font ranges.
const bool glyphen_vorbelegt = (Glyphen_Ohne(), true);

SchriftWahl glyphschrift;             // font the glyph map was made for
SchriftQuelle* glyphquelle = nullptr; // and who measured it
bool glyphgueltig = false;

SchriftWahl Wahl(int gewicht) {
    SchriftWahl s;
    s.name = fensterschrift.bildname.empty() ? std::u16string(OPT_SCHRIFT) : fensterschrift.bildname;
    const int dpi = schriftquelle ? schriftquelle->Dpi() : DPI_OHNE;
    s.pixelhoehe = std::max(1, -Calc_FontHoehe(fensterschrift.bildgroesse, dpi));
    s.gewicht = gewicht;
    s.kursiv = fensterschrift.bildkursiv != 0;
    return s;
}

} // namespace

SchriftQuelle::~SchriftQuelle() = default;

SchriftWahl Get_BildSchriftWahl() {
    return Wahl(fensterschrift.bildgewicht);
}

SchriftWahl Get_FettSchriftWahl() {
    return Wahl(700);
}

int Get_CharWidths(SchriftQuelle* quelle, const SchriftWahl& s, unsigned char* prop, int32_t* breiten,
                   AbcBreite* abc, int* zellbreite, int prozent, unsigned char* ueberhang) {
    if (ueberhang) *ueberhang = 0;
    AbcBreite tab[256];
    int32_t b[256];
    bool gelesen = quelle && quelle->AbcBreiten(s, tab);
    if (gelesen) {
        int mina = INT_MAX, minc = INT_MAX;
        for (int i = 0; i < 256; ++i) {
            b[i] = tab[i].a + tab[i].b + tab[i].c;
            mina = std::min(mina, tab[i].a);
            minc = std::min(minc, tab[i].c);
        }
        if (ueberhang && (mina < 0 || minc < 0)) *ueberhang = 1;
    } else if (quelle && quelle->Breiten(s, b)) {
        for (int i = 0; i < 256; ++i)
            tab[i] = {0, b[i], 0};
        gelesen = true;
    }
    if (!gelesen) {
        Prot_ZeitText(kalw::Str_Format(u"Error Get_CharWidths = %d", errno).c_str());
        return 1;
    }
    if (abc) std::copy(tab, tab + 256, abc);
    if (breiten) std::copy(b, b + 256, breiten);
    int groesste = INT_MIN, kleinste = INT_MAX;
    for (int i = 0; i < 255; ++i) {
        if (b[i] > BREITE_UNGUELTIG) continue;
        groesste = std::max(groesste, b[i]);
        kleinste = std::min(kleinste, b[i]);
    }
    if (groesste == kleinste || groesste == INT_MIN) {
        if (prop) *prop = 0;
    } else {
        if (prop) *prop = 1;
        if (zellbreite) *zellbreite = groesste * prozent / 100;
    }
    if (zellbreite && *zellbreite <= 0) *zellbreite = ZELLBREITE_ERSATZ;
    return 0;
}

int Init_GlyphTab(SchriftQuelle* quelle, const SchriftWahl& s) {
    if (glyphgueltig && s == glyphschrift && quelle == glyphquelle) return 0;
    glyphquelle = quelle;
    std::vector<uint8_t> hat;
    if (!quelle || !quelle->Glyphen(s, hat) || hat.size() < 65536) {
        Glyphen_Ohne();
        glyphgueltig = quelle != nullptr;
        glyphschrift = s;
        return 1;
    }
    char16_t ersatz = outnotprintable && *outnotprintable ? *outnotprintable : u' ';
    if (!hat[ersatz]) ersatz = u' ';
    for (int c = 0; c < 65536; ++c)
        glyphtab[c] = hat[static_cast<size_t>(c)] ? static_cast<char16_t>(c) : ersatz;
    glyphgueltig = true;
    glyphschrift = s;
    return 0;
}

void Schrift_Vergessen() {
    bildschrift.zellbreite = bildschrift.zellhoehe = 0;
    glyphgueltig = false;
}

void Schrift_Messen() {
    if (!schriftquelle) return;
    const SchriftWahl s = Get_BildSchriftWahl();
    int h = 0, b = 0;
    if (!schriftquelle->Metrik(s, &h, &b)) {
        Schrift_Vergessen();
        return;
    }
    bildschrift.zellhoehe = h;
    bildschrift.zellbreite = b;
    Get_CharWidths(schriftquelle, s, &propschrift, bildschrift.breiten, nullptr, &bildschrift.zellbreite,
                   fensterschrift.bildzusatzbreite, &bildschrift.ueberhang);
    // A face or size of its own has a bold variant of its own width.
    int fh = 0, fb = 0;
    if (schriftquelle->Metrik(Get_FettSchriftWahl(), &fh, &fb)) bildschrift.fettmittelbreite = fb;
    bildschrift.fettbreiter = fb && fb != b ? 1 : 0;
}

// The source stays: the main window set it for the whole run.
void Reset_Schrift() {
    Schrift_Vergessen();
    propschrift = 0;
}
KALW_MODULRESET(RESET_SCHRIFT, Reset_Schrift)
