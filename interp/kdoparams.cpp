// PARAMS switches interpreter, editor and message settings; written in full it
// is the parameter declaration of a procedure's first line and does nothing.
// PAR[AM] keyword=value, one setting per command (table below, first match wins).
//
// The argument arrives without blanks, its first '-' read as a blank and the
// option words cut (IGNORE-LINE-ERROR as I-L-E, DATALOCATION as DATALCATION,
// since LONG swallows the O of LO). An invalid value changes nothing.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/strhilf.h"
#include "fileio/kdoread.h"
#include "interp/kdohandler.h"
#include "interp/prozedur.h"
#include "interp/variablen.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned char MELDSTUFE_EIN = 2;

// What one setting gets: the argument upper-cased (g), as typed (roh), both
// behind the keyword, and the work area. Returns the command's result, or
// UNGUELTIG for an invalid value (3021).
struct Wert {
    std::u16string_view g;
    char16_t* roh;
    int rohlen;
    CKalDoc* doc;
    KdoZiel* view;
};
constexpr int UNGUELTIG = -1;

// Index of the value's first character among the choices ("NY" ...), -1 when none.
int Wahl(const Wert& w, std::u16string_view wahl) {
    if (w.g.empty()) return -1;
    const size_t i = wahl.find(w.g[0]);
    return i == std::u16string_view::npos ? -1 : static_cast<int>(i);
}

int Schalter(const Wert& w, std::u16string_view wahl, unsigned char& ziel) {
    const int i = Wahl(w, wahl);
    if (i < 0) return UNGUELTIG;
    ziel = static_cast<unsigned char>(i);
    return 0;
}

int Datenort(const Wert& w, bool global) {
    const int i = Wahl(w, u"MPD");
    if (i < 0) return UNGUELTIG;
    const auto ort = static_cast<unsigned char>(i + 1);
    if (global) {
        stdopenmode = openmode = ort;
    } else {
        if (!w.doc) return UNGUELTIG;
        w.doc->m_datenort = ort;
    }
    return 0;
}

// #S<s>,#I<i>,#I<j>
int Multir(const Wert& w) {
    unsigned char nr[3];
    size_t p = 0;
    for (int k = 0; k < 3; ++k) {
        if (k && (p >= w.g.size() || w.g[p++] != u',')) return UNGUELTIG;
        if (p + 2 > w.g.size() || w.g[p] != variablesign[0] || w.g[p + 1] != (k ? u'I' : u'S'))
            return UNGUELTIG;
        p += 2;
        int n = 0;
        const size_t anfang = p;
        for (; p < w.g.size() && w.g[p] >= u'0' && w.g[p] <= u'9' && n < VARI_ANZ; ++p)
            n = n * 10 + (w.g[p] - u'0');
        if (p == anfang || n >= VARI_ANZ) return UNGUELTIG;
        nr[k] = static_cast<unsigned char>(n);
    }
    if (p != w.g.size()) return UNGUELTIG;
    std::copy(std::begin(nr), std::end(nr), multirvar);
    // READ keeps the two counters' numbers under its own names.
    readzaehlvar = nr[1];
    readfehlervar = nr[2];
    return 0;
}

int Fpos(const Wert& w) {
    if (const int i = Wahl(w, u"NY"); i >= 0) {
        fposein = static_cast<unsigned char>(i);
        return 0;
    }
    const std::u16string t(w.g);
    int fehler = 0;
    const char16_t* e = nullptr;
    const int64_t n = Ausw_ZahlInt(t.c_str(), &e, &fehler, nullptr);
    if (fehler || !e || *e || std::llabs(n) > INT16_MAX) return UNGUELTIG;
    findposition = static_cast<short>(std::llabs(n));
    return 0;
}

int Emsg(const Wert& w) {
    const int i = Wahl(w, u"NY");
    if (i < 0) return UNGUELTIG;
    if (i == 0) {
        fehlerausgabe = 0;
        meldstufe = 0;
        return 0;
    }
    unsigned char stufe = MELDSTUFE_EIN;
    if (w.g.size() > 1) {
        if (w.g[1] != u',' || w.g.size() != 3 || w.g[2] < u'0' || w.g[2] > u'9') return UNGUELTIG;
        stufe = static_cast<unsigned char>(w.g[2] - u'0');
    }
    fehlerausgabe = 1;
    meldstufe = stufe;
    return 0;
}

