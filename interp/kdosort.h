// SORT: orders the records of a work area (or of a line range or the
// selection) by whole texts or by up to 32 column keys; SORT R reverses the
// area. Records keep their places and line numbers: the sort exchanges their
// contents. Kdo_Sort itself is declared with the other handlers
// (interp/kdohandler.h).
//
// The sort index holds the references of the area's records in a chain of
// blocks of 1000 entries hanging at CKalDoc::m_arbstand.sortbloecke, so that no single
// allocation grows with the area; it exists only while one SORT runs.
#pragma once

#include "core/satz.h"

#include <cstdint>

class CKalDoc;

constexpr int SORT_SCHLUESSELMAX = 32; // keys of one SORT
constexpr int SORTBLOCK_ANZ = 1000;    // entries of one index block

// One column key; columns count from 0 and are inclusive.
struct SortSchluessel {
    int16_t von, bis, laenge;
    int16_t absteigend; // 1 = descending
    int16_t ohnecase;   // 1 = caseless
};

// One block of the sort index. The first block's vorher points to the last
// block, so that appending does not walk the chain.
struct SortBlock {
    SortBlock* vorher;
    SortBlock* naechster;
    FarRef* eintraege;
    uint16_t frei, belegt, belegt2;
    FarRef eintrag[SORTBLOCK_ANZ];
};

// A new empty block chained at the end (m_sortblockanz + 1); null without memory.
SortBlock* SortIndex_Neu(CKalDoc* area);
// Appends a reference, chaining a new block when all are full. 0, or 1 without memory.
int SortIndex_Add(const FarRef& satz, CKalDoc* area);
// Appends the references of all records with text from the first on. 0, or 1 without memory.
int SortIndex_Fuellen(CKalDoc* area);
// Address of entry index (from 0), walking the blocks; null past the end.
FarRef* SortIndex_Adresse(int32_t index, CKalDoc* area);
// Frees the blocks and resets the chain.
void SortIndex_Frei(CKalDoc* area);

// Reverses the contents of the area's records: the first record with text
// exchanges with the last, the second with the last but one, and so on.
void Sort_Umkehren(CKalDoc* area);

// SORT without operands: the records of area by their whole texts, ascending
// and exact, equal texts keeping their order; the undo and redo stacks are
// emptied and the area is marked modified. An area of at most one record
// stays as it is. 0, or 1 after message 3014 (no memory).
int Sort_Arb(CKalDoc* area);
