// Range operands. The parser fills the shared range list in place; every
// failure leaves explicit ranges without an entry, so a command that ignores a
// result code finds no record inside rather than stale ranges or the whole area. The selection walk remembers
// its position between calls because commands test records in ascending order;
// it starts again from the first record when asked for an earlier line.
#include "interp/bereich.h"

#include "core/anfangswert.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "interp/variablen.h"
#include "interp/zeilnum.h"
#include "interp/kdoziel.h"
#include "core/codetab.h"

#include <algorithm>
#include <cstdint>

BereichEintrag bereichtab[BEREICH_MAX];
SpaltenPaar spaltentab[SPALTEN_MAX];
unsigned char bereichart = BEREICHART_KEINER;
short bereichanz = 0;
short spaltenanz = 0;
unsigned char svbereich = 0;
unsigned char zahlbereich = 0;

namespace {
// Start values of this file's globals, taken right after their definitions above.
const auto anfangswerte_bereich =
    std::make_tuple(Anfangswert(bereichart), Anfangswert(bereichanz), Anfangswert(spaltenanz),
                    Anfangswert(svbereich), Anfangswert(zahlbereich));
} // namespace

void Reset_Bereich() {
    Anfangswerte_Zurueck(anfangswerte_bereich);
}
KALW_MODULRESET(RESET_BEREICH, Reset_Bereich)

