// The list of the command-memory dialog. The list shows texts, not entries: a
// deletion finds its entries again by text, oldest first, so equal lines remove
// one entry each and the memory keeps its order.
#include "dialogs/cmdmem.h"

#include "core/codetab.h"
#include "core/einstlisten.h"
#include "core/inispeicher.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/kdomem.h"
#include "interp/kdoziel.h"

#include <algorithm>

namespace {

void KdoMem_Piep() {
    kalw::Ui().Beep(kalw::BeepKind::Warning);
}

// The alphabetical order of the sorted list: letters compare without case.
bool KdoMem_Vor(const std::u16string& a, const std::u16string& b) {
    // Characters are compared one by one after Gross_Uni, and a line that is a prefix of another
    // sorts before it, so "go" comes before "GO ON".
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return Gross_Uni(x) < Gross_Uni(y); });
}

// The length comes from laenge; no terminator is looked for in the entry's text.
std::u16string KdoMem_Text(const KdoMemEintrag& e) {
    return std::u16string(e.text, static_cast<size_t>(e.laenge));
}

} // namespace

// Rebuilds the list from nothing, so the buttons that change the memory or the order call it last:
// indices in m_wahl would otherwise point at other lines.
void CCmdMem::Init() {
    m_liste.clear();
    m_wahl.clear();
    // A negative index means there is no entry to start from. The starting entry is tested before
    // the first step, and the walk ends when CmdMem_Blaettern returns nonzero.
    const auto fuellen = [this](bool alle, bool vomNeuesten) {
        KdoMemPos pos = vomNeuesten ? CmdMem_Neuester() : CmdMem_Aeltester();
        if (pos.index < 0) return;
        KdoMemEintrag e = CmdMem_EintragBei(pos);
        do {
            if (alle || CmdMem_PasstFilter(e)) m_liste.push_back(KdoMem_Text(e));
        } while (CmdMem_Blaettern(vomNeuesten, pos, &e) == 0);
    };
    if (m_alle) {
        fuellen(true, true);
    } else {
        fuellen(false, m_taste == TASTE_F5);
        // Testing kdomemanz keeps an empty memory from raising the message and emptying the
        // filter, since an unfiltered list would be empty as well.
        if (m_liste.empty() && kdomemanz > 0) {
            Meld_MSGNr(MELD_3085);
            CmdMem_FilterLeeren();
            fuellen(false, m_taste == TASTE_F5);
        }
    }
    // Being stable, the sort leaves lines that differ only in case in the order they were filled
    // in.
    if (m_sortiert) std::stable_sort(m_liste.begin(), m_liste.end(), KdoMem_Vor);
    if (!m_liste.empty()) m_wahl = {0};
}

std::u16string CCmdMem::SortText() const {
    return Get_ResString(m_sortiert ? 3259 : 3260);
}

int CCmdMem::OK() {
    if (m_wahl.size() >= 2) {
        KdoMem_Piep();
        m_sofort = 0;
        return KDOMEM_BLEIBT;
    }
    if (m_wahl.empty() || m_wahl[0] < 0 || static_cast<size_t>(m_wahl[0]) >= m_liste.size())
        return kalw::ID_CANCEL;
    m_zeile = m_liste[static_cast<size_t>(m_wahl[0])].substr(0, KDOMEM_FELDLEN);
    return kalw::ID_OK;
}

// Goes through OK for the range check, so a row outside the list gives ID_CANCEL and leaves
// m_zeile as it was.
int CCmdMem::Doppelklick(int zeile) {
    m_wahl = {zeile};
    m_sofort = 1;
    return OK();
}

int CCmdMem::Loeschen() {
    // The texts are copied out because Init clears m_liste. Equal lines are passed as often as
    // they are selected: with rows a, b, a and rows 0 and 2 chosen, "a" is handed over twice.
    std::vector<std::u16string> texte;
    for (int i : m_wahl)
        if (i >= 0 && static_cast<size_t>(i) < m_liste.size())
            texte.push_back(m_liste[static_cast<size_t>(i)]);
    if (texte.empty()) {
        KdoMem_Piep();
        return KDOMEM_BLEIBT;
    }
    CmdMem_EntferneTexte(texte);
    Init();
    return KDOMEM_BLEIBT;
}

int CCmdMem::AlleLoeschen() {
    CmdMem_Leeren();
    Init();
    return KDOMEM_BLEIBT;
}

int CCmdMem::Laden() {
    CmdMem_Leeren();
    Ini_KdoMem(1);
    Init();
    return KDOMEM_BLEIBT;
}

int CCmdMem::Sichern() {
    Ini_KdoMem(2);
    Ini_MeldFehler(0);
    return KDOMEM_BLEIBT;
}

int CCmdMem::Kopieren() {
    std::vector<std::u16string> zeilen;
    for (int i : m_wahl)
        if (i >= 0 && static_cast<size_t>(i) < m_liste.size())
            zeilen.push_back(m_liste[static_cast<size_t>(i)]);
    // The target is settled before anything is copied; with neither m_view nor a focus target the
    // dialog beeps and stays open.
    KdoZiel* view = m_view ? m_view : Fokus_Ziel();
    if (zeilen.empty() || !view) {
        KdoMem_Piep();
        return KDOMEM_BLEIBT;
    }
    view->Zeilen_Kopieren(zeilen);
    return kalw::ID_CANCEL;
}

int CCmdMem::SortUnsort() {
    m_sortiert = m_sortiert ? 0 : 1;
    Init();
    return KDOMEM_BLEIBT;
}
