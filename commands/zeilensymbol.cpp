// The line-symbol rows: the first-record, last-record, current-line and
// cursor-line symbols (%, $, *, ?) and the variable sign (#).
//   %... $... *... ?...   line-number command with the symbol
//   #<set-text>           with '=': SET
//   #Lnn...               line-number command
//   #Snn                  the text of string variable nn runs after this line
//   #<line number>        the view's first row shows that line
//   #                     the previous command comes back into the command field
#include "commands/fenster.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "core/satzanker.h"
#include "interp/kdoausf.h"
#include "interp/kdohandler.h"
#include "interp/variablen.h"
#include "interp/zeilnum.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <string>

namespace {
constexpr int ERGEBNIS_KDOFELD = 200; // the command field was given the previous command

int Zeilnr_Kdo(CKalDoc* doc, KdoZiel* view, const std::u16string& text) {
    CKalDoc* area = prozstufe > 0 && aktdataarb ? aktdataarb : doc;
    const int rc = Ausw_ZeilnrKdo(text.c_str(), static_cast<int>(text.size()), area, view, -1);
    if (rc > 0) {
        Meld_ERRNr(MELD_3021);
        return 1;
    }
    return rc < 0 ? 1 : 0;
}

// The view's first row becomes the first record whose line number is not below zeilnum.
int Zeige_Ab(CKalDoc* doc, KdoZiel* view, int32_t zeilnum) {
    FarRef ziel = Find_SatzZeilnum(doc, zeilnum, 1, 1);
    if (Ref_Null(ziel)) ziel = Find_SatzZeilnum(doc, ZEILNUM_LETZTE, 2, 1);
    if (Ref_Null(ziel)) return 0;
    view->Set_TopSatz(ziel, std::max(0, Satz_Position(doc, ziel)));
    doc->UpdateViews();
    return 0;
}
} // namespace

int Kdo_ZeilenSymbol(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    const char16_t zeichen = kdowort ? kdowort[0] : 0;
    const std::u16string arg(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    if (zeichen != variablesign[0] && zeichen != u'#')
        return Zeilnr_Kdo(doc, view, std::u16string(1, zeichen) + arg);

    if (arg.empty()) {
        if (view) view->Set_KdoFeld({view->m_kdo.letzt, KDOFELD_LEN});
        return ERGEBNIS_KDOFELD;
    }
    if (arg.find(u'=') != std::u16string::npos) {
        std::u16string satz = variablesign[0] + arg;
        return Kdo_Aufruf(Kdo_Set, doc, view, u"SET", satz.data(), static_cast<int>(satz.size()));
    }
    const char16_t art = arg[0] >= u'a' && arg[0] <= u'z' ? static_cast<char16_t>(arg[0] - 32) : arg[0];
    if (art == u'L') return Zeilnr_Kdo(doc, view, variablesign[0] + arg);
    if (art == u'S' && arg.size() >= 2 && arg.size() <= 3 &&
        std::all_of(arg.begin() + 1, arg.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; })) {
        int n = 0;
        for (size_t i = 1; i < arg.size(); ++i)
            n = n * 10 + (arg[i] - u'0');
        std::u16string t(static_cast<size_t>(maxsatzlen) + 1, u' ');
        t.resize(static_cast<size_t>(Get_VarS(n, t.data(), false)));
        if (t.empty()) return 0;
        const size_t n2 = std::min(t.size(), static_cast<size_t>(KDOTEXT_LEN - 1));
        std::copy_n(t.begin(), n2, folgekdo);
        folgekdo[n2] = 0;
        folgekdoflag = 1;
        return 0;
    }
    if (doc && view) {
        const char16_t* ende = nullptr;
        const int32_t z = Ausw_Zeilennummer(arg.c_str(), nullptr, &ende, doc, 1);
        if (z > 0 && ende && !*ende) return Zeige_Ab(doc, view, z);
    }
    Meld_ERRNr(MELD_3021);
    return 1;
}
