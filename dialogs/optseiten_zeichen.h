// The pages of the options sheet that edit single characters: "Tabulator" (3),
// "Sonderzeichen 1" (10) and "Sonderzeichen 2" (11). Each character is a field
// of at most three characters: the character itself, or its three-digit
// decimal code (Get_SondZeichen). The two tab characters live in the working
// display record fensterschrift2 and are edited on pages 3 and 11 alike; the
// checks of those pages store them there, and the sheet's apply makes that
// record active.
//
// "&Zeichensatz" opens the character table (zeichnsadlg), which the edit views
// use too: one table at a time, serving whoever asked for it last. While the
// pages have it, it puts a chosen character into the field that had the focus.
#pragma once

#include "dialogs/optneu.h"
#include "interp/kdotext.h"

#include <array>
#include <span>
#include <string>
#include <vector>

// A character field of the section "SingleChars".
struct OptZeichFeld {
    int id;                     // control id
    const char16_t* schluessel; // key in "SingleChars"
    const char16_t* text;       // label
};

// What the three pages share: their character fields, the field that had the
// focus last and the character table.
class OptZeichSeite : public OptSeite {
  public:
    OptZeichSeite(int nummer, std::span<const OptZeichFeld> felder, bool tabs);
    ~OptZeichSeite() override;

    std::span<const OptZeichFeld> m_def;
    std::vector<std::u16string> m_felder; // one per m_def row, at most 3 characters
    bool m_tabs;                          // the page edits the two tab characters too
    std::u16string m_tabein, m_tabaus;    // tab input and output character
    int m_fokusid = 0;                    // character field that had the focus last, 0 none

    // The field of a control id; null for none.
    std::u16string* Feld(int id);
    // The table's "Einfügen": c replaces the text of the field that had the
    // focus, and the page shows it; nothing without such a field.
    void Zeichen_Setzen(char16_t c);
    // "&Zeichensatz": the working display record starts again from the active
    // one; the open table comes to the front, else a new one opens (and the
    // buttons of the three pages are off until it closes); it serves this page.
    void Zeichensatz();

    void Laden() override;
    void Gezeigt() override;
    int Pruefen() override;
    void Anwenden() override;

  protected:
    // The tab characters from the working display record.
    void Tabs_Laden();
    // The controls into the fields and every field converted; 3120 shown and
    // false on a refusal. On success the tab characters are in ein and aus.
    bool Zeichen_Pruefen(char16_t& ein, char16_t& aus);
    // The view of the sheet, null without one.
    KdoZiel* View() const;

    OptBindung Zeichen_Bindung(int id, const char16_t* text, std::u16string& feld,
                               const char16_t* gruppe = u"");
    OptBindung Zeichen_Knopf();
};

// Page 3 "Tabulator" (section "Tabulator").
class COptTabulator : public OptZeichSeite {
  public:
    COptTabulator();

    int m_expand = 8;          // "Expand", 1..256
    std::u16string m_tabscmdo; // "TabsCmdo", the standard tab definition
    // The standard tab definition as the last accepted check parsed it; the
    // apply makes it the one in force (only when a check parsed it).
    bool m_geparst = false;
    char16_t m_tabzeichen = u' ';
    short m_tabanzahl = 0;
    std::array<short, TABPOS_MAX + 1> m_tabpos{};

    void Laden() override;
    int Pruefen() override;
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;
};

// Page 10 "Sonderzeichen 1" (section "SingleChars").
class COptSondZeich1 : public OptZeichSeite {
  public:
    COptSondZeich1();
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;
};

// Page 11 "Sonderzeichen 2" (section "SingleChars").
class COptSondZeich2 : public OptZeichSeite {
  public:
    COptSondZeich2();

    int m_nilpixel = 1;      // "NilPixel", check
    bool m_nilaktiv = false; // "Nil-Punkt" enabled: "Als ein Pixel" not ticked

    void Laden() override;
    void Gezeigt() override;
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;
};

// The buttons "&Zeichensatz" of the three pages are on while no table the pages
// opened is open.
extern bool optzeichknopf;
