// The search dialogs of the Edit menu: Search, Replace, Search and copy, Search
// and delete, and the Multi-String conditions they open. They only compose an ON
// command line from their fields; the view's handlers run it (view/kdosuchen.cpp).
//
// What the user chose last is kept for the run of the program (the search
// memory below, the terms by kind in dialogs/suchbegriff.h); the case and reset
// boxes show and set the search settings in force.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h" // ID_OK, ID_CANCEL

#include <array>
#include <optional>
#include <string>
#include <vector>

// The search memory.
extern unsigned char suchalle;     // "Alle Treffer pro Satz"
extern unsigned char suchpattern;  // "Wildcard-Ersetzung (Pattern)"
extern unsigned char suchreverse;  // "Von rechts nach links"
extern unsigned char suchnot;      // "ungleich" (search and copy dialogs)
extern int loeschart;              // delete mode 0..3
extern int kopierart;              // copy target mode 0..7
extern int kopierziel;             // entry of the copy target combo
extern std::u16string suchspalten; // the column range, shared by the four dialogs

// The buttons that end a search dialog, by control id.
enum SuchKnopf : int {
    IDC_SUCH_SUCHEN = 1123,   // "&Suchen": the search (replace, copy, delete: asking per hit)
    IDC_SUCH_ERSETZEN = 1124, // "&Ersetzen...": on to the Replace dialog
    IDC_SUCH_LOESCHEN = 1125, // "&Löschen ...": on to Search and delete
    IDC_SUCH_KOPIEREN = 1126, // "&Kopieren ...": on to Search and copy
    IDC_ALLE_ERSETZEN = 1116, // "Alle &ersetzen"
    IDC_ALLE_KOPIEREN = 1122, // "Alle &kopieren"
    IDC_ALLE_LOESCHEN = 1121, // "Alle &löschen"
};

constexpr size_t SUCH_BEGRIFF_MAX = 250; // term and replacement (the delete dialog has no limit)
constexpr size_t SUCH_SPALTEN_MAX = 50;  // column range, also of a Multi-String row
constexpr size_t SUCH_ZEILNR_MAX = 12;   // line number of the copy dialog
constexpr int MULTI_ZEILEN = 11;         // conditions of a Multi-String expression
constexpr size_t MULTI_AUSDRUCK_MAX = 1004;

// The fields all four dialogs share, and the rules about them.
class CCmdSuchBasis : public kalw::DialogModel {
  public:
    std::u16string m_begriff;            // the term of the current kind
    std::vector<std::u16string> m_arten; // the search-kind combo
    int m_art = 0;                       // its choice, suchart
    int m_bereich = 0;                   // 0 "Gesamt", 1 "Markierung"
    bool m_markierungfrei = false;       // "Markierung" may be chosen (a selection when built)
    bool m_alle = false, m_pattern = false, m_reverse = false;
    bool m_gross = false; // "Klein/Groß-Schreibung beachten": casesensitive
    bool m_reset = false; // "Rücksetzen frühere Treffer": autofindreset
    bool m_ungleich = false;
    std::u16string m_spalten;

    // Longest term the edit takes; 0: no limit. A Multi-String expression is
    // longer than a typed term and must not be cut by the edit.
    size_t BegriffMax() const;
    // The dialog has "ungleich" and "&Multi-String...".
    virtual bool MitUngleich() const { return true; }
    // The search kind changes: the term is kept under the old kind and the new
    // kind's term is shown.
    void Art_Wechseln(int art);
    // "&Multi-String...": the conditions dialog edits the term; true when the user
    // confirmed (the kind is Multi-String then).
    bool Multi_String();
    // Writes what the user chose into the search memory and the settings in force.
    virtual void Merken();
    // The command line for the button that ended the dialog; nullopt when there is
    // none (the reason was reported: the dialog is to come again). selenoch: the
    // view still has a selection.
    virtual std::optional<std::u16string> Kommando(int knopf, bool selenoch) const = 0;

    int DefaultResult() const override { return kalw::ID_CANCEL; }

  protected:
    // The dialog limits its term (all but the delete dialog).
    virtual bool Begrenzt() const { return true; }
    // Presets from the memory and the settings; sele: the view has a selection.
    void Init(bool sele);
    char16_t Bereich(bool selenoch) const;
    // The option words, empty where not chosen: All, Pattern, Reverse, Not.
    struct Woerter {
        const char16_t *alle, *pattern, *reverse, *nicht;
    };
    Woerter Optionswoerter() const;
    std::u16string Spaltenteil() const;
    // The term as an operand: quoted for the string kinds, else as typed; nullopt
    // (reported) when it does not fit a command.
    std::optional<std::u16string> Operand() const;
};

