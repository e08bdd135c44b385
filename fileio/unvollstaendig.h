// Reads that stopped part-way. A read that ends early (no memory, the page-file
// folder full, a read error, bad UTF-8, a broken length field) keeps the records
// it got, so the area holds only the first part of its file. Writing that area
// back over the very file would cut the file down without anyone noticing, so the
// file is remembered as an incomplete source of the area (by its identity on disk,
// which no other name of it escapes), and a write over it is asked about with No
// as the default, or refused where nobody can answer.
#pragma once

#include <string_view>

class CKalDoc;

// Notes that the read of name into doc stopped part-way. name is a path, or an
// element name "archive(element)", whose archive's identity is taken.
void Unvoll_Merken(CKalDoc* doc, std::u16string_view name);
// The incomplete source alt (the staged file of a ZIP element) is really neu.
void Unvoll_Umbenennen(CKalDoc* doc, std::u16string_view alt, std::u16string_view neu);

// Before doc is written over ziel (a path or an element name): true when ziel is
// none of doc's incomplete sources, or the user answered Yes to question 3580
// (default No). False after No, and at once without asking in a run nobody
// watches (a procedure, the command files of -i and -c, no display), which then
// sets the exit code to 1 unless it has one already; the caller reports 3581 with
// the name.
bool Unvoll_Erlaubt(CKalDoc* doc, std::u16string_view ziel);
// After the whole area was written over ziel: the file now holds what the area
// holds, so it is no incomplete source any more.
void Unvoll_Geschrieben(CKalDoc* doc, std::u16string_view ziel);
