// IF tests one condition inside a procedure and, when it holds, runs GOTO,
// RETURN or stores a follow-up line behind a colon; RETURN ends the running
// level after the current line.
// IF {wingen n op exist | .x. | .x(n). | E | D | NE | ND | S/V/I/F/L a op b | a op b} action
//
// The argument arrives without blanks and with the option words cut (ERRORS to
// E, TRUE to T ...), but IF upper-cases what it compares itself, since the cut
// words keep the user's spelling. Texts are compared without the case rule of
// text operands: S'abc'='ABC' is false, V compares upper-cased.
#include "core/shelldienste.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "interp/arbfenster.h"
#include "interp/eigdial.h"
#include "interp/kdohandler.h"
#include "interp/prozedur.h"
#include "interp/textoperand.h"
#include "interp/zeilnum.h"
#include "platform/format.h"
#include "interp/kdodatei.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// True when text begins with wort (upper case), compared case-insensitively.
bool Beginnt(const char16_t* text, std::u16string_view wort) {
    for (size_t i = 0; i < wort.size(); ++i)
        if (!text[i] || Gross_Zeichen(text[i]) != wort[i]) return false;
    return true;
}

// The outcome of a comparison of a with b by operator op (-1, 0, 1 ordering).
bool Ergebnis(int op, int vergleich) {
    switch (op) {
    case 1:
        return vergleich == 0;
    case 2:
        return vergleich != 0;
    case 3:
        return vergleich > 0;
    case 4:
        return vergleich < 0;
    case 5:
        return vergleich >= 0;
    case 6:
        return vergleich <= 0;
    default:
        return false;
    }
}

