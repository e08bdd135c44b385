// The command memory and its recall keys. Entries carry their length at both
// ends so that F5 can walk backwards without an index; removing an entry moves
// the newer ones down, so a remembered position is only valid until the next
// change, which is why every change resets the recall cursor.
#include "interp/kdomem.h"

#include "commands/selefilter.h"
#include "core/codetab.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/protokoll.h"
#include "core/puffertab.h"
#include "dialogs/cmdmem.h"
#include "dialogs/suchbegriff.h"

#include <algorithm>
#include <cstring>
#include <string>

char16_t* kdomemschreib = nullptr;
int kdomembelegt = 0;
int kdomemfrei = KDOMEM_BYTES;
int kdomemanz = 0;
KdoMemPos kdomemcursor;

namespace {

constexpr int KDOMEM_FILTER = 2; // selection-filter slot of the command memory

int Eintrag_Bytes(int n) {
    return 2 * n + 4;
}

int Schreib_Index() {
    return static_cast<int>(kdomemschreib - kdomempuf);
}

// Drops the oldest entry of the live memory.
void Entferne_Aeltesten() {
    const int n = kdomempuf[0];
    const int einheiten = n + 2;
    std::memmove(kdomempuf, kdomempuf + einheiten,
                 static_cast<size_t>(Schreib_Index() - einheiten) * sizeof(char16_t));
    kdomemschreib -= einheiten;
    kdomembelegt -= Eintrag_Bytes(n);
    kdomemfrei += Eintrag_Bytes(n);
    --kdomemanz;
}

// The text of a command field without its trailing blanks (NUL counts as blank).
std::u16string Feld_Text(const char16_t* feld) {
    int n = KDOMEM_FELDLEN;
    while (n > 0 && (feld[n - 1] == u' ' || feld[n - 1] == 0))
        --n;
    return std::u16string(feld, static_cast<size_t>(n));
}

bool Feld_ZeigtEintrag(const char16_t* feld, const KdoMemEintrag& e) {
    const std::u16string text = Feld_Text(feld);
    return text.size() == static_cast<size_t>(e.laenge) && std::equal(text.begin(), text.end(), e.text);
}

// Compiles ":1:'text'" (entries beginning with text) or, with irgendwo, "'text'"
// (text anywhere) into the filter slot; an empty text empties the slot.
bool Setze_Filter(const std::u16string& text, bool irgendwo) {
    std::u16string def;
    if (!text.empty()) {
        if (!irgendwo) def = u":1:";
        const char16_t* q = Kdo_QuoteSuchbegriff(text.c_str(), true, false, 2);
        if (!q) {
            Meld_ERRNr(MELD_3641);
            return false;
        }
        def += q;
    }
    if (Save_Sele(def.c_str(), KDOMEM_FILTER, codeunicode, nullptr) == 0) return true;
    Meld_ERRNr(MELD_3084);
    return false;
}

// From pos on (pos itself first, then in the key's direction) the first entry
// that passes the filter goes into the field and becomes the cursor; 3083 when
// the walk runs off the end.
void Suche_Ab(KdoMemPos pos, bool aelter, char16_t* feld) {
    KdoMemEintrag e = CmdMem_EintragBei(pos);
    while (!CmdMem_PasstFilter(e)) {
        if (CmdMem_Blaettern(aelter, pos, &e)) {
            Meld_MSGNr(MELD_3083);
            return;
        }
    }
    CmdMem_Text(feld, e);
    kdomemcursor = pos;
}

} // namespace

void CmdMem_Leeren() {
    kdomemschreib = kdomempuf;
    kdomembelegt = 0;
    kdomemfrei = KDOMEM_BYTES;
    kdomemanz = 0;
    kdomemcursor = {};
}
KALW_MODULRESET(RESET_KDOMEM, CmdMem_Leeren)

