// The main window's menus, toolbars and command keys as one table: the command
// ids, the entries' texts and accelerators, what each id does and when it is
// enabled or ticked. Qt-free, so the table tests walk it without a window. The Qt
// side (shell/qt/menues_qt.cpp) builds its actions from it, asks Menue_Zustand for
// every action when a menu opens and at each tick, and hands a chosen id to
// Menue_Befehl. Entries that are not built yet are rows of the one list of
// interp/kdonochnicht.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "view/anzeige.h"
#include "view/druck.h"

class CKalView;

// Command ids of the main window's own entries; the view's switches are in
// view/anzeige.h, the window commands in commands/fenster.h, the help commands in
// shell/hilfe.h, the recent files in shell/zuletzt.h, the font keys in view/schrift.h.
constexpr int ID_DATEI_NEU = 57600;
constexpr int ID_DATEI_OEFFNEN = 57601;
constexpr int ID_DATEI_SCHLIESSEN = 57602;
constexpr int ID_DATEI_SPEICHERN = 57603;
constexpr int ID_DATEI_SPEICHERNUNTER = 57604;
constexpr int ID_DATEI_ANHAENGEN = 32775;
constexpr int ID_DATEI_ALLESSPEICHERN = 32798;
constexpr int ID_DATEI_OEFFNENMEHRFACH = 32796;
constexpr int ID_DATEI_LOESCHEN = 32795;
constexpr int ID_DATEI_SPEICHERNMEHRFACH = 32797;
constexpr int ID_DATEI_DRUCKEN = ID_DRUCK_MENUE; // the print commands: view/druck.h
constexpr int ID_DATEI_DRUCKEREINR = ID_DRUCK_EINRICHTUNG;
constexpr int ID_DATEI_VORSCHAU = ID_DRUCK_VORSCHAU;
constexpr int ID_BEENDEN = 57665;
constexpr int ID_FENSTER_NEU = 57648;
constexpr int ID_FENSTER_SYMBOLE = 57649;
constexpr int ID_FENSTER_TEILEN = 57653;
constexpr int ID_HAUPTTOOLBAR = 59392;
constexpr int ID_STATUSZEILE = 59393;
constexpr int ID_ANSICHTTOOLBAR = 32848;
constexpr int ID_USERTOOLBAR = 32979;
constexpr int ID_HAUPTTOOLBAR_SCHALTER = 33025; // the main toolbar's toggle without an entry
constexpr int ID_LEISTE_REITER = 32845;         // the docking bars: top
constexpr int ID_LEISTE_BAUM = 32846;           // left
constexpr int ID_LEISTE_AUSGABE = 32847;        // bottom
constexpr int ID_INFO = 57664;
constexpr int ID_RUECKGAENGIG = 57643;
constexpr int ID_WIEDERHERSTELLEN = 57644;
constexpr int ID_KOPIEREN = 57634;
constexpr int ID_AUSSCHNEIDEN = 57635;
constexpr int ID_EINFUEGEN = 57637;
constexpr int ID_UEBERSCHREIBEN = 32786;
constexpr int ID_SELE_LOESCHEN = 32787;
constexpr int ID_DESELEKTIEREN = 32788;
constexpr int ID_RADIEREN = 32838;
constexpr int ID_SATZ_LOESCHEN = 32842; // Ctrl+D: the cursor record goes
constexpr int ID_TABS_SCHALTER = 32843; // Ctrl+T: the TABS positions on or off
constexpr int ID_ABBRECHEN = 32840;
constexpr int ID_UEBERSCHREIBBAR = 32836;
constexpr int ID_TEXTELEMENT = 33015;   // Ctrl+E: insert a text element
constexpr int ID_PROGTASTE = 32820;     // replay the program key chosen after F8
constexpr int ID_PROGTASTE0 = 32829;    // F7: replay program key 0
constexpr int ID_PROGTASTWAHL = 32830;  // F8: the next character chooses a program key
constexpr int ID_SPRACHE_PLATZ = 32938; // placeholders of the language and code submenus
constexpr int ID_CODE_PLATZ = 33022;

