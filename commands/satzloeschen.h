// Deleting one record the way every command deletes one: the undo store keeps
// it for the open entry (or it is freed), it leaves the list, and the area is
// marked modified.
#pragma once

#include "core/satz.h"

class CKalDoc;

// Deletes the record satz of doc. The selection walk of the range parser steps
// off it first. Returns 0, or 1 when the reference does not resolve (nothing changed).
int Loesche_Satz(CKalDoc* doc, const FarRef& satz);
