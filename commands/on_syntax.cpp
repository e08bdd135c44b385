// The command text of ON: the range in front of the action letter, the action
// part normalised to one letter per option word (so the grammar works on
// letters, and words sharing a first letter are told apart by their place),
// the modifiers, the search term, the copy target and the texts of the
// changing kinds. Every fault is 3021; nothing is changed before the text has
// been read whole, except that a copy target is made available.
#include "commands/on_intern.h"

#include "commands/selefilter.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "interp/arbfenster.h"
#include "interp/bereich.h"
#include "interp/kdotab.h"
#include "interp/kdotext.h"
#include "interp/textoperand.h"
#include "interp/zeilnum.h"

#include <vector>

namespace {

bool Ist_Quote(char16_t c) {
    return c == quotezeichen[0] || c == u'"';
}

// Blanks outside quotes removed, option words cut to one letter. With
// beidequotes the whole text is treated (quoted parts stay); without, the text
// is cut at the first quote (or, when there is none, at the first variable
// sign) and only the part before is treated.
std::u16string Normiere(const std::u16string& t, const KdoOptEintrag* worte, bool beidequotes) {
    size_t schnitt = t.size();
    if (!beidequotes) {
        for (size_t i = 0; i < t.size(); ++i)
            if (Ist_Quote(t[i])) {
                schnitt = i;
                break;
            }
        if (schnitt == t.size()) {
            const size_t v = t.find(variablesign[0]);
            if (v != std::u16string::npos) schnitt = v;
        }
    }
    std::vector<char16_t> a(schnitt + 2), b(schnitt + 2);
    short n = Param_OhneBlanks(a.data(), t.data(), static_cast<int>(schnitt), u' ', nullptr, beidequotes);
    n = Kuerze_Optionen(a.data(), n, b.data(), worte, nullptr, beidequotes);
    std::u16string r(b.data(), static_cast<size_t>(n));
    r.append(t, schnitt, std::u16string::npos);
    return r;
}

struct Leser {
    const char16_t* p;
    char16_t c() const { return Gross_Uni(*p); }
    bool ende() const { return *p == 0; }
};

// A text operand in the area's code; the term with ON's double-quote rule.
bool Lies_Text(Leser& l, CKalDoc* doc, bool ersatz, std::u16string& aus, short* art, short* grenze) {
    std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 2);
    short len = 0;
    const char16_t* e = nullptr;
    const short rc = Ausw_TextOperand(l.p, puf.data(), &len, &e, doc, ersatz ? 1 : 0, 1);
    if (rc < 0 || !e) return false;
    aus.assign(puf.data(), static_cast<size_t>(len));
    if (art) *art = rc;
    if (grenze) *grenze = opquoteart;
    l.p = e;
    return true;
}

// "(n)" and the letters behind it. The target is made available once the
// letters are known to be right; a line behind A or B is read in the target.
bool Lies_Ziel(Leser& l, CKalDoc* doc, OnBefehl& b) {
    if (*l.p != u'(') return false;
    ++l.p;
    int n = 0, ziffern = 0;
    while (*l.p >= u'0' && *l.p <= u'9' && ziffern < 3)
        n = n * 10 + (*l.p++ - u'0'), ++ziffern;
    if (!ziffern || *l.p != u')' || n > 32 || n == doc->m_doknum) return false;
    ++l.p;
    b.ziel = n;
    int positionen = 0;
    const char16_t* zeile = nullptr;
    while (!l.ende()) {
        const char16_t c = l.c();
        ++l.p;
        if (c == u'K') {
            b.keep = true;
        } else if (c == u'O') {
            b.old = true;
        } else if (c == u'F' || c == u'L' || c == u'A' || c == u'B') {
            b.zielpos = c;
            ++positionen;
            if (c == u'A' || c == u'B') {
                if (l.ende()) return false;
                zeile = l.p;
                break; // the line-number operand ends the command
            }
        } else {
            return false;
        }
    }
    if (positionen > 1 || (positionen && (b.keep || b.old))) return false;
    const int erzeugt = Create_Arb(n);
    if (erzeugt < 0 || !doktab[n]) return false;
    CKalDoc* z = doktab[n];
    if (erzeugt == 1) Aktiv_Arb(doc->m_doknum);
    if (zeile) {
        const char16_t* e = nullptr;
        b.zielzeile = Ausw_Zeilennummer(zeile, nullptr, &e, z, 1);
        if (b.zielzeile <= 0 || !e || *e) return false;
        l.p = e;
    }
    const bool leer = z->m_liste.satzanz == 0 && Ref_Null(z->m_liste.erstsatz);
    if (erzeugt == 1 || leer || (!b.old && !b.zielpos)) {
        z->m_format.code = doc->m_format.code;
        z->m_format.subcode = doc->m_format.subcode;
        z->m_format.fuellzeichen = doc->m_format.fuellzeichen;
    }
    // The data location decides where new records go; it only changes while
    // the target holds none.
    if (leer && z->m_datenort == DATENORT_M) z->m_datenort = doc->m_datenort;
    return true;
}

