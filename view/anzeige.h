// The display switches of the View and Options menus and of the toolbar: each
// changes the active view at once, becomes the default for views opened later
// (the value the settings store saves), repaints, and for switches that have a
// command of their own puts that command line into the command memory without
// running it. The menus themselves belong to the main window; it asks here what
// to do, what to tick and what to offer.
#pragma once

#include <string>
#include <vector>

class CKalView;

// Command ids of the switches.
constexpr int ID_ANZ_KLEIN = 32850;     // lower-case display
constexpr int ID_ANZ_HEXA = 32800;      // hexadecimal display
constexpr int ID_ANZ_SYHILI = 32971;    // syntax highlighting on
constexpr int ID_ANZ_EINF_VOLL = 32857; // caret in insert mode: full cell
constexpr int ID_ANZ_EINF_SENK = 32859; // vertical bar
constexpr int ID_ANZ_EINF_WAAG = 32858; // underline
constexpr int ID_ANZ_UEB_VOLL = 33026;  // caret in overwrite mode: full cell
constexpr int ID_ANZ_UEB_SENK = 33027;
constexpr int ID_ANZ_UEB_WAAG = 33028;
constexpr int ID_ANZ_NUMMER6 = 32851;       // line numbers of six digits
constexpr int ID_ANZ_NUMMER8 = 32852;       // eight digits
constexpr int ID_ANZ_NUMMERAUS = 32853;     // none
constexpr int ID_ANZ_NUMMERSCHRITT = 32849; // toolbar: none, 6, 8, none ...
constexpr int ID_ANZ_ENDEKEIN = 32856;      // record-end display: none
constexpr int ID_ANZ_ENDEZEICHEN = 32855;   // the record-end character
constexpr int ID_ANZ_ENDENIL = 32854;       // the nil character
constexpr int ID_ANZ_SKALA = 32801;         // ruler
constexpr int ID_ANZ_LANG = 32799;          // wrapping of long records
constexpr int ID_ANZ_SCROLLSENK = 32802;    // vertical scroll bar
constexpr int ID_ANZ_SCROLLWAAG = 32803;    // horizontal scroll bar
constexpr int ID_ANZ_WORT = 32818;          // word mode
constexpr int ID_ANZ_VOLLBILD = 32817;      // full-screen mode
constexpr int ID_ANZ_LOWER = 32819;         // LOWER
constexpr int ID_ANZ_RECHTECK = 32827;      // rectangle marking
constexpr int ID_ANZ_SDFTEST = 33019;       // toolbar: SDF test
constexpr int ID_ANZ_KLEINSCHR = 33059;     // toolbar: selection to lower case
constexpr int ID_ANZ_GROSSSCHR = 33056;     // toolbar: selection to upper case
constexpr int ID_ANZ_CODE = 32870;          // display code k: 32870 + k
constexpr int ID_ANZ_CODE_LETZT = 32917;
constexpr int ID_ANZ_SPRACHE = 32939; // highlighting language k: 32939 + k (0 none)
constexpr int ID_ANZ_SPRACHE_LETZT = 32970;

// Runs switch id for the view; false when id is none of them.
bool Ansicht_Schalter(CKalView* view, int id);

// How the menu shows switch id for the view.
struct AnsichtZustand {
    bool aktiv = true;
    bool gehakt = false;
};
AnsichtZustand Ansicht_Zustand(const CKalView* view, int id);

// The entries of the display-code submenu: main name, a tab and the code's note.
// The entries of the highlighting submenu: "no language", then every language
// defined, with its second name behind a tab.
struct MenueEintrag {
    int id;
    std::u16string text;
};
std::vector<MenueEintrag> Ansicht_CodeMenue();
std::vector<MenueEintrag> Ansicht_SprachMenue();
