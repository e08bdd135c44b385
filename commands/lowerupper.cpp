// LOWER and UPPER: case conversion of the records of a range, in the display
// columns of its column pairs or whole, in the area's code; or of the string
// variables of a variable range (UTF-16 case maps). LOWER without operand, or
// with ON, OFF[,DISP[ON|OFF]] or DISP[ON|OFF], switches the view's lower-case
// modes instead: m_schalter.klein keeps lower case in text operands, m_schalter.kleinanz shows it.
// Columns count on the line with its tabs expanded (unless the view shows
// hexadecimal), so a column range means what the user sees. Records that come
// out the same are not rewritten.
#include "commands/satztext_intern.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "interp/kdohandler.h"
#include "interp/kdotext.h"
#include "interp/kdoziel.h"

#include <cstring>
#include <string_view>

namespace {

// The value after DISP: empty or ON shows lower case (1), O... does not (0); -1
// for anything else.
int Disp_Wert(std::u16string_view wert) {
    if (wert.empty() || (wert.size() == 2 && Satztext_Beginnt(wert, u"ON"))) return 1;
    return Satztext_Beginnt(wert, u"O") ? 0 : -1;
}

// The mode forms of LOWER: 0 or 1 when the operand was one (the command ends),
// -1 when it is a range. A faulty form changes neither mode.
int Lower_Modus(KdoZiel* view, std::u16string_view arg) {
    int klein = -1, anzeige = -1;
    if (arg.empty() || (arg.size() == 2 && Satztext_Beginnt(arg, u"ON"))) {
        klein = anzeige = 1;
    } else if (Satztext_Beginnt(arg, u"DISP")) {
        if ((anzeige = Disp_Wert(arg.substr(4))) < 0) return Satztext_ParamFehler();
    } else if (Satztext_Beginnt(arg, u"O")) {
        klein = 0;
        const size_t komma = arg.find(u',');
        if (komma != std::u16string_view::npos) {
            const std::u16string_view rest = arg.substr(komma + 1);
            if (!Satztext_Beginnt(rest, u"DISP") || (anzeige = Disp_Wert(rest.substr(4))) < 0)
                return Satztext_ParamFehler();
        }
    } else {
        return -1;
    }
    if (view) {
        ViewSchalter s = view->m_schalter;
        if (klein >= 0) s.klein = static_cast<unsigned char>(klein);
        if (anzeige >= 0) s.kleinanz = static_cast<unsigned char>(anzeige);
        view->Set_Schalter(s);
    }
    return 0;
}

} // namespace

int Kdo_LowerUpper(KdoZiel& ziel, const char16_t* kdowort, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    if (!doc || !kdowort) return 1;
    const bool gross = kdowort[0] == u'U';
    const std::u16string_view arg(text, static_cast<size_t>(laenge > 0 ? laenge : 0));
    if (!gross) {
        const int rc = Lower_Modus(view, arg);
        if (rc >= 0) return rc;
    }
    const std::u16string bereich(arg);
    if (Satztext_Bereich(bereich.c_str(), 1, view, 1)) return 1;

    const SatztextArbeit puf;
    if (!puf.ok()) return 1;
    char16_t* alt = puf.alt();
    char16_t* neu = puf.neu();

    if (svbereich) {
        Satztext_VarLauf(view, [&](int n, BereichEintrag* treffer) {
            const int len = Get_VarS(n, alt, false);
            Satztext_Spalten(treffer, len, [&](int von, int bis) {
                if (gross)
                    Conv_UpperUni(alt + von, alt + von, bis - von + 1);
                else
                    Conv_LowerUni(alt + von, alt + von, bis - von + 1);
            });
            Set_VarS(n, alt, len);
        });
        return 0;
    }

    const int code = doc->m_format.code;
    bool geaendert = false;
    const int rc = Satztext_Lauf(doc, view, [&](const FarRef& satz, SatzKopf* kopf, BereichEintrag* treffer) {
        const int len = kopf->laenge;
        if (len <= 0) return 0;
        if (Get_SatzText(satz, doc, alt)) return 1;
        bool expandiert = false;
        int n = Satztext_Expand(neu, puf.arten(), alt, len, view, doc, &expandiert);
        Satztext_Spalten(treffer, n, [&](int von, int bis) {
            if (gross)
                Conv_UpperCode(neu + von, neu + von, bis - von + 1, code);
            else
                Conv_LowerCode(neu + von, neu + von, bis - von + 1, code);
        });
        if (expandiert)
            n = Compress_Tabs(neu, neu, n, Satztext_Tabweite(view), doc->m_format.fuellzeichen, view, doc);
        if (n == len && std::memcmp(neu, alt, static_cast<size_t>(n) * sizeof(char16_t)) == 0) return 0;
        geaendert = true;
        return Satztext_Ersetzen(doc, satz, neu, n, SCHREIB_MODIF);
    });
    if (geaendert) doc->UpdateViews();
    return rc ? 1 : 0;
}
