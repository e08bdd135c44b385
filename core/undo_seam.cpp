// Least forms of the services undo and redo call (declared in core/undo_seam.h
// and view/kalview.h). The insertion numbering follows the interpreter's rules
// so that re-inserted records get the numbers the real service will give them;
// the view and dialog parts do nothing. The owners' code replaces them.
#include "core/undo_seam.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "view/kalview.h"

namespace {
CKalDoc* einfarb = nullptr;
FarRef einfbasis{};
} // namespace

unsigned char alleupdate = 0;
short numberofundos = 25;
short findposition = 4;

void Init_EinfNumer(CKalDoc* area, const FarRef& satz) {
    einfarb = area;
    einfbasis = satz;
    if (area) area->m_einfanz = 0;
}

int Numer_EingefSaetze(CKalDoc* area, const FarRef& folge, int) {
    if (!area || area != einfarb || area->m_einfanz <= 0) return 0;
    const uint32_t n = static_cast<uint32_t>(area->m_einfanz);
    uint32_t nummer = 0, schritt = 10000;
    FarRef r;
    SatzKopf* fk = Get_Satz(folge, area);
    const uint32_t folgenr = fk ? static_cast<uint32_t>(fk->zeilnum) : 0;
    if (SatzKopf* b = Get_Satz(einfbasis, area)) {
        const uint32_t basis = static_cast<uint32_t>(b->zeilnum);
        r = b->naechster;
        if (fk && area->m_satzanz) {
            uint32_t g = (folgenr - basis) / n;
            if (g > 1) --g;
            schritt = g >= 10000 ? 10000 : g >= 1000 ? 1000 : g >= 100 ? 100 : g >= 10 ? 10 : 1;
            nummer = basis + schritt;
        } else {
            nummer = (basis + 10000) / 10000 * 10000;
        }
    } else {
        if (!area->m_satzanz || Ref_Null(area->m_erstsatz)) return 1;
        r = area->m_erstsatz;
        nummer = schritt = n < 100 ? 100 : 1;
    }
    uint32_t i = 0;
    for (SatzKopf* k = Get_Satz(r, area); k; k = Get_Satz(r, area), ++i) {
        if (i >= n && static_cast<uint32_t>(k->zeilnum) > nummer) break;
        k->zeilnum = static_cast<int32_t>(nummer);
        nummer += schritt;
        r = k->naechster;
    }
    area->m_einfanz = 0;
    return 0;
}

void Korr_Zeilennummern(CKalDoc* area) {
    if (!area || prozstufe || batchmodus || !area->m_satzanz) return;
    bool erst = true;
    uint32_t vorher = 0;
    for (SatzKopf* k = Get_Satz(area->m_erstsatz, area); k; k = Get_Satz(k->naechster, area)) {
        if (!erst && static_cast<uint32_t>(k->zeilnum) <= vorher)
            k->zeilnum = static_cast<int32_t>(vorher + 1);
        vorher = static_cast<uint32_t>(k->zeilnum);
        erst = false;
    }
    area->m_einfanz = 0;
}

int CKalView::Check_WinSaetze(int) {
    return 0;
}

int Dlg_Undomem(const std::vector<UndoEintrag>&, int, int, std::vector<int>*, int*) {
    return 0;
}