// What an id does when chosen.
enum class MenueHandlung : uint8_t {
    Keine,     // no such command
    NochNicht, // not built yet: says so (interp/kdonochnicht.h)
    DateiNeu,  // a new empty work area
    DateiOeffnen,
    DateiAnhaengen, // the area's own File commands
    DateiSchliessen,
    DateiSpeichern,
    DateiSpeichernUnter,
    AllesSpeichern,
    Zuletzt,      // a recent file, or the further-files dialog
    Beenden,      // closes the main window
    Rueckgaengig, // UNDO in the view
    Wiederherstellen,
    Kopieren, // copies the view's selection to the clipboard
    Deselektieren,
    Radieren,
    Ausschneiden, // the view's Edit commands (view/loeschsele.cpp)
    SeleLoeschen,
    Einfuegen,        // paste or overwrite at the cursor
    KontextEinfuegen, // paste or overwrite at the context menu's target
    SatzLoeschen,
    TabsSchalter,
    AllesMarkieren,  // select all records of the view
    Ueberschreibbar, // the selected records (or the one right-clicked) become overwritable
    OeffnenMehrfach, // several files into one multi-file area
    DateiLoeschen,   // deletes files chosen in a dialog
    RewriteDialog,   // the view's REWRITE question
    RewriteListe,    // the view's list of the files of a multi-file area
    MultiArb,        // a command of the context menu's "Multi-Arb" popup (view/multidatei.h)
    TextElement,     // the view's text-element command
    ProgTaste,       // the view replays a program key (progtastnr, or 0 for F7)
    ProgTastWahl,    // F8: the next character chooses the program key
    Schalter,        // a display switch of the view (view/anzeige.h)
    Schrift,         // a font key (view/schrift.h)
    HauptToolbar,    // shows or hides the main toolbar
    AnsichtToolbar,  // the view toolbar
    UserToolbar,     // shows or hides the user toolbar
    UserDialog,      // the user toolbar's dialog (shell/custowa.h)
    UserKnopf,       // a user-toolbar button in the view (32980 to 33011, shell/usertoolbar.h)
    Statuszeile,     // shows or hides the status bar
    Leiste,          // shows or hides a docking bar
    FensterNeu,      // a further frame of the area
    FensterTeilen,   // splits the active frame
    FensterSymbole,  // arranges the minimised frames
    FensterAnordnen, // cascade, stacked, side by side
    FensterWechsel,  // next or previous area or view
    Abbrechen,       // the cancel entry
    // The command dialogs of the Functions and Edit menus
    // the view runs the entry's command dialog, or DMA (view/kdomenue.cpp)
    KdoDialog,

    // The search dialogs and the next and previous hit
    // the view's search dialogs (32805, 32806, 32832, 32831)
    SuchDialog,
    // the view's next (32783) or previous (32785) hit
    TrefferSuche,

    // Command memory, program keys
    KdoMemZeigen, // the command-memory dialog: the line into the view's command field or run at once
    ProgTasten,   // the program-key list

    // Further files, character table
    Sonderzeichen, // the character table for the view (33037, 33039)

    // Printing
    Drucken,            // the view's print commands (view/druck.h)
    DruckerEinrichtung, // the printer setup of the print jobs

    Hilfe, // help pages and the help mode
    Info,  // the about box

    // Language support
    SyhiliDialog, // the highlighting settings dialog
    Klammersuche, // the view's partner searches (33029, Ctrl+5)

    // Remote files (fern)
    Filetransfer, // the transfer settings and profiles (dialogs/filetrans.h)
    Optionen,     // the options sheet for the view (dialogs/optneu.h)
    MyProfile,    // the MY-profile editor (tree/myprofil.h)

    // The trees' context menus: the command on the item of the last right click
    // (tree/klick.h Tree_Befehl) of the tree the left bar shows.
    Baum,
};

// What the enable and tick rules read, gathered by the window when it asks.
struct MenueLage {
    CKalView* view = nullptr;  // the view the menus act on
    bool rahmen = false;       // a frame is active
    bool umschalt = false;     // Shift is held
    bool haupttoolbar = false; // shown
    bool ansichttoolbar = false;
    bool usertoolbar = false;
    bool usertoolbarknoepfe = false; // the user toolbar has a button or separator
    bool statuszeile = false;
    bool leistereiter = false; // the docking bars shown
    bool leistebaum = false;
    bool leisteausgabe = false;
    bool zwischenablage = false; // the clipboard holds data the view can paste
};

struct MenueZustand {
    bool frei = true; // enabled
    bool gehakt = false;
};

