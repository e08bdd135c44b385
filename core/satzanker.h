// Record anchors: references to records of one work area that stay valid while
// the area changes, the way an editor buffer moves its cursors. An anchor is
// registered with its area (CKalDoc); the record store moves every registered
// anchor when it links or unlinks a record and nulls them all when the area's
// records are deleted, so the store needs to know no holder of an anchor.
//
// A record that is unlinked moves the anchors on it to its successor, or to its
// predecessor when it was the last (kind FOLGT), or makes them null (kind
// FAELLT, for references that mean that very record).
//
// A counted anchor also carries the 0-based position of its record in the list
// (every record counts, placeholders too). The store keeps the position exact
// where one link or unlink tells it the new value; elsewhere it drops it to 0,
// which means "not counted": 0 is either the exact position or unknown, never a
// wrong number.
#pragma once

#include "core/satz.h"

#include <cstdint>

class CKalDoc;

class SatzAnker {
  public:
    enum Art : uint8_t {
        FOLGT = 0,  // moves to a neighbour when its record is unlinked
        FAELLT = 1, // becomes null when its record is unlinked
    };

    explicit SatzAnker(Art art = FOLGT, bool gezaehlt = false) : m_art(art), m_gezaehlt(gezaehlt) {}
    // A copy is registered with the same area; a moved anchor takes over the registration.
    SatzAnker(const SatzAnker& a);
    SatzAnker(SatzAnker&& a) noexcept;
    SatzAnker& operator=(const SatzAnker& a);
    SatzAnker& operator=(SatzAnker&& a) noexcept;
    ~SatzAnker();

    // Registers the anchor with area (null: with none). Another area than the
    // one it had leaves it null; the same area keeps its record.
    void Binde(CKalDoc* area);
    // Binds to area and sets the record (with its position for a counted anchor).
    void Setze(CKalDoc* area, const FarRef& ref, int32_t nummer = 0);
    // Sets the record within the area the anchor is bound to; position 0.
    SatzAnker& operator=(const FarRef& ref);
    // Sets record and position within the bound area.
    void Setze(const FarRef& ref, int32_t nummer);

    const FarRef& Ref() const { return m_ref; }
    operator const FarRef&() const { return m_ref; }
    // Position of a counted anchor: exact, or 0 when not counted.
    const int32_t& Nummer() const { return m_nummer; }
    CKalDoc* Area() const { return m_area; }

  private:
    friend void Anker_Einf(CKalDoc*, const FarRef&, const FarRef&, const FarRef&);
    friend void Anker_Unlink(CKalDoc*, const FarRef&, const FarRef&, const FarRef&);
    friend void Anker_Leeren(CKalDoc*);
    friend void Anker_Loesen(CKalDoc*);

    void Einhaengen(CKalDoc* area);
    void Aushaengen();

    FarRef m_ref{};
    int32_t m_nummer = 0;
    CKalDoc* m_area = nullptr;
    SatzAnker* m_vor = nullptr; // neighbours in the area's chain
    SatzAnker* m_nach = nullptr;
    Art m_art;
    bool m_gezaehlt;
};

// ---- The store's side (core/satz.cpp, the area's destructor) ----

// After neu was linked between vorher and nachher (either may be null).
void Anker_Einf(CKalDoc* area, const FarRef& neu, const FarRef& vorher, const FarRef& nachher);
// Before ref, between vorher and nachher, leaves the list.
void Anker_Unlink(CKalDoc* area, const FarRef& ref, const FarRef& vorher, const FarRef& nachher);
// Every anchor of the area becomes null (the records were deleted); they stay registered.
void Anker_Leeren(CKalDoc* area);
// Releases every anchor of the area (the area goes away): they become null and unbound.
void Anker_Loesen(CKalDoc* area);

// 0-based position of ref in the area's list (every record counts), walking
// back at most grenze records; -1 when ref is not a record of the area, -2 when
// the walk was cut off.
int32_t Satz_Position(CKalDoc* area, const FarRef& ref, int32_t grenze = INT32_MAX);
