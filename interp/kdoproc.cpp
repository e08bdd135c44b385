// PROC opens a data level on another work area, so that the procedure's data
// lines and commands work there until END; it also lists the areas by use.
// PROC n | PROC In | PROC kk=#Inn | PROC kk=#Snn | PROC [FREE|USED|NUSED] | PROC D|P|S...
//
// PROC is a raw row: the listing forms normalise their text here. A data level
// is refused when DATASTUFE_MAX levels are open, so dataarbtab never overflows.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "interp/arbfenster.h"
#include "interp/kdohandler.h"
#include "interp/kdotab.h"
#include "interp/kdotext.h"
#include "interp/msgpump.h"
#include "interp/prozedur.h"
#include "interp/variablen.h"
#include "platform/format.h"
#include "interp/kdoziel.h"

#include <string>
#include <vector>

namespace {

// An argument that starts with a digit or the variable sign names a work area directly; any other
// is normalised and given to Listen, which either answers a listing itself or yields the number of
// an internal area. Both routes to a number meet at Create_Arb, and an area not yet in use is then
// pushed on the data stack. That stack is shared state made of datastufe, dataarbtab and the
// area's alsdaten flag, which have to change together.
constexpr size_t GROSS_ZEICHEN = 10;     // characters upper-cased for the comparisons

// The kind the two letters of "kk=" name; -1 for none.
int Listen_Art(char16_t a, char16_t b) {
    // Both letters are needed to tell the kinds apart: DA and DS, like PA and PS, share their
    // first.
    static const struct {
        char16_t a, b;
        int art;
    } arten[] = {{u'U', u'S', ARBLISTE_BENUTZT},   {u'F', u'R', ARBLISTE_FREI},
                 {u'N', u'U', ARBLISTE_UNBENUTZT}, {u'D', u'A', ARBLISTE_DATEN},
                 {u'P', u'A', ARBLISTE_PROZ},      {u'D', u'S', ARBLISTE_DATENSTACK},
                 {u'P', u'S', ARBLISTE_PROZSTACK}};
    for (const auto& e : arten)
        if (e.a == a && e.b == b) return e.art;
    return -1;
}

// PROC kk=#Inn / kk=#Snn: the list of kind kk into a variable.
int Liste_InVariable(const std::u16string& n, const std::u16string& g) {
    const int art = Listen_Art(g[0], g[1]);
    if (art < 0) return Meld_Fehler(MELD_3021);
    int nr = 0;
    size_t i = 5;
    // Digits start at index 5, behind kk=#I. The bound on nr stops the loop before it can
    // overflow, and the digits left over then fail the length test below. US=#I12 gives 12.
    for (; i < n.size() && Ist_Ziffer(n[i]) && nr < VARI_ANZ; ++i)
        nr = nr * 10 + (n[i] - u'0');
    if (i == 5 || i < n.size() || nr >= VARI_ANZ) return Meld_Fehler(MELD_3021);
    const std::u16string liste = Liste_Arbeitsbereiche(art);
    if (g[4] == u'S') {
        Set_VarS(nr, liste.data(), static_cast<int>(liste.size()));
        return 0;
    }
    // The numbers are recovered from the list's text: each run of digits is one number and all
    // other characters separate them.
    std::vector<int64_t> zahlen;
    for (size_t p = 0; p < liste.size();) {
        if (!Ist_Ziffer(liste[p])) {
            ++p;
            continue;
        }
        int64_t z = 0;
        for (; p < liste.size() && Ist_Ziffer(liste[p]); ++p)
            z = z * 10 + (liste[p] - u'0');
        zahlen.push_back(z);
    }
    const bool stapel = art == ARBLISTE_PROZSTACK || art == ARBLISTE_DATENSTACK;
    // An integer variable takes just one number: the last for the two stack kinds, the first for
    // the others, and -1 for an empty list. From 3 and 12, DS stores 12 and US stores 3.
    Set_VarI(nr, zahlen.empty() ? -1 : (stapel ? zahlen.back() : zahlen.front()));
    return 0;
}

// The lists first: each may fetch the text of 3181, which would overwrite the
// shared buffer of the message text.
void Zeige_Listen(int meldung, std::initializer_list<int> arten) {
    std::vector<std::u16string> l;
    for (int art : arten)
        l.push_back(Liste_Arbeitsbereiche(art));
    const std::u16string text(Get_ResString(meldung));
    // Handles two or three kinds; with fewer, l[2] would be read past the end.
    Meld_INF(l.size() == 2 ? kalw::Str_Format(text, l[0], l[1]) : kalw::Str_Format(text, l[0], l[1], l[2]));
}

// The result carries several meanings: a work area number to open, -1 for invalid text the caller
// must report, -2 for a request already answered, and anything lower for a failure already
// reported.
int Listen(const std::u16string& norm) {
    // A short prefix is enough, because the comparisons look no further than index 4; digits are
    // read from the full text.
    std::u16string g = norm.substr(0, GROSS_ZEICHEN);
    Conv_UpperUni(g.data(), g.data(), static_cast<int>(g.size()));
    if (!g.empty() && g[0] == u'I') {
        int fehler = 0;
        const char16_t* e = nullptr;
        const int64_t n = Ausw_ZahlInt(norm.c_str() + 1, &e, &fehler, nullptr);
        // Internal areas count from 1, so I3 becomes ARB_INTERNERST + 3.
        if (fehler || !e || *e || n < 1 || n > INTERN_ANZ) return -1;
        return ARB_INTERNERST + static_cast<int>(n);
    }
    // Must come before the tests on the first letter, or DA=#I5 would be taken for the plain D
    // listing. A result of 0 becomes -2 and a result of 1 becomes -3.
    if (g.size() >= 5 && g[2] == u'=' && g[3] == variablesign[0] && (g[4] == u'I' || g[4] == u'S'))
        return -2 - Liste_InVariable(norm, g);
    // F, N, U and an empty argument fall through to the general listing at the end.
    if (!g.empty() && g[0] != u'F' && g[0] != u'N' && g[0] != u'U') {
        if (g[0] == u'D' || g[0] == u'P') {
            Zeige_Listen(MELD_3183, {ARBLISTE_DATEN, ARBLISTE_PROZ});
            return -2;
        }
        if (g[0] == u'S') {
            Zeige_Listen(MELD_3184, {ARBLISTE_DATENSTACK, ARBLISTE_PROZSTACK});
            return -2;
        }
        return -1;
    }
    Zeige_Listen(MELD_3182, {ARBLISTE_BENUTZT, ARBLISTE_FREI, ARBLISTE_UNBENUTZT});
    return -2;
}

} // namespace