// The state of id's entry, button or key.
MenueZustand Menue_Zustand(const MenueLage& lage, int id);
// Whether id's entry shows a tick (a switch, a bar, a toolbar).
bool Menue_Abhakbar(int id);
MenueHandlung Menue_Handlung(int id);

// The window's side of the commands: what only the window can do. The engine's
// own handlers (the area's File commands, undo, the view's switches, help, the
// not-built message) run in Menue_Befehl itself.
class MenueZiel {
  public:
    virtual ~MenueZiel() = default;
    virtual MenueLage Menue_Lage() const = 0;
    // Runs a handling of the window for id: Beenden, HauptToolbar,
    // AnsichtToolbar, UserToolbar, Statuszeile,
    // Leiste, FensterTeilen, FensterSymbole, FensterAnordnen without a view (by
    // fensteranordnung, already set), Info, and Hilfe for the help mode.
    virtual void Menue_Fenster(MenueHandlung handlung, int id) = 0;
    // The entries' states changed (a switch ran, or a command was refused because
    // its entry showed a stale state).
    virtual void Menue_Zustaende() = 0;
    // Runs one handling for id. The default carries out the engine's own and
    // hands the window's to Fenster; a test records instead.
    virtual void Menue_Ausfuehren(MenueHandlung handlung, int id);
};

// Carries out a chosen id: a command whose entry shows a stale state (a key came
// before the menu noticed the selection or undo stack changed) is tested again and
// refused as the menu would show it.
void Menue_Befehl(MenueZiel& ziel, int id);

// The layout of the menu bar. A row is an entry, a separator, the start or end of
// a submenu, or a place that the window fills at run time.
enum class MenueArt : uint8_t {
    Eintrag,
    Trenner,
    Unter, // a submenu with the text; its rows follow up to UnterEnde
    UnterEnde,
    Zuletzt,   // the recent files (ID_DATEI_ZULETZT1), filled when the menu opens
    Leiste,    // a docking bar's toggle, built with the bars after the menus
    Nachladen, // the placeholder of a submenu filled when first opened (ID_SPRACHE_PLATZ, ID_CODE_PLATZ)
};
struct MenueZeile {
    MenueArt art;
    int id;
    const char16_t* text; // with '&' before the mnemonic and the accelerator behind a tab
};
struct Menue {
    const char16_t* titel;
    std::span<const MenueZeile> zeilen;
};
std::span<const Menue> Menue_Leiste();

// The context menus of the tree window, by the popup names Tree_KontextMenue
// chooses (TreeArb, TreeDrive, ...); entries and separators only.
std::span<const Menue> Menue_BaumPopups();
// A popup's rows; empty for an unknown name.
std::span<const MenueZeile> Menue_BaumPopup(std::u16string_view name);

// The entries of a submenu filled when first opened, for its placeholder's id.
std::vector<MenueEintrag> Menue_Nachladen(int platz);

// The text of id's entry (with '&' and the accelerator), or empty.
std::u16string_view Menue_Text(int id);
// The entry's name as a message names it: without '&' and accelerator.
std::u16string Menue_Name(int id);
// The key the window binds to id, in Qt's portable form ("Ctrl+N", "F1",
// "Ctrl+Num++"), or empty. A menu text's accelerator binds when it is a Strg key
// or F1; texts such as "Esc" or "Alt+Maus" only name what the view does itself.
std::u16string Menue_Taste(int id);

// A second key the window binds to id besides Menue_Taste's (Ctrl+Ins for
// Kopieren), or empty.
std::u16string Menue_Zweittaste(int id);

// The commands with a key but no entry (the font keys, Ctrl+E and the program keys F7, F8).
std::span<const int> Menue_TastenOhneEintrag();

// The toolbars' buttons: id, the picture (a standard picture's name for the main
// toolbar, a short text for the view toolbar) and the prompt (status text, a
// newline, tooltip). Id 0 is a separator.
struct KnopfZeile {
    int id;
    const char16_t* bild;
    const char16_t* prompt;
};
std::span<const KnopfZeile> Menue_HauptToolbar();
std::span<const KnopfZeile> Menue_AnsichtToolbar();

// Every id the window dispatches: entries, buttons, keys and the ranges of the
// recent files, codes and languages.
std::vector<int> Menue_AlleIds();
