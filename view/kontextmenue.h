// The context menu of an edit view as the view builds it: rows of command ids
// with their texts, separators, and popups with a title and rows of their own.
// The window shows it (view/qt asks a hook that the main window installs) and
// the menu table decides each row's state and runs the chosen id.
#pragma once

#include <string>
#include <vector>

struct KontextZeile {
    int id = 0;                      // command id; 0 for a separator or a popup
    std::u16string text;             // with '&' before the mnemonic; a popup's title
    std::vector<KontextZeile> unter; // the rows of a popup
    bool Trenner() const { return id == 0 && text.empty(); }
    bool Popup() const { return id == 0 && !text.empty(); }
};

struct KontextMenue {
    std::vector<KontextZeile> zeilen;
    void Eintrag(int id, std::u16string text) { zeilen.push_back({id, std::move(text), {}}); }
    void Trenner() { zeilen.push_back({}); }
};

// The ids of the context menu that are no entries of the menu bar.
constexpr int ID_KONTEXT_EINFUEGEN = 32789;      // paste at the place clicked
constexpr int ID_KONTEXT_UEBERSCHREIBEN = 32790; // overwrite there
constexpr int ID_KONTEXT_UEBERSCHREIBBAR = 32828;
constexpr int ID_KLAMMERSUCHE = 33029;
constexpr int ID_SONDERZEICHEN = 33037;
constexpr int ID_ALLES_MARKIEREN = 57642;
constexpr int ID_MULTI_LISTE = 32822;  // the files of a multi-file area
constexpr int ID_MULTI_ERSTER = 32860; // the "Multi-Arb" popup: 32860..32869
constexpr int ID_MULTI_LETZTER = 32869;
