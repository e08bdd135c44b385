// Line-number operands: a decimal line number (12, 12.5, 1.2345), the first-
// and last-record symbols, the loop symbol of the running procedure, "?" (the
// last found record), "*" (the current line) or a line-number variable #Lnn,
// optionally moved by one offset (+n, -n, +nL counting records, +#Inn).
#pragma once

#include <cstdint>

class CKalDoc;

// Evaluates the line-number operand at text in the area. schritt (may be null)
// receives the unit of the last written decimal of a written number (10000 for
// a whole number down to 1), for the other forms the largest power of ten up to
// 10000 that divides the value; ende (may be null) the position behind the
// operand. operandmodus = 1 allows an offset, never behind a written number, so
// that 5-7 stays a range. Returns the line number in 1/10000 units, 0 when the
// operand is invalid (no digits, a fifth decimal, a second point, a value above
// 9999.9999 or below 0). Nothing is reported.
int32_t Ausw_Zeilennummer(const char16_t* text, int32_t* schritt, const char16_t** ende, CKalDoc* doc,
                          int operandmodus);