int Kdo_Proc(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    return Ausf_Proc(doc, view, kdowort, text, laenge);
}

// The first three parameters are not used: the target comes from the text alone. The data stack
// changes only after the last check, so a refused command leaves the level as it was.
short Ausf_Proc(CKalDoc*, KdoZiel*, const char16_t*, char16_t* text, int laenge) {
    std::u16string roh(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    while (!roh.empty() && roh.back() == u' ')
        roh.pop_back();
    int ziel;
    if (!roh.empty() && (Ist_Ziffer(roh[0]) || roh[0] == variablesign[0])) {
        // These checks belong to the numeric form; the listings also work outside a procedure.
        if (prozstufe == 0 && !Check_ProzModus(1)) return 1;
        if (dialogmodus) return static_cast<short>(Meld_Fehler(MELD_3173));
        int fehler = 0;
        const char16_t* e = nullptr;
        const int64_t n = Ausw_ZahlInt(roh.c_str(), &e, &fehler, nullptr);
        // The range is checked on the 64-bit value, before it is narrowed and used as an index
        // into doktab.
        if (fehler || !e || *e || n < 0 || n > ARB_PROTOKOLL)
            return static_cast<short>(Meld_Fehler(MELD_3021));
        ziel = static_cast<int>(n);
    } else {
        // The extra unit leaves room for a terminator and keeps the buffers non-empty when there
        // is no argument.
        std::vector<char16_t> norm(roh.size() + 1), kurz(roh.size() + 1);
        short n = Param_OhneBlanks(norm.data(), roh.data(), static_cast<int>(roh.size()), u' ', nullptr, 0);
        // Option words are cut only after the blanks are gone, and Listen expects this shortened
        // form.
        n = Kuerze_Optionen(norm.data(), n, kurz.data(), kdoopt_proc, nullptr, 0);
        ziel = Listen(std::u16string(kurz.data(), static_cast<size_t>(n)));
        if (ziel == -1) return static_cast<short>(Meld_Fehler(MELD_3021));
        // Failures below -2 have shown their message already, so only the result is passed on.
        if (ziel < -1) return ziel == -2 ? 0 : 1;
    }

    const int rc = Create_Arb(ziel);
    if (rc < 0 || !doktab[ziel]) return 1;
    if (rc == 1) {
        // Makes the focused view's own area the active one again before messages are pumped.
        if (Fokus_Ziel() && Fokus_Ziel()->Eigen_Dok()) {
            const int fokus = Fokus_Ziel()->Eigen_Dok()->m_doknum;
            if (fokus >= 0 && fokus <= ARB_PROTOKOLL) Aktiv_Arb(fokus);
        }
        Msg_Pump(0);
    }
    // Messages may have been handled since doktab was last tested, so the pointer is fetched and
    // tested afresh.
    CKalDoc* area = doktab[ziel];
    if (!area) return 1;
    area->m_schliessen = 0;
    // An area already serving as procedure or data is refused, so this command cannot put the same
    // area on the stack twice.
    if (area->m_proz.alsproz || area->m_proz.alsdaten) {
        Meld_ArbBelegt(area);
        return 1;
    }
    if (datastufe >= DATASTUFE_MAX) {
        Meld_ERR(kalw::Str_Format(Get_ResString(MELD_ZUTIEF), DATASTUFE_MAX));
        return 1;
    }
    area->m_proz.alsdaten = 1;
    // Counted up before storing, so the first level uses entry 1 and the deepest entry
    // DATASTUFE_MAX; the table needs DATASTUFE_MAX + 1 entries.
    ++datastufe;
    dataarbtab[datastufe] = area;
    return 0;
}
