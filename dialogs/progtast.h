// The program-key dialogs: the list of the 37 keys with their texts (dialog 123
// "Programmtasten") and the edit of one key's text (dialog 124 "Ändern
// Programm-Tasten-Eintrag"). The table is Prog_Objekte().progtasttexte.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"

#include <string>
#include <vector>

// Control ids of the forms.
constexpr int IDC_PROGTAST_LISTE = 1100;
constexpr int IDC_PROGTAST_AENDERN = 1101;
constexpr int IDC_PROGTAST_ALLELOESCHEN = 1315;
constexpr int IDC_PROGTAST_ALLELADEN = 1316;
constexpr int IDC_PROGTAST_ALLESICHERN = 1317;
constexpr int IDC_PROGTAEND_TEXT = 1102;
constexpr int IDC_PROGTAEND_NAME = 1104;

constexpr int PROGTAST_TEXTMAX = 512; // characters of a key's text

class CProgtaend : public kalw::DialogModel {
  public:
    int m_index = 0;       // the key edited
    std::u16string m_text; // its text, at most PROGTAST_TEXTMAX characters

    // The key's label ("F7: ", "F8+A: " ...).
    std::u16string Name() const;

    // DoModal: ID_OK with the edited text, or ID_CANCEL.
    kalw::DialogKind Kind() const override { return kalw::DialogKind::Progtaend; }
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return Name() + m_text; }
};

class CProgTast : public kalw::DialogModel {
  public:
    std::vector<std::u16string> m_liste; // one line a key: label and text
    int m_wahl = 0;                      // the selected line

    // Fills the list from the table and selects the first line.
    void Init();
    // "&Ändern" and a double click: edits the selected key's text (CProgtaend);
    // on OK the table takes it. The list is filled anew and the line stays
    // selected. Returns the edit's result.
    int Aendern();
    // "Alle l&öschen", "Alle l&aden" (from the settings), "Alle s&ichern" (into
    // the settings, failures reported); the dialog stays.
    void AlleLoeschen();
    void AlleLaden();
    void AlleSichern();

    // DoModal: ID_OK ("&Schließen") or ID_CANCEL; the changes are made already.
    kalw::DialogKind Kind() const override { return kalw::DialogKind::ProgTast; }
    int DefaultResult() const override { return kalw::ID_OK; }
};

// Extras > Programmtasten: the list dialog; the focus goes back to the view.
void ProgTast_Dialog();
