// The list dialog of an undo or redo stack. Its answer is checked here, not
// trusted: only indices of listed entries reach the undo, each once.
#include "dialogs/undomem.h"

#include "core/meldung.h"
#include "core/undo.h"
#include "platform/uihost.h"

#include <algorithm>

// Offers the texts of an undo or redo stack for choice and hands the chosen list indices back to
// the caller. Dlg_Undomem fills m_texte newest first, runs the dialog and filters what it left in
// m_auswahl or m_bis. Rows on screen and list indices differ once an entry has no text, so
// Markierung and BisHier translate each row through Zeilen before storing it.
std::u16string CUndoMem::Question() const {
    std::u16string text;
    for (const std::u16string& t : m_texte)
        text += (text.empty() ? u"" : u"\n") + t;
    return text;
}

std::u16string CUndoMem::Titel() const {
    return Get_ResString(m_redo ? 3110 : 3109);
}

// With the texts "A", "", "B" the result is 0, 2: row 1 on screen is list index 2.
std::vector<int> CUndoMem::Zeilen() const {
    std::vector<int> zeilen;
    for (size_t i = 0; i < m_texte.size(); ++i)
        if (!m_texte[i].empty()) zeilen.push_back(static_cast<int>(i));
    return zeilen;
}

int CUndoMem::Markierung(const std::vector<int>& zeilen) {
    const std::vector<int> alle = Zeilen();
    m_auswahl.clear();
    m_bis = -1;
    for (int z : zeilen)
        if (z >= 0 && static_cast<size_t>(z) < alle.size()) m_auswahl.push_back(alle[static_cast<size_t>(z)]);
    return UNDOMEM_AUSWAHL;
}

int CUndoMem::BisHier(const std::vector<int>& zeilen) {
    const std::vector<int> alle = Zeilen();
    // BisHierFrei has to come first: it rules out an empty vector before zeilen[0] is read.
    if (!BisHierFrei(zeilen.size()) || zeilen[0] < 0 || static_cast<size_t>(zeilen[0]) >= alle.size()) {
        kalw::Ui().Beep(kalw::BeepKind::Warning);
        return -1;
    }
    m_auswahl.clear();
    m_bis = alle[static_cast<size_t>(zeilen[0])];
    return UNDOMEM_BIS;
}

int Dlg_Undomem(const std::vector<UndoEintrag>& tab, int anz, int redo, std::vector<int>* auswahl, int* bis) {
    CUndoMem dlg;
    dlg.m_redo = redo ? 1 : 0;
    const int n = std::clamp(anz, 0, static_cast<int>(tab.size()));
    // The stack's newest entry is its last; the list shows it first.
    for (int i = n - 1; i >= 0; --i) {
        // With n = 5, list index 0 is tab[4] and index 4 is tab[0].
        const UndoEintrag& e = tab[static_cast<size_t>(i)];
        dlg.m_texte.emplace_back(e.text ? e.text.get() : u"");
    }
    const int rc = dlg.DoModal();
    const auto gueltig = [n](int i) { return i >= 0 && i < n; };
    if (rc == UNDOMEM_BIS && gueltig(dlg.m_bis)) {
        if (bis) *bis = dlg.m_bis;
        return UNDOMEM_BIS;
    }
    // An "up to" answer with an index out of range also ends here, as cancelled.
    if (rc != UNDOMEM_AUSWAHL) return UNDOMEM_ABBRUCH;
    std::vector<int> liste;
    for (int i : dlg.m_auswahl)
        if (gueltig(i)) liste.push_back(i);
    // unique drops only neighbouring duplicates, so the sort must come first: 4, 1, 4 becomes 1,
    // 4.
    std::sort(liste.begin(), liste.end());
    liste.erase(std::unique(liste.begin(), liste.end()), liste.end());
    if (liste.empty()) return UNDOMEM_ABBRUCH;
    if (auswahl) *auswahl = std::move(liste);
    return UNDOMEM_AUSWAHL;
}
