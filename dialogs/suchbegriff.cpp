// Search terms of the search and replace dialogs: the kinds, the remembered
// terms, the quoting of a term as an operand of a composed command line, and the
// work-area choices.
#include "dialogs/suchbegriff.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "core/progobjekte.h"
#include "dialogs/suchdialoge.h"
#include "platform/format.h"

// Save_SuchBegriff and Load_SuchBegriff pick their slot by these two at the moment of the call. A
// change of kind therefore has to save the old term, assign the new kind and then load.
int suchart = SUCHART_CHAR;
int ersetzart = SUCHART_CHAR;

namespace {

// Puts back the start values of the kinds and of the options defined in suchdialoge.cpp; the terms
// held in Prog_Objekte are not touched here.
void Reset_SuchBegriff() {
    suchart = SUCHART_CHAR;
    ersetzart = SUCHART_CHAR;
    // The search dialogs' memory
    suchalle = suchpattern = suchreverse = suchnot = 0;
    loeschart = kopierart = kopierziel = 0;
    suchspalten.clear();
}

// The index is the SuchArt value, so the order must follow the enum. The replace list takes the
// first ERSETZART_ANZ entries.
constexpr int SUCHART_TEXTE[SUCHART_ANZ] = {MELD_3158, MELD_3247, MELD_3159, MELD_3160,
                                            MELD_3161, MELD_3162, MELD_3163};

} // namespace

KALW_MODULRESET(RESET_SUCHBEGRIFF, Reset_SuchBegriff)

int Fill_SuchArtCombo(std::vector<std::u16string>& combo, bool ersetzliste, bool ersetzwahl) {
    // A filled list is left as it is: a caller that wants the other length must clear it first, as
    // CCmdErsetzen does.
    if (combo.empty()) {
        const int anz = ersetzliste ? ERSETZART_ANZ : SUCHART_ANZ;
        for (int i = 0; i < anz; ++i)
            combo.push_back(Get_ResString(SUCHART_TEXTE[i]));
    }
    return ersetzwahl ? ersetzart : suchart;
}

void Save_SuchBegriff(const std::u16string& text, bool ersetz) {
    ProgObjekte& o = Prog_Objekte();
    // Every replace kind other than 0 shares slot 1, so the index stays within two slots.
    if (ersetz)
        o.ersetzbegriff[ersetzart == 0 ? 0 : 1] = text;
    else if (suchart >= 0 && suchart < SUCHBEGRIFF_ANZ)
        o.suchbegriff[suchart] = text;
}

void Load_SuchBegriff(std::u16string& text, bool ersetz) {
    const ProgObjekte& o = Prog_Objekte();
    if (ersetz)
        text = o.ersetzbegriff[ersetzart == 0 ? 0 : 1];
    else if (suchart >= 0 && suchart < SUCHBEGRIFF_ANZ)
        text = o.suchbegriff[suchart];
}

// auswahl is an index into the finished list, not an area number. The two agree for all entries
// only when ohne leaves nothing out, as with -1; otherwise the entries behind ohne move up by one.
std::vector<std::u16string> Fill_ArbCombo(int auswahl, std::u16string* text, int ohne) {
    std::vector<std::u16string> texte;
    for (int n = 0; n < ARB_USERANZ; ++n) {
        if (n == ohne) continue;
        const CKalDoc* doc = doktab[n];
        if (!doc) {
            texte.push_back(kalw::Str_Format(u"(%d)", n));
            continue;
        }
        const std::u16string& titel = doc->GetTitle();
        // Only the part behind the first blank is shown; a title without a blank is kept whole.
        const size_t blank = titel.find(u' ');
        const std::u16string rest = blank == std::u16string::npos ? titel : titel.substr(blank + 1);
        texte.push_back(kalw::Str_Format(u"(%d) %s", n, rest));
    }
    if (text)
        *text = auswahl >= 0 && auswahl < static_cast<int>(texte.size()) ? texte[static_cast<size_t>(auswahl)]
                                                                         : std::u16string();
    return texte;
}

std::u16string ArbCombo_Nummer(const std::u16string& eintrag) {
    return eintrag.substr(0, eintrag.find(u' '));
}

const char16_t* Kdo_QuoteSuchbegriff(const char16_t* begriff, bool zweitesbehalten, bool hex,
                                     unsigned char modus) {
    static char16_t puf[QUOTE_MAX];
    size_t n = 0;
    if (hex)
        puf[n++] = u'X';
    else if (modus == 1)
        puf[n++] = u'L';
    else if (modus == 0)
        puf[n++] = u'V';
    puf[n++] = u'\'';
    // A term cut to fit would search for something else: it is refused whole.
    for (const char16_t* p = begriff; *p; ++p) {
        const bool doppelt = *p == quotezeichen[0] || (!zweitesbehalten && *p == quotezeichen2[0]);
        // The 2 reserves room for the closing quote and the final zero. At n = 497 a plain
        // character still fits (497 + 1 + 2 = 500), while one that must be doubled is refused.
        if (n + (doppelt ? 2 : 1) + 2 > QUOTE_MAX) return nullptr;
        puf[n++] = *p;
        if (doppelt) puf[n++] = *p;
    }
    puf[n++] = u'\'';
    puf[n] = 0;
    return puf;
}
