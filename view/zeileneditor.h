// Line editing: one key applied to a line buffer (the command field or the
// text of one record), and the change log that makes a run of keystrokes into
// one record a single undo entry.
#pragma once

#include "core/satz.h"

class CKalDoc;

// The delete code the key-down handling passes for the Delete key.
constexpr int TASTE_ENTF = 254;
// Virtual key codes of the modifier keys and of Delete.
constexpr int VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18, VK_DELETE = 0x2E;

// Results of Edit_Puffer.
constexpr int EDIT_FERTIG = 0;     // done
constexpr int EDIT_VERSCHOBEN = 1; // done, and the first visible column changed
constexpr int EDIT_VERBNACH = 2;   // word mode: join with the next record
constexpr int EDIT_VERBVOR = 3;    // word mode: join with the previous record
constexpr int EDIT_TEILEN = 4;     // word mode: split the record at the cursor

// Applies one key (a character, Backspace 8 or TASTE_ENTF) to a line buffer of
// kapazitaet characters: datenmodus 0 the command field, 1 a record. Insert mode
// is einfmodus or einfzwang; tab positions (tabanz of them, columns from 0)
// limit shifting to the tab field of the cursor. altkontext cuts at the cursor
// and strg clears the line on TASTE_ENTF.
int Edit_Puffer(int taste, char16_t blank, int datenmodus, char16_t* puffer, int* erstespalte, int breite,
                int* cursor, int kapazitaet, int* laenge, int wortmodus, int einfzwang, int altkontext,
                int strg, int tabanz, const short* tabpos);

// Keeps the record's text (laenge characters, negative for a placeholder) in the
// area's change log, unless the log holds that record already.
void Aenderung_Merken(const char16_t* text, const FarRef& satz, const SatzKopf& kopf, CKalDoc* doc);
// Stores the record's new text. The first keystroke of a run (log state 1)
// books the kept text as one undo entry ("Änderung im Satz Nr. ..." or, for a
// placeholder, "Neuerstellung von Satz Nr. ...") and sets state 2; later
// keystrokes of the run only store. A placeholder that gets a text is counted
// as a record. 0, or 1 when the text could not be stored (the record keeps
// its old text and the log stays in state 1).
int Aenderung_Buchen(CKalDoc* doc, const FarRef& satz, const char16_t* text, int laenge);
