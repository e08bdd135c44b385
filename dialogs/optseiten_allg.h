// The pages of the options sheet that edit plain switches and numbers:
// "Bearbeiten" (1), "Suchen" (4), "Verschiedenes" (14), "Standard-Werte" (15),
// "Nächster Start" (17) and "Eclipse" (18). Most of their controls are one
// setting of the key table each (OptSchalterSeite); the pages add what a key alone
// does not say: the indent mode of the sheet's view, the two search switches that
// have a value in force besides the stored one, the dock setting of the main
// window, the font filter flags of the working display record, and the values
// of the running program only.
#pragma once

#include "dialogs/optneu.h"

#include <string>
#include <vector>

// One control bound to the setting [sek] key (key null: the page binds it itself).
struct OptSchalter {
    int id;
    OptFeldArt art;
    const char16_t* text;
    const char16_t* sek;
    const char16_t* key;
    const char16_t* gruppe = u"";
    int min = 0, max = 0;                // Zahl
    std::vector<int> ids = {};           // Radio
    std::vector<std::u16string> texte{}; // Radio
};

// A page whose controls are rows of a table; one int field per row.
class OptSchalterSeite : public OptSeite {
  public:
    OptSchalterSeite(int nummer, std::vector<OptSchalter> zeilen);

    void Laden() override;
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;

    // The field of control id; asserts that the page has it.
    int& Wert(int id);

  protected:
    std::vector<OptSchalter> m_zeilen;
    std::vector<int> m_werte; // one per row, in row order
};

// Values of the running program only, never stored: WRITE without a name always
// overwrites (page 14), and the record length and cell size page 17 checks for a
// next start (the ones in force are set at start from the limits).
extern int writeohnenameueberschreib;
extern int optmaxsatzlen;  // 64..32767
extern int optzellgroesse; // 32..2048

class COptSuchen : public OptSchalterSeite {
  public:
    COptSuchen();
    void Laden() override;
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;

    std::u16string m_delimiters;
};

class COptVerschiedene : public OptSchalterSeite {
  public:
    COptVerschiedene();
    void Laden() override;
    void Vorbereiten() override { Filter_Laden(); }
    void Gezeigt() override;
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;

    int m_tundock = 0;
    int m_nurfix = 1; // the working display record's font filter flags
    int m_nurtruetype = 1;
    int m_writeimmer = 0;

    // A click on a font filter box: the page's fields, the flag into the working
    // display record at once, and both boxes shown again from it.
    void Filter_Geklickt(bool truetype);

  private:
    void Filter_Laden();
};

class COptNext : public OptSchalterSeite {
  public:
    COptNext();
    void Laden() override;
    void Vorbereiten() override;
    // Takes the fields; refuses a record length out of range (after the range
    // message), else the language chosen is stored at once.
    int Pruefen() override;
    void Anwenden() override;
    std::vector<OptBindung> Bindungen() override;

    int m_maxsatz = 32767;
    int m_zellgr = 64;
    std::vector<std::u16string> m_sprachen;
};
