// UPDATE: without operand saves every modified work area (as File > Save all
// asks); C[n[-m]] sets the column range it writes to; range W text writes the
// text into those columns of every record of the range. The part behind the
// columns follows the text directly, so a record grows or shrinks by the
// difference. A single line that has no record gets one, filled up to the first
// column. The dispatcher shortens the option words, so the W arrives as 'w'.
#include "commands/satztext_intern.h"

#include "core/shelldienste.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/kdoziel.h"
#include "interp/kdotext.h"
#include "interp/satzhilf.h"
#include "interp/textoperand.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The save-all of the application; it refuses inside procedures and batch runs
// (3336). A typed command runs under kdolaeuft, which the save-all would take
// for a command still running.
int Update_Speichern() {
    const unsigned char vorher = kdolaeuft;
    kdolaeuft = 2;
    Dienst_AlleSichern();
    kdolaeuft = vorher;
    return 0;
}

// C, Cn or Cn-m (C in either case). 0, or 1 after 3021.
int Update_Spalten(const char16_t* p) {
    ++p;
    if (!*p) {
        updspalte1 = 0;
        updspalte2 = -1;
        return 0;
    }
    int fehler = 0;
    const char16_t* ende = p;
    const int64_t von = Get_ZahlInt(p, &ende, &fehler);
    if (fehler || ende == p || von < 1 || von > maxsatzlen) return Satztext_ParamFehler();
    int64_t bis = 0; // 0: up to the maximum record length
    p = ende;
    if (*p == u'-') {
        ++p;
        bis = Get_ZahlInt(p, &ende, &fehler);
        if (fehler || ende == p || bis < von || bis > maxsatzlen) return Satztext_ParamFehler();
        p = ende;
    }
    if (*p) return Satztext_ParamFehler();
    updspalte1 = static_cast<int>(von - 1);
    updspalte2 = bis ? static_cast<int>(bis - 1) : -1;
    return 0;
}

// The range is one line: a single line number without an end.
bool Einzelne_Zeile() {
    return bereichart == BEREICHART_EXPLIZIT && bereichanz == 1 && !bereichtab[0].begrenzt &&
           bereichtab[0].zeilvon == bereichtab[0].zeilbis;
}

} // namespace

int Kdo_Update(KdoZiel& ziel, const char16_t*, char16_t* text, int laenge) {
    CKalDoc* doc = ziel.Dok();
    KdoZiel* view = ziel.Sicht();
    const std::u16string arg(text ? text : u"", text && laenge > 0 ? static_cast<size_t>(laenge) : 0);
    if (arg.empty()) return Update_Speichern();
    if (arg[0] == u'C' || arg[0] == u'c') return Update_Spalten(arg.c_str());
    if (!doc || doc->m_liste.satzanz <= 0) return 0;

    size_t w = arg.find(u'w');
    if (w == std::u16string::npos) w = arg.find(u'W');
    if (w == std::u16string::npos) return Satztext_ParamFehler();
    const std::u16string bereich = arg.substr(0, w);
    std::vector<char16_t> puf(static_cast<size_t>(satzpuflen) + 2);
    short textlen = 0;
    const char16_t* ende = nullptr;
    if (Ausw_TextOperand(arg.c_str() + w + 1, puf.data(), &textlen, &ende, doc, 0, 0) < 0 || !ende || *ende)
        return Satztext_ParamFehler();
    const std::u16string_view neutext(puf.data(), static_cast<size_t>(textlen));
    if (Satztext_Bereich(bereich.c_str(), 1, view, 0)) return 1;

    const char16_t fuell = doc->m_format.fuellzeichen;
    // The columns of a record: those its range names, else the UPDATE range.
    const auto spalten = [](const BereichEintrag* treffer, int& von, int& breite) {
        int bis;
        if (treffer && treffer->spaltenanz > 0 && treffer->spalten) {
            von = treffer->spalten[0].von;
            bis = treffer->spalten[0].bis;
        } else {
            von = updspalte1;
            bis = updspalte2 < 0 ? maxsatzlen : updspalte2;
        }
        breite = std::max(bis - von + 1, 0);
    };

    if (Einzelne_Zeile()) {
        const int32_t zeilnum = static_cast<int32_t>(bereichtab[0].zeilvon);
        const FarRef satz = Find_SatzZeilnum(doc, zeilnum, 0, 0);
        const SatzKopf* k = Get_Satz(satz, doc);
        if (!k || k->laenge < 0) {
            int von = 0, breite = 0;
            spalten(bereichtab[0].spaltenanz > 0 ? &bereichtab[0] : nullptr, von, breite);
            std::u16string neu(static_cast<size_t>(std::min(von, maxsatzlen)), fuell);
            neu += neutext;
            if (neu.size() > static_cast<size_t>(maxsatzlen)) neu.resize(static_cast<size_t>(maxsatzlen));
            const int rc = Einf_SatzMitNummer(zeilnum, neu.data(), static_cast<int>(neu.size()), doc,
                                              SATZEND_AREA, nullptr, 1, view);
            doc->UpdateViews();
            return rc ? 1 : 0;
        }
    }

    const SatztextArbeit arbeit;
    if (!arbeit.ok()) return 1;
    std::u16string neu;
    const int rc = Satztext_Lauf(doc, view, [&](const FarRef& satz, SatzKopf* kopf, BereichEintrag* treffer) {
        if (kopf->laenge < 0) return 0;
        if (Get_SatzText(satz, doc, arbeit.alt())) return 1;
        bool expandiert = false;
        const int n =
            Satztext_Expand(arbeit.neu(), arbeit.arten(), arbeit.alt(), kopf->laenge, view, doc, &expandiert);
        int von = 0, breite = 0;
        spalten(treffer, von, breite);
        const std::u16string_view zeile(arbeit.neu(), static_cast<size_t>(n));
        neu.assign(zeile.substr(0, static_cast<size_t>(std::min(von, n))));
        neu.resize(static_cast<size_t>(von), fuell);
        neu += neutext;
        if (static_cast<int64_t>(von) + breite < n) neu += zeile.substr(static_cast<size_t>(von + breite));
        if (neu.size() > static_cast<size_t>(maxsatzlen)) neu.resize(static_cast<size_t>(maxsatzlen));
        int neulen = static_cast<int>(neu.size());
        if (expandiert)
            neulen = Compress_Tabs(neu.data(), neu.data(), neulen, Satztext_Tabweite(view), fuell, view, doc);
        return Satztext_Ersetzen(doc, satz, neu.data(), neulen, SCHREIB_MODIF | SCHREIB_CHECK);
    });
    doc->UpdateViews();
    return rc ? 1 : 0;
}
