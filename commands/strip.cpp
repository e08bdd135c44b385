// STRIP: removes leading (L), trailing (R, the default) or both (B) blanks of
// the records of a range, or of the string variables of a variable range.
// Operand: [range] [L|R|B] after option cutting. Blanks are the area's blank
// and the tab character of its code (0x40 and 0x05 in an EBCDIC area); string
// variables are UTF-16 and lose ' ' and tab. The option letter is the first of
// l, r, b in either case, except an L right behind the variable sign (#L1 is a
// line-number variable of the range). Every record of the range with text is
// rewritten, changed or not, so the command is one undo step over the range.
#include "commands/satztext_intern.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"

#include <string>

namespace {

// Bounds of the text that remains: [anf, ende).
void Strip_Grenzen(const char16_t* text, int laenge, char16_t art, char16_t blank, char16_t tab, int& anf,
                   int& ende) {
    anf = 0;
    ende = laenge;
    const auto leer = [&](char16_t c) { return c == blank || c == tab; };
    if (art != u'R')
        while (anf < ende && leer(text[anf]))
            ++anf;
    if (art != u'L')
        while (ende > anf && leer(text[ende - 1]))
            --ende;
}

} // namespace

int Kdo_Strip(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc) return 1;
    std::u16string arg(text, static_cast<size_t>(laenge > 0 ? laenge : 0));
    char16_t art = u'R';
    for (size_t i = 0; i < arg.size(); ++i) {
        const char16_t c = arg[i];
        if ((c == u'L' || c == u'l') && i > 0 && arg[i - 1] == variablesign[0]) continue;
        if (c == u'L' || c == u'l' || c == u'R' || c == u'r' || c == u'B' || c == u'b') {
            art = c == u'l' ? u'L' : c == u'r' ? u'R' : c == u'b' ? u'B' : c;
            arg.resize(i);
            break;
        }
    }
    if (Satztext_Bereich(arg.c_str(), 0, view, 1)) return 1;

    SatztextPuffer puf(static_cast<size_t>(satzpuflen) * sizeof(char16_t));
    if (!puf.ok()) return 1;
    char16_t* t = puf.text();
    int anf = 0, ende = 0;

    if (svbereich) {
        Satztext_VarLauf(view, [&](int n, BereichEintrag*) {
            const int len = Get_VarS(n, t, false);
            Strip_Grenzen(t, len, art, u' ', u'\t', anf, ende);
            if (anf != 0 || ende != len) Set_VarS(n, t + anf, ende - anf);
        });
        return 0;
    }

    const char16_t blank = doc->m_format.fuellzeichen;
    const char16_t tab = Satztext_TabZeichen(doc);
    bool geaendert = false;
    const int rc = Satztext_Lauf(doc, view, [&](const FarRef& satz, SatzKopf* kopf, BereichEintrag*) {
        const int len = kopf->laenge;
        if (len <= 0) return 0;
        if (Get_SatzText(satz, doc, t)) return 1;
        Strip_Grenzen(t, len, art, blank, tab, anf, ende);
        geaendert = true;
        return Satztext_Ersetzen(doc, satz, t + anf, ende - anf, SCHREIB_MODIF);
    });
    if (geaendert) doc->UpdateViews();
    return rc ? 1 : 0;
}