// C [T] (n) or (n) at the reader: a copy target.
bool Ist_KopieZiel(const Leser& l) {
    if (*l.p == u'(') return true;
    if (l.c() != u'C') return false;
    const char16_t n = Gross_Uni(l.p[1]);
    return l.p[1] == u'(' || (n == u'T' && l.p[2] == u'(');
}
bool Lies_KopieZiel(Leser& l, CKalDoc* doc, OnBefehl& b) {
    if (l.c() == u'C') {
        ++l.p;
        if (l.c() == u'T') ++l.p;
    }
    return Lies_Ziel(l, doc, b);
}

// The search term and an optional ",n".
bool Lies_Begriff(Leser& l, CKalDoc* doc, OnBefehl& b) {
    short art = 0, grenze = 0;
    if (!Lies_Text(l, doc, false, b.begriff, &art, &grenze) || b.begriff.empty()) return false;
    b.ohnefall = art == TEXTART_GROSS;
    if (b.ohnefall)
        Conv_UpperCode(b.begriff.data(), b.begriff.data(), static_cast<int>(b.begriff.size()),
                       doc->m_format.code);
    b.wortgrenze = grenze;
    if (*l.p == u',') {
        ++l.p;
        const char16_t* e = nullptr;
        int fehler = 0;
        const int64_t n = Get_ZahlInt(l.p, &e, &fehler);
        if (fehler || !e || n < 1 || n > 0x7FFFFFFF) return false;
        b.nter = static_cast<int>(n);
        l.p = e;
    }
    return true;
}

bool Lies_Ersatz(Leser& l, CKalDoc* doc, OnBefehl& b) {
    return Lies_Text(l, doc, true, b.ersatz, nullptr, nullptr) && l.ende();
}

// FIND LENGTH [<=>] n[-m]
bool Lies_Laenge(Leser& l, OnBefehl& b) {
    if (*l.p == u'<' || *l.p == u'=' || *l.p == u'>') b.vergleich = *l.p++;
    const char16_t* e = nullptr;
    int fehler = 0;
    const int64_t n = Get_ZahlInt(l.p, &e, &fehler);
    if (fehler || !e || n < 0 || n > maxsatzlen) return false;
    l.p = e;
    b.lvon = static_cast<int>(n);
    if (*l.p == u'-') {
        ++l.p;
        const int64_t m = Get_ZahlInt(l.p, &e, &fehler);
        if (fehler || !e || m < 1 || m < n || m > maxsatzlen) return false;
        l.p = e;
        b.lbis = static_cast<int>(m);
        b.lbereich = true;
    }
    return l.ende();
}