int Winupd(const Wert& w) {
    const int i = Wahl(w, u"NY");
    if (i < 0) return UNGUELTIG;
    int n = 0;
    if (w.g.size() > 1) {
        if (w.g[1] != u',') return UNGUELTIG;
        size_t p = 2;
        for (; p < w.g.size() && w.g[p] >= u'0' && w.g[p] <= u'9' && n <= INT16_MAX; ++p)
            n = n * 10 + (w.g[p] - u'0');
        if (p == 2 || p != w.g.size() || n > INT16_MAX) return UNGUELTIG;
    }
    winupdmodus = static_cast<unsigned char>(i);
    if (n > 0) {
        pumpintervall = static_cast<short>(n);
        pumpzaehler = 0;
    }
    return 0;
}

// EDIT, HEXA and SCALE get the text behind their letters (and behind '=').
int Weiter(const Wert& w, KdoFunktion kdo, const char16_t* wort) {
    char16_t* p = w.roh;
    int n = w.rohlen;
    if (n > 0 && *p == u'=') ++p, --n;
    return Kdo_Aufruf(kdo, w.doc, w.view, wort, p, n);
}

struct Eintrag {
    const char16_t* wort;
    int (*setzen)(const Wert&);
};

const Eintrag eintraege[] = {
    {u"VARSUBST=", [](const Wert& w) { return Schalter(w, u"NY", stringsubston); }},
    {u"HLPMODE=", [](const Wert& w) { return Schalter(w, u"HC", helpmode); }},
    {u"FTMODE=", [](const Wert& w) { return Schalter(w, u"ON", ftmode); }},
    {u"TESTDUMP", [](const Wert&) { return 0; }},
    {u"DATALCATION=", [](const Wert& w) { return Datenort(w, false); }},
    {u"GLBALDATALCATION=", [](const Wert& w) { return Datenort(w, true); }},
    {u"MULTIR=", Multir},
    {u"FPOS=", Fpos},
    {u"I-L-E=", [](const Wert& w) { return Schalter(w, u"NY", ignorezeilfehler); }},
    {u"T-F=", [](const Wert& w) { return Schalter(w, u"LG", truefalseglobal); }},
    {u"LGMSG=", [](const Wert& w) { return Schalter(w, u"NY", meldausgabe); }},
    {u"EMSG=", Emsg},
    {u"E", [](const Wert& w) { return Weiter(w, Kdo_Edit, u"EDIT"); }},
    {u"K=", [](const Wert& w) { return Schalter(w, u"NY", keywait); }},
    {u"H", [](const Wert& w) { return Weiter(w, Kdo_Hexa, u"HEXA"); }},
    {u"SC", [](const Wert& w) { return Weiter(w, Kdo_Scale, u"SCALE"); }},
    {u"W=", Winupd},
    {u"T=",
     [](const Wert& w) { return w.doc ? Schalter(w, u"YN", w.doc->m_dateistand.keinconv) : UNGUELTIG; }},
    {u"R=",
     [](const Wert& w) {
         if (!w.doc) return UNGUELTIG;
         const int rc = Schalter(w, u"NY", w.doc->m_dateistand.nurlesen);
         if (rc == 0) w.doc->Doknum_Filename(true);
         return rc;
     }},
};

} // namespace

int Kdo_Params(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (kdowort && std::u16string_view(kdowort) == u"PARAMS") return 0;
    if (!text || laenge <= 0 || !*text) {
        Meld_ERRNr(MELD_3021);
        return 1;
    }
    std::u16string g(text, static_cast<size_t>(laenge));
    // The keywords are compared upper-cased, and so are the value characters.
    Conv_UpperUni(g.data(), g.data(), static_cast<int>(g.size()));
    for (const Eintrag& e : eintraege) {
        const std::u16string_view wort(e.wort);
        if (!std::u16string_view(g).starts_with(wort)) continue;
        const size_t n = wort.size();
        const Wert w{std::u16string_view(g).substr(n), text + n, laenge - static_cast<int>(n), doc, view};
        const int rc = e.setzen(w);
        if (rc == UNGUELTIG) break;
        return rc;
    }
    Meld_ERRNr(MELD_3021);
    return 1;
}
