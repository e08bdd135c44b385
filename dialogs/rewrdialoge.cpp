// The models of the multi-file dialogs: what the forms show and the command line
// the REWRITE question composes. The directory is quoted with the quote
// character doubled inside it, so no directory name can end the operand early.
#include "dialogs/rewrdialoge.h"

#include "dialogs/suchbegriff.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "fileio/leser.h"
#include "platform/format.h"
#include "fileio/dateiliste.h"

#include <algorithm>

// Index 0 holds the text for no error area, so each real area sits one place further on, and
// m_arbnr must be set before the call because its area is left out. With m_arbnr 2, area 1 is at
// index 2 and area 3 at index 3.
void CRewrFrag::Init(int gemerkt) {
    m_fehlerarbs.clear();
    m_fehlerarbs.emplace_back(Get_ResString(MELD_3265));
    for (std::u16string& t : Fill_ArbCombo(-1, nullptr, m_arbnr))
        m_fehlerarbs.push_back(std::move(t));
    m_fehlerindex = gemerkt >= 0 && gemerkt < static_cast<int>(m_fehlerarbs.size()) ? gemerkt : 0;
}

std::u16string CRewrFrag::Kommando() const {
    std::u16string kdo = u"REWRITE ";
    if (m_modus == 1) {
        // The cut to VERZ_MAX comes before the quoting, so doubled quote characters do not count
        // towards it.
        const std::u16string_view verz = std::u16string_view(m_verzeichnis).substr(0, VERZ_MAX);
        const char16_t var = variablesign && *variablesign ? *variablesign : u'#';
        if (!verz.empty() && verz.front() == var)
            kdo += verz;
        else
            String_Quote(kdo, verz);
        if (m_struktur) kdo += u",S";
    }
    // An entry "(5) Title" is cut at its first blank, so mode 0 gives "REWRITE (5)"; an entry
    // without a blank is taken whole.
    if (m_fehlerindex > 0 && m_fehlerindex < static_cast<int>(m_fehlerarbs.size())) {
        const std::u16string& wahl = m_fehlerarbs[static_cast<size_t>(m_fehlerindex)];
        kdo += wahl.substr(0, wahl.find(u' '));
    }
    return kdo;
}

void CRewrList::Init(CKalDoc* doc, const FarRef& top) {
    m_zeilen.clear();
    m_knoten.clear();
    m_auswahl = -1;
    if (!doc) return;
    constexpr std::u16string_view BEG(openheaderbeg);
    constexpr std::u16string_view GROESSE = u" size=";
    std::u16string text;
    int32_t nummer = 0;
    bool topgesehen = false;
    SatzGang gang(doc, doc->m_liste.erstsatz);
    // The count advances for skipped records too, so nummer is a record position, not a file
    // number.
    for (; gang.Weiter(); ++nummer) {
        // When top is itself a header, its line is not listed yet; the choice made here is then
        // corrected after the push below.
        if (gang.Satz() == top) {
            topgesehen = true;
            // The file holding the top record: the last header listed so far.
            m_auswahl = m_zeilen.empty() ? 0 : static_cast<int>(m_zeilen.size()) - 1;
        }
        const int laenge = gang.Kopf().laenge;
        if (laenge <= 0) continue;
        // Get_SatzText is given no size, so the buffer must have the record's full length
        // beforehand.
        text.assign(static_cast<size_t>(laenge), u' ');
        Get_SatzText(gang.Satz(), doc, text.data());
        if (!text.starts_with(BEG)) continue;
        std::u16string name = text.size() > BEG.size() + 1 ? text.substr(BEG.size() + 1) : std::u16string();
        if (const size_t g = name.find(GROESSE); g != std::u16string::npos) name.resize(g);
        // Names and nodes are pushed in pairs, so one index serves both lists.
        m_zeilen.push_back(std::move(name));
        m_knoten.push_back({gang.Satz(), nummer});
        if (gang.Satz() == top) m_auswahl = static_cast<int>(m_zeilen.size()) - 1;
    }
    if (!topgesehen || m_auswahl < 0) m_auswahl = m_zeilen.empty() ? -1 : 0;
}

std::u16string CRewrList::Question() const {
    std::u16string text;
    for (const std::u16string& z : m_zeilen)
        text += (text.empty() ? u"" : u"\n") + z;
    return text;
}
