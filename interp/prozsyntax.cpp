// The parsers of the procedure runtime: the parameter declaration of a
// procedure's first line, the actual list of a call, the substitution of
// parameters into each line, the loop clause of DO and the comparison operators
// of IF. They report nothing: their callers answer every refusal with 3021.
//
// The table's entries point into its two buffers, so the buffers are sized once
// in Init_ParamTab and every write into them is bounds-checked (a repeated
// literal default can be longer than the line that declares it).
#include "interp/prozedur.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/kdotext.h"
#include "interp/satzhilf.h"
#include "interp/textoperand.h"
#include "interp/zeilnum.h"

#include <new>
#include <string>
#include <vector>

namespace {

constexpr int32_t EINS = 10000; // line number 1.0000, the loop defaults

// A name must begin with a letter, and this check does not enforce that. Callers that take in a
// name test its first character with Ist_Namenbuchstabe before using this for the rest.
bool Ist_NamenZeichen(char16_t c) {
    return Ist_Namenbuchstabe(c) || (c >= u'0' && c <= u'9');
}

// Appends text and a NUL to the buffer at *pos; false when it does not fit.
bool Ablegen(std::u16string& puffer, size_t* pos, const char16_t* text, size_t n, const char16_t** anfang) {
    // The extra 1 is the NUL. The buffer is never grown here, since entries already stored hold
    // raw pointers into it and would dangle after a reallocation.
    if (*pos + n + 1 > puffer.size()) return false;
    std::copy_n(text, n, puffer.begin() + static_cast<ptrdiff_t>(*pos));
    puffer[*pos + n] = 0;
    *anfang = puffer.data() + *pos;
    *pos += n + 1;
    return true;
}

// A literal operand at text (NUL-terminated) evaluated without case rules.
bool Lies_Literal(const char16_t* text, CKalDoc* area, std::vector<char16_t>& aus, short* laenge,
                  const char16_t** ende) {
    aus.assign(static_cast<size_t>(maxsatzlen) + 2, 0);
    return Ausw_TextOperand(text, aus.data(), laenge, ende, area, 1, 0) >= 0;
}

// Symbols a loop clause may open with. Letters are absent, so a leading P can only be the print
// option; '&' is absent too.
const char16_t loopsymbole[] = u":#_+-.<=>'%$?*~!\"{}[]|/^)\\";

} // namespace