template <class T> int Ordnung(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

// A condition that evaluated: its value and where the action begins.
struct Bedingung {
    bool wahr = false;
    const char16_t* aktion = nullptr;
};

// Forms 5 (S) and V: text operands without the case rule, in UNICODE.
bool Vergl_Text(const char16_t* p, CKalDoc* datadoc, bool gross, Bedingung& b) {
    std::vector<char16_t> x(static_cast<size_t>(maxsatzlen) + 2), y(static_cast<size_t>(maxsatzlen) + 2);
    short lx = 0, ly = 0;
    const char16_t* e = nullptr;
    if (Ausw_TextOperand(p, x.data(), &lx, &e, datadoc, 1, 0) < 0 || !e) return false;
    const int op = Ausw_IfOperator(e, &e);
    if (!op || Ausw_TextOperand(e, y.data(), &ly, &e, datadoc, 1, 0) < 0 || !e) return false;
    if (gross) {
        Conv_UpperUni(x.data(), x.data(), lx);
        Conv_UpperUni(y.data(), y.data(), ly);
    }
    int vergleich;
    if (lx != ly) { // the longer text is the greater, whatever its characters
        vergleich = lx > ly ? 1 : -1;
    } else {
        const std::u16string_view a(x.data(), static_cast<size_t>(lx)), c(y.data(), static_cast<size_t>(ly));
        vergleich = a.compare(c);
        vergleich = vergleich < 0 ? -1 : (vergleich > 0 ? 1 : 0);
    }
    b = {Ergebnis(op, vergleich), e};
    return true;
}

// Form 7 (F): both values as double.
bool Vergl_Float(const char16_t* p, Bedingung& b) {
    int fehler = 0, art = 0;
    const char16_t* e = nullptr;
    const double x = Ausw_ZahlFloat(p, &e, &fehler, &art);
    if (fehler || !e) return false;
    const int op = Ausw_IfOperator(e, &e);
    if (!op) return false;
    const double y = Ausw_ZahlFloat(e, &e, &fehler, &art);
    if (fehler || !e) return false;
    b = {Ergebnis(op, Ordnung(x, y)), e};
    return true;
}

// Form 6 (I): 64-bit integers; anything that is not a plain integer goes to F.
bool Vergl_Int(const char16_t* p, Bedingung& b) {
    int fehler = 0, gleitend = 0;
    const char16_t* e = nullptr;
    const int64_t x = Ausw_ZahlInt(p, &e, &fehler, &gleitend);
    if (fehler || !e || gleitend) return Vergl_Float(p, b);
    const int op = Ausw_IfOperator(e, &e);
    if (!op) return false;
    const char16_t* zweiter = e;
    const int64_t y = Ausw_ZahlInt(zweiter, &e, &fehler, &gleitend);
    if (fehler || !e || gleitend) return Vergl_Float(p, b);
    b = {Ergebnis(op, Ordnung(x, y)), e};
    return true;
}

// Form 8 (L): line numbers, or a record that exists or is selected.
bool Vergl_Zeile(const char16_t* p, CKalDoc* datadoc, KdoZiel* view, Bedingung& b) {
    const char16_t* e = p;
    const int32_t x = Ausw_Zeilennummer(p, nullptr, &e, datadoc, 1);
    if (!e || e == p) return false;
    const int op = Ausw_IfOperator(e, &e);
    if (!op) return false;
    const bool gleich = op == 1;
    if ((op == 1 || op == 2) && (Beginnt(e, u"EXIST") || Beginnt(e, u"SELECTED"))) {
        const SatzKopf* k = x ? Get_Satz(Find_SatzZeilnum(datadoc, x, 0, 0), datadoc) : nullptr;
        if (Beginnt(e, u"SELECTED")) {
            if (!k || !view) return false;
            const bool markiert = (k->selebits & view->m_viewbit) != 0;
            b = {markiert == gleich, e + 8};
            return true;
        }
        const bool da = k && k->laenge >= 0;
        b = {da == gleich, e + (Beginnt(e, u"EXISTING") ? 8 : 5)};
        return true;
    }
    if (!x) return false;
    const char16_t* zweiter = e;
    const int32_t y = Ausw_Zeilennummer(zweiter, nullptr, &e, datadoc, 1);
    if (!y) return false;
    b = {Ergebnis(op, Ordnung(static_cast<uint32_t>(x), static_cast<uint32_t>(y))), e};
    return true;
}

// Forms 2 and 3: .T. .F. .E. of the data area, of area n or of internal area 50+n.
bool Flag_Form(const char16_t* p, CKalDoc* datadoc, Bedingung& b) {
    const char16_t x = Gross_Zeichen(*++p);
    if (x != u'T' && x != u'F' && x != u'E') return false;
    ++p;
    CKalDoc* area = datadoc;
    if (*p == u'(') {
        ++p;
        const bool intern = Gross_Zeichen(*p) == u'I';
        if (intern) ++p;
        int fehler = 0;
        const char16_t* e = nullptr;
        const int64_t n = Ausw_ZahlInt(p, &e, &fehler, nullptr);
        if (fehler || !e || *e != u')') return false;
        if (intern ? (n < 1 || n > INTERN_ANZ) : (n < 0 || n > ARB_PROTOKOLL)) return false;
        area = doktab[intern ? ARB_INTERNERST + n : n];
        p = e + 1;
    }
    if (*p != u'.') return false;
    const bool gesetzt = truefalseglobal ? truefalsewert != 0 : (area && area->m_wahr != 0);
    switch (x) {
    case u'T':
        b.wahr = gesetzt;
        break;
    case u'F':
        b.wahr = !gesetzt;
        break;
    default:
        b.wahr = !area || area->m_liste.satzanz == 0;
        break;
    }
    b.aktion = p + 1;
    return true;
}

// Form 1: wingen n EQ|NE exist[ing].
bool Dialog_Form(const char16_t* p, Bedingung& b) {
    int fehler = 0;
    const char16_t* e = nullptr;
    const int64_t n = Ausw_ZahlInt(p + 6, &e, &fehler, nullptr);
    if (fehler || !e || n < 0 || n >= EIGDIAL_ANZ) return false;
    const int op = Ausw_IfOperator(e, &e);
    if (op != 1 && op != 2) return false;
    const int laenge = Beginnt(e, u"EXISTING") ? 8 : (Beginnt(e, u"EXIST") ? 5 : 0);
    if (!laenge) return false;
    b = {EigDial_Vorhanden(static_cast<int>(n)) == (op == 1), e + laenge};
    return true;
}

bool Auswerten(const char16_t* p, CKalDoc* datadoc, KdoZiel* view, Bedingung& b) {
    if (Beginnt(p, u"WINGEN")) return Dialog_Form(p, b);
    if (*p == u'.') return Flag_Form(p, datadoc, b);
    switch (Gross_Zeichen(*p)) {
    case u'E':
        b = {fehlerflag != 0, p + 1};
        return true;
    case u'D':
        b = {dmsflag != 0, p + 1};
        return true;
    case u'N':
        if (Gross_Zeichen(p[1]) == u'E')
            b = {fehlerflag == 0, p + 2};
        else if (Gross_Zeichen(p[1]) == u'D')
            b = {dmsflag == 0, p + 2};
        else
            return false;
        return true;
    case u'S':
        return Vergl_Text(p + 1, datadoc, false, b);
    case u'V':
        return Vergl_Text(p + 1, datadoc, true, b);
    case u'I':
        return Vergl_Int(p + 1, b);
    case u'F':
        return Vergl_Float(p + 1, b);
    case u'L':
        return Vergl_Zeile(p + 1, datadoc, view, b);
    default:
        return Vergl_Zeile(p, datadoc, view, b) || Vergl_Text(p, datadoc, false, b) || Vergl_Int(p, b);
    }
}

} // namespace

