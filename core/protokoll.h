// The output protocol (work area 32) and its writers.
#pragma once

#include <string_view>

// Writes the current local time ("%H:%M:%S  ") and the text as one completed protocol line.
// 0, or 1 when the user cancelled page-wise output.
int Prot_ZeitText(std::u16string_view text);
