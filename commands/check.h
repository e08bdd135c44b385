// CHECK mode: commands that change records report each changed record.
#pragma once

#include "core/satz.h"

#include <cstdint>

class CKalDoc;

// While CHECK is on, writes the changed record (line number, area number and
// its text) to the output protocol and sets view 1's hit mark on it.
void Check_ProtSatz(const char16_t* text, int laenge, int32_t zeilnum, CKalDoc* doc, const FarRef& satz);
// ERR 3194 when laenge exceeds the limit set by CHECK ...,n. Returns 1 then, else 0.
int Check_SatzLimit(int laenge, int32_t zeilnum);
