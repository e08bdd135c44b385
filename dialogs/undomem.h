// The list dialog of an undo or redo stack: the command texts of its entries,
// newest first; the user undoes (redoes) the chosen entries, or every entry up to
// the one chosen.
#pragma once

#include "dialogs/dialoghost.h"

#include <string>
#include <vector>

struct UndoEintrag;

// Results of the dialog.
constexpr int UNDOMEM_ABBRUCH = 0; // cancelled
constexpr int UNDOMEM_AUSWAHL = 1; // OK: the entries in m_auswahl
constexpr int UNDOMEM_BIS = 2;     // "up to": every entry up to m_bis

class CUndoMem : public kalw::DialogModel {
  public:
    unsigned char m_redo = 0;            // 1 lists the redo stack
    std::vector<std::u16string> m_texte; // the entries' command texts, newest first
    std::vector<int> m_auswahl;          // out: chosen list indices, ascending
    int m_bis = -1;                      // out: with "up to", the one chosen index

    // The window title: the undo or the redo list.
    std::u16string Titel() const;
    // The lines shown: the list indices of the entries with a command text,
    // newest first (an entry without text is left out).
    std::vector<int> Zeilen() const;
    // "Alle bis &hier" may be pressed only with exactly one line selected.
    static bool BisHierFrei(size_t gewaehlt) { return gewaehlt == 1; }
    // "&Markierung" with the rows of Zeilen() selected: m_auswahl takes their
    // list indices. Returns UNDOMEM_AUSWAHL.
    int Markierung(const std::vector<int>& zeilen);
    // "Alle bis &hier": with exactly one row m_bis takes its list index and the
    // result is UNDOMEM_BIS; otherwise a beep and -1 (the dialog stays).
    int BisHier(const std::vector<int>& zeilen);

    kalw::DialogKind Kind() const override { return kalw::DialogKind::UndoMem; }
    int DefaultResult() const override { return UNDOMEM_ABBRUCH; }
    std::u16string Question() const override;
};

// Lists the texts of the first anz entries of tab (the stack, oldest first) in the
// dialog, newest first: list index i is the i-th newest entry. Returns
// UNDOMEM_ABBRUCH, UNDOMEM_AUSWAHL with the chosen list indices (ascending, each
// once, each below anz) in *auswahl, or UNDOMEM_BIS with the one chosen index in
// *bis; a choice of no listed entry counts as cancelled.
int Dlg_Undomem(const std::vector<UndoEintrag>& tab, int anz, int redo, std::vector<int>* auswahl, int* bis);
