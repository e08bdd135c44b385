// Stand-in of the undo store until it is built: one stack of entries per area
// in a side table, items for replaced and inserted records only, recorded while
// no procedure or command file runs, as the store does.
#include "core/undo_seam.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/satz.h"

#include <unordered_map>
#include <vector>

unsigned char undoaus = 0;

namespace {
struct Posten {
    char art; // 'M' replaced, 'I' inserted
    FarRef satz;
    FarRef alttext;
    int altlaenge;
    int altsatzende;
};
struct UndoStand {
    bool offen = false;
    std::vector<Posten> aktuell;
    std::vector<std::vector<Posten>> eintraege;
};
std::unordered_map<const CKalDoc*, UndoStand>& Staende() {
    static std::unordered_map<const CKalDoc*, UndoStand> s;
    return s;
}
UndoStand* Offen(CKalDoc* doc) {
    auto it = Staende().find(doc);
    return it != Staende().end() && it->second.offen && !undoaus ? &it->second : nullptr;
}
} // namespace

int Open_UndoText(int, const char16_t*, CKalDoc* doc) {
    if (!doc || prozstufe || batchmodus) return 0;
    UndoStand& s = Staende()[doc];
    // Entries left by an earlier area at the same address are not this area's.
    if (s.eintraege.size() != static_cast<size_t>(doc->m_undoanz)) s.eintraege.clear();
    s.offen = true;
    s.aktuell.clear();
    return 0;
}

void Close_Undo(CKalDoc* doc, int) {
    auto it = Staende().find(doc);
    if (it == Staende().end() || !it->second.offen) return;
    UndoStand& s = it->second;
    s.offen = false;
    if (!s.aktuell.empty()) s.eintraege.push_back(std::move(s.aktuell));
    s.aktuell.clear();
    doc->m_undoanz = static_cast<short>(s.eintraege.size());
}

int Undo_EintrModif(const FarRef& alttext, int altlaenge, int32_t, const FarRef& satz, CKalDoc* doc,
                    int altsatzende) {
    UndoStand* s = Offen(doc);
    if (!s) {
        Mem_FreeZellen(alttext, altlaenge, doc);
        return 1;
    }
    s->aktuell.push_back({'M', satz, alttext, altlaenge, altsatzende});
    return 0;
}

int Undo_EintrEinf(int, int32_t, const FarRef& satz, CKalDoc* doc) {
    UndoStand* s = Offen(doc);
    if (!s) return 1;
    s->aktuell.push_back({'I', satz, nullref, 0, 0});
    return 0;
}

int Exec_Undo(CKalDoc* doc, CKalView*, int a) {
    auto it = Staende().find(doc);
    if (!doc || it == Staende().end() || a < 0 || a >= static_cast<int>(it->second.eintraege.size()))
        return 1;
    auto& eintraege = it->second.eintraege;
    const auto pos = eintraege.end() - 1 - a;
    int rc = 0;
    for (auto p = pos->rbegin(); p != pos->rend(); ++p) {
        SatzKopf* k = Get_Satz(p->satz, doc);
        if (!k) {
            rc = 1;
            continue;
        }
        if (p->art == 'I') {
            Unlink_Satz(doc, p->satz);
            Mem_FreeSatz(p->satz, 1, doc);
            continue;
        }
        Mem_FreeZellen(k->text, k->laenge, doc);
        if ((k = Get_Satz(p->satz, doc)) == nullptr) continue;
        if (k->laenge < 0 && p->altlaenge >= 0) doc->m_satzanz++;
        if (k->laenge >= 0 && p->altlaenge < 0) doc->m_satzanz--;
        k->text = p->alttext;
        k->laenge = static_cast<int16_t>(p->altlaenge);
        k->satzende = static_cast<uint8_t>(p->altsatzende);
    }
    eintraege.erase(pos);
    doc->m_undoanz = static_cast<short>(eintraege.size());
    return rc;
}

void Clear_Undo(CKalDoc* doc, int modus) {
    auto it = Staende().find(doc);
    if (it == Staende().end()) return;
    if (modus == 1)
        for (auto& e : it->second.eintraege)
            for (auto& p : e)
                if (p.art == 'M') Mem_FreeZellen(p.alttext, p.altlaenge, doc);
    Staende().erase(it);
    doc->m_undoanz = 0;
}

void Clear_Redo(CKalDoc*, int) {}
