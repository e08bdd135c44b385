// Stand-in for the interpreter's range list until its owner's code is in the
// tree. It knows what ERS needs: no range (the whole area), the whole-area
// symbol and up to ten line ranges "a", "a-b" or "a.b" of line-number operands,
// separated by commas. Columns, selections and string variables are refused
// as syntax errors.
#include "fileio/reformat_seam.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdokontext.h"
#include "interp/zeilnum.h"
#include "view/kalview.h"

#include <cstdint>

struct BereichEintrag {
    int64_t zahlvon, zahlbis;
    uint32_t zeilvon, zeilbis;
    void* spalten;
    int16_t spaltenanz;
    uint8_t vonende;
    uint8_t begrenzt;
};

namespace {

constexpr int BEREICHE = 10;
constexpr uint32_t BEREICH_ALLES = 2000000000;
constexpr int MELD_ZUVIELE = 3363;

BereichEintrag tab[BEREICHE];
int anzahl = 0;
bool angegeben = false;

void Setz(int i, uint32_t von, uint32_t bis) {
    tab[i] = BereichEintrag{0, 0, von, bis, nullptr, 0, 0, 1};
}

} // namespace

int Ausw_Bereich(const char16_t* text, int spaltenerlaubt, CKalView* view, int sverlaubt) {
    (void)spaltenerlaubt;
    (void)sverlaubt;
    anzahl = 0;
    angegeben = text && *text;
    if (!angegeben) {
        Setz(anzahl++, 0, BEREICH_ALLES);
        return 0;
    }
    CKalDoc* doc = view ? view->GetDocument() : kdokontext->doc;
    const char16_t* p = text;
    while (*p) {
        if (anzahl == BEREICHE) {
            Meld_ERRNr(MELD_ZUVIELE);
            return 2;
        }
        if (*p == u'&') {
            Setz(anzahl++, 0, BEREICH_ALLES);
            ++p;
        } else {
            const int32_t von = Ausw_Zeilennummer(p, nullptr, &p, doc, 1);
            if (von <= 0) return 1;
            int32_t bis = von;
            if (*p == u'-' || *p == u'.') {
                ++p;
                bis = Ausw_Zeilennummer(p, nullptr, &p, doc, 1);
                if (bis <= 0 || bis < von) return 1;
            }
            Setz(anzahl++, static_cast<uint32_t>(von), static_cast<uint32_t>(bis));
        }
        if (*p == u',') {
            ++p;
            if (!*p) return 1;
        } else if (*p) {
            return 1;
        }
    }
    return 0;
}

int Check_SatzImBereich(int32_t zeilnum, BereichEintrag** bereich, CKalView*) {
    if (bereich) *bereich = nullptr;
    for (int i = 0; i < anzahl; ++i) {
        const uint32_t n = static_cast<uint32_t>(zeilnum);
        if (tab[i].zeilvon <= n && n <= tab[i].zeilbis) {
            if (bereich && angegeben) *bereich = &tab[i];
            return 1;
        }
    }
    return 0;
}
