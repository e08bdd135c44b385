// CUT: splits string variable #S<n> into fields and stores up to count of them,
// from field first on, in #S<m>, #S<m+1> ...; #I<a> receives the number stored,
// #I<b> the number of fields found (at most 100 are taken).
// Operands: #S<n>,count,#S<m>[,[first],[delimiters][,#I<a>[,#I<b>]]]
//
// Each character of a given delimiter text ends a field, so two in a row give
// an empty field. Without one, TAB and blank separate and a run of them counts
// once; leading and trailing runs give no empty field. The targets must not
// start below the source and reach it (m >= n or m + count < n), and m + count
// stays below 100. The source is read whole before anything is stored.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "interp/kdoziel.h"

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int FELDER_MAX = 100; // fields the source is split into at most

struct CutAuftrag {
    int quelle = 0;
    int64_t anzahl = 0;
    int ziel = 0;
    int64_t erstes = 1;
    std::u16string trenner; // empty: TAB and blank, runs count once
    int gespeichert = 0;    // #I receiving the number stored
    int gefunden = 1;       // #I receiving the number found
};

// #<art><nn> with one or two digits; the number, or -1.
int Lies_Variable(const char16_t*& p, char16_t art) {
    if (p[0] != variablesign[0] || casetab2[p[1]] != art || !Ist_Ziffer(p[2])) return -1;
    int n = p[2] - u'0';
    p += 3;
    if (Ist_Ziffer(*p)) n = n * 10 + (*p++ - u'0');
    return n;
}

bool Lies_Zahl(const char16_t*& p, int64_t& wert) {
    int fehler = 0;
    const char16_t* e = p;
    wert = Get_ZahlInt(p, &e, &fehler);
    if (fehler || !e || e == p) return false;
    p = e;
    return true;
}

bool Lies_Auftrag(const char16_t* p, CKalDoc* doc, CutAuftrag& a) {
    if ((a.quelle = Lies_Variable(p, u'S')) < 0 || *p++ != u',') return false;
    if (!Lies_Zahl(p, a.anzahl) || a.anzahl < 1 || *p++ != u',') return false;
    if ((a.ziel = Lies_Variable(p, u'S')) < 0) return false;
    if (a.ziel + a.anzahl >= VARI_ANZ) return false;
    if (!(a.ziel >= a.quelle || a.ziel + a.anzahl < a.quelle)) return false;
    if (!*p) return true;
    if (*p++ != u',') return false;
    if (*p && *p != u',' && (!Lies_Zahl(p, a.erstes) || a.erstes < 1)) return false;
    if (!*p) return true;
    if (*p++ != u',') return false;
    if (*p && *p != u',') {
        std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 1);
        short len = 0;
        const char16_t* e = nullptr;
        if (Ausw_TextOperand(p, puf.data(), &len, &e, doc, 1, 0) < 0 || !e || len < 1) return false;
        a.trenner.assign(puf.data(), static_cast<size_t>(len));
        p = e;
    }
    if (!*p) return true;
    if (*p++ != u',' || (a.gespeichert = Lies_Variable(p, u'I')) < 0) return false;
    if (!*p) return true;
    if (*p++ != u',' || (a.gefunden = Lies_Variable(p, u'I')) < 0) return false;
    return *p == 0;
}

// The fields of text as (start, length) pairs, at most FELDER_MAX.
std::vector<std::pair<size_t, size_t>> Felder(std::u16string_view text, std::u16string_view trenner) {
    std::vector<std::pair<size_t, size_t>> f;
    if (text.empty()) return f;
    if (!trenner.empty()) {
        size_t start = 0;
        for (size_t i = 0; i <= text.size() && f.size() < FELDER_MAX; ++i) {
            if (i < text.size() && trenner.find(text[i]) == std::u16string_view::npos) continue;
            f.emplace_back(start, i - start);
            start = i + 1;
        }
        return f;
    }
    auto weiss = [](char16_t c) { return c == u' ' || c == u'\t'; };
    size_t i = 0;
    while (f.size() < FELDER_MAX) {
        while (i < text.size() && weiss(text[i]))
            ++i;
        if (i == text.size()) break;
        const size_t start = i;
        while (i < text.size() && !weiss(text[i]))
            ++i;
        f.emplace_back(start, i - start);
    }
    return f;
}

} // namespace

int Kdo_Cut(KdoZiel& ziel, const char16_t*, char16_t* text, int) {
    CKalDoc* doc = ziel.Dok();
    CutAuftrag a;
    if (!text || !Lies_Auftrag(text, doc, a)) {
        Meld_ERRNr(MELD_3021);
        return 1;
    }
    std::u16string quelle(static_cast<size_t>(maxsatzlen) + 1, u' ');
    quelle.resize(static_cast<size_t>(Get_VarS(a.quelle, quelle.data(), false)));
    const auto felder = Felder(quelle, a.trenner);
    int gespeichert = 0;
    for (size_t f = static_cast<size_t>(a.erstes - 1); f < felder.size() && gespeichert < a.anzahl; ++f) {
        Set_VarS(a.ziel + gespeichert, quelle.data() + felder[f].first, static_cast<int>(felder[f].second));
        ++gespeichert;
    }
    Set_VarI(a.gespeichert, gespeichert);
    Set_VarI(a.gefunden, static_cast<int64_t>(felder.size()));
    return 0;
}
