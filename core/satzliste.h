// Record lists outside the work areas (in the global store), the pool of copy
// nodes of pending mark-column commands, the reset of an emptied area and the
// full clearing of an area.
#pragma once

#include "core/satz.h"

#include <cstdint>

class CKalDoc;

struct SatzListe {
    int32_t reserviert;
    FarRef erstsatz, letztsatz; // both null when empty
    int32_t anzahl;
};
constexpr int SATZLISTEN = 5;
extern SatzListe satzlisten[SATZLISTEN];

// List n (0..4), emptied first; null for another n.
SatzListe* Get_SatzListe(int n);
// Empties list n and closes the global store's page file. 0.
int Free_SatzListe(int n);
// Releases every record of the list with its text; the list is empty afterwards.
void Free_SatzKette(SatzListe* liste);
// Appends an allocated header of the global store.
void Einf_SatzListe(SatzListe* liste, const FarRef& ref, SatzKopf* kopf);
// Stores a text (cut to maxsatzlen) as a new record at the end: 0, or 1 when
// text or header could not be stored (nothing is added then).
int Append_SatzListe(SatzListe* liste, const char16_t* text, int laenge, int satzende, FarRef* ref);
// Copies the records of positive length (not of listing kind 3) into the area,
// numbered from zeilnum by schritt; listing entries get the mark bit markwert
// (the view's m_viewbit, 1 without a view). 0, or 1 when it stopped at a record
// that could not be inserted (those copied stay). puffer holds maxsatzlen characters.
int Copy_SatzListeInArb(CKalDoc* area, uint8_t markwert, SatzListe* liste, int32_t zeilnum, int32_t schritt,
                        char16_t* puffer);

// A pending mark-column command. Links are arena handles of the global store.
struct CopyNode {
    uint8_t kennung; // 'C'
    uint8_t frei;    // 1 on copyfrei
    int16_t arbnr;   // work area of the record
    uint32_t vorher; // previous node
    uint32_t naechster;
    int32_t zeilnum;
    FarRef satz;
    char16_t zeichen; // the mark-column command character
    uint8_t res[2];
    uint32_t selbst; // the node's own handle
};
static_assert(sizeof(CopyNode) == 32);

struct CopyListe {
    uint32_t kopf = 0, ende = 0;
};
extern CopyListe copyliste; // pending nodes in the order entered
extern CopyListe copyfrei;  // released nodes, first in first out

inline CopyNode* CopyNode_Zeiger(uint32_t handle) {
    return handle ? reinterpret_cast<CopyNode*>(Mem_Adresse(handle)) : nullptr;
}
CopyNode* CopyNode_Neu();           // null on failure
int CopyNode_Frei(CopyNode* node);  // 0, or 1 when it was free already
void CopyNode_Anh(CopyNode* node);  // appends to copyliste
void CopyNode_Aush(CopyNode* node); // takes out of copyliste; its own links stay

// Returns an emptied area to its starting state.
void Reset_Arb(CKalDoc* area, int clearundo, int resetformat);
// Empties an area completely: records, undo and redo.
void Clear_Arb(CKalDoc* area);
// In a multi-file area: the empty record before each end record is removed, a
// record with text before it gets SATZEND_CONT. 0, or 1 without a working buffer.
int Loesche_OpenHeaderEnde(CKalDoc* area);

// The largest of 1, 10, 100, 1000, 10000 that divides n (10000 for 0).
int32_t Get_ZehnerPotenz(int32_t n);
// The selection test of the first view of area n; 0 without area or view.
int Check_ArbSele(int n);
