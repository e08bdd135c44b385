// Command-text helpers of the interpreter.
#pragma once

#include <cstdint>

// Text form of a line number (1/10000 units) in one static buffer that the next
// call overwrites. Kinds: 0 and 2 "   1.0000", 3 "0001.00", 4 "0001.0000" ...
const char16_t* Format_Zeilennummer(int32_t zeilnum, int art);