int CmdMem_Eintragen(int laenge, const char16_t* eingabe) {
    if (!kdomempuf || !eingabe || laenge < KDOMEM_MINLEN) return 0;
    if (!kdomemschreib) kdomemschreib = kdomempuf;
    // The caller's text may lie in the memory itself, which moves below. A typed
    // password (LP=, FP=, TA=) is masked before it is kept, as in the saved list.
    std::u16string kopie(eingabe, static_cast<size_t>(laenge));
    std::u16string offen = kopie;
    Prot_MaskGeheim(kopie);
    if (kopie != offen) explicit_bzero(offen.data(), offen.size() * sizeof(char16_t));
    laenge = static_cast<int>(kopie.size());
    const char16_t* text = kopie.c_str();
    const char16_t c = text[0];
    if (c == u'+' || c == u'-' || c == u'<' || c == u'>') return 0;
    const int bytes = Eintrag_Bytes(laenge);
    if (bytes > KDOMEM_BYTES) return 0;
    CmdMem_Entfernen(kdomempuf, &kdomemanz, text, laenge, &kdomemschreib, &kdomembelegt, &kdomemfrei);
    while (bytes > kdomemfrei)
        Entferne_Aeltesten();
    kdomemschreib[0] = static_cast<char16_t>(laenge);
    std::memcpy(kdomemschreib + 1, text, static_cast<size_t>(laenge) * sizeof(char16_t));
    kdomemschreib[1 + laenge] = static_cast<char16_t>(laenge);
    kdomemschreib += laenge + 2;
    kdomembelegt += bytes;
    kdomemfrei -= bytes;
    ++kdomemanz;
    kdomemcursor = {};
    return bytes;
}

int CmdMem_Entfernen(char16_t* puf, int* anz, const char16_t* text, int laenge, char16_t** schreib,
                     int* belegt, int* frei) {
    int pos = 0;
    for (int i = 0; i < *anz; ++i) {
        const int n = puf[pos];
        const int einheiten = n + 2;
        if (n == laenge && std::equal(text, text + laenge, puf + pos + 1)) {
            std::memmove(puf + pos, puf + pos + einheiten,
                         static_cast<size_t>(*schreib - puf - pos - einheiten) * sizeof(char16_t));
            *schreib -= einheiten;
            *belegt -= Eintrag_Bytes(n);
            *frei += Eintrag_Bytes(n);
            --*anz;
            if (puf == kdomempuf) kdomemcursor = {};
            return 1;
        }
        pos += einheiten;
    }
    return 0;
}

KdoMemEintrag CmdMem_EintragBei(const KdoMemPos& pos) {
    return {kdomempuf + pos.pos + 1, kdomempuf[pos.pos]};
}

int CmdMem_Blaettern(bool rueckwaerts, KdoMemPos& pos, KdoMemEintrag* eintrag) {
    if (pos.pos < 0 || pos.index < 0 || pos.index >= kdomemanz) return 1;
    if (rueckwaerts) {
        if (pos.index == 0) return 1;
        pos.pos -= kdomempuf[pos.pos - 1] + 2;
        --pos.index;
    } else {
        if (pos.index == kdomemanz - 1) return 1;
        pos.pos += kdomempuf[pos.pos] + 2;
        ++pos.index;
    }
    if (eintrag) *eintrag = CmdMem_EintragBei(pos);
    return 0;
}

KdoMemPos CmdMem_Neuester() {
    if (kdomemanz <= 0 || !kdomempuf || !kdomemschreib) return {};
    return {Schreib_Index() - kdomemschreib[-1] - 2, kdomemanz - 1};
}

KdoMemPos CmdMem_Aeltester() {
    if (kdomemanz <= 0 || !kdomempuf) return {};
    return {0, 0};
}

bool CmdMem_Gleich(const KdoMemEintrag& eintrag, std::u16string_view text) {
    return std::u16string_view(eintrag.text, static_cast<size_t>(eintrag.laenge)) == text;
}

bool CmdMem_PasstFilter(const KdoMemEintrag& e) {
    const int rc = Check_Sele(e.text, e.laenge, KDOMEM_FILTER, 0, codeunicode);
    return rc > 0 || rc == -2;
}

void CmdMem_FilterLeeren() {
    Save_Sele(u"", KDOMEM_FILTER, codeunicode, nullptr);
}