namespace {

constexpr int64_t ZAHL_ALLE = INT64_MAX; // numeric "to" of the whole area

// Where the walk over whole marked records stands.
struct AuswahlStand {
    const CKalDoc* doc = nullptr;
    FarRef satz{};
};
AuswahlStand auswahlstand;

// The match handed out for a record of the selection: one line and its columns.
SpaltenPaar auswahlspalte;
BereichEintrag auswahltreffer;

bool Trenner(char16_t c) {
    return c == 0 || c == u',' || c == u'-' || c == u':';
}

void Ganzer_Bereich(BereichEintrag& e) {
    e.zeilvon = 0;
    e.zeilbis = BEREICH_ALLE;
    e.zahlvon = 0;
    e.zahlbis = ZAHL_ALLE;
    e.begrenzt = 1;
}

void Eintrag_Leeren(BereichEintrag& e) {
    e = BereichEintrag{0, 0, 0, 0, nullptr, 0, 0, 0};
}

void Liste_Leeren() {
    bereichanz = 0;
    spaltenanz = 0;
    svbereich = 0;
    for (BereichEintrag& e : bereichtab)
        Eintrag_Leeren(e);
}

int32_t Satz_Zeilnum(const FarRef& ref, CKalDoc* doc) {
    const SatzKopf* k = doc && !Ref_Null(ref) ? Get_Satz(ref, doc) : nullptr;
    return k ? k->zeilnum : 0;
}

// A string-variable number: #Snn (one or two digits) with an optional +#Inn or
// -#Inn. mitzeichen = false reads the bare digits of a range's end. -1 when
// invalid or not below 100.
int Lies_SvNummer(const char16_t*& p, bool mitzeichen) {
    const char16_t* q = p;
    if (mitzeichen) {
        if (q[0] != variablesign[0] || (q[1] != u'S' && q[1] != u's')) return -1;
        q += 2;
    }
    if (!Ist_Ziffer(*q)) return -1;
    int n = *q++ - u'0';
    if (Ist_Ziffer(*q)) n = n * 10 + (*q++ - u'0');
    if ((*q == u'+' || *q == u'-') && q[1] == variablesign[0] && (q[2] == u'I' || q[2] == u'i')) {
        const bool minus = *q == u'-';
        q += 3;
        if (!Ist_Ziffer(*q)) return -1;
        int m = *q++ - u'0';
        if (Ist_Ziffer(*q)) m = m * 10 + (*q++ - u'0');
        const int64_t i = Get_VarI(m);
        const int64_t ziel = minus ? n - i : n + i;
        if (ziel < 0 || ziel >= VARI_ANZ) return -1;
        n = static_cast<int>(ziel);
    }
    p = q;
    return n;
}

// Numeric mode: an optional "$" (then an optional '-') and a number operand.
bool Lies_Zahl(const char16_t*& p, int64_t& wert, uint8_t& vomende) {
    vomende = 0;
    if (*p == lastrecord[0]) {
        vomende = 1;
        ++p;
        if (*p == u'-') ++p;
    }
    int fehler = 0;
    const char16_t* e = p;
    wert = Get_ZahlInt(p, &e, &fehler);
    if (fehler || e == p || wert < 0) return false;
    p = e;
    return true;
}

// A column list behind ':' for entry e. p stands on the ':'; on success behind
// the closing ':' or at the end of the text.
int Lies_Spalten(const char16_t*& p, BereichEintrag& e, int anz) {
    ++p;
    SpaltenPaar* erstes = spaltentab + spaltenanz;
    int16_t eigene = 0;
    for (;;) {
        if (spaltenanz >= SPALTEN_MAX) {
            Meld_ERRNr(3364);
            return BEREICH_ZUVIELESPALTEN;
        }
        int fehler = 0;
        const char16_t* q = p;
        const int64_t von = Get_ZahlInt(p, &q, &fehler);
        if (fehler || q == p || von < 1 || von > maxsatzlen) return BEREICH_SYNTAX;
        int64_t bis = maxsatzlen;
        p = q;
        if (*p == u'-') {
            ++p;
            bis = Get_ZahlInt(p, &q, &fehler);
            if (fehler || q == p || bis < von || bis > maxsatzlen) return BEREICH_SYNTAX;
            p = q;
        }
        spaltentab[spaltenanz++] = {static_cast<int16_t>(von - 1), static_cast<int16_t>(bis - 1)};
        ++eigene;
        if (*p == u',') {
            ++p;
            continue;
        }
        if (*p == u':')
            ++p;
        else if (*p)
            return BEREICH_SYNTAX;
        break;
    }
    e.spalten = erstes;
    e.spaltenanz = eigene;
    if (columnsalllines)
        for (int i = 0; i < anz; ++i)
            if (bereichtab[i].spaltenanz == 0) {
                bereichtab[i].spalten = erstes;
                bereichtab[i].spaltenanz = eigene;
            }
    return BEREICH_OK;
}

// The selection symbol: the view's selection, its bounds written into the view.
int Auswahl_Bereich(const char16_t* p, int spalten, KdoZiel* view) {
    ++p;
    if (!view || !view->Test_Sele()) {
        Meld_ERRNr(3169);
        return BEREICH_KEINEAUSWAHL;
    }
    bereichart = BEREICHART_AUSWAHL;
    BereichEintrag& e = bereichtab[0];
    Ganzer_Bereich(e);
    bereichanz = 1;
    auswahlstand = {};
    if (view->m_sele.zeilen > 0) {
        if (!*p) return BEREICH_OK;
        if (*p != u':' || !spalten) return BEREICH_SYNTAX;
        const int rc = Lies_Spalten(p, e, 0);
        return rc == BEREICH_OK && *p ? BEREICH_SYNTAX : rc;
    }
    if (*p == u':') {
        Meld_ERRNr(3365);
        return BEREICH_SPALTENAUSWAHL;
    }
    if (*p) return BEREICH_SYNTAX;
    CKalDoc* doc = view->Eigen_Dok();
    if (view->m_sele.art == 0) {
        if (!view->m_sele.spalten) return BEREICH_SYNTAX;
        view->Set_SeleGrenzen(0, static_cast<int32_t>(BEREICH_ALLE),
                              std::min(view->m_sele.anfspalte, view->m_sele.endspalte),
                              std::max(view->m_sele.anfspalte, view->m_sele.endspalte));
        return BEREICH_OK;
    }
    int32_t z1 = Satz_Zeilnum(view->m_sele.anf, doc), z2 = Satz_Zeilnum(view->m_sele.end, doc);
    int s1 = view->m_sele.anfspalte, s2 = view->m_sele.endspalte;
    // Each column belongs to its corner: a selection made upwards swaps both.
    if (static_cast<uint32_t>(z1) > static_cast<uint32_t>(z2)) {
        std::swap(z1, z2);
        std::swap(s1, s2);
    }
    if (view->m_sele.art == 1 || z1 == z2) {
        if (s1 > s2) std::swap(s1, s2);
    }
    view->Set_SeleGrenzen(z1, z2, s1, s2);
    return BEREICH_OK;
}

// The start of one explicit range at p into e; false on a syntax error.
bool Lies_Anfang(const char16_t*& p, BereichEintrag& e, CKalDoc* doc, int svzulassen, bool& komplett) {
    komplett = false;
    if (Trenner(*p)) return false;
    if (*p == wholearea[0] && !svbereich) {
        ++p;
        Ganzer_Bereich(e);
        komplett = true;
        return true;
    }
    if (*p == variablesign[0] && (p[1] == u'S' || p[1] == u's')) {
        if (!svzulassen) return false;
        const int n = Lies_SvNummer(p, true);
        if (n < 0) return false;
        svbereich = 1;
        e.zeilvon = e.zeilbis = static_cast<uint32_t>(n);
        return true;
    }
    if (svbereich) return false;
    if (zahlbereich) {
        if (!Lies_Zahl(p, e.zahlvon, e.vomende)) return false;
        e.zahlbis = e.zahlvon;
        return true;
    }
    const char16_t* ende = p;
    const int32_t z = Ausw_Zeilennummer(p, nullptr, &ende, doc, 1);
    if (z == 0) return false;
    p = ende;
    e.zeilvon = e.zeilbis = static_cast<uint32_t>(z);
    return true;
}

// The end of the range behind its introducer; false on a syntax error.
bool Lies_Ende(const char16_t*& p, BereichEintrag& e, CKalDoc* doc) {
    if (*p == 0 || *p == u',' || *p == u':') return false;
    if (svbereich) {
        const int n = Lies_SvNummer(p, *p == variablesign[0]);
        if (n < 0 || static_cast<uint32_t>(n) < e.zeilvon) return false;
        e.zeilbis = static_cast<uint32_t>(n);
    } else if (zahlbereich) {
        int64_t bis = 0;
        uint8_t vomende = 0;
        if (!Lies_Zahl(p, bis, vomende) || vomende != e.vomende) return false;
        // Counted from the end, the later position has the smaller number.
        if (vomende ? bis > e.zahlvon : bis < e.zahlvon) return false;
        e.zahlbis = bis;
    } else {
        const char16_t* ende = p;
        const int32_t z = Ausw_Zeilennummer(p, nullptr, &ende, doc, 1);
        if (z == 0 || static_cast<uint32_t>(z) < e.zeilvon) return false;
        p = ende;
        e.zeilbis = static_cast<uint32_t>(z);
    }
    e.begrenzt = 1;
    return true;
}

int Explizite_Bereiche(const char16_t* p, int spalten, CKalDoc* doc, int svzulassen) {
    bereichart = BEREICHART_EXPLIZIT;
    int anz = 0;
    for (;;) {
        if (anz == BEREICH_MAX) {
            Meld_ERRNr(3363);
            return BEREICH_ZUVIELE;
        }
        BereichEintrag& e = bereichtab[anz];
        Eintrag_Leeren(e);
        bool komplett = false;
        if (!Lies_Anfang(p, e, doc, svzulassen, komplett)) return BEREICH_SYNTAX;
        if (!komplett && (*p == u'-' || *p == u'.')) {
            ++p;
            for (int i = 0; i < 2 && (*p == u'-' || *p == u'.'); ++i)
                ++p;
            if (!Lies_Ende(p, e, doc)) return BEREICH_SYNTAX;
            komplett = true;
        }
        ++anz;
        if (*p == 0) break;
        if (*p == u',') {
            ++p;
            continue;
        }
        if (*p != u':' || !spalten) return BEREICH_SYNTAX;
        const int rc = Lies_Spalten(p, e, anz - 1);
        if (rc != BEREICH_OK) return rc;
        if (*p == 0) break;
    }
    bereichanz = static_cast<short>(anz);
    return BEREICH_OK;
}

// Whole records marked: walks from the remembered record up to zeilnum.
int Auswahl_Satz(uint32_t zeilnum, KdoZiel* view, BereichEintrag** treffer) {
    CKalDoc* doc = view->Dok();
    if (!doc) return 0;
    FarRef r = doc->m_liste.erstsatz;
    if (auswahlstand.doc == doc) {
        const SatzKopf* k = Get_Satz(auswahlstand.satz, doc);
        if (k && k->frei == 0 && k->laenge >= 0 && static_cast<uint32_t>(k->zeilnum) <= zeilnum)
            r = auswahlstand.satz;
    }
    auswahlstand.doc = doc;
    while (!Ref_Null(r)) {
        const SatzKopf* k = Get_Satz(r, doc);
        if (!k) break;
        const uint32_t z = static_cast<uint32_t>(k->zeilnum);
        if (z > zeilnum) break;
        if (k->laenge >= 0) auswahlstand.satz = r;
        if (z == zeilnum) {
            if ((k->selebits & view->m_viewbit) == 0 || k->frei != 0) return 0;
            auswahlspalte = {0, static_cast<int16_t>(maxsatzlen - 1)};
            auswahltreffer = {0, 0, zeilnum, zeilnum, &auswahlspalte, 1, 0, 1};
            if (treffer) *treffer = &auswahltreffer;
            return 1;
        }
        r = k->naechster;
    }
    return 0;
}

} // namespace

