// The bytes of a record text as the reader stored them, for the writer's CHAR
// lines; kept apart from satz.h, which nearly every source includes.
#pragma once

#include "core/satz.h"

#include <cstdint>

// The bytes of a text held as one byte a character in memory (the reader's
// texts below 256), for writers that want them as they are; null for any other
// text, which Get_SatzText reads. Valid until the store changes.
const uint8_t* Get_SatzText8(const SatzKopf* k);
