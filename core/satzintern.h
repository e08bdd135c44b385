// Private helpers of the record store's own sources (satz*.cpp, pagdatei.cpp).
// Other folders include core/satz.h only.
#pragma once

#include "core/kaldoc.h"
#include "core/satz.h"

// The store an area argument selects: null is the global store.
inline SatzSpeicher* Speicher_Von(CKalDoc* area) {
    return area ? static_cast<SatzSpeicher*>(area) : &globspeicher;
}
// The area of a store, null for the global one. Not during destruction.
inline CKalDoc* Speicher_Doc(SatzSpeicher* sp) {
    return sp == &globspeicher ? nullptr : static_cast<CKalDoc*>(sp);
}
// Where new objects of the area go (the global store reads openmode at each allocation).
inline int Speicher_Ort(CKalDoc* area) {
    return area ? area->m_datenort : openmode;
}

// Internal-error report with the message text of nr (formatted with wert when
// the text takes one).
void Satz_MeldIntern(int nr);
void Satz_MeldIntern(int nr, int wert);
// ERR in the form of the file layer: message text, file name, system error text
// ("%s\n%s\n\n%s"); fehler 0 leaves the last part empty.
void Satz_MeldDatei(int nr, const std::u16string& name, int fehler);

// Page-cache resolution of an object at a page-file offset; aendern marks a
// cell slot changed. Null when the object cannot be had.
SatzKopf* Pag_HoleSatzOff(SatzSpeicher* sp, uint64_t offset);
TextZelle* Pag_HoleZelle(SatzSpeicher* sp, uint64_t offset, bool aendern);
// Bytes of text a page cell can hold at most (a cell must fit a cache slot).
int32_t Pag_ZellRaum();
// Closes the page file of a store; global: also forgets the paged free lists.
// Safe while the area is being destroyed.
void Pag_Schliessen(SatzSpeicher* sp, bool global);

// Puts an arena block of n bytes (a side block, a short block) on the free
// list frei of its store, cleared: nothing of the record stays readable.
void Block_Zurueck(uint32_t& frei, uint32_t h, size_t n);

// Resolves a cell for a change: page cells are marked changed.
inline TextZelle* Zelle_Aendern(const FarRef& ref, CKalDoc* area) {
    switch (Ref_Art(ref)) {
    case TEXT_ZELLEN:
        return reinterpret_cast<TextZelle*>(Mem_Adresse(ref.adr));
    case TEXT_PAGZELLEN:
        return Pag_HoleZelle(Speicher_Von(area), Ref_Offset(ref), true);
    default:
        return nullptr;
    }
}

// Line-number checkpoints of an area: forget them all, or the one of a record
// that leaves the list.
void Hinweis_Leeren(CKalDoc* area);
void Hinweis_Entfernen(CKalDoc* area, uint32_t zeilnum, const FarRef& ref);
