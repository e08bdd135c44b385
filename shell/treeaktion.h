// The one entry through which work areas, views and the bars report to the tree
// window and the tab strip of open windows (MainFrame_TreeAktion). The dispatcher
// is Qt-free: it keeps the order of the tabs and the per-area view counts and
// tells the bars what to show through a TreeEmpfaenger the main window installs.
// Without one (no display, tests) the actions only keep that bookkeeping. Core
// code reaches it through Dienst_TreeAktion, installed by shell/treeaktion.cpp.
#pragma once

#include "core/shelldienste.h" // the action codes
#include "tree/oeffnen.h"      // treemodus

#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
class CKalView;

// Tabs of the left bar (tleftbar); LEFTBAR_ALLE makes TREE_BAUEN build every tree.
enum LinksTab { LINKS_FENSTER = 0, LINKS_LAUFWERKE = 1, LINKS_FTPROFILE = 2, LINKS_MYPROFILE = 3 };
constexpr unsigned char LEFTBAR_ALLE = 100;

// What the bars do for the dispatcher. Positions are tab positions of the top
// strip, the same as positions in reiterviews.
class TreeEmpfaenger {
  public:
    virtual ~TreeEmpfaenger() = default;
    // Top strip: a tab for the view at pos, labelled "View" until its title comes.
    virtual void Reiter_Einfuegen(CKalView* view, int pos) = 0;
    virtual void Reiter_Entfernen(int pos) = 0;
    virtual void Reiter_Beschriften(int pos, std::u16string_view text) = 0;
    // Makes tab pos active: the old active tab light grey, the new one white.
    virtual void Reiter_Aktivieren(int pos) = 0;
    virtual int Reiter_Aktiv() = 0; // -1 without tabs
    // Gives every tab its colour again (active white, the others light grey).
    virtual void Reiter_Faerben() = 0;
    // The active view of a frame window (the object of TREE_TITEL) and the
    // frame's window text; null when it has none.
    virtual CKalView* Rahmen_View(void* rahmen, std::u16string& fenstertext) = 0;
    // Every view of the frame window that has a tab (the panes of a split frame);
    // by default the active one alone.
    virtual std::vector<CKalView*> Rahmen_Views(void* rahmen) {
        std::u16string text;
        CKalView* view = Rahmen_View(rahmen, text);
        return view ? std::vector<CKalView*>{view} : std::vector<CKalView*>{};
    }
    // Brings the view's frame to the top, restored when minimised.
    virtual void Rahmen_Hoch(CKalView* view) = 0;
    // Left bar: the selected tab, selecting a tab, which tree is shown.
    virtual int Links_Tab() = 0;
    virtual void Links_TabWaehlen(int tab) = 0;
    virtual void Links_BaumZeigen(int baum) = 0; // LinksTab value
    virtual void Links_Neuzeichnen() = 0;
    // Gives an item of the drive (0), profile (1) or MY-profile tree (2) the
    // image its node asks for (Baum_BildNummer); an item without a node keeps its own.
    virtual void Baum_BildSetzen(int baum, void* item) = 0;
    // Bottom bar: the selected tab, and the one pane shown.
    virtual int Unten_Tab() = 0;
    virtual void Unten_PaneZeigen(int pane) = 0;
};
// Not owned; null leaves only the bookkeeping.
void Set_TreeEmpfaenger(TreeEmpfaenger* empfaenger);

// Dispatches one action; returns 0 (the dispatcher has no failure report: an
// action whose object is missing does nothing), except for the open and expand
// codes 12 to 18, which return Tree_OeffneItem's result. Nothing for a plug-in host.
int MainFrame_TreeAktion(int code, void* objekt);

// The views that have a tab in the top strip, in tab order.
extern std::vector<CKalView*>& reiterviews;
// 1 when the last press in the top strip activated a tab right of the one active
// before; the close button of that tab then does not close its view.
extern unsigned char reiterklick;

// After an item of the drive (0), profile (1) or MY-profile tree (2) was expanded
// or collapsed.
void MainFrame_SetTreeItemImage(int baum, void* item);

// Forgets every tab (the strip went with its main window).
void Reiter_Leeren();

enum ReiterModus { REITER_EINFUEGEN = 1, REITER_SUCHEN = 2 };
// REITER_EINFUEGEN: inserts the view after the last view of its area in reiterviews,
// or at the end, and returns its position; REITER_SUCHEN: its position or -1;
// any other mode: 0.
int Reiter_ViewIndex(int modus, CKalView* view);

// The window text T a view's tab label is made from: the area's title, with ":"
// and the view's number while the area has several views.
std::u16string Reiter_Fenstertext(CKalView* view);

// The texts action TREE_TITEL gives: the tab label, the view item's and the area item's.
struct ReiterTexte {
    std::u16string reiter;
    std::u16string view;
    std::u16string arb;
};
// What action TREE_TITEL needs of the area, gathered so the rule can be tested
// without an area.
struct ReiterQuelle {
    std::u16string fenstertext; // T: "<n> ..." and ":v" with several views
    std::u16string titel;       // the area's title
    std::u16string fernobjekt;  // remote object name (empty for a local file)
    std::u16string fernprofil;  // its transfer profile
    bool mylokal = false;       // opened from a MY profile of a local type: the local rule applies
    bool geaendert = false;
};
ReiterTexte Reiter_Texte(const ReiterQuelle& q);