int Ausw_Bereich(const char16_t* text, int spalten, KdoZiel* view, int svzulassen) {
    bereichart = BEREICHART_KEINER;
    Liste_Leeren();
    const char16_t* p = text ? text : u"";
    int rc = BEREICH_OK;
    if (!*p) {
        Ganzer_Bereich(bereichtab[0]);
        bereichanz = 1;
    } else if (*p == markarea[0]) {
        rc = Auswahl_Bereich(p, spalten, view);
    } else {
        CKalDoc* doc = view ? view->Eigen_Dok() : aktdoc;
        rc = Explizite_Bereiche(p, spalten, doc, svzulassen);
    }
    if (rc != BEREICH_OK) {
        // No range at all: a command that goes on regardless finds no record inside.
        bereichart = BEREICHART_EXPLIZIT;
        Liste_Leeren();
    }
    return rc;
}

int Check_SatzImBereich(uint32_t zeilnum, BereichEintrag** treffer, KdoZiel* view) {
    if (treffer) *treffer = nullptr;
    if (bereichart == BEREICHART_KEINER) return 1;
    if (bereichart == BEREICHART_EXPLIZIT) {
        for (int i = 0; i < bereichanz; ++i)
            if (bereichtab[i].zeilvon <= zeilnum && zeilnum <= bereichtab[i].zeilbis) {
                if (treffer) *treffer = &bereichtab[i];
                return 1;
            }
        return 0;
    }
    if (!view || !view->Test_Sele()) return 0;
    if (view->m_sele.zeilen > 0) return Auswahl_Satz(zeilnum, view, treffer);
    const uint32_t von = static_cast<uint32_t>(view->m_sele.zeilvon);
    const uint32_t bis = static_cast<uint32_t>(view->m_sele.zeilbis);
    if (zeilnum < von || zeilnum > bis) return 0;
    int16_t s1 = static_cast<int16_t>(view->m_sele.spaltvon),
            s2 = static_cast<int16_t>(view->m_sele.spaltbis);
    if (view->m_sele.art == 2 && von != bis) {
        // A stream runs from its start column to the line end, then whole lines, then up to its end column.
        if (zeilnum != von) s1 = 0;
        if (zeilnum != bis) s2 = static_cast<int16_t>(maxsatzlen - 1);
    }
    auswahlspalte = {s1, s2};
    auswahltreffer = {0, 0, zeilnum, zeilnum, &auswahlspalte, 1, 0, 1};
    if (treffer) *treffer = &auswahltreffer;
    return 1;
}

