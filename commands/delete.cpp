// DELETE: removes the records of a range, or only the characters inside its
// column ranges, or reduces runs of equal records (MULTIPLE; FIRST keeps the
// last of a run instead of the first); also empties string variables,
// clears every variable (ALL VARIABLES) and, with no operand at all, empties
// the whole area without undo. "=" hands the command to DELIMIT.
// Operands: [range[:columns:]] | range M[F] | AV | =...
//
// Columns count on the display text (tabs expanded, not in hexadecimal
// display): the fill of a tab is no text, and a tab inside a column range
// stays outside hexadecimal display. A lone D without a command prefix is
// refused, so that a slip of the finger cannot empty an area.
#include "commands/satzloeschen.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satzliste.h"
#include "core/strhilf.h"
#include "core/textschreiber.h"
#include "interp/bereich.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/variablen.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr short TABWEITE_OHNEVIEW = 8;

bool Gleich_OhneFall(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && String_CompareNoCase(a.data(), b.data(), static_cast<int>(a.size())) == 0;
}

void Alle_VariablenLeeren() {
    for (int i = 0; i < VARI_ANZ; ++i) {
        Set_VarS(i, u"", 0);
        Set_VarI(i, 0);
        Set_VarL(i, 0);
        Set_VarF(i, 0.0);
    }
}

bool In_Spalten(int pos, const BereichEintrag* b) {
    for (int i = 0; i < b->spaltenanz; ++i)
        if (b->spalten[i].von <= pos && pos <= b->spalten[i].bis) return true;
    return false;
}

class Loescher {
  public:
    Loescher(CKalDoc* doc, KdoZiel* view) : m_doc(doc), m_view(view) {}

    // 0, or 1 when a buffer or a new text could not be had.
    int Bereiche(bool mehrfach, bool erster);
    int Anzahl() const { return m_anzahl; }

  private:
    enum Stand { OK, FEHLER };

    // The columns of the match, null for whole records. A selection of whole
    // records hands out the full width; that is no column limit.
    const BereichEintrag* Spalten(int i, const BereichEintrag* treffer) const;
    // The display line of a record into one of the two display buffers; its
    // length, -1 when the text could not be read.
    int Lies_Anzeige(const FarRef& r, int laenge, int puffer);
    Stand Spalten_Loeschen(const FarRef& r, int laenge, const BereichEintrag* b);
    Stand Variablen(const BereichEintrag& b, const BereichEintrag* spalten);
    Stand Satz_Vergleich(const FarRef& a, const FarRef& b, const BereichEintrag* spalten, bool& gleich);
    Stand Lauf(int i);
    Stand Lauf_Mehrfach(int i, bool erster);

    CKalDoc* m_doc;
    KdoZiel* m_view;
    int m_anzahl = 0;                   // records and variables deleted or changed
    std::vector<char16_t> m_text;       // a record text
    std::vector<char16_t> m_anzeige[2]; // display lines (tabs expanded)
    std::vector<char> m_arten[2];       // the kind of each display position (TABART_*)
    std::u16string m_rest;
};

const BereichEintrag* Loescher::Spalten(int i, const BereichEintrag* treffer) const {
    if (!treffer || treffer->spaltenanz == 0) return nullptr;
    if (bereichart == BEREICHART_AUSWAHL && m_view && m_view->m_sele.zeilen > 0 &&
        bereichtab[i].spaltenanz == 0)
        return nullptr;
    return treffer;
}

int Loescher::Lies_Anzeige(const FarRef& r, int laenge, int puffer) {
    if (laenge > 0 && Get_SatzText(r, m_doc, m_text.data()) != 0) return -1;
    const short tabweite = m_view ? m_view->m_schalter.tabweite : TABWEITE_OHNEVIEW;
    return Expand_Tabs(m_anzeige[puffer].data(), m_text.data(), m_arten[puffer].data(), nullptr, laenge,
                       maxsatzlen, tabweite, m_doc->m_format.fuellzeichen, m_view, m_doc);
}

