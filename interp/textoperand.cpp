// Evaluation of text operands. Each term is built in its own code (literals and
// variables in UNICODE, record texts in the area's code) and converted to the
// result code before it is appended; hexadecimal literals are taken as given.
// Upper-casing follows two rules: literals by their kind, LOWER and the case
// sensitivity of searching; variables and record texts by the case rule, which
// also leaves everything alone in hexadecimal display.
#include "interp/textoperand.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "core/sondersetz.h"
#include "core/strhilf.h"
#include "interp/arbfenster.h"
#include "interp/kdotext.h"
#include "interp/kdoziel.h"
#include "interp/variablen.h"
#include "interp/zeilnum.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

short opquoteart = 0;

namespace {

// Literal kinds as the prefixes give them.
constexpr int LIT_KEIN = -1; // the term is no literal
constexpr int LIT_TEXT = 0;
constexpr int LIT_HEX = 1;
constexpr int LIT_GROSS = 2;
constexpr int LIT_UNI = 3;
constexpr int LIT_KLEIN = 4;

// What one evaluation needs to know besides the text.
struct OperandLage {
    CKalDoc* doc;
    const KdoZiel* view; // first view of the area, may be null
    bool roh;
    bool klein;      // LOWER mode of the area's view (the default without a view, on without an area)
    bool hexa;       // hexadecimal display of that view
    bool dquote;     // the second quote character delimits literals
    bool gross;      // the case rule: variables and record texts are upper-cased
    int quoteart;    // becomes opquoteart on success
    bool literalmap; // a literal character went through the case map
};

// One term on its way into the result.
struct Term {
    std::u16string text;
    int code;               // code of text
    char16_t fuell = u' ';  // fill character in that code
    int literal = LIT_KEIN; // literal kind, LIT_KEIN for variables and records
};

int HexWert(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    const char16_t g = casetab2[c];
    if (g >= u'A' && g <= u'F') return g - u'A' + 10;
    return -1;
}

// Reads decimal digits; false when there is none. The value saturates, so a
// long run of digits stays out of range instead of wrapping.
bool LiesZahl(const char16_t*& p, long& wert) {
    if (*p < u'0' || *p > u'9') return false;
    wert = 0;
    for (; *p >= u'0' && *p <= u'9'; ++p)
        if (wert < 1000000) wert = wert * 10 + (*p - u'0');
    return true;
}

// #Snn with an optional +#Imm or -#Imm index.
bool Term_Variable(const char16_t*& p, const OperandLage& lage, Term& term) {
    const char16_t* q = p + 2;
    long n = 0;
    if (!LiesZahl(q, n) || n >= VARI_ANZ) return false;
    if ((*q == u'+' || *q == u'-') && q[1] == variablesign[0] && (q[2] == u'I' || q[2] == u'i')) {
        const bool minus = *q == u'-';
        const char16_t* r = q + 3;
        long m = 0;
        if (!LiesZahl(r, m) || m >= VARI_ANZ) return false;
        const int64_t i = Get_VarI(static_cast<int>(m));
        const int64_t ziel = minus ? n - i : n + i;
        if (ziel < 0 || ziel >= VARI_ANZ) return false;
        n = static_cast<long>(ziel);
        q = r;
    }
    term.text.assign(static_cast<size_t>(maxsatzlen) + 1, u'\0');
    term.text.resize(static_cast<size_t>(Get_VarS(static_cast<int>(n), term.text.data(), false)));
    term.code = codeunicode;
    if (lage.gross) Conv_UpperUni(term.text.data(), term.text.data(), static_cast<int>(term.text.size()));
    p = q;
    return true;
}

// The literal at p, whose kind the caller has found; p stands on its opening quote.
bool Term_Literal(const char16_t*& p, OperandLage& lage, Term& term, int art, bool mitdquote) {
    const char16_t q1 = quotezeichen[0];
    const char16_t q2 = quotezeichen2[0];
    const bool q2gilt = lage.dquote && !lage.roh;
    const char16_t* s = p + 1;
    term.code = codeunicode;
    term.literal = art;
    term.text.clear();
    if (mitdquote) lage.quoteart |= 2;
    if (art == LIT_HEX || art == LIT_UNI) {
        const int gruppe = art == LIT_HEX ? 2 : 4;
        const int hoechst = art == LIT_HEX ? maxsatzlen / 2 - 2 : maxsatzlen / 4 - 2;
        const char16_t* e = s;
        while (*e && *e != q1)
            ++e;
        const long anz = e - s;
        if (anz % gruppe || anz > hoechst) return false;
        for (const char16_t* h = s; h < e; h += gruppe) {
            int wert = 0;
            for (int i = 0; i < gruppe; ++i) {
                const int w = HexWert(h[i]);
                if (w < 0) return false;
                wert = wert * 16 + w;
            }
            term.text.push_back(static_cast<char16_t>(wert));
        }
        p = *e ? e + 1 : e;
        return true;
    }
    const bool grossmachen =
        art != LIT_KLEIN && ((!lage.roh && !lage.klein) || art == LIT_GROSS || (!lage.roh && !casesensitive));
    const int hoechst = maxsatzlen - 2;
    for (;;) {
        const char16_t c = *s;
        if (!c) break; // an unclosed literal runs to the end of the operand
        if (c == q1 || (q2gilt && c == q2)) {
            if (s[1] == c) {
                s += 2;
            } else {
                if (c == q2 && c != q1) lage.quoteart |= 4;
                ++s;
                break;
            }
        } else {
            ++s;
        }
        if (static_cast<int>(term.text.size()) >= hoechst) return false;
        char16_t z = c;
        if (grossmachen) {
            z = casetab2[c];
            lage.literalmap = true;
        }
        term.text.push_back(z);
    }
    p = s;
    return true;
}

// The text of the record that a line-number operand at p names. Returns 0 when
// p holds no line number, 1 with the term read, -1 when no record has the
// number (unless line errors are ignored) or its text cannot be read.
int Term_Satztext(const char16_t*& p, const OperandLage& lage, Term& term) {
    CKalDoc* doc = lage.doc;
    const char16_t* e = p;
    const int32_t nr = Ausw_Zeilennummer(p, nullptr, &e, doc, 1);
    if (nr <= 0) return 0;
    term.code = doc->m_format.code;
    term.fuell = doc->m_format.fuellzeichen;
    term.text.clear();
    const FarRef satz = doc->m_liste.satzanz > 0 ? Find_SatzZeilnum(doc, nr, 0, 0) : nullref;
    const SatzKopf* kopf = Ref_Null(satz) ? nullptr : Get_Satz(satz, doc);
    if (!kopf) {
        if (!ignorezeilfehler) return -1;
        p = e;
        return 1;
    }
    const int laenge = std::min<int>(kopf->laenge, maxsatzlen);
    if (laenge > 0) {
        std::vector<char16_t> text(static_cast<size_t>(kopf->laenge) + 1);
        if (Get_SatzText(satz, doc, text.data())) return -1;
        if (lage.hexa) {
            term.text.assign(text.data(), static_cast<size_t>(laenge));
        } else {
            std::vector<char16_t> anzeige(static_cast<size_t>(maxsatzlen) + 1);
            std::vector<char> arten(static_cast<size_t>(maxsatzlen) + 1);
            const int tabweite = lage.view ? lage.view->m_schalter.tabweite : 8;
            const short n = Expand_Tabs(anzeige.data(), text.data(), arten.data(), nullptr, laenge,
                                        maxsatzlen, tabweite, doc->m_format.fuellzeichen, lage.view, doc);
            term.text.assign(anzeige.data(), static_cast<size_t>(n));
        }
        if (lage.gross)
            Conv_UpperCode(term.text.data(), term.text.data(), static_cast<int>(term.text.size()),
                           doc->m_format.code);
    }
    p = e;
    return 1;
}

// Column selection ":c,c1-c2:" behind a term.
bool Term_Spalten(const char16_t*& p, Term& term) {
    const char16_t* s = p + 1;
    std::u16string auswahl;
    const size_t len = term.text.size();
    for (;;) {
        long c1 = 0;
        if (!LiesZahl(s, c1) || c1 < 1 || c1 > maxsatzlen) return false;
        long c2 = c1;
        if (*s == u'-') {
            ++s;
            if (!LiesZahl(s, c2) || c2 > maxsatzlen || c2 < c1) return false;
        }
        for (long c = c1; c <= c2 && auswahl.size() <= static_cast<size_t>(maxsatzlen); ++c)
            auswahl.push_back(static_cast<size_t>(c) <= len ? term.text[static_cast<size_t>(c - 1)]
                                                            : term.fuell);
        if (*s == u',') {
            ++s;
            continue;
        }
        if (*s == u':') {
            ++s;
            break;
        }
        if (*s) return false;
        break;
    }
    if (auswahl.size() > static_cast<size_t>(maxsatzlen)) auswahl.resize(static_cast<size_t>(maxsatzlen));
    term.text = std::move(auswahl);
    p = s;
    return true;
}

// Reads the term at p into term; false on a syntax error.
bool Lies_Term(const char16_t*& p, OperandLage& lage, Term& term) {
    const char16_t c0 = p[0];
    if (c0 == variablesign[0] && (p[1] == u'S' || p[1] == u's')) return Term_Variable(p, lage, term);
    if (lage.doc) {
        const int rc = Term_Satztext(p, lage, term);
        if (rc) return rc > 0;
    }
    if (!c0) return false;
    const char16_t q1 = quotezeichen[0];
    if (c0 == q1) return Term_Literal(p, lage, term, LIT_TEXT, false);
    if (lage.dquote && !lage.roh && c0 == quotezeichen2[0])
        return Term_Literal(p, lage, term, LIT_TEXT, true);
    if (p[1] != q1) return false;
    switch (casetab2[c0]) {
    case u'X':
        ++p;
        return Term_Literal(p, lage, term, LIT_HEX, false);
    case u'U':
        ++p;
        return Term_Literal(p, lage, term, LIT_UNI, false);
    case u'V':
    case u'A':
        if (lage.roh) return false;
        ++p;
        return Term_Literal(p, lage, term, LIT_GROSS, false);
    case u'L':
        if (lage.roh) return false;
        ++p;
        return Term_Literal(p, lage, term, LIT_KLEIN, false);
    default:
        return false;
    }
}

} // namespace

