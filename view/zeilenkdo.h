// The copy buffer of the mark-column line commands C, M and R, and the
// insertion and overwriting that A, B and O do with it. The buffer is a list of
// nodes (core/satzliste.h) that name records of any work area by area number,
// line number and record reference; it lives for the whole process.
#pragma once

#include "core/satz.h"

#include <string_view>
#include <vector>

class CKalDoc;
class CKalView;

// The characters the mark column takes as line commands in the area (its
// kind decides; in a listing a digit equal to the area's number is refused
// besides, see Mark_Erlaubt).
std::u16string_view Mark_Zeichen(const CKalDoc* doc);
// True when c is a line command of the area.
bool Mark_Erlaubt(const CKalDoc* doc, char16_t c);

// A record of the mark column's range that carries a line command.
struct ZeilMarke {
    FarRef satz;
    int zeile; // position from the first record scanned
    char16_t zeichen;
};
// The records of the view's range whose mark is one of zeichen: with
// MarkColumnAll every record of the area, else (and always with aufschirm) the
// records shown from the top record on.
std::vector<ZeilMarke> Mark_Saetze(CKalView& view, CKalDoc* doc, std::u16string_view zeichen, bool aufschirm);

// Removes the nodes of the letters asked for (C, M, R); returns how many went.
int Copy_PufferLeeren(bool c, bool m, bool r);
// Number of nodes in the buffer.
int Copy_PufferAnzahl();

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

// Takes a record out of its area as a delete: the undo entry keeps it or it is
// freed with its text; the area is marked modified.
void Satz_Loeschen(CKalDoc* doc, const FarRef& satz);
