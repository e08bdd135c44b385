// Record anchors and the store's updates of them. An area keeps two chains,
// one of counted anchors and one of the rest, so that linking a record (the
// reader links millions) walks only the few counted ones; an unlink walks both.
#include "core/satzanker.h"

#include "core/kaldoc.h"

#include <utility>

namespace {

// Returns the chain head by reference, so that linking and unlinking can replace it in place; area
// must not be null.
SatzAnker*& Kopf(CKalDoc* area, bool gezaehlt) {
    return area->m_anker[gezaehlt ? 1 : 0];
}

} // namespace

SatzAnker::SatzAnker(const SatzAnker& a)
    : m_ref(a.m_ref), m_nummer(a.m_nummer), m_art(a.m_art), m_gezaehlt(a.m_gezaehlt) {
    Einhaengen(a.m_area);
}

// Copies first, so both anchors are registered for a moment, then unhooks the source, which keeps
// its kind and counted flag and can be bound again.
SatzAnker::SatzAnker(SatzAnker&& a) noexcept : SatzAnker(static_cast<const SatzAnker&>(a)) {
    a.Aushaengen();
    a.m_ref = nullref;
    a.m_nummer = 0;
}

SatzAnker& SatzAnker::operator=(const SatzAnker& a) {
    if (this == &a) return *this;
    if (m_area != a.m_area || m_gezaehlt != a.m_gezaehlt) {
        // Must run before m_gezaehlt changes, because that flag decides which chain head is
        // corrected.
        Aushaengen();
        m_gezaehlt = a.m_gezaehlt;
        Einhaengen(a.m_area);
    }
    m_art = a.m_art;
    m_ref = a.m_ref;
    m_nummer = a.m_nummer;
    return *this;
}

SatzAnker& SatzAnker::operator=(SatzAnker&& a) noexcept {
    if (this == &a) return *this;
    *this = static_cast<const SatzAnker&>(a);
    a.Aushaengen();
    a.m_ref = nullref;
    a.m_nummer = 0;
    return *this;
}

SatzAnker::~SatzAnker() {
    Aushaengen();
}

// Puts the anchor at the front of its chain. It must not be in a chain already, or its old
// neighbours would keep pointing at it.
void SatzAnker::Einhaengen(CKalDoc* area) {
    m_area = area;
    m_vor = nullptr;
    m_nach = nullptr;
    if (!area) return;
    SatzAnker*& kopf = Kopf(area, m_gezaehlt);
    m_nach = kopf;
    if (kopf) kopf->m_vor = this;
    kopf = this;
}

void SatzAnker::Aushaengen() {
    if (!m_area) return;
    if (m_vor)
        m_vor->m_nach = m_nach;
    else
        Kopf(m_area, m_gezaehlt) = m_nach;
    if (m_nach) m_nach->m_vor = m_vor;
    m_area = nullptr;
    m_vor = m_nach = nullptr;
}

void SatzAnker::Binde(CKalDoc* area) {
    if (area == m_area) return;
    Aushaengen();
    m_ref = nullref;
    m_nummer = 0;
    Einhaengen(area);
}

void SatzAnker::Setze(CKalDoc* area, const FarRef& ref, int32_t nummer) {
    Binde(area);
    Setze(ref, nummer);
}

SatzAnker& SatzAnker::operator=(const FarRef& ref) {
    Setze(ref, 0);
    return *this;
}

void SatzAnker::Setze(const FarRef& ref, int32_t nummer) {
    m_ref = ref;
    // Only a counted anchor on a real record keeps a position; every other case stores 0.
    m_nummer = m_gezaehlt && !Ref_Null(ref) && nummer > 0 ? nummer : 0;
}

void Anker_Einf(CKalDoc* area, const FarRef& neu, const FarRef& vorher, const FarRef& nachher) {
    for (SatzAnker* a = Kopf(area, true); a; a = a->m_nach) {
        // A 0 is never raised, because it may mean unknown; an anchor on the first record thus
        // becomes uncounted when something is linked before it.
        if (a->m_nummer == 0 || Ref_Null(a->m_ref) || a->m_ref == neu) continue;
        // Position 5 becomes 6 when neu is the new first record or lands directly in front, and
        // stays 5 when neu is the new last record or lands directly behind.
        if (Ref_Null(vorher) || nachher == a->m_ref)
            ++a->m_nummer; // in front of the anchor's record
        else if (!(Ref_Null(nachher) || vorher == a->m_ref))
            a->m_nummer = 0; // somewhere else: no longer known without a count
    }
}

void Anker_Unlink(CKalDoc* area, const FarRef& ref, const FarRef& vorher, const FarRef& nachher) {
    for (bool gezaehlt : {false, true}) {
        for (SatzAnker* a = Kopf(area, gezaehlt); a; a = a->m_nach) {
            if (Ref_Null(a->m_ref)) continue;
            if (a->m_ref == ref) {
                if (a->m_art == SatzAnker::FAELLT) {
                    a->m_ref = nullref;
                    a->m_nummer = 0;
                } else if (!Ref_Null(nachher)) {
                    a->m_ref = nachher; // the successor takes the same position
                } else {
                    // Position 7 on the last record becomes 6 on its predecessor. When the only
                    // record leaves, vorher is null and the anchor ends null with 0.
                    a->m_ref = vorher;
                    if (a->m_nummer > 0) --a->m_nummer;
                    if (Ref_Null(vorher)) a->m_nummer = 0;
                }
            } else if (a->m_nummer > 0) {
                // Position 5 becomes 4 when the first record or the direct predecessor leaves, and
                // stays 5 when the last record or the direct successor leaves.
                if (Ref_Null(vorher) || nachher == a->m_ref)
                    --a->m_nummer;
                else if (!(Ref_Null(nachher) || vorher == a->m_ref))
                    a->m_nummer = 0;
            }
        }
    }
}

void Anker_Leeren(CKalDoc* area) {
    for (bool gezaehlt : {false, true})
        for (SatzAnker* a = Kopf(area, gezaehlt); a; a = a->m_nach) {
            a->m_ref = nullref;
            a->m_nummer = 0;
        }
}

void Anker_Loesen(CKalDoc* area) {
    for (bool gezaehlt : {false, true})
        while (SatzAnker* a = Kopf(area, gezaehlt)) {
            // Unhooking moves the chain head on, which is what ends the loop.
            a->Aushaengen();
            a->m_ref = nullref;
            a->m_nummer = 0;
        }
}

int32_t Satz_Position(CKalDoc* area, const FarRef& ref, int32_t grenze) {
    if (!area || Ref_Null(ref)) return -1;
    int32_t n = 0;
    FarRef r = ref;
    for (;;) {
        const SatzKopf* k = Get_Satz(r, area);
        if (!k || k->laenge == LAENGE_UNLINKED || k->frei) return -1;
        // A walk that ends at a record other than the area's first one started in some other list.
        if (Ref_Null(k->vorher)) return r == area->m_liste.erstsatz ? n : -1;
        // Tested after the check for the first record, so with grenze 3 a record at position 3 is
        // still found and one at position 4 gives -2.
        if (n >= grenze) return -2;
        r = k->vorher;
        ++n;
    }
}
