// Ini_Bars: the bars and the main window's place in sections "Bars" and "Positions".
// The numbers stay those of the Windows program, so a file written by either
// program places the window the same; the main frame turns them into its own
// geometry through RahmenLage. Rectangles are stored "top bottom left right".
#include "core/fensterlage.h"
#include "core/anfangswert.h"
#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/modulreset.h"
#include "core/optionen_intern.h"
#include "platform/ustring.h"

#include <cstdio>

// Moves the window layout between the settings store, a set of globals and the main frame. Reading
// fills the globals first and then pushes them into the frame; saving pulls the frame's state back
// into the globals and writes from there. Because the globals sit in between, each half also works
// alone: without a registered frame the values are just read and written, and a layout fetched
// earlier can be saved once the frame is gone.
FensterLage fensterlage;
int suserbar = 1;
unsigned char tleftbar = 0;
unsigned char tundock = 0;
short uhori = 0, uvert = 0;
int wintyp = ZEIGE_NORMAL;
int uwintyp = 1;
RahmenLage* hauptrahmen = nullptr;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_fensterlage =
    std::make_tuple(Anfangswert(fensterlage), Anfangswert(suserbar), Anfangswert(tleftbar),
                    Anfangswert(tundock), Anfangswert(uhori), Anfangswert(uvert), Anfangswert(wintyp),
                    Anfangswert(uwintyp), Anfangswert(hauptrahmen));
} // namespace

// hauptrahmen is among the restored values, so after a reset it is nullptr again and a frame has
// to register anew before a layout can be applied.
void Reset_FensterLage() {
    Anfangswerte_Zurueck(anfangswerte_fensterlage);
}
KALW_MODULRESET(RESET_FENSTERLAGE, Reset_FensterLage)