// The action grammar of FIND behind the modifiers.
bool Lies_Find(Leser& l, CKalDoc* doc, OnBefehl& b) {
    const char16_t c = l.c();
    if (c == u'M') {
        ++l.p;
        const bool records = l.c() == u'R';
        if (records) ++l.p;
        if (Ist_KopieZiel(l)) {
            b.art = ONART_COPYMARK;
            return Lies_KopieZiel(l, doc, b);
        }
        if (l.c() == u'D' && l.p[1] == 0) return b.art = ONART_DELMARK, true;
        if (records && l.c() == u'R' && l.p[1] == 0) return b.art = ONART_RESET, true;
        return false;
    }
    if (c == u'E' && !Ist_Quote(l.p[1])) {
        ++l.p;
        if (l.c() == u'R') ++l.p;
        if (l.c() == u'D' && l.p[1] == 0) return b.art = ONART_DELLEER, true;
        return false;
    }
    if (c == u'*') {
        ++l.p;
        const char16_t e = l.c();
        if ((e == u'D' || e == u'M' || e == u'N' || e == u'U') && l.p[1] == 0) {
            b.endeart = e;
            return b.art = ONART_SATZENDE, true;
        }
        return false;
    }
    if (c == u'L' && !Ist_Quote(l.p[1])) {
        ++l.p;
        b.art = ONART_LAENGE;
        return Lies_Laenge(l, b);
    }
    if (!Lies_Begriff(l, doc, b)) return false;
    if (l.ende() || (l.c() == u'M' && l.p[1] == 0)) return b.art = ONART_MARK, true;
    if (Ist_KopieZiel(l)) {
        b.art = ONART_COPY;
        return Lies_KopieZiel(l, doc, b);
    }
    const char16_t a = l.c();
    const char16_t w = Gross_Uni(l.p[1]);
    if (a == u'D') {
        if (l.p[1] == 0) return b.art = ONART_DELSATZ, true;
        if ((w == u'P' || w == u'S') && l.p[2] == 0)
            return b.art = w == u'P' ? ONART_DELPREFIX : ONART_DELSUFFIX, true;
        return false;
    }
    if ((a == u'C' || a == u'I') && (w == u'P' || w == u'S')) {
        l.p += 2;
        b.art = a == u'C' ? (w == u'P' ? ONART_CHGPREFIX : ONART_CHGSUFFIX)
                          : (w == u'P' ? ONART_INSPREFIX : ONART_INSSUFFIX);
        return Lies_Ersatz(l, doc, b);
    }
    return false;
}

} // namespace

int Ausw_OnOptionen(const char16_t* text, unsigned char* alle, bool* rueck, bool* nicht, bool* erst,
                    bool* frage, bool* muster) {
    int i = 0;
    for (;; ++i) {
        // A is always ALL here, even before a quote: "ALL 'x'" loses its blank.
        const char16_t c = Gross_Uni(text[i]);
        if (c == u'A')
            *alle = ONALLE_ALLE;
        else if (c == u'O')
            *alle = ONALLE_EINMAL;
        else if (c == u'R')
            *rueck = true;
        else if (c == u'N')
            *nicht = true;
        else if (c == u'F')
            *erst = true;
        else if (c == u'Q')
            *frage = true;
        else if (c == u'P')
            *muster = true;
        else
            break;
    }
    return i;
}

