// Line numbering of work areas: numbers for records inserted between two
// others, strictly ascending numbers after an undo, and the renumbering of a
// whole area when its numbers run out of room (above 9999.9999).
//
// Inserting code calls Init_EinfNumer with the record after which it inserts
// (null: at the start), links its records (the record store counts them in
// m_einfanz) and finally calls Numer_EingefSaetze with the record that follows
// the inserted block.
#pragma once

#include "core/satz.h"

class CKalDoc;

// Starts an insertion after basis (null reference: at the start of the area).
void Init_EinfNumer(CKalDoc* doc, const FarRef& basis);

// Numbers the records inserted since Init_EinfNumer. The step fits the gap to
// folge (the record behind the block, null at the end): 1.0000, 0.1000, 0.0100,
// 0.0010 or 0.0001; at the end whole numbers from the next whole line on; at
// the start 0.0100 (or 0.0001 from 100 records on). Records behind the block are
// renumbered while they are not above the running number. With behalten, a
// record keeps a number that is already above the one before it. Returns 0, or
// 1 when there is no record to start from (insertion at the start of an empty
// area).
int Numer_EingefSaetze(CKalDoc* doc, const FarRef& folge, int behalten);

// Makes the area's line numbers strictly ascending: a number not above the one
// before becomes that one + 0.0001. Not while a procedure or command file runs,
// not for an empty area. An area of more than 99,999 records switches its first
// view to the long line-number display. Ends the insertion state.
void Korr_Zeilennummern(CKalDoc* doc);

// Renumbers the whole area by RENUMBER with a step that fits its record count
// (plus 300 in modus 2): 0.0001 from 10,000,000 records, 0.001 from 1,000,000
// (both with long line numbers in the first view), 0.01 from 100,000, 0.1 from
// 10,000; below that the configured numbering, or in modus 0 nothing. With
// hinweis the status line tells the last number, the count and the area first.
// More than 99,999,999 records cannot be numbered: an error, and the request
// (m_neunumer) stays. Returns 1 when renumbered (the request is cleared), else 0.
int Arb_NeuNumerieren(CKalDoc* doc, int modus, int hinweis);

// The step in 1/10000 that Arb_NeuNumerieren gives an area of anzahl records
// (1, 10, 100 or 1000), or 0 below 10,000 records.
int32_t NeuNumer_Schritt(int64_t anzahl);