namespace {

// The shown-flags in the order they are read and written.
struct BalkenSchalter {
    const char16_t* schluessel;
    int vorgabe;
};
// Indexed by BalkenNr, so the rows must stay in the order of that enum.
constexpr BalkenSchalter schaltertab[BALKEN_ANZ] = {
    {u"sleftbar", 0},    {u"stopbar", 0},  {u"sbottombar", 0}, {u"shauptbar", 1},
    {u"sansichtbar", 1}, {u"suserbar", 1}, {u"sstatusbar", 1},
};

struct DockVorgabe {
    const char16_t* rechteck; // key of the rectangle
    const char16_t* seite;    // key of the dock side
    const char16_t* rvorgabe; // top bottom left right
    int svorgabe;
};
// Indexed by the first three BalkenNr values. The default of the left bar, "60 560 0 150", means
// top 60, bottom 560, left 0, right 150.
constexpr DockVorgabe docktab[DOCKBALKEN_ANZ] = {
    {u"rleftbar", u"aleftbar", u"60 560 0 150", DOCK_LINKS},
    {u"rtopbar", u"atopbar", u"0 50 0 500", DOCK_OBEN},
    {u"rbottombar", u"abottombar", u"600 750 0 500", DOCK_UNTEN},
};

// Returns a reference so that reading and writing share one place for the flag; the user toolbar's
// lives in suserbar, not in its slot of sichtbar.
int& Schalter(int balken) {
    return balken == BALKEN_USER ? suserbar : fensterlage.sichtbar[balken];
}

// Leaves r untouched when fewer than four numbers are found. The stored order differs from the
// struct's: "60 560 0 150" becomes links 0, oben 60, rechts 150, unten 560.
bool Lese_Rechteck(const char16_t* text, FensterRechteck& r) {
    int z[4];
    if (Einst_LeseZahlen(text, z, 4) < 4) return false;
    r = {z[2], z[0], z[3], z[1]};
    return true;
}

std::u16string Rechteck_Text(const FensterRechteck& r) {
    // Four 32-bit numbers of up to 11 characters, three blanks and the end mark need 48 characters
    // at most.
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", r.oben, r.unten, r.links, r.rechts);
    return kalw::AsciiToU16(text);
}

bool IstMinimiert(int zeigebefehl) {
    return zeigebefehl == ZEIGE_MINIMIERT || zeigebefehl == ZEIGE_MINIMIEREN ||
           zeigebefehl == ZEIGE_MINNICHTAKTIV;
}

void Lese_Bars() {
    for (int b = 0; b < BALKEN_ANZ; ++b)
        Schalter(b) = Ini_LeseInt(SEK_BARS, schaltertab[b].schluessel, schaltertab[b].vorgabe, INI_ALLE);
    for (int b = 0; b < DOCKBALKEN_ANZ; ++b) {
        const DockVorgabe& d = docktab[b];
        fensterlage.seite[b] = Ini_LeseInt(SEK_BARS, d.seite, d.svorgabe, INI_ALLE);
        // A value without four numbers takes the default rather than half a rectangle.
        if (!Lese_Rechteck(Ini_LeseString(SEK_BARS, d.rechteck, d.rvorgabe, INI_ALLE),
                           fensterlage.rechteck[b]))
            Lese_Rechteck(d.rvorgabe, fensterlage.rechteck[b]);
    }
    tleftbar = static_cast<unsigned char>(Ini_LeseInt(SEK_BARS, u"tleftbar", 0, INI_ALLE));

    FensterRechteck& h = fensterlage.hauptfenster;
    h.links = Ini_LeseInt(SEK_POSITIONS, u"kleft", 0, INI_ALLE);
    h.oben = Ini_LeseInt(SEK_POSITIONS, u"ktop", 0, INI_ALLE);
    h.rechts = Ini_LeseInt(SEK_POSITIONS, u"kright", 0, INI_ALLE);
    h.unten = Ini_LeseInt(SEK_POSITIONS, u"kbottom", 0, INI_ALLE);
    // A 0 counts as not set, whether the key is missing or holds 0. On a screen 1920 wide, links
    // becomes 192 and rechts 1728.
    if (h.links == 0) h.links = bildschirmbreite / 10;
    if (h.oben == 0) h.oben = bildschirmhoehe / 10;
    if (h.rechts == 0) h.rechts = bildschirmbreite * 9 / 10;
    if (h.unten == 0) h.unten = bildschirmhoehe * 9 / 10;
    uvert = static_cast<short>(Ini_LeseInt(SEK_POSITIONS, u"uvert", 0, INI_ALLE));
    uhori = static_cast<short>(Ini_LeseInt(SEK_POSITIONS, u"uhori", 0, INI_ALLE));
    wintyp = Ini_LeseInt(SEK_POSITIONS, u"wintyp", ZEIGE_NORMAL, INI_ALLE);
    uwintyp = Ini_LeseInt(SEK_POSITIONS, u"uwintyp", 1, INI_ALLE);
    // Has to follow the defaults above, since it halves the final rectangle: links 192 and rechts
    // 1728 give uhori 768.
    if (uhori == 0) uhori = static_cast<short>((h.rechts - h.links) / 2);
    if (uvert == 0) uvert = static_cast<short>((h.unten - h.oben) / 2);
}

void Setze_Bars(RahmenLage& rahmen) {
    // The dock positions are set before the bars are shown or hidden.
    for (int b : {BALKEN_OBEN, BALKEN_LINKS, BALKEN_UNTEN})
        rahmen.Setze_DockPos(b, fensterlage.seite[b], fensterlage.rechteck[b]);
    for (int b = 0; b < BALKEN_ANZ; ++b)
        if (b != BALKEN_USER || rahmen.Userbar_Erstellt() == 0) rahmen.Zeige_Balken(b, Schalter(b) != 0);
    rahmen.Setze_BaumModus(tleftbar == 3 ? 2 : 1);
    // When embedded, the bars are still set up but the main window's place and show command are
    // left alone.
    if (embeddingmodus) return;
    // A program started minimised stays so, and does not take the focus from others.
    const int zeige = IstMinimiert(rahmen.Start_Zeigebefehl()) ? ZEIGE_MINNICHTAKTIV : wintyp;
    rahmen.Setze_Platzierung(fensterlage.hauptfenster, zeige);
}

void Hole_Bars(RahmenLage& rahmen) {
    // Fetched into locals, so a frame that cannot tell its placement leaves the values read
    // earlier in force.
    int zeige = wintyp;
    FensterRechteck normal;
    if (rahmen.Hole_Platzierung(normal, zeige) == 0) {
        fensterlage.hauptfenster = normal;
        wintyp = zeige;
    }
    for (int b = 0; b < BALKEN_ANZ; ++b)
        if (b != BALKEN_USER) fensterlage.sichtbar[b] = rahmen.Ist_BalkenSichtbar(b) ? 1 : 0;
    for (int b = 0; b < DOCKBALKEN_ANZ; ++b) {
        int seite = 0;
        FensterRechteck r;
        // Relies on the flags refreshed just above. A hidden bar, or one without a dock position,
        // keeps its previous side and rectangle.
        if (fensterlage.sichtbar[b] && rahmen.Hole_DockPos(b, seite, r) == 0) {
            fensterlage.seite[b] = seite;
            fensterlage.rechteck[b] = r;
        }
    }
}

void Schreib_Bars() {
    // Hidden bars keep the place they had when they were last written.
    for (int b = 0; b < DOCKBALKEN_ANZ; ++b) {
        if (!fensterlage.sichtbar[b]) continue;
        Ini_SchreibString(SEK_BARS, docktab[b].rechteck, Rechteck_Text(fensterlage.rechteck[b]).c_str(),
                          INI_ALLE);
        Ini_SchreibInt(SEK_BARS, docktab[b].seite, fensterlage.seite[b], INI_ALLE);
    }
    for (int b = 0; b < BALKEN_ANZ; ++b)
        Ini_SchreibInt(SEK_BARS, schaltertab[b].schluessel, Schalter(b), INI_ALLE);
    Ini_SchreibInt(SEK_BARS, u"tleftbar", tleftbar, INI_ALLE);
    Ini_SchreibInt(SEK_BARS, u"tundock", tundock, INI_ALLE);

    const FensterRechteck& h = fensterlage.hauptfenster;
    Ini_SchreibInt(SEK_POSITIONS, u"kleft", h.links, INI_ALLE);
    Ini_SchreibInt(SEK_POSITIONS, u"ktop", h.oben, INI_ALLE);
    Ini_SchreibInt(SEK_POSITIONS, u"kright", h.rechts, INI_ALLE);
    Ini_SchreibInt(SEK_POSITIONS, u"kbottom", h.unten, INI_ALLE);
    // A window closed minimised opens normal next time.
    Ini_SchreibInt(SEK_POSITIONS, u"wintyp", IstMinimiert(wintyp) ? ZEIGE_NORMAL : wintyp, INI_ALLE);
    Ini_SchreibInt(SEK_POSITIONS, u"uhori", uhori, INI_ALLE);
    Ini_SchreibInt(SEK_POSITIONS, u"uvert", uvert, INI_ALLE);
    Ini_SchreibInt(SEK_POSITIONS, u"uwintyp", uwintyp, INI_ALLE);
}

} // namespace

void Ini_Bars(int modus) {
    switch (modus) {
    case BARS_LESEN:
        Lese_Bars();
        if (hauptrahmen) Setze_Bars(*hauptrahmen);
        break;
    case BARS_SCHREIBEN:
    case BARS_HOLEN:
        // Shared by both modes; without a frame the globals stay as they are, and BARS_SCHREIBEN
        // writes those.
        if (hauptrahmen) Hole_Bars(*hauptrahmen);
        if (modus == BARS_SCHREIBEN) Schreib_Bars();
        break;
    case BARS_SICHERN:
        // Does not touch the frame, so BARS_HOLEN must have run while the frame still existed for
        // its last layout to be saved.
        Schreib_Bars();
        break;
    case BARS_UNDOCK:
        // BARS_LESEN does not load tundock, yet Schreib_Bars writes it. This mode therefore has to
        // run before a save, or the stored value is replaced by whatever the global holds, 0 at
        // start.
        tundock = static_cast<unsigned char>(Ini_LeseInt(SEK_BARS, u"tundock", 0, INI_ALLE));
        break;
    default:
        break;
    }
}