Loescher::Stand Loescher::Spalten_Loeschen(const FarRef& r, int laenge, const BereichEintrag* b) {
    const int n = Lies_Anzeige(r, laenge, 0);
    if (n < 0) return FEHLER;
    const char16_t* anzeige = m_anzeige[0].data();
    const char* arten = m_arten[0].data();
    const bool hexa = m_view && m_view->m_schalter.hexa;
    m_rest.clear();
    int weg = 0;
    for (int d = 0; d < n; ++d) {
        if (arten[d] == TABART_FUELL) continue; // rebuilt from the tab when shown
        const char16_t c = anzeige[d];
        const bool tab = arten[d] == TABART_TAB || (!hexa && c == u'\t');
        if (!tab && In_Spalten(d, b)) {
            ++weg;
            continue;
        }
        m_rest.push_back(c);
    }
    if (weg == 0) return OK;
    ++m_anzahl;
    if (m_rest.empty() && deleteemptyrecords) {
        Loesche_Satz(m_doc, r);
        return OK;
    }
    const int neulaenge = static_cast<int>(m_rest.size());
    if (Satztext_Ersetzen(m_doc, r, m_rest.data(), neulaenge, SCHREIB_MODIF | SCHREIB_CHECK)) return FEHLER;
    return OK;
}

Loescher::Stand Loescher::Variablen(const BereichEintrag& b, const BereichEintrag* spalten) {
    for (uint32_t v = b.zeilvon; v <= b.zeilbis && v < static_cast<uint32_t>(VARI_ANZ); ++v) {
        const int n = static_cast<int>(v);
        if (!spalten) {
            Set_VarS(n, u"", 0);
            ++m_anzahl;
            continue;
        }
        const int laenge = Get_VarS(n, m_text.data(), false);
        m_rest.clear();
        for (int i = 0; i < laenge; ++i)
            if (!In_Spalten(i, spalten)) m_rest.push_back(m_text[static_cast<size_t>(i)]);
        if (static_cast<int>(m_rest.size()) == laenge) continue;
        Set_VarS(n, m_rest.data(), static_cast<int>(m_rest.size()));
        ++m_anzahl;
    }
    return OK;
}

Loescher::Stand Loescher::Lauf(int i) {
    FarRef r = Find_SatzZeilnum(m_doc, static_cast<int32_t>(bereichtab[i].zeilvon), 1, 0);
    while (!Ref_Null(r)) {
        const SatzKopf* k = Get_Satz(r, m_doc);
        if (!k) return FEHLER;
        const FarRef weiter = k->naechster;
        const int32_t zeilnum = k->zeilnum;
        const int laenge = k->laenge;
        if (laenge < 0) { // placeholders are no records
            r = weiter;
            continue;
        }
        BereichEintrag* treffer = nullptr;
        const int lage = Vergl_SatzBereich(static_cast<uint32_t>(zeilnum), m_view, &bereichtab[i], &treffer);
        if (lage > 0) break;
        if (lage == 0) {
            if (const BereichEintrag* b = Spalten(i, treffer)) {
                if (Spalten_Loeschen(r, laenge, b) != OK) return FEHLER;
            } else if (Loesche_Satz(m_doc, r) == 0) {
                ++m_anzahl;
            }
        }
        r = weiter;
    }
    return OK;
}

// Equal: same length of at least 1 and the same text; with columns the
// characters inside the column ranges, joined, must be equal and not empty.
Loescher::Stand Loescher::Satz_Vergleich(const FarRef& a, const FarRef& b, const BereichEintrag* spalten,
                                         bool& gleich) {
    gleich = false;
    const SatzKopf* ka = Get_Satz(a, m_doc);
    const int la = ka ? ka->laenge : -1;
    const SatzKopf* kb = Get_Satz(b, m_doc);
    const int lb = kb ? kb->laenge : -1;
    if (la < 0 || lb < 0) return FEHLER;
    if (!spalten) {
        if (la != lb || la < 1) return OK;
        if (Get_SatzText(a, m_doc, m_anzeige[0].data()) != 0 ||
            Get_SatzText(b, m_doc, m_anzeige[1].data()) != 0)
            return FEHLER;
        gleich = std::equal(m_anzeige[0].data(), m_anzeige[0].data() + la, m_anzeige[1].data());
        return OK;
    }
    const int na = Lies_Anzeige(a, la, 0), nb = Lies_Anzeige(b, lb, 1);
    if (na < 0 || nb < 0) return FEHLER;
    auto auszug = [spalten](const char16_t* t, int n) {
        std::u16string s;
        for (int d = 0; d < n; ++d)
            if (In_Spalten(d, spalten)) s.push_back(t[d]);
        return s;
    };
    const std::u16string sa = auszug(m_anzeige[0].data(), na);
    gleich = !sa.empty() && sa == auszug(m_anzeige[1].data(), nb);
    return OK;
}

