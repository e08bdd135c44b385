// The command-memory dialog (dialog 103): lists the entries of the command memory,
// all of them or those that pass selection filter slot 2, and gives back the line
// the user chose. The list and what its buttons do with the memory are the
// model's; the form shows m_liste and keeps m_wahl in step with its selection.
#pragma once

#include "dialogs/dialoghost.h"
#include "platform/uihost.h"

#include <string>
#include <vector>

class KdoZiel;

// Control ids of the form.
constexpr int IDC_KDOMEM_LISTE = 1094;     // the list in stored order
constexpr int IDC_KDOMEM_SORTLISTE = 1494; // the list sorted alphabetically
constexpr int IDC_KDOMEM_LOESCHEN = 1310;
constexpr int IDC_KDOMEM_ALLELOESCHEN = 1307;
constexpr int IDC_KDOMEM_LADEN = 1308;
constexpr int IDC_KDOMEM_SICHERN = 1309;
constexpr int IDC_KDOMEM_KOPIEREN = 1487;
constexpr int IDC_KDOMEM_SORT = 1319;

// What a button asks of the form: stay open, or end with ID_OK / ID_CANCEL.
constexpr int KDOMEM_BLEIBT = -1;

class CCmdMem : public kalw::DialogModel {
  public:
    int m_taste = 0;            // key code it was opened with; decides the listing order
    unsigned char m_alle = 0;   // 1 lists every entry, 0 only those passing filter slot 2
    std::u16string m_zeile;     // the chosen line (up to 1024 characters)
    unsigned char m_sofort = 0; // 1 when the line is to run at once (double click)
    unsigned char m_sortiert = 0;        // 1 shows the alphabetical list
    std::vector<std::u16string> m_liste; // the lines shown
    std::vector<int> m_wahl;             // the selected lines (indices into m_liste)
    KdoZiel* m_view = nullptr;           // copies to the clipboard; null takes the focus view

    // Fills m_liste: every entry newest first, or the entries passing the filter
    // (newest first when opened with F5, else oldest first); when none passes,
    // message 3085, the filter emptied and every entry listed. Selects the first line.
    void Init();
    // The text of the sort button: "Unsortiert" while sorted, else "Sortiert".
    std::u16string SortText() const;

    // OK: two or more lines beep and stay; one is the result (ID_OK); none cancels.
    int OK();
    // A double click on line zeile: the line is to run at once.
    int Doppelklick(int zeile);
    // "&Löschen" and the Delete key: each selected line removes the oldest equal
    // entry of the memory; beeps without a selection. The list is filled anew.
    int Loeschen();
    // "Alle l&öschen", "La&den" (the memory from the settings), "S&ichern" (the
    // memory into the settings, failures reported): the dialog stays.
    int AlleLoeschen();
    int Laden();
    int Sichern();
    // "&Kopieren": the selected lines to the clipboard, then the dialog ends as
    // cancelled; beeps and stays without a selection.
    int Kopieren();
    // "&Sort-Unsort": the other list.
    int SortUnsort();

    // DoModal: 1 (OK) with the chosen line, or 2 (Cancel).
    kalw::DialogKind Kind() const override { return kalw::DialogKind::CmdMem; }
    // Without a user nothing is chosen.
    int DefaultResult() const override { return kalw::ID_CANCEL; }
};
