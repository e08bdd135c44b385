// GOTO and the label line ":" of procedures. GOTO looks up its target in the
// procedure area of the running level and leaves it in gotoziel, where DO
// continues after the current line.
// GOTO name | GOTO line | GOTO #Lnn | GOTO #Snn (the label name in string
// variable nn) | GOTO :Lline | GOTO :Snn
// An operand that is no complete line number is taken as a label name.
//
// Targets found are kept per procedure area, keyed by the GOTO's line and the
// label, so a loop does not search the area on every pass. Line and target are
// record anchors of the area that become null when their record goes; a hit
// must also still carry the same label (or line number), else it is forgotten
// and the area searched again. DO drops the whole cache when a run starts and
// when it ends.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satzanker.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/prozedur.h"
#include "interp/satzhilf.h"
#include "interp/variablen.h"
#include "interp/zeilnum.h"
#include "platform/format.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

struct GotoCache {
    struct Eintrag {
        SatzAnker zeile{SatzAnker::FAELLT}; // the procedure line that holds the GOTO
        std::u16string name;                // label name; empty for a line-number target
        int32_t nummer = 0;                 // line number of the target
        SatzAnker ziel{SatzAnker::FAELLT};
    };
    static constexpr size_t MAX = 400; // a full table takes no further entries
    std::vector<Eintrag> eintraege;
};

namespace {

// The label a record declares: a command prefix, blanks, the label character,
// the name up to the first blank. Empty when the record is no label line.
std::u16string Label_Name(const FarRef& satz, CKalDoc* area) {
    const SatzKopf* k = Get_Satz(satz, area);
    if (!k || k->laenge <= 0) return {};
    std::u16string t(static_cast<size_t>(k->laenge), u' ');
    if (Get_SatzText(satz, area, t.data())) return {};
    size_t i = t.find_first_not_of(u' ');
    if (i == std::u16string::npos || !Is_KdoPrefix(t[i])) return {};
    i = t.find_first_not_of(u' ', i + 1);
    if (i == std::u16string::npos || t[i] != label[0]) return {};
    i = t.find_first_not_of(u' ', i + 1);
    if (i == std::u16string::npos) return {};
    return t.substr(i, t.find(u' ', i) - i);
}

FarRef Such_Label(CKalDoc* area, const std::u16string& name) {
    for (FarRef r = area->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, area, nullptr))
        if (Label_Name(r, area) == name) return r;
    return nullref;
}

// A kept target, verified; null when there is none to trust.
FarRef Find_GotoZiel(CKalDoc* area, const std::u16string& name, int32_t nummer) {
    GotoCache* c = area->m_proz.gotocache.get();
    if (!c || Ref_Null(prozzeilref)) return nullref;
    for (auto it = c->eintraege.begin(); it != c->eintraege.end(); ++it) {
        if (it->zeile != prozzeilref || it->name != name || (name.empty() && it->nummer != nummer)) continue;
        const SatzKopf* k = Get_Satz(it->ziel, area);
        const bool gilt = k && k->laenge >= 0 && k->zeilnum == it->nummer &&
                          (name.empty() || Label_Name(it->ziel, area) == name);
        if (gilt) return it->ziel;
        c->eintraege.erase(it);
        return nullref;
    }
    return nullref;
}

void Add_GotoZiel(CKalDoc* area, const std::u16string& name, const FarRef& ziel) {
    if (Ref_Null(prozzeilref) || !Satz_Lebt(prozzeilref, area)) return;
    const SatzKopf* k = Get_Satz(ziel, area);
    if (!k) return;
    const int32_t nummer = k->zeilnum;
    try {
        if (!area->m_proz.gotocache) area->m_proz.gotocache = std::make_shared<GotoCache>();
        GotoCache& c = *area->m_proz.gotocache;
        if (c.eintraege.size() < GotoCache::MAX) {
            GotoCache::Eintrag& e = c.eintraege.emplace_back();
            e.zeile.Setze(area, prozzeilref);
            e.name = name;
            e.nummer = nummer;
            e.ziel.Setze(area, ziel);
        }
    } catch (const std::bad_alloc&) {
        area->m_proz.gotocache.reset(); // only slower without it
    }
}

} // namespace

int Kdo_Marke(KdoZiel&, const char16_t*, char16_t*, int) {
    return Check_ProzModus(0) ? 0 : 1;
}

int Kdo_Goto(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    if (!Check_ProzModus(0)) return 1;
    CKalDoc* area = prozarbtab[prozstufe - 1];
    std::u16string arg(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    while (!arg.empty() && arg.back() == u' ')
        arg.pop_back();
    arg.erase(0, std::min(arg.find_first_not_of(u' '), arg.size()));
    if (arg.empty() || !area) return Meld_Fehler(MELD_3021);

    std::u16string name;
    int32_t nummer = 0;
    if (Ist_Namenbuchstabe(arg[0])) {
        name = arg;
    } else if (arg[0] == label[0] && arg.size() > 2 && Gross_Zeichen(arg[1]) == u'L') {
        const char16_t* e = nullptr;
        nummer = Ausw_Zeilennummer(arg.c_str() + 2, nullptr, &e, area, 1);
        if (!nummer || !e || *e) return Meld_Fehler(MELD_3021);
    } else if ((arg[0] == label[0] || arg[0] == variablesign[0]) && arg.size() > 2 &&
               Gross_Zeichen(arg[1]) == u'S') {
        int n = 0;
        size_t i = 2;
        for (; i < arg.size() && arg[i] >= u'0' && arg[i] <= u'9' && n < VARI_ANZ; ++i)
            n = n * 10 + (arg[i] - u'0');
        if (i == 2 || i < arg.size() || n >= VARI_ANZ) return Meld_Fehler(MELD_3021);
        std::u16string v(static_cast<size_t>(maxsatzlen) + 1, u' ');
        v.resize(static_cast<size_t>(Get_VarS(n, v.data(), false)));
        if (v.empty()) return Meld_Fehler(MELD_3021);
        name = v;
    } else if (arg[0] == variablesign[0]) {
        // Only a line-number variable is left among the variables.
        const char16_t* e = nullptr;
        nummer = Gross_Zeichen(arg[1 % arg.size()]) == u'L' ? Ausw_Zeilennummer(arg.c_str(), nullptr, &e, area, 1) : 0;
        if (!nummer || !e || *e) return Meld_Fehler(MELD_3021);
    } else {
        const char16_t* e = nullptr;
        nummer = Ausw_Zeilennummer(arg.c_str(), nullptr, &e, area, 1);
        if (!nummer || !e || *e) {
            nummer = 0;
            name = arg;
        }
    }

    FarRef ziel = Find_GotoZiel(area, name, nummer);
    if (Ref_Null(ziel)) {
        if (!name.empty()) {
            ziel = Such_Label(area, name);
            if (Ref_Null(ziel)) {
                Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3186), name));
                return 1;
            }
        } else {
            ziel = Find_SatzZeilnum(area, nummer, 0, 0);
            const SatzKopf* k = Get_Satz(ziel, area);
            if (!k || k->laenge < 0 || k->zeilnum != nummer) {
                Meld_ERR(kalw::Str_Format(Get_ResString(MELD_3185), Format_Zeilennummer(nummer, 6)));
                return 1;
            }
        }
        Add_GotoZiel(area, name, ziel);
    }
    gotoziel = ziel;
    gotoarb = area;
    return 0;
}