int On_Parse(CKalDoc* doc, KdoZiel* view, const std::u16string& roh, OnEintritt eintritt, bool neu,
             OnBefehl& b) {
    (void)neu;
    // The action letter: the first of f p d c s that is not the S of a #S operand.
    size_t a = 0;
    for (; a < roh.size(); ++a) {
        const char16_t c = Gross_Uni(roh[a]);
        if (c == u'S' && a > 0 && roh[a - 1] == variablesign[0]) continue;
        if (c == u'F' || c == u'P' || c == u'D' || c == u'C' || c == u'S') break;
    }
    if (a >= roh.size()) return Meld_Fehler(MELD_3021);
    b.aktion = Gross_Uni(roh[a]);

    std::vector<char16_t> bereich(a + 2);
    Param_OhneBlanks(bereich.data(), roh.data(), static_cast<int>(a), u' ', nullptr, 0);
    if (Ausw_Bereich(bereich.data(), b.aktion != u'S', view, 1) != BEREICH_OK) return Meld_Fehler(MELD_3021);
    b.sv = svbereich != 0;

    const std::u16string norm1 = Normiere(roh.substr(a), kdoopt_on, false);
    int pos = 1;
    if (eintritt != ONEIN_OS)
        pos += Ausw_OnOptionen(norm1.c_str() + 1, &b.alleangabe, &b.rueck, &b.nicht, &b.erst, &b.frage,
                               &b.muster);
    if (b.sv) b.frage = false;

    // Kept alive while the reader points into it.
    std::u16string norm2;
    Leser l{nullptr};
    if (b.aktion == u'S') {
        const char16_t* ende = nullptr;
        const int rc = Save_Sele(norm1.c_str() + pos, SELE_ON, doc->m_format.code, &ende);
        if (rc == 2) return 2;
        if (rc != 0) return Meld_Fehler(MELD_3021);
        norm2 = Normiere(ende ? std::u16string(ende) : std::u16string(), kdoopt_on, false);
        l.p = norm2.c_str();
        if (l.c() == u'D') {
            b.art = ONART_SEARCHDEL;
        } else if (norm2.find(u'(') != std::u16string::npos) {
            b.art = ONART_SEARCHCOPY;
            l.p += norm2.find(u'(');
            if (!Lies_Ziel(l, doc, b)) return Meld_Fehler(MELD_3021);
        } else {
            b.art = ONART_SEARCH;
        }
        b.muster = false;
    } else {
        norm2 = Normiere(norm1.substr(static_cast<size_t>(pos)), kdoopt_on2, true);
        l.p = norm2.c_str();
        bool ok = false;
        const bool alt = doppelquote;
        doppelquote = 1;
        switch (b.aktion) {
        case u'F':
            ok = Lies_Find(l, doc, b);
            break;
        case u'P':
            ok = Lies_Begriff(l, doc, b);
            if (ok && !l.ende()) {
                ok = l.c() == u'N';
                b.ohnepraefix = true;
            }
            b.art = ONART_PRINT;
            break;
        case u'D':
            ok = Lies_Begriff(l, doc, b) && l.ende();
            b.art = ONART_DELTERM;
            break;
        case u'C':
            ok = Lies_Begriff(l, doc, b) && (l.c() == u'T' || *l.p == u'=');
            if (ok) {
                ++l.p;
                ok = Lies_Ersatz(l, doc, b);
            }
            b.art = ONART_CHANGE;
            break;
        default:
            break;
        }
        doppelquote = alt;
        if (!ok) return Meld_Fehler(MELD_3021);
        if (b.art == ONART_PRINT && doc->m_doknum == ARB_PROTOKOLL) {
            Meld_ERRNr(MELD_3422);
            return 1;
        }
    }
    if (b.nicht && ((b.art >= ONART_CHGPREFIX && b.art <= ONART_DELSUFFIX) || b.art == ONART_DELTERM ||
                    b.art == ONART_CHANGE))
        return Meld_Fehler(MELD_3021);
    if (b.muster && !b.begriff.empty()) {
        if (Comp_Muster(b.begriff.data(), static_cast<int>(b.begriff.size()), b.seg, &b.seganz,
                        doc->m_format.code))
            return Meld_Fehler(MELD_3021);
    } else {
        b.muster = false;
    }
    // ALL: as given; without ALL, ONCE or REVERSE the FindAll setting decides for
    // FIND and (outside command files) SEARCH; a count overrides all of them.
    b.alle = b.alleangabe == ONALLE_ALLE;
    if (b.alleangabe == ONALLE_KEINS && !b.rueck && findall &&
        (b.art == ONART_MARK || (b.art == ONART_SEARCH && !batchmodus)))
        b.alle = true;
    if (b.nter > 1) b.alle = true;
    if (b.nter == 1) b.alle = false;
    return 0;
}
