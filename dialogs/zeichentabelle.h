// The character table "Zeichensatz-Auswahl" (CZeichNsa, dialog 182): the
// characters of the window font as a grid of 16 x 16 cells grouped by Unicode
// block, a large preview of the chosen one and its code. It runs modeless
// (kalw::ModelessModel): the edit view opens it (33037, 33039) and the chosen
// character is typed into the current view; the option pages for special
// characters and tabs put it into a field of theirs. The form
// (dialogs/qt/zeichentabelle_qt.h) paints and asks the model for every rule.
#pragma once

#include "dialogs/dialoghost.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KdoZiel;
class SchriftQuelle;
struct SchriftWahl;

// Who opened the table, and where the character goes.
enum : int {
    ZEICH_OPTSONDER1 = 10, // option page of the special characters, first part
    ZEICH_OPTSONDER2 = 11, // second part
    ZEICH_OPTTABS = 3,     // option page of the tabs
    ZEICH_MENUE = 101,     // the edit view, Funktionen > Einfügen Sonderzeichen (33039)
    ZEICH_KONTEXT = 102,   // the edit view, context menu (33037)
};

// Command of the Functions menu that opens the table (the context menu's is
// ID_SONDERZEICHEN, view/kontextmenue.h).
constexpr int ID_SONDERZEICHEN_MENUE = 33039;

// A run of code points the font has glyphs for.
struct ZeichBereich {
    uint16_t erstes = 0;
    uint16_t anzahl = 0;
};

// A Unicode block of the Basic Multilingual Plane.
struct ZeichBlock {
    char16_t erstes, letztes;
    const char16_t* englisch;
    const char16_t* deutsch; // empty where the block has no German name
};
constexpr size_t ZEICH_BLOECKE = 161;
extern const std::array<ZeichBlock, ZEICH_BLOECKE> zeichbloecke;

// The ranges used when the font's cannot be read (2,304 glyphs).
std::vector<ZeichBereich> Zeich_Ersatzbereiche();

class CZeichNsa : public kalw::ModelessModel {
  public:
    static constexpr int SPALTEN = 16;       // cells a row, rows a page
    static constexpr int ZEILE = SPALTEN;    // glyphs one scroll line moves
    static constexpr int SEITE = 256;        // and one page
    static constexpr int BLOCKKARTE = 65536; // code points with a block number

    int m_art = 0;              // ZEICH_*: who opened it
    KdoZiel* m_ziel = nullptr;  // the view that opened it; cleared when that view goes
    int m_wahl = -1;            // the selected cell 0..255 of the grid, -1 none
    int m_altwahl = -1;         // the cell selected before
    int m_versatz = 0;          // glyph index of the grid's first cell, a multiple of 16
    std::vector<ZeichBereich> m_bereiche;
    int m_glyphen = 0;                             // glyphs of all ranges
    bool m_ersatz = false;                         // the built-in ranges stand in for the font's
    std::vector<int16_t> m_blockkarte;             // code point -> block, -1 none
    std::array<bool, ZEICH_BLOECKE> m_blockda{};   // the font has a glyph in the block
    std::array<int, ZEICH_BLOECKE> m_blockerst{};  // the block's first glyph index
    std::array<int, ZEICH_BLOECKE> m_blockcombo{}; // its combo entry, -1 none
    std::vector<std::u16string> m_combo;           // the block combo: its entries
    std::vector<int> m_comboblock;                 // and each entry's block
    int m_comboindex = -1;                         // the entry chosen
    int m_block = -1;                              // the current block

    // Where kinds 10, 11 and 3 put the character (the page's current field,
    // replacing what it held), and how the option pages that took the table
    // over learn that it closed (whatever kind it serves by then).
    std::function<void(char16_t)> m_feldsetzen;
    std::function<void()> m_seitezu;

    // Reads the font's ranges (the glyphs Glyphen reports, consecutive units one
    // range): 0, or 1 when they cannot be read (the list stays empty).
    int LoadFontRanges(SchriftQuelle* quelle, const SchriftWahl& schrift);
    // The first paint: the ranges (or the built-in ones), the block map, the
    // blocks present and the combo entries "name  -  (X'first' - X'last')" in the
    // interface language; the first entry becomes the current block.
    void Laden(SchriftQuelle* quelle, const SchriftWahl& schrift);

    // The code point of a glyph index, -1 past the last glyph.
    int Glyph_Code(int index) const;
    // The code point in a cell of the grid as it stands, -1 none.
    int Zell_Code(int zelle) const;
    // The block of a code point, -1 none.
    int Block_Von(int code) const;
    // The scroll bar is enabled with more than 15 rows; its range is 0..Scroll_Max.
    bool Scroll_An() const { return m_glyphen / SPALTEN > 15; }
    int Scroll_Max() const { return m_glyphen / SPALTEN; }

    enum Scrollart { ZEILE_HOCH, ZEILE_RUNTER, SEITE_HOCH, SEITE_RUNTER, ANFANG, ENDE, DAUMEN };
    // Moves the grid (pos: the thumb's row for DAUMEN), clears the selection.
    void Scrollen(Scrollart art, int pos = 0);

    // What a click changed: nothing, the selection, or the current block too
    // (the whole grid is painted again).
    enum Klickfolge { KLICK_NICHTS, KLICK_ZELLE, KLICK_BLOCK };
    // A click at pixel x, y of a grid whose cells are breite x hoehe.
    Klickfolge Klick(int x, int y, int breite, int hoehe);
    // Chooses combo entry i: its block becomes current, the selection is cleared,
    // and with a font of 256 glyphs or more the grid starts at the row before
    // the block's first glyph.
    void Block_Waehlen(int i);

    // "X'00E4' (228)" for the selected character, empty without one.
    std::u16string Code_Text() const;
    // "Einfügen": the selected character to whoever opened the table (kinds 101
    // and 102 type it into the current edit view). 0 done, 1 nothing to insert
    // or nowhere to put it (after a beep). The table stays open.
    int Einfuegen();

    kalw::DialogKind Kind() const override { return kalw::DialogKind::ZeichNsa; }
    std::u16string Question() const override;

  protected:
    void Geschlossen() override;
};

// The table the edit views opened; null while none is open.
extern CZeichNsa* zeichnsadlg;

// Commands 33037 (ZEICH_KONTEXT) and 33039 (ZEICH_MENUE) of a view: opens the
// table, or brings the open one to the front, for this view.
void Zeich_Oeffnen(KdoZiel* view, int art);
// A view goes: the table no longer names it as its target.
void Zeich_ViewWeg(const KdoZiel* view);
