// The further-files dialog's model. The sorted order compares names without
// regard to case, as a sorted list box of the system did; equal names keep
// their list order, so the line and the entry it opens agree.
#include "dialogs/weiterefiles.h"

#include "core/kalglobals.h"
#include "core/shelldienste.h"
#include "core/codetab.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/progobjekte.h"

#include <algorithm>

namespace {

bool WeitFiles_Vor(const std::u16string& a, const std::u16string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char16_t x = Gross_Uni(a[i]), y = Gross_Uni(b[i]);
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

} // namespace

void CWeitereFiles::Init() {
    const std::list<std::u16string>& liste = Prog_Objekte().letztedateien;
    m_zeilen.assign(liste.begin(), liste.end());
    if (m_sortiert) std::stable_sort(m_zeilen.begin(), m_zeilen.end(), WeitFiles_Vor);
    m_wahl = m_zeilen.empty() ? -1 : 0;
}

void CWeitereFiles::SortUnsort() {
    m_sortiert = m_sortiert ? 0 : 1;
    Init();
}

std::u16string CWeitereFiles::KnopfText() const {
    return Get_ResString(m_sortiert ? MELD_3259 : MELD_3260);
}

int CWeitereFiles::Eintrag() const {
    if (m_wahl < 0 || static_cast<size_t>(m_wahl) >= m_zeilen.size()) return -1;
    if (!m_sortiert) return m_wahl;
    const std::list<std::u16string>& liste = Prog_Objekte().letztedateien;
    const auto it = std::find(liste.begin(), liste.end(), m_zeilen[static_cast<size_t>(m_wahl)]);
    return it == liste.end() ? -1 : static_cast<int>(std::distance(liste.begin(), it));
}

std::u16string CWeitereFiles::Question() const {
    std::u16string text = u"Weitere Dateien";
    for (const std::u16string& z : m_zeilen)
        text += u"\n" + z;
    return text;
}

void WeitereFiles_Zeigen(unsigned char flag) {
    CWeitereFiles dlg;
    dlg.m_flag = flag;
    dlg.Init();
    if (dlg.DoModal() != kalw::ID_OK) return;
    if (const int eintrag = dlg.Eintrag(); eintrag >= 0) Dienst_WeitDatei(dlg.m_flag ? 2 : 1, eintrag);
}
