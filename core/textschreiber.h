// The edits of the record store: an existing record gets a new text
// (Satztext_Ersetzen), a record is inserted (Satz_Einfuegen) or deleted
// (Satz_Loeschen). Every command, line command and keystroke that changes the
// records of a work area goes through these three, so undo, anchors, the
// modified mark, the CHECK protocol, the record-length limit and the
// per-character marks follow one set of rules.
#pragma once

#include "core/satz.h"

class CKalDoc;

// What the caller's command does beside storing the text.
constexpr unsigned SCHREIB_MODIF = 1;     // the area is marked modified (Set_Modif)
constexpr unsigned SCHREIB_CHECK = 2;     // the new text goes to the CHECK protocol (Check_ProtSatz)
constexpr unsigned SCHREIB_MARKENWEG = 4; // the per-character marks go even when the length stays
constexpr unsigned LOESCH_NEUARB = 8;     // Satz_Loeschen: an area it empties starts afresh (Reset_Arb)
constexpr unsigned SCHREIB_MENGE = 16;    // one of many records a command changes: Mem_StoreTextMenge

// Gives record satz of doc the n characters of text.
// - A text longer than maxsatzlen is refused: ERR 3488 with the running
//   command's keyword and arguments, m_satzueberlauf set (Satz_MeldUeberlauf).
// - The header takes the new text first; the old one then goes to the open
//   undo entry as a modify item (or is freed when undo does not keep it).
// - The second text (one mark word a character) is freed when the length
//   changes, and with SCHREIB_MARKENWEG always; a length change also drops the
//   cached longest record.
// - satzende >= 0 becomes the record end; a placeholder (length -1) given a
//   text counts as a record from now on.
// Returns 0; 1 when refused, or when the text could not be stored or the
// record does not resolve (the memory service or the page file has said so):
// then nothing of the text was changed and nothing is left allocated.
int Satztext_Ersetzen(CKalDoc* doc, const FarRef& satz, const char16_t* text, int n, unsigned art,
                      int satzende = -1);

// A new copy of n characters, for a command that changes many records: in a
// memory area with no free cell waiting, a text all below 256 takes one block
// of a byte a character, half the new memory of a cell (a change of half a
// million records spent most of its time having the kernel clear the pages of
// the cells). Free cells are taken first, so changes over and over do not grow
// the store. Null as Mem_StoreText.
FarRef Mem_StoreTextMenge(const char16_t* text, int32_t n, CKalDoc* area);
// The same for a text given as n bytes, one a character (below 256): copied as
// it is into such a block, or widened into cells where Mem_StoreTextMenge
// would take cells.
FarRef Mem_StoreTextMenge8(const uint8_t* text, int32_t n, CKalDoc* area);

// ERR 3488 for the running command (its keyword and argument text), with the
// area's overflow mark (Meld_SatzlaengeUeber).
void Satz_MeldUeberlauf(CKalDoc* doc);

// What an insert or a delete changed, for the caller's cursor and repaint.
struct SatzAenderung {
    int rc = 1;                   // 0 done; 1 nothing changed (no memory, or the record does not resolve)
    FarRef satz{};                // the new record, or the deleted one (no longer linked)
    FarRef vorher{}, naechster{}; // its neighbours: after the insert, before the delete
    bool geleert = false;         // the delete took the area's last record
};

// The contents of a new record.
struct NeuerSatz {
    const char16_t* text = nullptr;
    int laenge = 0;              // characters, 0..maxsatzlen; negative with no text: a placeholder
    int32_t zeilnum = 0;         // line number (the caller numbers an insertion run afterwards)
    int satzende = SATZEND_AREA; // record-end type
    uint8_t anzeige = 0;         // the view's display state of the record
};

// Links a new record by modus at pos (the modes of Einf_Satz). A record with
// text counts and is booked as an insert item of the open undo entry; with
// SCHREIB_MODIF the area is marked modified. A placeholder is neither counted
// nor booked. rc 1 (nothing allocated) when the text or header could not be had.
SatzAenderung Satz_Einfuegen(CKalDoc* doc, const NeuerSatz& neu, int modus, const FarRef& pos, unsigned art);

// Deletes a linked record as the user's commands do: with SCHREIB_MODIF the
// area is marked modified; the open undo entry keeps the record (or it is
// freed with its text; a placeholder is never booked); its anchors move to a
// neighbour; an area it empties stays the user's file with its name, format and
// undo (Unlink_Satz with behalten), so a save writes it empty and undo brings
// the record back as it was; with LOESCH_NEUARB it is reset as a new area
// instead. rc 1 when satz is not a linked record of doc. satz is a copy, so it
// may be the area's own m_erstsatz or m_letztsatz.
SatzAenderung Satz_Loeschen(CKalDoc* doc, FarRef satz, unsigned art);
