// The filter page's model and its three entry dialogs. The page edits a copy of
// the list as lines; only its check writes the list back (Filter_Setzen), so a
// refused check leaves the list in force untouched.
#include "dialogs/optfilter.h"

#include "core/arbhilf.h"
#include "core/einstlisten.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/puffertab.h"

#include <algorithm>

namespace {

void Filter_Melden(int nr) {
    Box_Fehler(Get_ResString(nr));
}

bool Zeile_Gueltig(const COptFilter& s) {
    return s.m_wahl >= 0 && s.m_wahl < static_cast<int>(s.m_zeilen.size());
}

} // namespace

int Check_FilterEintrag(const std::u16string& text) {
    const size_t strich = text.find(u'|');
    if (strich != std::u16string::npos && strich > 0 && strich + 1 < text.size() &&
        text.find(u'|', strich + 1) == std::u16string::npos)
        return 1;
    Filter_Melden(MELD_3134);
    return 0;
}

std::unique_ptr<OptSeite> Neu_OptFilter() {
    return std::make_unique<COptFilter>();
}

void COptFilter::Vorbereiten() {
    m_zeilen = dateifilter ? Filter_Eintraege(dateifilter) : std::vector<std::u16string>{};
    m_wahl = m_zeilen.empty() ? -1 : 0;
}

int COptFilter::Pruefen() {
    if (m_nehmen) m_nehmen();
    std::u16string liste;
    for (const std::u16string& zeile : m_zeilen) {
        // Room for the line's '|' and the one that closes the list.
        if (zeile.size() + liste.size() + 2 > EINST_FILTER_SETZMAX) {
            Filter_Melden(MELD_3103);
            return 0;
        }
        liste += zeile;
        liste += u'|';
    }
    liste += u'|';
    Filter_Setzen(liste);
    return 1;
}

void COptFilter::Neu() {
    CFiltern dlg;
    dlg.m_ort = 0;
    if (dlg.DoModal() != kalw::ID_OK) return;
    const int anzahl = static_cast<int>(m_zeilen.size());
    const int pos = std::min(std::max(m_wahl, 0) + (dlg.m_ort == 1 && anzahl > 0 ? 1 : 0), anzahl);
    m_zeilen.insert(m_zeilen.begin() + pos, dlg.m_text);
    m_wahl = pos;
    Set_FocusView(nullptr);
}

void COptFilter::Aendern() {
    if (!Zeile_Gueltig(*this)) return;
    CFilterm dlg;
    dlg.m_text = m_zeilen[static_cast<size_t>(m_wahl)];
    if (dlg.DoModal() != kalw::ID_OK) return;
    m_zeilen[static_cast<size_t>(m_wahl)] = dlg.m_text;
    Set_FocusView(nullptr);
}

void COptFilter::Loeschen() {
    if (m_zeilen.size() <= 1) {
        Filter_Melden(MELD_3128);
        return;
    }
    if (!Zeile_Gueltig(*this)) return;
    CFilterd dlg;
    dlg.m_text = m_zeilen[static_cast<size_t>(m_wahl)];
    if (dlg.DoModal() != kalw::ID_OK) return;
    m_zeilen.erase(m_zeilen.begin() + m_wahl);
    m_wahl = 0;
    Set_FocusView(nullptr);
}
