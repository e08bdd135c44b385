// The layout of the main window in the settings: which bars are shown, where the
// three docking bars are docked, the main window's rectangle and show command
// (sections "Bars" and "Positions"). The stored numbers are those of the Windows
// program (show commands, dock sides, pixel rectangles), so settings files stay
// interchangeable; the main frame maps them to its own toolkit.
//
// The main frame implements RahmenLage and registers it in hauptrahmen. Without a
// frame (no display, tests) the values live only in the globals below, and writing
// writes what reading found.
#pragma once

#include <cstdint>
#include <string_view>

struct FensterRechteck {
    int32_t links = 0;
    int32_t oben = 0;
    int32_t rechts = 0;
    int32_t unten = 0;
};

// The bars of the main frame; the first three are the docking bars.
enum BalkenNr {
    BALKEN_LINKS,   // left bar (tree window)
    BALKEN_OBEN,    // top bar
    BALKEN_UNTEN,   // bottom bar (output panes)
    BALKEN_HAUPT,   // main toolbar
    BALKEN_ANSICHT, // view toolbar
    BALKEN_USER,    // user toolbar (its flag is suserbar)
    BALKEN_STATUS,  // status bar
    BALKEN_ANZ
};
constexpr int DOCKBALKEN_ANZ = 3;

// Dock sides as stored.
enum DockSeite { DOCK_OBEN = 1, DOCK_UNTEN = 2, DOCK_LINKS = 3, DOCK_RECHTS = 4, DOCK_FREI = 5 };

// Show commands of the main window as stored.
enum ZeigeBefehl {
    ZEIGE_NORMAL = 1,
    ZEIGE_MINIMIERT = 2, // minimised and active
    ZEIGE_MAXIMIERT = 3,
    ZEIGE_MINIMIEREN = 6,    // minimised, next window active
    ZEIGE_MINNICHTAKTIV = 7, // minimised, not active
};

struct FensterLage {
    int sichtbar[BALKEN_ANZ] = {0, 0, 0, 1, 1, 1, 1}; // 1 shown; BALKEN_USER unused (suserbar)
    int seite[DOCKBALKEN_ANZ] = {DOCK_LINKS, DOCK_OBEN, DOCK_UNTEN};
    FensterRechteck rechteck[DOCKBALKEN_ANZ]; // the docking bars' rectangles
    FensterRechteck hauptfenster;             // the main window's normal rectangle
};
extern FensterLage fensterlage;

extern int suserbar;           // user toolbar shown
extern unsigned char tleftbar; // selected tab of the left bar
extern unsigned char tundock;  // docking bars may float
extern short uhori, uvert;     // window sizes of SPLIT, pixels
extern int wintyp;             // show command of the main window
extern int uwintyp;

// What the main frame offers the layout code. Bars are BalkenNr values.
class RahmenLage {
  public:
    virtual ~RahmenLage() = default;
    virtual void Setze_DockPos(int balken, int seite, const FensterRechteck& rechteck) = 0;
    // Returns 0 and the bar's dock side and rectangle, nonzero when it has none.
    virtual int Hole_DockPos(int balken, int& seite, FensterRechteck& rechteck) = 0;
    virtual void Zeige_Balken(int balken, bool zeigen) = 0;
    virtual bool Ist_BalkenSichtbar(int balken) = 0;
    // The result of creating the user toolbar; nonzero: the layout leaves that bar alone.
    virtual int Userbar_Erstellt() = 0;
    virtual void Setze_BaumModus(int modus) = 0;                  // tree window mode 1 or 2
    virtual void Setze_BaumSchrift(std::u16string_view name) = 0; // face of the left bar's tree
    // The show command the program was started with (ZeigeBefehl).
    virtual int Start_Zeigebefehl() = 0;
    // Places the main window at its normal rectangle and shows it with the command;
    // ZEIGE_MINNICHTAKTIV places it hidden and without activation first.
    virtual void Setze_Platzierung(const FensterRechteck& normal, int zeigebefehl) = 0;
    // Returns 0 and the normal rectangle and show command, nonzero when unknown.
    virtual int Hole_Platzierung(FensterRechteck& normal, int& zeigebefehl) = 0;
    // tundock changed: the docking bars take it (caption buttons, floating allowed)
    // and the main window lays itself out again.
    virtual void Dock_Erneuern() {}
};
extern RahmenLage* hauptrahmen; // the main frame, nullptr while there is none

enum BarsModus { BARS_LESEN = 1, BARS_SCHREIBEN = 2, BARS_UNDOCK = 3, BARS_HOLEN = 4, BARS_SICHERN = 5 };

// 1: reads "Bars" and "Positions" into the globals (a rectangle value of 0 becomes 10 %
// or 90 % of the screen, uhori and uvert 0 half the window) and applies them to the
// main frame; 2: takes the layout from the main frame and writes it; 3: reads only
// "tundock" (early at start); 4: only takes the layout from the main frame (while
// it still exists, before the end-of-run save); 5: only writes the layout taken.
void Ini_Bars(int modus);
