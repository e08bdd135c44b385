// "Frage an den Benutzer": the question form of WINDEF and WINOUT, also INPUT's
// form for a procedure's parameters. Each row is a prompt and an answer field
// bound to a string variable #S<n>; the field shows the variable's value, and
// OK stores every answer back. The layout is computed here in dialog units of
// the form's font (four to a character's width, eight to its height), so the
// form only places its widgets.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h" // ID_OK, ID_CANCEL

#include <string>
#include <vector>

class CDefineDialog : public kalw::DialogModel {
  public:
    static constexpr int ZEILEN_MAX = 16;      // rows of one form
    static constexpr int BREITE_STANDARD = 30; // prompt and answer width in characters
    static constexpr const char16_t* TITEL = u"Frage an den Benutzer";
    // Control ids of the form (objectName of its widgets)
    static constexpr int ID_PROMPT = 1389;     // + row: the prompt text
    static constexpr int ID_EINZEILIG = 1405;  // + row: a one-line answer field
    static constexpr int ID_MEHRZEILIG = 1421; // + row: a multi-line answer field
    static constexpr int ID_RAHMEN = 1526;     // the group frame

    struct Zeile {
        std::u16string prompt;
        int varnr = 0;          // the string variable of the answer, 0..99
        int promptzeilen = 1;   // height of the prompt, 1..16 lines
        int antwortzeilen = 1;  // height of the answer field; from 2 on a multi-line field
        bool passwort = false;  // the answer is shown as '*'
        std::u16string antwort; // the field's text: the variable's value, then what was typed
    };

    std::vector<Zeile> m_zeilen;
    int m_promptbreite = BREITE_STANDARD; // characters
    int m_antwortbreite = BREITE_STANDARD;
    std::u16string m_titel;    // empty: TITEL
    bool m_bestaetigt = false; // OnOK has stored the answers

    // Each field takes the current value of its variable.
    void Antworten_Laden();
    // OK: every answer goes into its string variable.
    void OnOK();
    std::u16string Fenstertitel() const { return m_titel.empty() ? std::u16string(TITEL) : m_titel; }

    // A rectangle in pixels.
    struct Rechteck {
        int x = 0, y = 0, breite = 0, hoehe = 0;
        int rechts() const { return x + breite; }
        int unten() const { return y + hoehe; }
    };
    struct Geometrie {
        std::vector<Rechteck> prompts, antworten; // one each per row
        Rechteck rahmen, ok, abbrechen;
        int breite = 0, hoehe = 0; // the client area
    };
    // The layout for a font whose average character is basisx pixels wide and
    // basisy pixels high.
    Geometrie Layout(int basisx, int basisy) const;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::DefineDialog; }
    // Nobody to ask: no variable changes and the procedure sees a cancel.
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override;
};