// Empties the table and gives both buffers their full size. Whatever p.name or p.wert pointed to
// is overwritten with zeros, so the entries are cleared in the same call.
int Init_ParamTab(ProzParamTab* tab) {
    if (!tab) return 1;
    try {
        // Each parameter stores at most two strings here, its name and its default, hence two NULs
        // per parameter on top of the text of one line.
        tab->namen.assign(static_cast<size_t>(satzpuflen) + 2 * PROZPARAM_MAX + 2, 0);
        tab->werte.assign(PARAMLISTE_MAX + 2, 0);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    for (ProzParam& p : tab->eintraege)
        p = ProzParam{};
    tab->posanz = tab->schlanz = tab->anz = 0;
    return 0;
}

// Creates the table on first use. If its buffers can't be allocated it is dropped again, so a
// table that exists has been set up once and a later call retries from the start.
ProzParamTab* Get_ParamTab(CKalDoc* area) {
    if (!area) return nullptr;
    if (!area->m_proz.hilfspuf) {
        try {
            area->m_proz.hilfspuf = std::make_shared<ProzParamTab>();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        if (Init_ParamTab(area->m_proz.hilfspuf.get())) {
            area->m_proz.hilfspuf.reset();
            return nullptr;
        }
    }
    return area->m_proz.hilfspuf.get();
}

// Replaces each &name in the line by its value, building the result aside and copying it back over
// text, which must have room for maxsatzlen characters and a NUL. Inserted values are not scanned
// again. With &N=5, "X&N.Y" becomes "X5Y" and "&N..TXT" becomes "5.TXT".
short Ersetze_ProzParam(char16_t* text, int laenge, const ProzParamTab* tab) {
    // Without declared parameters the line stays as it is, so even "&&" keeps both characters.
    if (!tab || tab->anz == 0) return static_cast<short>(laenge);
    std::u16string aus;
    aus.reserve(static_cast<size_t>(laenge));
    for (int i = 0; i < laenge;) {
        if (text[i] != u'&' || i + 1 >= laenge) {
            aus += text[i++];
            continue;
        }
        if (text[i + 1] == u'&') {
            aus += u'&';
            i += 2;
            continue;
        }
        // The name keeps its '&', as the table stores it. When no name character follows, the name
        // is the '&' alone; that matches no entry, is copied through, and i still moves on by one.
        int j = i + 1;
        while (j < laenge && Ist_NamenZeichen(text[j]))
            ++j;
        const std::u16string_view name(text + i, static_cast<size_t>(j - i));
        const ProzParam* treffer = nullptr;
        for (int k = 0; k < tab->anz && !treffer; ++k) {
            const ProzParam& p = tab->eintraege[k];
            if (std::u16string_view(p.name, static_cast<size_t>(p.namelen)) == name) treffer = &p;
        }
        // An unknown name stays in the line with its '&', and a dot after it is kept.
        if (!treffer) {
            aus += name;
            i = j;
            continue;
        }
        // A positional parameter that got no value has a null wert and simply vanishes from the
        // line.
        if (treffer->wert) aus.append(treffer->wert, static_cast<size_t>(treffer->wertlen));
        i = j;
        // One dot directly after a known name ends it and is swallowed, so that letters or digits
        // can follow the value.
        if (i < laenge && text[i] == u'.') ++i;
    }
    if (aus.size() > static_cast<size_t>(maxsatzlen)) aus.resize(static_cast<size_t>(maxsatzlen));
    std::copy(aus.begin(), aus.end(), text);
    text[aus.size()] = 0;
    return static_cast<short>(aus.size());
}

// Reads a list such as "&A,&B=5,&C='x y'" into the table: here anz becomes 3, posanz 1 (A) and
// schlanz 2 (B and C). Blank text is a valid, empty declaration. Any refusal returns 1 and leaves
// the table empty.
int Ausw_ProzDeklaration(CKalDoc* area, const char16_t* text, int laenge) {
    ProzParamTab* tab = Get_ParamTab(area);
    if (!tab || Init_ParamTab(tab)) return 1;
    const std::u16string kopie(text, static_cast<size_t>(laenge)); // NUL-terminated for the literals
    const char16_t* p = kopie.c_str();
    const char16_t* const ende = p + laenge;
    size_t pos = 0;
    std::vector<char16_t> literal;
    auto fehler = [tab] {
        Init_ParamTab(tab);
        return 1;
    };
    auto blanks = [&p, ende] {
        while (p < ende && *p == u' ')
            ++p;
    };
    blanks();
    if (p == ende) return 0;
    for (;;) {
        blanks();
        // This also refuses a trailing comma, because after a comma another parameter must follow.
        if (p == ende || *p != u'&' || p + 1 == ende || !Ist_Namenbuchstabe(p[1])) return fehler();
        if (tab->anz == PROZPARAM_MAX) return fehler();
        const char16_t* name = p++;
        while (p < ende && Ist_NamenZeichen(*p))
            ++p;
        // The entry is filled before anz counts it. A refusal halfway is harmless to readers of
        // the table, since fehler clears all entries.
        ProzParam& e = tab->eintraege[tab->anz];
        e.namelen = static_cast<int16_t>(p - name);
        if (!Ablegen(tab->namen, &pos, name, static_cast<size_t>(p - name), &e.name)) return fehler();
        blanks();
        if (p < ende && *p == u'=') {
            ++p;
            blanks();
            std::u16string wert;
            // A quoted default may contain commas, blanks and '&'; the literal reader says where
            // it ends. An unquoted one runs to the next comma and loses all its blanks, so "&A= X
            // Y" gives "XY".
            if (p < ende && *p == quotezeichen[0]) {
                short n = 0;
                const char16_t* hinter = nullptr;
                if (!Lies_Literal(p, area, literal, &n, &hinter)) return fehler();
                wert.assign(literal.data(), static_cast<size_t>(n));
                p = hinter;
            } else {
                for (; p < ende && *p != u','; ++p) {
                    if (*p == u'&') return fehler(); // a second '&' inside the element
                    if (*p != u' ') wert += *p;
                }
            }
            if (!Ablegen(tab->namen, &pos, wert.data(), wert.size(), &e.wert)) return fehler();
            e.wertlen = static_cast<int16_t>(wert.size());
            // Having a default, even an empty one, is what makes a parameter a keyword parameter.
            // Keyword and positional parameters may be mixed in the declaration; Ausw_ParamListe
            // counts the positional ones on their own.
            e.schluessel = 1;
            ++tab->schlanz;
        } else {
            ++tab->posanz;
        }
        ++tab->anz;
        blanks();
        if (p == ende) return 0;
        if (*p != u',') return fehler();
        ++p;
    }
}

// Assigns the values of a call's "(...)" to the parameters declared before, so the declaration has
// to be parsed first; a parameter not mentioned keeps its default. The values live in tab->werte
// and last until the next list or Init_ParamTab. Unlike a refused declaration, a refused list does
// not empty the table.
int Ausw_ParamListe(const char16_t* text, const char16_t** ende, CKalDoc* area) {
    if (!text || *text != u'(') return 1;
    ProzParamTab* tab = area ? area->m_proz.hilfspuf.get() : nullptr;
    if (!tab || tab->werte.size() < PARAMLISTE_MAX + 1) return 1;
    const char16_t quote = quotezeichen[0];
    const char16_t* zu = text + 1;
    // A ')' inside quotes does not close the list. A doubled quote flips the flag twice and so
    // stays inside; an open quote runs to the NUL and is refused.
    for (bool inquote = false; *zu && (inquote || *zu != u')'); ++zu)
        if (*zu == quote) inquote = !inquote;
    if (*zu != u')') return 1;
    const size_t n = static_cast<size_t>(zu - text - 1);
    if (n > PARAMLISTE_MAX) return 1;
    std::u16string& w = tab->werte;
    std::copy_n(text + 1, n, w.begin());
    w[n] = 0;

    // Split at the commas outside quotes; each value is terminated in place.
    std::vector<std::pair<size_t, size_t>> teile;
    size_t start = 0;
    bool inquote = false;
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && w[i] == quote) inquote = !inquote;
        // The end of the list closes the last element like a comma would. "A,,B" therefore yields
        // three elements, the middle one an empty value.
        if (i == n || (!inquote && w[i] == u',')) {
            teile.emplace_back(start, i);
            w[i] = 0;
            start = i + 1;
        }
    }
    if (n == 0) teile.clear(); // "()" gives no value

    int positional = 0, schluessel = 0;
    std::vector<char16_t> literal;
    for (auto [a, b] : teile) {
        while (a < b && w[a] == u' ')
            ++a;
        while (b > a && w[b - 1] == u' ')
            w[--b] = 0;
        // name=value names a keyword parameter (the name without its '&').
        size_t k = a;
        if (k < b && Ist_Namenbuchstabe(w[k]))
            while (k < b && Ist_NamenZeichen(w[k]))
                ++k;
        // The '=' must follow the name directly: "N=5" names parameter N, while "N =5" is taken
        // whole as a positional value.
        const bool istschluessel = k > a && k < b && w[k] == u'=';
        size_t v = istschluessel ? k + 1 : a;
        while (v < b && w[v] == u' ')
            ++v;
        size_t vlen = b - v;
        if (v < b && w[v] == quote) {
            short len = 0;
            const char16_t* hinter = nullptr;
            if (!Lies_Literal(w.data() + v, area, literal, &len, &hinter)) return 1;
            // The literal must fill the element to its end. Its result is written back over its
            // own source, so one longer than that source is refused before it could run into the
            // next value: 'AB' takes four characters and leaves two.
            if (hinter != w.data() + b || static_cast<size_t>(len) > vlen) return 1;
            std::copy_n(literal.data(), len, w.begin() + static_cast<ptrdiff_t>(v));
            vlen = static_cast<size_t>(len);
            w[v + vlen] = 0;
        }
        ProzParam* ziel = nullptr;
        if (istschluessel) {
            // Only the number of keyword values is limited, not their repetition: with A and B
            // declared, "(A=3,A=4)" passes and A ends as 4.
            if (++schluessel > tab->schlanz) return 1;
            const std::u16string_view name(w.data() + a, k - a);
            for (int e = 0; e < tab->anz && !ziel; ++e) {
                ProzParam& p = tab->eintraege[e];
                if (p.schluessel &&
                    std::u16string_view(p.name + 1, static_cast<size_t>(p.namelen - 1)) == name)
                    ziel = &p;
            }
        } else {
            if (schluessel) return 1; // no positional value after a keyword value
            // Skips keyword parameters while counting: for "&A,&K=1,&B" the second positional
            // value goes to &B. A surplus value finds no target and is refused.
            for (int e = 0, nr = 0; e < tab->anz && !ziel; ++e)
                if (!tab->eintraege[e].schluessel && nr++ == positional) ziel = &tab->eintraege[e];
            ++positional;
        }
        if (!ziel) return 1;
        ziel->wert = w.data() + v;
        ziel->wertlen = static_cast<int16_t>(vlen);
    }
    if (ende) *ende = zu + 1;
    return 0;
}

