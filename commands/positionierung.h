// Placing a view on a hit: the FindPosition offset, the placement for a pending
// question, the screen rows of a record and the commands + - ++ -- (handlers in
// interp/kdohandler.h). The current file of multi-file areas is core/dateidienst.h.
#pragma once

#include "core/satz.h"

class CKalDoc;
class KdoZiel;

// Key codes that select the marked-record mode of + - ++ -- (letztetaste).
constexpr int TASTE_F3 = 0x72;       // +
constexpr int TASTE_F4 = 0x73;       // -
constexpr int TASTE_SHIFTF3 = 0x4072; // ++
constexpr int TASTE_SHIFTF4 = 0x4073; // --

// Code of the last key the view handled (S sets it before it runs + - ++ --).
extern int letztetaste; // core/kalglobals.h
// Sequential editing (ES): the prefixed + and - stop at existing records.
extern unsigned char seqmodus; // core/kalglobals.h

// Moves *satz back so that the hit appears FindPosition records below the top
// (fewer when the window is small); m_findposanz receives the records moved.
void Set_FindPos(CKalDoc* area, KdoZiel* view, FarRef* satz);
// Undoes the last Set_FindPos: *satz moves forward by m_findposanz records (the
// current file follows them), then m_findposanz is 0.
void Reset_FindPos(CKalDoc* area, KdoZiel* view, FarRef* satz);
// Screen rows the record takes in the view.
int Get_SatzZeilen(const FarRef& satz, KdoZiel* view, CKalDoc* area);

// Places the view for the hit of a pending question (ON): modus 1 or 2 with the
// hit's text column spalte (from 0) and length, modus 0 without a hit. Sets the
// top record, m_erstespalte / m_langversatz and the hit members; flags a redraw.
void Set_TrefferPos(CKalDoc* area, KdoZiel* view, const FarRef& satz, int modus, int spalte, int laenge);

// The marked-record search: from start on (start included) in the direction, the
// first record that carries the view's hit bit or a marker becomes the top record
// (moved back by Set_FindPos) and its note goes to the status line. Without one
// nothing moves and the current-file name is what it was. True when one was found.
bool Suche_MarkSatz(CKalDoc* area, KdoZiel* view, FarRef start, bool vorwaerts);