Loescher::Stand Loescher::Lauf_Mehrfach(int i, bool erster) {
    auto mit_text = [this](FarRef r) {
        const SatzKopf* k = nullptr;
        while ((k = Get_Satz(r, m_doc)) && k->laenge < 0)
            r = k->naechster;
        return k ? r : nullref;
    };
    FarRef r = mit_text(Find_SatzZeilnum(m_doc, static_cast<int32_t>(bereichtab[i].zeilvon), 1, 0));
    while (!Ref_Null(r)) {
        const SatzKopf* k = Get_Satz(r, m_doc);
        if (!k) return FEHLER;
        BereichEintrag* treffer = nullptr;
        const int lage =
            Vergl_SatzBereich(static_cast<uint32_t>(k->zeilnum), m_view, &bereichtab[i], &treffer);
        if (lage > 0) break;
        const FarRef f = mit_text(k->naechster);
        if (Ref_Null(f)) break;
        if (lage < 0) {
            r = f;
            continue;
        }
        const BereichEintrag* spalten = Spalten(i, treffer);
        const SatzKopf* kf = Get_Satz(f, m_doc);
        if (!kf) return FEHLER;
        const int flage =
            Vergl_SatzBereich(static_cast<uint32_t>(kf->zeilnum), m_view, &bereichtab[i], nullptr);
        if (flage > 0) break;
        bool gleich = false;
        if (flage == 0 && Satz_Vergleich(r, f, spalten, gleich) != OK) return FEHLER;
        if (!gleich) {
            r = f;
        } else if (erster) { // the last of the run stays
            Loesche_Satz(m_doc, r);
            ++m_anzahl;
            r = f;
        } else { // the first of the run stays and meets the next follower
            Loesche_Satz(m_doc, f);
            ++m_anzahl;
        }
    }
    return OK;
}

int Loescher::Bereiche(bool mehrfach, bool erster) {
    try {
        m_text.resize(static_cast<size_t>(satzpuflen) + 1);
        for (int i = 0; i < 2; ++i) {
            m_anzeige[i].resize(static_cast<size_t>(satzpuflen) + 1);
            m_arten[i].resize(static_cast<size_t>(satzpuflen) + 1);
        }
    } catch (...) {
        return 1;
    }
    for (int i = 0; i < bereichanz; ++i) {
        Stand s = OK;
        if (svbereich)
            s = Variablen(bereichtab[i], bereichtab[i].spaltenanz ? &bereichtab[i] : nullptr);
        else if (mehrfach)
            s = Lauf_Mehrfach(i, erster);
        else
            s = Lauf(i);
        if (s != OK) return 1;
    }
    return 0;
}

} // namespace

int Kdo_Delete(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc) return 1;
    const std::u16string t(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    const std::u16string_view wort(kdowort ? kdowort : u"");
    if (!t.empty() && t[0] == u'=') return Kdo_Aufruf(Kdo_Delimit, doc, view, kdowort, text, laenge);
    if (Gleich_OhneFall(wort, u"DAV") || Gleich_OhneFall(t, u"AV")) {
        Alle_VariablenLeeren();
        return 0;
    }
    if (t.empty()) {
        if (wort == u"D" && !(view && view->m_kdo.prefix)) {
            Meld_ERRNr(MELD_3021);
            return 1;
        }
        Clear_Arb(doc);
        doc->m_neumessen = 1;
        doc->UpdateViews();
        return 0;
    }

    std::u16string bereich = t;
    bool mehrfach = false, erster = false;
    if (const size_t m = t.find_first_of(u"Mm"); m != std::u16string::npos) {
        const std::u16string rest = t.substr(m + 1);
        if (!rest.empty() && !Gleich_OhneFall(rest, u"F") && !Gleich_OhneFall(rest, u"L")) {
            Meld_ERRNr(MELD_3021);
            return 1;
        }
        mehrfach = true;
        erster = Gleich_OhneFall(rest, u"F");
        bereich.resize(m);
    }
    const int brc = Ausw_Bereich(bereich.c_str(), 1, view, mehrfach ? 0 : 1);
    if (brc != BEREICH_OK) {
        if (brc == BEREICH_SYNTAX) Meld_ERRNr(MELD_3021); // the others are reported already
        return 1;
    }
    if (doc->m_liste.satzanz == 0 && !svbereich) return 0;

    Loescher l(doc, view);
    const int ergebnis = l.Bereiche(mehrfach, erster);
    if (ergebnis == 0 && l.Anzahl() == 0 && !batchmodus) Meld_MSGNr(MELD_3043);
    doc->m_neumessen = 1;
    doc->UpdateViews();
    return ergebnis;
}
