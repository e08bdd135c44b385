// The one way an existing record gets a new text: every command that rewrites
// a record goes through Satztext_Ersetzen, so undo, the modified mark, the
// CHECK protocol, the record-length limit and the per-character marks follow
// one set of rules.
#pragma once

#include "core/satz.h"

class CKalDoc;

// What the caller's command does beside storing the text.
constexpr unsigned SCHREIB_MODIF = 1;     // the area is marked modified (Set_Modif)
constexpr unsigned SCHREIB_CHECK = 2;     // the new text goes to the CHECK protocol (Check_ProtSatz)
constexpr unsigned SCHREIB_MARKENWEG = 4; // the per-character marks go even when the length stays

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

// ERR 3488 for the running command (its keyword and argument text), with the
// area's overflow mark (Meld_SatzlaengeUeber).
void Satz_MeldUeberlauf(CKalDoc* doc);
