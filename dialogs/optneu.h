// The options sheet "Optionen - Einstellungen" (COptNeu, dialog 169): a list of
// 18 page titles beside the page shown. Each page is a model of its own (OptSeite)
// holding one field per control; the sheet copies the settings into the fields
// when it opens (Load_Werte), checks a page before another is shown
// (Check_Seite) and copies the fields back on "OK" and "Übernehmen"
// (Apply_Werte). The settings are the globals of the settings store; pages reach
// them through the one key table (Opt_Zahl, Opt_Text, core/optionen.h).
//
// The form (dialogs/qt/optneu_qt.h) builds a page's widgets when the page is
// first shown: most pages from their bindings (Bindungen), the font, colour and
// filter pages from forms of their own. A form installs m_nehmen and m_zeigen on
// its page, so the model can take the controls into its fields and show its
// fields, as the dialog framework's data exchange did.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class KdoZiel;
struct AnzeigeEinst;

// The page numbers, 1..18 in the order of the page table.
enum OptSeitenNr : int {
    OPTS_BEARBEITEN = 1,
    OPTS_SICHERUNG = 2,
    OPTS_TABULATOR = 3,
    OPTS_SUCHEN = 4,
    OPTS_SCHRIFTFENSTER = 5,
    OPTS_FARBEN = 6,
    OPTS_DRUCKEN = 7,
    OPTS_SCHRIFTDRUCKEN = 8,
    OPTS_CODESHELL = 9,
    OPTS_SONDZEICH1 = 10,
    OPTS_SONDZEICH2 = 11,
    OPTS_PROTOKOLL = 12,
    OPTS_FILTER = 13,
    OPTS_VERSCHIEDENE = 14,
    OPTS_ZUSATZ1 = 15,
    OPTS_SICHERN = 16,
    OPTS_NEXT = 17,
    OPTS_ECLIPSE = 18,
};
constexpr int OPT_SEITEN = 18;
constexpr int OPT_DIALOG = 169;      // the sheet's dialog id
constexpr int ID_UEBERNEHMEN = 1015; // "Übernehmen"

// One row of the page table Opt_SeitenTab.
struct OptSeitenZeile {
    uint8_t ebene;         // tree level; 1 = top level (all 18)
    int titelid;           // string id of the title
    int dialogid;          // the page's dialog id (help context 0x20000 + it)
    const char16_t* titel; // the title text
};
extern const std::array<OptSeitenZeile, OPT_SEITEN> Opt_SeitenTab;

// What a control of a page is, for the form that builds it from the bindings.
enum class OptFeldArt : uint8_t {
    Check,   // a check box; *wert 0 or 1
    Radio,   // a group of radio buttons (ids, texte); *wert the index chosen, -1 none
    Zahl,    // a number field; *wert, range min..max (the range check of OptSeite::Felder_Nehmen)
    Text,    // a text field; *text, at most max characters (0: no limit)
    Auswahl, // a drop-down list (eintraege); *wert the index chosen, -1 none
    Knopf,   // a push button; aktion runs on a click
    Hinweis, // a static text (text of the binding), nothing bound
};

// The number a form stores into a Zahl field whose text is no number: the range
// check refuses it like a number out of range.
constexpr int OPT_KEINEZAHL = INT32_MIN;

struct OptBindung {
    int id = 0; // control id (a radio group: the id of its first button)
    OptFeldArt art = OptFeldArt::Check;
    std::u16string text;   // the label ("&" marks the mnemonic)
    std::u16string gruppe; // caption of the group box it stands in, empty for none
    int* wert = nullptr;
    std::u16string* textwert = nullptr;
    int min = 0, max = 0;
    std::vector<int> ids;                             // Radio: the ids of the buttons
    std::vector<std::u16string> texte;                // Radio: the buttons' labels
    std::vector<std::u16string>* eintraege = nullptr; // Auswahl: the lines, filled by the page
    bool* aktiv = nullptr;                            // enabled while *aktiv (null: always)
    std::function<void()> aktion; // Knopf: the click; other kinds: after the field took a new value
    std::function<void()> fokus;  // the control got the focus
};

class COptNeu;

// A page of the sheet. The defaults do nothing and accept.
class OptSeite {
  public:
    OptSeite(int nummer) : m_nummer(nummer) {}
    virtual ~OptSeite() = default;

    const int m_nummer; // 1..18
    COptNeu* m_blatt = nullptr;

    // Load_Werte step 2: the settings into the fields.
    virtual void Laden() {}
    // Load_Werte step 3 (mode 2 only): prepare after the fields are filled.
    virtual void Vorbereiten() {}
    // The sheet shows the page (after the page before it was accepted).
    virtual void Gezeigt() {}
    // Check_Seite: 1 accepted, 0 refused (the check has shown its message).
    virtual int Pruefen() { return 1; }
    // Apply_Werte step 4: the fields into the settings.
    virtual void Anwenden() {}
    // The controls of the page in the order the form lays them out.
    virtual std::vector<OptBindung> Bindungen() { return {}; }