int CmdMem_EntferneTexte(const std::vector<std::u16string>& texte) {
    if (kdomemanz <= 0 || !kdomempuf) return 0;
    // Mark first, then compact once: a removal never shifts an entry that a
    // later text is compared with.
    std::vector<bool> weg(static_cast<size_t>(kdomemanz), false);
    int anzahl = 0;
    for (const std::u16string& t : texte) {
        KdoMemPos pos = CmdMem_Aeltester();
        KdoMemEintrag e = CmdMem_EintragBei(pos);
        for (;;) {
            if (!weg[static_cast<size_t>(pos.index)] && CmdMem_Gleich(e, t)) {
                weg[static_cast<size_t>(pos.index)] = true;
                ++anzahl;
                break;
            }
            if (CmdMem_Blaettern(false, pos, &e)) break;
        }
    }
    int lesen = 0;
    int schreiben = 0;
    for (size_t i = 0; i < weg.size(); ++i) {
        const int n = kdomempuf[lesen];
        const int einheiten = n + 2;
        if (weg[i]) {
            kdomembelegt -= Eintrag_Bytes(n);
            kdomemfrei += Eintrag_Bytes(n);
        } else {
            if (schreiben != lesen)
                std::memmove(kdomempuf + schreiben, kdomempuf + lesen,
                             static_cast<size_t>(einheiten) * sizeof(char16_t));
            schreiben += einheiten;
        }
        lesen += einheiten;
    }
    kdomemschreib = kdomempuf + schreiben;
    kdomemanz -= anzahl;
    kdomemcursor = {};
    return anzahl;
}

void CmdMem_Text(char16_t* feld, const KdoMemEintrag& eintrag) {
    std::fill(feld, feld + KDOMEM_FELDLEN, u' ');
    std::copy(eintrag.text, eintrag.text + std::min(eintrag.laenge, KDOMEM_FELDLEN), feld);
}

void CmdMem_Holen(int taste, char16_t* feld) {
    if (feld[0] == u'-') {
        CmdMem_Dialog(taste, feld, 0);
        return;
    }
    if (kdomemanz == 0 || !kdomempuf) return;
    const bool aelter = taste == TASTE_F5;
    const KdoMemPos anfang = aelter ? CmdMem_Neuester() : KdoMemPos{0, 0};
    if (feld[0] == u' ' || feld[0] == 0) {
        if (!Setze_Filter(u"", false)) return;
        Suche_Ab(anfang, aelter, feld);
        return;
    }
    if (kdomemcursor.index >= 0 && Feld_ZeigtEintrag(feld, CmdMem_EintragBei(kdomemcursor))) {
        KdoMemPos pos = kdomemcursor;
        if (CmdMem_Blaettern(aelter, pos, nullptr)) {
            Meld_MSGNr(MELD_3083);
            return;
        }
        Suche_Ab(pos, aelter, feld);
        return;
    }
    const std::u16string text = Feld_Text(feld);
    const bool irgendwo = text[0] == u'*';
    if (!Setze_Filter(irgendwo ? text.substr(1) : text, irgendwo)) return;
    Suche_Ab(anfang, aelter, feld);
}

int CmdMem_Dialog(int taste, char16_t* feld, int modus) {
    CCmdMem dlg;
    dlg.m_taste = taste;
    dlg.m_alle = 1;
    if (kdomemanz > 0 && modus == 0) {
        const std::u16string text = Feld_Text(feld);
        const bool irgendwo = text.size() > 1 && text[1] == u'*';
        const std::u16string muster =
            text.size() > 1 && text[1] != u' ' ? text.substr(irgendwo ? 2 : 1) : u"";
        if (!Setze_Filter(muster, irgendwo)) return 0;
        dlg.m_alle = 0;
    }
    if (dlg.DoModal() != 1) return 0;
    std::fill(feld, feld + KDOMEM_FELDLEN, u' ');
    const size_t n = std::min(dlg.m_zeile.size(), static_cast<size_t>(KDOMEM_FELDLEN));
    std::copy(dlg.m_zeile.begin(), dlg.m_zeile.begin() + static_cast<std::ptrdiff_t>(n), feld);
    if (n < static_cast<size_t>(KDOMEM_FELDLEN)) feld[n] = 0;
    return dlg.m_sofort;
}