short Ausw_TextOperand(const char16_t* text, char16_t* aus, short* auslen, const char16_t** ende,
                       CKalDoc* doc, unsigned char roh, unsigned char codemodus) {
    *auslen = 0;
    aus[0] = 0;
    if (!text) return -1;
    OperandLage lage{doc, nullptr, roh != 0, true, false, doppelquote != 0, false, 0, false};
    if (doc) lage.view = Get_ErstesZiel(doc);
    if (lage.view) {
        lage.klein = lage.view->m_schalter.klein != 0;
        lage.hexa = lage.view->m_schalter.hexa != 0;
    } else if (doc) {
        // An area without a view (yet) reads as a new view of it would, so a
        // command file gives the same texts with and without windows.
        lage.klein = lowmode != 0;
    }
    lage.gross = !lage.roh && !lage.hexa && (!lage.klein || !casesensitive);
    const int ergcode = codemodus == 1 && doc ? doc->m_format.code : codeunicode;

    std::u16string ergebnis;
    const char16_t* p = text;
    int art = LIT_TEXT; // kind of the last literal
    int terme = 0;
    for (;;) {
        Term term;
        term.code = codeunicode;
        if (!Lies_Term(p, lage, term)) return -1;
        if (*p == u':' && !Is_KdoPrefix(p[1]) && !Term_Spalten(p, term)) return -1;
        if (term.literal != LIT_KEIN) {
            art = term.literal;
            if (stringsubston && doc) String_SondErsetz(term.text, doc, 0);
        }
        if (Ausw_StringWiederhol(term.text, p, term.fuell, &p)) return -1;
        if (term.literal != LIT_HEX && term.literal != LIT_UNI)
            Conv_Code(term.text.data(), static_cast<int>(term.text.size()), ergcode, term.code);
        if (ergebnis.size() + term.text.size() > static_cast<size_t>(maxsatzlen)) break;
        ergebnis += term.text;
        ++terme;
        if (*p != verkettzeichen[0] || *p == term.fuell) break;
        ++p;
        if (*p == verkettzeichen[0]) ++p;
    }
    opquoteart = static_cast<short>(lage.quoteart);
    short rc;
    if (terme > 1 && lage.literalmap) {
        Conv_UpperCode(ergebnis.data(), ergebnis.data(), static_cast<int>(ergebnis.size()), ergcode);
        rc = TEXTART_GROSS;
    } else if (art == LIT_HEX || art == LIT_GROSS || art == LIT_UNI) {
        rc = static_cast<short>(art);
    } else {
        rc = lage.roh || art == LIT_KLEIN || casesensitive ? TEXTART_WIE : TEXTART_GROSS;
    }
    std::copy(ergebnis.begin(), ergebnis.end(), aus);
    aus[ergebnis.size()] = 0;
    *auslen = static_cast<short>(ergebnis.size());
    if (ende) *ende = p;
    return rc;
}
