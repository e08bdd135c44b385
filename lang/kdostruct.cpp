// STRUCT: the bracket check of the area, or the structure check of an SDF
// procedure, by argument or by the area's language.
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"
#include "lang/klammer.h"
#include "lang/sdfstruktur.h"
#include "lang/syhilidaten.h"

#include <algorithm>
#include <string>

// Chooses between the bracket check and the SDF structure check. A word in the argument decides
// first; with an empty argument the kind from Syhili_PruefArt does, so an area to which
// highlighting does not apply in this view is refused unless the word is given. The result of the
// chosen check is handed back unchanged.
int Kdo_Struct(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    std::u16string_view arg(text ? text : u"", text ? static_cast<size_t>(std::max(laenge, 0)) : 0);
    while (!arg.empty() && arg.front() == u' ')
        arg.remove_prefix(1);
    while (!arg.empty() && (arg.back() == u' ' || arg.back() == u'\0'))
        arg.remove_suffix(1);
    if (!doc) return Meld_Fehler(MELD_3021);
    if (!arg.empty()) {
        // Cutting to 20 bounds the copy and cannot create a false match, as both words are
        // shorter.
        std::u16string wort(arg.substr(0, 20));
        Conv_UpperUni(wort.data(), wort.data(), static_cast<int>(wort.size()));
        if (wort == u"CHECK") return Klammer_Pruefen(doc, view, nullref, 0);
        if (wort == u"SDF") return Check_SDFNeu(doc, view, nullref, 0, 0, 1, 0);
        return Meld_Fehler(MELD_3021);
    }
    switch (Syhili_PruefArt(doc, view)) {
    case SHLART_SDF:
        return Check_SDFNeu(doc, view, nullref, 0, 0, 1, 0);
    case SHLART_CPP:
        return Klammer_Pruefen(doc, view, nullref, 0);
    default:
        return Meld_Fehler(MELD_3021);
    }
}
