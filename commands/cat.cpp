// CAT: joins string variables. Operand: #Sa,n,#Sb[,delimiter][,#Ik] joins
// #Sa .. #S(a+n-1), separated by the delimiter (a text operand of at least one
// character, one blank by default), into #Sb and puts the number of variables
// joined into #Ik (#I0 by default). The joining stops before a value that
// would bring the result to the maximum record length.
#include "commands/satztext_intern.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/textoperand.h"
#include "interp/kdoziel.h"

#include <string>

namespace {

// A variable number behind the sign and its letter at p: one or two digits, below 100.
bool Lies_VarNr(const char16_t*& p, char16_t buchstabe, int& nr) {
    if (p[0] != variablesign[0] || (p[1] != buchstabe && p[1] != (buchstabe | 0x20))) return false;
    const char16_t* q = p + 2;
    if (*q < u'0' || *q > u'9') return false;
    nr = *q++ - u'0';
    if (*q >= u'0' && *q <= u'9') nr = nr * 10 + (*q++ - u'0');
    p = q;
    return nr < VARI_ANZ;
}

} // namespace

int Kdo_Cat(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    const std::u16string arg(text, static_cast<size_t>(laenge > 0 ? laenge : 0));
    const char16_t* p = arg.c_str();
    int a = 0, b = 0, k = 0;
    if (!Lies_VarNr(p, u'S', a) || *p++ != u',') return Satztext_ParamFehler();
    int fehler = 0;
    const char16_t* e = p;
    const int64_t n = Get_ZahlInt(p, &e, &fehler);
    if (fehler || e == p || n <= 0 || a + n >= VARI_ANZ) return Satztext_ParamFehler();
    p = e;
    if (*p++ != u',' || !Lies_VarNr(p, u'S', b)) return Satztext_ParamFehler();

    SatztextPuffer trennpuf(static_cast<size_t>(satzpuflen) * sizeof(char16_t));
    SatztextPuffer wertpuf(static_cast<size_t>(satzpuflen) * sizeof(char16_t));
    if (!trennpuf.ok() || !wertpuf.ok()) return 1;
    std::u16string trenner = u" ";
    if (*p == u',' && !(p[1] == variablesign[0] && (p[2] == u'I' || p[2] == u'i'))) {
        ++p;
        short len = 0;
        const char16_t* ende = nullptr;
        if (Ausw_TextOperand(p, trennpuf.text(), &len, &ende, doc, 0, 0) < 0 || !ende || len < 1)
            return Satztext_ParamFehler();
        trenner.assign(trennpuf.text(), static_cast<size_t>(len));
        p = ende;
    }
    if (*p == u',') {
        ++p;
        if (!Lies_VarNr(p, u'I', k)) return Satztext_ParamFehler();
    }
    if (*p) return Satztext_ParamFehler();

    std::u16string ergebnis;
    int anzahl = 0;
    for (int i = 0; i < n; ++i) {
        const int len = Get_VarS(a + i, wertpuf.text(), false);
        if (ergebnis.size() + trenner.size() + static_cast<size_t>(len) >= static_cast<size_t>(maxsatzlen))
            break;
        ergebnis.append(wertpuf.text(), static_cast<size_t>(len));
        if (i < n - 1) ergebnis += trenner;
        ++anzahl;
    }
    if (anzahl == 0) return 0;
    Set_VarS(b, ergebnis.data(), static_cast<int>(ergebnis.size()));
    Set_VarI(k, anzahl);
    return 0;
}
