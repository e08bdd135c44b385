// PREFIX and SUFFIX: put a text before or after the records of a range (or the
// string variables of a variable range). Operand: range W text, W being WITH
// after option cutting; the text is a text operand in the area's code (UTF-16
// for variables). A record that would pass the maximum record length stops the
// command with ERR 3488 and marks the area so that WRITE refuses it; while an
// area carries that mark the commands change no record and fail the same way.
// Variables are cut to the maximum length without a message.
#include "commands/satztext_intern.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/textoperand.h"
#include "interp/kdoziel.h"

#include <algorithm>
#include <string>

int Kdo_PrefixSuffix(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc || !kdowort) return 1;
    const bool suffix = kdowort[0] == u'S';
    const std::u16string arg(text, static_cast<size_t>(laenge > 0 ? laenge : 0));
    const size_t w = arg.find_first_of(u"Ww");
    if (w == std::u16string::npos) return Satztext_ParamFehler();
    const std::u16string bereich = arg.substr(0, w);
    const std::u16string operand = arg.substr(w + 1);
    if (Satztext_Bereich(bereich.c_str(), 0, view, 1)) return 1;

    SatztextPuffer oppuf(static_cast<size_t>(satzpuflen) * sizeof(char16_t));
    SatztextPuffer puf(static_cast<size_t>(2 * satzpuflen) * sizeof(char16_t));
    if (!oppuf.ok() || !puf.ok()) return 1;
    char16_t* op = oppuf.text();
    char16_t* t = puf.text();
    short oplen = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(operand.c_str(), op, &oplen, &ende, doc, 0, svbereich ? 0 : 1) < 0 || !ende || *ende)
        return Satztext_ParamFehler();

    // The new text in t from the old one of len characters already there.
    const auto verbinde = [&](int len) {
        if (suffix) {
            std::copy_n(op, oplen, t + len);
        } else {
            std::copy_backward(t, t + len, t + len + oplen);
            std::copy_n(op, oplen, t);
        }
        return len + oplen;
    };

    if (svbereich) {
        Satztext_VarLauf(view, [&](int n, BereichEintrag*) {
            const int len = Get_VarS(n, t, false);
            Set_VarS(n, t, std::min(verbinde(len), maxsatzlen));
        });
    } else {
        if (doc->m_liste.satzanz == 0) return 0;
        bool geaendert = false;
        int rc = 0;
        if (!doc->m_formstand.satzueberlauf) {
            rc = Satztext_Lauf(doc, view, [&](const FarRef& satz, SatzKopf* kopf, BereichEintrag*) {
                const int len = kopf->laenge;
                if (len < 0) return 0;
                if (len + oplen > maxsatzlen) {
                    Meld_SatzlaengeUeber(doc, kdowort, operand);
                    return 2;
                }
                if (Get_SatzText(satz, doc, t)) return 1;
                geaendert = true;
                return Satztext_Ersetzen(doc, satz, t, verbinde(len),
                                         SCHREIB_MODIF | SCHREIB_CHECK | SCHREIB_MARKENWEG);
            });
        }
        if (geaendert) doc->UpdateViews();
        if (rc) return 1;
    }
    if (doc->m_formstand.satzueberlauf) {
        Meld_SatzlaengeUeber(doc, kdowort, operand);
        return 1;
    }
    return 0;
}
