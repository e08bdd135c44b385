// The records of a view's range that carry mark-column line commands. The range
// is the records shown unless MarkColumnAll widens it to the area.
#include "interp/markspalte.h"

#include "core/kaldoc.h"
#include "core/optionen.h"
#include "interp/kdoziel.h"

#include <climits>

std::pair<FarRef, int> Mark_Bereich(const KdoZiel& v, const CKalDoc* doc, bool aufschirm) {
    if (!aufschirm && markcolumnall && doc->m_liste.satzanz > 0) return {doc->m_liste.erstsatz, INT_MAX};
    return {v.m_topsatz, v.m_raster.bildsaetze};
}

std::vector<ZeilMarke> Mark_Saetze(const KdoZiel& v, CKalDoc* doc, std::u16string_view zeichen,
                                   bool aufschirm) {
    std::vector<ZeilMarke> aus;
    auto [r, n] = Mark_Bereich(v, doc, aufschirm);
    SatzGang g(doc, r);
    for (int i = 0; i < n && g.Weiter(); ++i) {
        const char16_t c = g.Kopf().markzeichen;
        if (c != u' ' && c != 0 && zeichen.find(c) != std::u16string_view::npos)
            aus.push_back({g.Satz(), i, c});
    }
    return aus;
}