// Prepares the table for a call: it is emptied, filled from the first record if that is a PARAMS
// line in upper or lower case, then given the actual values. Without '(' it returns 0 and leaves
// *ende untouched.
int Ausw_ProzParams(const char16_t* text, const char16_t** ende, CKalDoc* area) {
    ProzParamTab* tab = Get_ParamTab(area);
    if (!tab || Init_ParamTab(tab)) return 1;
    const FarRef erster = Get_ErsterSatz(area);
    const SatzKopf* k = Get_Satz(erster, area);
    if (k && k->laenge > 0) {
        std::u16string zeile(static_cast<size_t>(k->laenge), u' ');
        if (Get_SatzText(erster, area, zeile.data())) return 1;
        size_t i = zeile.find_first_not_of(u' ');
        // Blanks may stand before and after the command prefix.
        if (i != std::u16string::npos && Is_KdoPrefix(zeile[i])) {
            i = zeile.find_first_not_of(u' ', i + 1);
            const std::u16string_view params = u"PARAMS";
            bool ist = i != std::u16string::npos && zeile.size() - i >= params.size();
            for (size_t j = 0; ist && j < params.size(); ++j)
                ist = Gross_Zeichen(zeile[i + j]) == params[j];
            if (ist) {
                const size_t rest = i + params.size();
                if (Ausw_ProzDeklaration(area, zeile.data() + rest, static_cast<int>(zeile.size() - rest)))
                    return 1;
            }
        }
    }
    if (!text || *text != u'(') return 0;
    // A procedure without parameters refuses every list, even "()".
    if (tab->anz == 0) return 1;
    return Ausw_ParamListe(text, ende, area);
}

