// CHECK mode: commands that change records report each changed record.
#pragma once

#include "core/protokoll.h" // Check_ProtSatz
#include "core/satz.h"

#include <cstdint>

class CKalDoc;

// ERR 3194 when laenge exceeds the limit set by CHECK ...,n. Returns 1 then, else 0.
int Check_SatzLimit(int laenge, int32_t zeilnum);
