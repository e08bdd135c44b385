// The undo store: what editing code calls when it changes records.
#pragma once

#include "core/satz.h"

#include <cstdint>

class CKalDoc;

// Records in doc's open undo entry that the record satz is about to get a new
// text: the old text (handed over to the undo store), its length and
// record-end type, and a value of the caller's (not read back). Returns 0 when
// recorded, 1 when not (the old text has then been released).
int Undo_EintrModif(const FarRef& alttext, int16_t altlaenge, int32_t wert, const FarRef& satz, CKalDoc* doc,
                    uint8_t altsatzende);