int Vergl_SatzBereich(uint32_t zeilnum, KdoZiel* view, BereichEintrag* bereich, BereichEintrag** treffer) {
    if (treffer) *treffer = nullptr;
    if (bereichart == BEREICHART_KEINER) return 0;
    if (bereichart == BEREICHART_EXPLIZIT) {
        if (!bereich) return 0;
        if (zeilnum < bereich->zeilvon) return -1;
        if (zeilnum > bereich->zeilbis) return 1;
        if (treffer) *treffer = bereich;
        return 0;
    }
    BereichEintrag* t = nullptr;
    if (!Check_SatzImBereich(zeilnum, &t, view)) return -1;
    if (t && view->m_sele.zeilen > 0 && bereich && bereich->spaltenanz > 0) {
        t->spalten = bereich->spalten;
        t->spaltenanz = bereich->spaltenanz;
    }
    if (treffer) *treffer = t;
    return 0;
}

void Bereich_SatzWeg(CKalDoc* doc, const FarRef& satz) {
    if (!doc || auswahlstand.doc != doc || auswahlstand.satz != satz) return;
    const SatzKopf* k = Get_Satz(satz, doc);
    FarRef r = k ? k->vorher : nullref;
    while ((k = Get_Satz(r, doc)) && k->laenge < 0)
        r = k->vorher;
    auswahlstand.satz = k ? r : nullref;
}
