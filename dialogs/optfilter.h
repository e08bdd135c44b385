// The page "Filter" of the options sheet (page 13, dialog 166): the file-type
// filters the file dialogs offer, one list line per entry ("description|pattern").
// The lines are edited in the page; leaving the page (its check) puts the list
// in force at once, so it stays even when the sheet is then cancelled. The three
// entry dialogs enter a new line (CFiltern), change one (CFilterm) or confirm
// the deletion of one (CFilterd).
#pragma once

#include "dialogs/dialoghost.h"
#include "dialogs/optneu.h"

#include <string>
#include <vector>

constexpr int IDC_FILTER_LISTE = 1055;
constexpr int IDC_FILTER_NEU = 1056;
constexpr int IDC_FILTER_AENDERN = 1057;
constexpr int IDC_FILTER_LOESCHEN = 1058;
constexpr int IDC_FILTERM_TEXT = 1095;
constexpr int IDC_FILTERN_TEXT = 1096;
constexpr int IDC_FILTERD_TEXT = 1097;
constexpr int IDC_FILTERN_VOR = 1098;  // "&Vor aktueller Selektion"
constexpr int IDC_FILTERN_NACH = 1099; // "&Nach aktueller Selektion"
constexpr int FILTER_EINTRAGMAX = 80;  // characters the entry field takes

// 1 when text is one entry, a description, a '|' and a pattern; otherwise shows
// message 3134 and gives 0. A second '|' or an empty description is refused
// too: either would break the list into other pairs when it is read again.
int Check_FilterEintrag(const std::u16string& text);

// The common part of the three entry dialogs: the entry text of the field.
class CFilterEintrag : public kalw::DialogModel {
  public:
    std::u16string m_text;

    // "&OK" after the form took the field: true when the dialog may close.
    virtual bool OK() const { return Check_FilterEintrag(m_text) == 1; }
    // The dialog id (help context 0x20000 + it).
    virtual int DialogNr() const = 0;

    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override { return m_text; }
};

// "Neuzugang Filter-Eintrag" (122): a new entry and where it goes.
class CFiltern : public CFilterEintrag {
  public:
    int m_ort = 0; // 0 before the selected line, 1 after it

    int DialogNr() const override { return 122; }
    kalw::DialogKind Kind() const override { return kalw::DialogKind::Filtern; }
};

// "Ändern Filter-Eintrag" (120): the selected entry, changed.
class CFilterm : public CFilterEintrag {
  public:
    int DialogNr() const override { return 120; }
    kalw::DialogKind Kind() const override { return kalw::DialogKind::Filterm; }
};

// "Löschen Filter-Eintrag" (121): shows the entry to be deleted; OK confirms.
class CFilterd : public CFilterEintrag {
  public:
    bool OK() const override { return true; }
    int DialogNr() const override { return 121; }
    kalw::DialogKind Kind() const override { return kalw::DialogKind::Filterd; }
};

class COptFilter : public OptSeite {
  public:
    COptFilter() : OptSeite(OPTS_FILTER) {}

    std::vector<std::u16string> m_zeilen; // list 1055, in list order
    int m_wahl = -1;                      // the selected line, -1 none

    // The list in force split into lines, line 0 selected.
    void Vorbereiten() override;
    // Builds the list from the lines and puts it in force; refuses with message
    // 3103, storing nothing, when it would be longer than 8000 characters. The
    // file dialogs' last choice (filterindex) stays theirs: the page's selection
    // is where the user edits, not a choice of a filter; it is only kept within
    // the entries when the list got shorter.
    int Pruefen() override;

    // The buttons. Each runs its entry dialog through DoModal and on OK changes
    // the lines and the selection; the caller shows them again.
    void Neu();
    void Aendern();  // also a double click on a line
    void Loeschen(); // message 3128 when no more than one line is left
};