// 106: "Suchen [On ... Find ...]".
class CCmdSuchen : public CCmdSuchBasis {
  public:
    explicit CCmdSuchen(bool sele);
    void Merken() override;
    std::optional<std::u16string> Kommando(int knopf, bool selenoch) const override;
    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdSuchen; }
    std::u16string Question() const override { return u"Suchen [On ... Find ...]"; }
};

// 108: "Suchen und ersetzen [On ... Change ... to ...]".
class CCmdErsetzen : public CCmdSuchBasis {
  public:
    std::u16string m_ersetz;                   // the replacement
    std::vector<std::u16string> m_ersetzarten; // its kind combo: Char-String, Hexa-String
    int m_ersetzart = 0;                       // ersetzart
    int m_position = 0;                        // 0 overwrite the term ... 4 insert after it

    explicit CCmdErsetzen(bool sele);
    bool MitUngleich() const override { return false; }
    void Ersetzart_Wechseln(int art);
    void Merken() override;
    std::optional<std::u16string> Kommando(int knopf, bool selenoch) const override;
    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdErsetzen; }
    std::u16string Question() const override { return u"Suchen und ersetzen [On ... Change ... to ...]"; }
};

// 125: "Suchen und kopieren [On ... Find ... Copy to ...]".
class CCmdSuchKopieren : public CCmdSuchBasis {
  public:
    std::vector<std::u16string> m_ziele; // "(n) title" for the areas 0..31
    int m_ziel = 0;                      // kopierziel
    int m_kopierart = 0;                 // 0..7: -, Keep, Old, KeepOld, First, Last, After, Before
    std::u16string m_zeilennr;           // for After and Before

    explicit CCmdSuchKopieren(bool sele);
    // The line number may be typed (After, Before).
    bool ZeilenNr_Frei() const { return m_kopierart == 6 || m_kopierart == 7; }
    void Merken() override;
    std::optional<std::u16string> Kommando(int knopf, bool selenoch) const override;
    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdSuchKopieren; }
    std::u16string Question() const override { return u"Suchen und kopieren [On ... Find ... Copy to ...]"; }
};

// 126: "Suchen und löschen [On ... Find ... Delete | On ... Delete ...]".
class CCmdSuchLoeschen : public CCmdSuchBasis {
  public:
    int m_loeschart = 0; // 0 the record, 1 the term, 2 before it, 3 after it

    explicit CCmdSuchLoeschen(bool sele);
    bool Begrenzt() const override { return false; }
    // Whether the delete mode suits the search kind (else 3224 is reported): the
    // check of both run buttons, before the dialog may close.
    bool Loeschart_Pruefen() const;
    void Merken() override;
    std::optional<std::u16string> Kommando(int knopf, bool selenoch) const override;
    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdSuchLoeschen; }
    std::u16string Question() const override {
        return u"Suchen und löschen [On ... Find ... Delete | On ... Delete ...]";
    }
};

// 127: "Multi-String", eleven conditions joined into one expression.
class CCmdSuchWeitereBed : public kalw::DialogModel {
  public:
    struct Zeile {
        int op = 0; // 0 "=", 1 "!=", 2 "<", 3 ">"
        std::u16string spalten;
        std::u16string begriff;
        int verkn = 0; // 0 "oder" ",", 1 "und" "+", 2 "und danach" "*"
    };
    std::array<Zeile, MULTI_ZEILEN> m_zeilen;
    std::vector<std::u16string> m_ops;    // the operator combo's entries
    std::vector<std::u16string> m_verkns; // the conjunction combo's entries

    CCmdSuchWeitereBed();
    // Fills the rows from the remembered Multi-String term; what cannot be read
    // ends the rows (with bericht, message 3257).
    void Split_MultiString(bool bericht);
    // The expression of the rows, up to the first empty term, at most
    // MULTI_AUSDRUCK_MAX characters of whole rows.
    std::u16string Ausdruck() const;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdSuchWeitereBed; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return u"Multi-String"; }
};

// Runs the Multi-String dialog for begriff (kept first under the current kind);
// true when the user confirmed and begriff holds the new expression.
bool Get_MultiString(std::u16string& begriff);
