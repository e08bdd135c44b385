// The further-files dialog: every entry of the last-used-files list (the File
// menu shows only the first nine), in list order or sorted by name; the chosen
// one opens into the first empty work area or a new one. READ without a file
// name and File > "Weitere Dateien..." show it.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"

#include <string>
#include <vector>

constexpr int WEITFILES_SORTKNOPF = 1319; // "Sort-Unsort"

class CWeitereFiles : public kalw::DialogModel {
  public:
    unsigned char m_flag = 0;             // the caller's open-mode flag: 1 opens with mode 2
    unsigned char m_sortiert = 0;         // 1 shows the list sorted by name (list 1049), else 1047
    std::vector<std::u16string> m_zeilen; // the lines shown, in the order shown
    int m_wahl = -1;                      // the selected line, -1 none

    // Fills the lines from the last-used-files list and selects the first.
    void Init();
    // "Sort-Unsort": the other order, filled anew.
    void SortUnsort();
    // The button's text: "Unsortiert" while sorted, else "Sortiert".
    std::u16string KnopfText() const;
    // The last-used-files entry of the selected line: its own index unsorted,
    // sorted the first entry with the line's text; -1 with none selected.
    int Eintrag() const;

    kalw::DialogKind Kind() const override { return kalw::DialogKind::WeitereFiles; }
    // Nobody to ask: nothing is opened.
    int DefaultResult() const override { return kalw::ID_CANCEL; }
    std::u16string Question() const override;
};

// The further-files hook (weiterefilesdialog, interp/dateihilfen.h), installed by
// the program with windows: runs the dialog, and after OK opens the chosen entry
// with CKalApp::Open_WeitFile (mode 1, or 2 when flag is set).
void WeitereFiles_Zeigen(unsigned char flag);