int Kdo_If(KdoZiel& kziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = kziel.Dok();
    KdoZiel* view = kziel.Sicht();
    if (folgeaktion) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3399), kdowort ? kdowort : u"IF"));
        return 1;
    }
    folgeaktion = 0;
    if (!Check_ProzModus(0)) return 1;
    if (!text || laenge <= 0 || !*text) return Meld_ERRNr(MELD_3021), 1;
    CKalDoc* datadoc = dataarbtab[datastufe] ? dataarbtab[datastufe] : doc;
    Bedingung b;
    if (!Auswerten(text, datadoc, view, b) || !b.aktion) return Meld_ERRNr(MELD_3021), 1;
    if (!b.wahr) return 0;

    const char16_t* a = b.aktion;
    const int rest = static_cast<int>(text + laenge - a);
    std::u16string ziel;
    if (Beginnt(a, u"GOTO"))
        ziel.assign(a + 4, static_cast<size_t>(rest - 4));
    else if (Beginnt(a, u"RETURN") || Beginnt(a, u"RET"))
        return Ausf_Return(doc, view, kdowort, nullptr, 0);
    else if (Beginnt(a, u"GO"))
        ziel.assign(a + 2, static_cast<size_t>(rest - 2));
    else if (*a == u':' || *a == u'_') {
        Merk_Folgeaktion(view, text, laenge, static_cast<int>(a - text));
        return 0;
    } else {
        return Meld_ERRNr(MELD_3021), 1;
    }
    return Kdo_Aufruf(Kdo_Goto, doc, view, u"GOTO", ziel.data(), static_cast<int>(ziel.size()));
}

int Kdo_Return(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    return Ausf_Return(doc, view, kdowort, text, laenge);
}

int Ausf_Return(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge) {
    if (dialogmodus == 1) {
        batchmodus = 1;
        dialogmodus = 0;
        const CKalDoc* unten = datastufe > 0 ? dataarbtab[datastufe - 1] : nullptr;
        const int nr = unten ? unten->m_doknum : 0;
        if (Create_Arb(nr) >= 0) Zeige_ArbFenster(doktab[nr]);
        Run_KdoDatei(1, nullptr);
        if (endeanford) Dienst_ProgEnde();
        return 0;
    }
    if (prozstufe != 0) {
        prozende = 1;
        return 0;
    }
    char16_t leer[1] = {0};
    return Kdo_Aufruf(Kdo_Halt, doc, view, kdowort, text ? text : leer, text ? laenge : 0);
}