// Parses symbol[=from[,to[,[-]step]]][L][P[F]] into prozdoc, resolving line numbers in datadoc.
// Without numbers the loop has one pass, from and to both 1.0000. ":=1,5,2" gives 10000, 50000 and
// 20000. The bounds and loopakt are stored only when the whole clause is accepted.
int Ausw_DoSchleife(const char16_t* text, CKalDoc* prozdoc, CKalDoc* datadoc) {
    prozdoc->m_proz.loopzeichen = u' ';
    prozdoc->m_proz.loopsaetze = 0;
    int32_t beg = EINS, end = EINS, step = EINS;
    const char16_t* p = text ? text : u"";
    if (*p && *p != u'P' && *p != u'p') {
        if (std::u16string_view(loopsymbole).find(*p) == std::u16string_view::npos) return 1;
        const char16_t symbol = *p++;
        if (*p == u'=') {
            ++p;
            const char16_t* hinter = p;
            beg = end = Ausw_Zeilennummer(p, nullptr, &hinter, datadoc, 1);
            if (beg == 0) return 1;
            p = hinter;
            if (*p == u',') {
                end = Ausw_Zeilennummer(p + 1, nullptr, &hinter, datadoc, 1);
                if (end == 0) return 1;
                p = hinter;
                if (*p == u',') {
                    ++p;
                    // The sign is taken off here and applied after the number has been read, which
                    // lets the zero test cover both directions.
                    const bool negativ = *p == u'-';
                    if (negativ) ++p;
                    step = Ausw_Zeilennummer(p, nullptr, &hinter, datadoc, 1);
                    if (step == 0) return 1;
                    p = hinter;
                    if (negativ) step = -step;
                }
            }
        }
        if (*p == u'L' || *p == u'l') {
            ++p;
            // With L the step counts records instead of line numbers, so it must be whole: 20000
            // becomes 2. Both bounds must then be existing records whose length is not negative.
            if (step % EINS != 0) return 1;
            for (int32_t z : {beg, end}) {
                const SatzKopf* k = Get_Satz(Find_SatzZeilnum(datadoc, z, 0, 0), datadoc);
                if (!k || k->laenge < 0) return 1;
            }
            step /= EINS;
            prozdoc->m_proz.loopsaetze = 1;
        }
        prozdoc->m_proz.loopzeichen = symbol;
    }
    // The step is never 0 here, so its sign alone decides the direction. ":=5,1" is refused
    // because the default step is positive; counting down needs ":=5,1,-1".
    if ((step > 0 && end < beg) || (step < 0 && end > beg)) return 1;
    prozdoc->m_proz.prozdruck = 0;
    if (*p == u'P' || *p == u'p') {
        ++p;
        prozdoc->m_proz.prozdruck = 1;
        protdateiproz = *p == u'F' || *p == u'f';
        if (protdateiproz) ++p;
    }
    // Anything left over refuses the clause, a trailing blank included.
    if (*p) return 1;
    prozdoc->m_proz.loopbeg = beg;
    prozdoc->m_proz.loopend = end;
    prozdoc->m_proz.loopstep = step;
    prozdoc->m_proz.loopakt = beg;
    return 0;
}

int Ausw_IfOperator(const char16_t* text, const char16_t** ende) {
    struct Op {
        char16_t z[3];
        int code;
    };
    // Two-character operators stand before the single ones, since the first match wins: otherwise
    // "<=5" would match "<" and leave "=5". A one-character entry is recognised by its z[1] being
    // 0.
    static const Op ops[] = {{u"EQ", 1}, {u"NE", 2}, {u"GT", 3}, {u"LT", 4}, {u"GE", 5},
                             {u"LE", 6}, {u"==", 1}, {u"<>", 2}, {u"!=", 2}, {u"<=", 6},
                             {u">=", 5}, {u"<", 4},  {u">", 3},  {u"=", 1}};
    // 0 means no operator; *ende is then not written. Codes run from 1 to 6, and words are matched
    // in either case.
    if (!text || !*text) return 0;
    const char16_t a = Gross_Zeichen(text[0]), b = Gross_Zeichen(text[1]);
    for (const Op& o : ops) {
        if (o.z[0] != a) continue;
        if (o.z[1] && o.z[1] != b) continue;
        if (ende) *ende = text + (o.z[1] ? 2 : 1);
        return o.code;
    }
    return 0;
}
