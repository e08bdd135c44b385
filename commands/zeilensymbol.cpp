// The line-symbol rows "#" (the variable sign and the fixed "#"): #Snn runs the
// text of string variable nn as a command line after the current one; with '='
// the argument goes to SET; "#" alone brings the previous command back into
// the command field. #S<nn>, #<set-text>, #
//
// The other symbol rows (%, $, *, ?) and the positioning forms of "#" belong to
// the editing commands and are answered as not realised yet (3009).
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdoausf.h"
#include "interp/kdohandler.h"
#include "interp/variablen.h"
#include "view/kalview.h"

#include <algorithm>
#include <string>

namespace {
constexpr int MELD_NICHTREALISIERT = 3009;
} // namespace

int Kdo_ZeilenSymbol(CKalDoc* doc, CKalView* view, const char16_t* kdowort, char16_t* text, int laenge) {
    const bool raute = kdowort && (kdowort[0] == u'#' || kdowort[0] == variablesign[0]);
    if (!raute) {
        Meld_ERRNr(MELD_NICHTREALISIERT);
        return 1;
    }
    const std::u16string arg(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    if (arg.empty()) {
        // A failure, so that the executor leaves the recalled text in the field.
        if (view) std::copy(std::begin(view->m_letztkdo), std::end(view->m_letztkdo), view->m_kdofeld);
        return 1;
    }
    if (arg.find(u'=') != std::u16string::npos) {
        std::u16string satz = variablesign[0] + arg;
        return Kdo_Set(doc, view, u"SET", satz.data(), static_cast<int>(satz.size()));
    }
    if ((arg[0] == u'S' || arg[0] == u's') && arg.size() >= 2 && arg.size() <= 3 &&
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
    Meld_ERRNr(MELD_NICHTREALISIERT);
    return 1;
}
