// The copy buffer of the mark-column line commands C, M and R, and the
// insertion and overwriting that A, B and O do with it. The buffer is a list of
// nodes (core/satzliste.h) that name records of any work area by area number,
// line number and record reference; it lives for the whole process.
#pragma once

#include "core/satz.h"

class CKalDoc;
class CKalView;

// Removes the nodes of the letters asked for (C, M, R); returns how many went.
int Copy_PufferLeeren(bool c, bool m, bool r);
// Number of nodes in the buffer.
int Copy_PufferAnzahl();
// Appends a node for the record satz of doc marked with zeichen (C, M or R).
// 0, or 3014 when no node could be had.
int Copy_PufferMerken(CKalDoc* doc, const FarRef& satz, char16_t zeichen);

// The record a node names, when it is still the record that was marked: its
// area exists, the reference resolves inside that area's store, the record is
// linked there with text and has the node's line number. Null otherwise.
const SatzKopf* Copy_QuellSatz(const struct CopyNode* node, CKalDoc** quelle);

// Copies the buffer's records after nach (null: at the start of doc) in buffer
// order, as new records with undo insert items. *erster (may be null) receives
// the first new record, *fehlend (may be null) the number of nodes skipped
// because their record is gone. 0, 1 without a work buffer, 3014 when storing failed.
int Copy_PufferEinf(CKalDoc* doc, const FarRef& nach, FarRef* erster, int* fehlend);
// Overwrites the record ab and those after it with the buffer's texts; what does
// not fit is appended after the last record. The source records are only read.
// Same results as Copy_PufferEinf.
int Copy_PufferUeberschreib(CKalView* view, const FarRef& ab, int* fehlend);
// Deletes the source records of the M nodes (each other area in an undo entry of
// its own); returns how many were deleted.
int Copy_QuellenLoeschen(CKalDoc* ziel);

// A record buffer of satzpuflen + 1 characters from the Malloc table (Mem_FreeTab
// gives it back); null when none could be had.
char16_t* Satzpuffer_Holen();