    // The form's data exchange, installed by the form while it exists: the
    // controls into the fields, and the fields into the controls (enabled states
    // included).
    std::function<void()> m_nehmen;
    std::function<void()> m_zeigen;
    // Takes the controls into the fields (when a form is installed) and checks
    // the ranges of the Zahl bindings; a field out of range shows the range
    // message and gives false.
    bool Felder_Nehmen();
    void Felder_Zeigen();
};

// The range message of a number field, shown as a message box.
void Opt_BereichMelden(int min, int max);

class COptNeu : public kalw::DialogModel {
  public:
    COptNeu();
    ~COptNeu() override;

    KdoZiel* m_view = nullptr; // the view the sheet works for (may be null)
    std::array<std::unique_ptr<OptSeite>, OPT_SEITEN> m_seiten;
    int m_aktseite = 0; // number of the page shown, 0 before the first

    OptSeite& Seite(int nummer) { return *m_seiten[nummer - 1]; }

    // OnInitDialog without the windows: Load_Werte(1), Load_Werte(2), page 1
    // shown, optseite = 1.
    void Oeffnen();
    // Mode 1: the working display record and the fields; mode 2 also prepares
    // the pages and shows their fields.
    void Load_Werte(int modus);
    // 1 accepted, 0 refused.
    int Check_Seite(int nummer);
    // The page nummer is to be shown (a click in the title list): 1 shown, 0 the
    // page shown stays (its check refused).
    int Seite_Waehlen(int nummer);
    // 1 applied, 0 nothing applied (a range or page check refused).
    int Apply_Werte();
    // "Übernehmen": Apply_Werte, then the open character table is repainted.
    void Uebernehmen();
    // "OK": ID_OK when Apply_Werte applied, else 0 (the sheet stays open).
    int OK();
    // "Hilfe": the help of the sheet (0x20000 + 169, which the help handler
    // replaces by the page's through Get_OptSeiteHelpId).
    void Hilfe();

    kalw::DialogKind Kind() const override { return kalw::DialogKind::OptNeu; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
};

// The page shown last; 1 after the sheet opens.
extern int optseite;
// Stores 0x20000 + the dialog id of page optseite into *kontext; no change when
// no page has that number.
void Get_OptSeiteHelpId(uint32_t* kontext);
// Copies the display settings (mode 0), and with mode 1 into the record in
// force, rebuilds the fonts of windows and printing from them.
void Set_Fonts(int modus, AnzeigeEinst& ziel, const AnzeigeEinst& quelle);

// The sheet shows another page: the open character table (zeichnsadlg) learns
// which page it serves, so a chosen character goes into that page's field (the
// pages of the special characters) or nowhere. Defined with those pages.
void Opt_ZeichSeite(OptSeite& seite);

// Menu 32774 "&Optionen > &Einstellungen...": runs the sheet for the view
// (may be null), then gives it the focus back.
void OnOptionen(KdoZiel* view);

// The pages, made by the sources of their groups.
std::unique_ptr<OptSeite> Neu_OptBearbeiten();     // 1  dialogs/optseiten_allg.h
std::unique_ptr<OptSeite> Neu_OptSicherung();      // 2  dialogs/optseiten_datei.h
std::unique_ptr<OptSeite> Neu_OptTabulator();      // 3  dialogs/optseiten_zeichen.h
std::unique_ptr<OptSeite> Neu_OptSuchen();         // 4  allg
std::unique_ptr<OptSeite> Neu_OptSchriftFenster(); // 5  dialogs/optseiten_schrift.h
std::unique_ptr<OptSeite> Neu_OptFarben();         // 6  schrift
std::unique_ptr<OptSeite> Neu_OptDrucken();        // 7  datei
std::unique_ptr<OptSeite> Neu_OptSchriftDrucken(); // 8  schrift
std::unique_ptr<OptSeite> Neu_OptCodeShell();      // 9  datei
std::unique_ptr<OptSeite> Neu_OptSondZeich1();     // 10 zeichen
std::unique_ptr<OptSeite> Neu_OptSondZeich2();     // 11 zeichen
std::unique_ptr<OptSeite> Neu_OptProtokoll();      // 12 datei
std::unique_ptr<OptSeite> Neu_OptFilter();         // 13 dialogs/optfilter.h
std::unique_ptr<OptSeite> Neu_OptVerschiedene();   // 14 allg
std::unique_ptr<OptSeite> Neu_OptZusatz1();        // 15 allg
std::unique_ptr<OptSeite> Neu_OptSichern();        // 16 datei
std::unique_ptr<OptSeite> Neu_OptNext();           // 17 allg
std::unique_ptr<OptSeite> Neu_OptEclipse();        // 18 allg
