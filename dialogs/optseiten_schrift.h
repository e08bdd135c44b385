// The font pages "Schrift Fenster" (5) and "Schrift Drucken" (8) and the colour
// page "Farben" (6) of the options sheet, without widgets.
//
// The two font pages edit their half of the working display record
// (fensterschrift2) at once while the user works, so the preview shows the
// record; the sheet makes that record active on apply (Set_Fonts), and "Abbrechen"
// drops it. The filter flags live in the working record too, so both font pages
// and "Verschiedenes" show the same. The colour page works on a table of working
// colours that apply writes into the painter's colours (farben).
#pragma once

#include "dialogs/optneu.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class SchriftQuelle;
struct SchriftWahl;

// Control ids of the font pages.
constexpr int IDC_OPT_SCHRIFTLISTE = 1387;
constexpr int IDC_OPT_GROESSE = 1386;
constexpr int IDC_OPT_FETT = 1448;
constexpr int IDC_OPT_KURSIV = 1449;
constexpr int IDC_OPT_NURFIX = 1453;
constexpr int IDC_OPT_NURTRUETYPE = 1631;
constexpr int IDC_OPT_ZUSATZ = 1503;
constexpr int IDC_OPT_ZUSATZSPIN = 1504;
constexpr int IDC_OPT_VORSCHAU = 1439;
// Control ids of the colour page.
constexpr int IDC_OPT_FARBLISTE = 1103;
constexpr int IDC_OPT_VORDERGRUND = 1031;
constexpr int IDC_OPT_HINTERGRUND = 1032;

constexpr int OPT_ZUSATZ_MIN = 20, OPT_ZUSATZ_MAX = 500; // range of the spin, per cent
constexpr int OPT_GROESSE_MAXTEXT = 6;                   // characters the size combo takes
inline constexpr char16_t OPT_VORSCHAUTEXT[] = u"AaBbCc IiMmWw 01234";

// A font family of the system as the font list filters it.
struct SchriftFamilie {
    std::u16string name;
    bool fix = false;        // fixed pitch
    bool skalierbar = false; // a scalable outline font
};

// The text of a size in tenths of a point: one decimal place unless it is whole
// (the amount of a negative size).
std::u16string Opt_GroessenText(int groesse);
// The lines of the size combo for the current size: a geometric series 3..95, the
// current size's text inserted where it falls between two of them. *zeile gets the
// index of the current size's line, -1 when it has none.
std::vector<std::u16string> Opt_GroessenReihe(int groesse, int* zeile);

// Page 5 (druck false) or page 8 (druck true).
class COptSchrift : public OptSeite {
  public:
    explicit COptSchrift(bool druck);

    const bool m_druck;
    // The page's fields; the record's half is changed along with them.
    std::u16string m_name;               // face text
    int m_groesse = 100;                 // tenths of a point
    int m_groessezeile = -1;             // index of the chosen size line, -1 none
    int m_fett = 0, m_kursiv = 0;        // check boxes
    int m_nurfix = 0, m_nurtruetype = 0; // filter check boxes (shared with the other pages)
    int m_zusatz = 100;                  // added width of a proportional font, per cent
    std::vector<std::u16string> m_liste; // the font list as shown
    int m_listenzeile = -1;              // the selected line of it
    std::vector<std::u16string> m_reihe; // the lines of the size combo
    bool m_zusatzaktiv = false;          // 1503/1504 enabled: the preview font is proportional
    bool m_initfertig = false;           // changes of the added width before it are the form's own
    // The families of the system, installed by the form; null gives an empty list.
    std::function<std::vector<SchriftFamilie>()> m_familien;

    void Laden() override;
    void Vorbereiten() override;
    void Gezeigt() override;

    // The events of the controls (each after the form took the controls).
    void Schrift_Gewaehlt(int zeile);
    void Groesse_Gewaehlt(int zeile);
    void Groesse_Getippt(const std::u16string& text);
    void Fett_Geaendert(bool fett);
    void Kursiv_Geaendert(bool kursiv);
    void Filter_Geaendert(bool nurfix, bool nurtruetype);
    void Zusatz_Geaendert(int prozent);

    // The preview font at the screen resolution dpi.
    SchriftWahl Vorschau_Wahl(int dpi) const;
    // Measures the preview text in the preview font: the cell width each
    // character gets and whether the font is proportional (which enables the
    // added width).
    int Vorschau_Messen(SchriftQuelle* quelle, int dpi);

  private:
    std::u16string& Name();
    int& Groesse();
    int& Gewicht();
    unsigned char& Kursiv();
    int& Zusatz();
    // The font list by the filters, the face's line selected.
    void Liste_Fuellen();
};

// One row of the colour table: a kind of screen field with its settings (a
// FarbNr of core/einstlisten.h, -1 for none).
struct FarbTabZeile {
    int textid; // the name's string id
    int vorder; // foreground colour
    int hinter; // background colour
};
constexpr int OPT_FARBZEILEN = 23;
extern const std::array<FarbTabZeile, OPT_FARBZEILEN> Farben_Tab;

class COptFarben : public OptSeite {
  public:
    COptFarben() : OptSeite(OPTS_FARBEN) {}

    int m_zeile = 0; // the selected line of the list
    // The working colours per row (0x00BBGGRR), 0 where the row has no setting.
    std::array<uint32_t, OPT_FARBZEILEN> m_vorder{}, m_hinter{};

    void Vorbereiten() override;
    void Anwenden() override;

    // The names in list order.
    static std::vector<std::u16string> Namen();
    bool Hat_Vordergrund() const { return Farben_Tab[static_cast<size_t>(m_zeile)].vorder >= 0; }
    // The colour chosen in the colour dialog becomes the selected row's working
    // colour (a row without that setting keeps nothing of it).
    void Farbe_Gewaehlt(bool vordergrund, uint32_t farbe);
};
