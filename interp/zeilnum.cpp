// Line-number operands. Written numbers are read in at most ten characters and
// kept in 64 bits until the range check, so no spelling can wrap into a valid
// line number. Symbols and offsets go through the record store.
#include "interp/zeilnum.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/satzliste.h"
#include "core/undo.h"
#include "interp/kdomem.h"
#include "interp/kdotext.h"
#include "interp/variablen.h"
#include "core/codetab.h"

namespace {

constexpr int ZAHL_MAXZEICHEN = 10; // digits and point of a written number

int32_t Satz_Zeilnum(const FarRef& ref, CKalDoc* doc) {
    const SatzKopf* kopf = Ref_Null(ref) ? nullptr : Get_Satz(ref, doc);
    return kopf ? kopf->zeilnum : 0;
}

// A written number: digits with at most one point and four decimals. -1 when invalid.
int64_t Lies_Nummer(const char16_t*& p, int32_t& schritt) {
    int64_t wert = 0;
    int ziffern = 0;
    int dezimalen = -1; // -1: no point yet
    for (int n = 0; n < ZAHL_MAXZEICHEN && (Ist_Ziffer(*p) || *p == u'.'); ++n, ++p) {
        if (*p == u'.') {
            if (dezimalen >= 0) return -1;
            dezimalen = 0;
            continue;
        }
        if (dezimalen >= 0 && ++dezimalen > 4) return -1;
        wert = wert * 10 + (*p - u'0');
        ++ziffern;
    }
    if (ziffern == 0) return -1;
    static const int32_t einheit[] = {10000, 1000, 100, 10, 1};
    schritt = einheit[dezimalen < 0 ? 0 : dezimalen];
    return wert * schritt;
}

// The value of a symbol or variable at p; -1 when p holds none of them.
int64_t Lies_Symbol(const char16_t*& p, CKalDoc* doc) {
    const char16_t c = *p;
    if (c == firstrecord[0] || c == lastrecord[0]) {
        ++p;
        if (!doc) return 0;
        const FarRef satz = c == firstrecord[0] ? Get_ErsterSatz(doc) : Get_LetzterSatz(doc);
        return Ref_Null(satz) ? 10000 : Satz_Zeilnum(satz, doc);
    }
    if (loopzeichen != u' ' && c == loopzeichen) {
        ++p;
        return loopwert;
    }
    if (c == u'?') {
        ++p;
        if (!doc) return 0;
        const bool wahr = truefalseglobal ? truefalsewert != 0 : doc->m_wahr != 0;
        return wahr ? Satz_Zeilnum(doc->m_aktsatz, doc) : 0;
    }
    if (c == u'*') {
        ++p;
        return doc ? doc->m_format.zeilschritt[0] : 0;
    }
    return -1;
}

// The offset behind a symbol or variable; p stays when there is none.
int64_t Mit_Offset(int64_t wert, const char16_t*& p, CKalDoc* doc) {
    if ((*p != u'+' && *p != u'-') || p[1] == u'+') return wert;
    const char16_t richtung = *p;
    const char16_t* q = p + 1;
    if (*q == variablesign[0] && (q[1] == u'I' || q[1] == u'i')) {
        int fehler = 0;
        const char16_t* e = nullptr;
        const int64_t n = Get_ZahlInt(q, &e, &fehler);
        if (fehler || !e || !doc || wert <= 0 || n < 0 || n > INT32_MAX) return 0;
        p = e;
        return Get_ZeilnumRelativ(static_cast<int32_t>(wert), richtung, static_cast<int>(n), doc);
    }
    const int32_t versatz = Ausw_Zeilennummer(q, nullptr, &q, doc, 0);
    if (q == p + 1) return wert; // nothing readable follows: no offset
    p = q;
    if (*p == u'L' || *p == u'l') {
        ++p;
        if (!doc || wert <= 0) return 0;
        return Get_ZeilnumRelativ(static_cast<int32_t>(wert), richtung, versatz / 10000, doc);
    }
    return richtung == u'+' ? wert + versatz : wert - versatz;
}

} // namespace

int32_t Ausw_Zeilennummer(const char16_t* text, int32_t* schritt, const char16_t** ende, CKalDoc* doc,
                          int operandmodus) {
    const char16_t* p = text;
    int32_t einheit = 0;
    int64_t wert;
    const char16_t* v = p;
    if (*v == u'.' && !Ist_Ziffer(v[1])) ++v;
    if (*v == variablesign[0] && (v[1] == u'L' || v[1] == u'l') && Ist_Ziffer(v[2])) {
        p = v + 2;
        int64_t n = 0;
        for (; Ist_Ziffer(*p); ++p)
            if (n < VARI_ANZ) n = n * 10 + (*p - u'0');
        wert = n < VARI_ANZ ? Get_VarL(static_cast<int>(n)) : -1;
        if (wert >= 0 && operandmodus) wert = Mit_Offset(wert, p, doc);
    } else if ((wert = Lies_Symbol(p, doc)) >= 0) {
        if (operandmodus) wert = Mit_Offset(wert, p, doc);
    } else {
        wert = Lies_Nummer(p, einheit);
    }
    if (ende) *ende = p;
    if (wert <= 0 || wert > ZEILNUM_MAX) {
        if (schritt) *schritt = 0;
        return 0;
    }
    if (schritt) *schritt = einheit ? einheit : Get_ZehnerPotenz(static_cast<int32_t>(wert));
    return static_cast<int32_t>(wert);
}
