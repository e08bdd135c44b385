// Shared string, number and path helpers.
#pragma once

#include "platform/uihost.h"

#include <cstdint>
#include <string>
#include <string_view>

// Copy of text; when longer than n units: the first n/2-2 units, "....", and the
// last n/2-1 units (n even: n/2-2).
std::u16string Kuerz_Pfad(std::u16string_view text, int n);

// A question that answers itself: inside a procedure or batch run the text goes
// to the protocol as a time-stamped line and the answer is Yes (6); otherwise a
// box with the given buttons, icon and default button.
int Frage_Box(std::u16string_view text, int buttons, kalw::BoxIcon icon, int defaultButton);

// Number operands: an optional sign, then a variable reference (#I05, #F12) or a
// decimal number. *ende is behind the number, *fehler set when there was none;
// *floatform / *art describe the notation.
int64_t Ausw_ZahlInt(const char16_t* text, const char16_t** ende, int* fehler, int* floatform);
double Ausw_ZahlFloat(const char16_t* text, const char16_t** ende, int* fehler, int* art);

// The "*n" that may follow a text operand. When rest begins with '*', the number behind it (a
// number operand, taken as a 16-bit signed count) repeats the text: 0 makes it the single fill
// character, n appends n - 1 copies as long as the total stays within maxsatzlen. *newRest
// receives the position behind the count (rest itself when there is no '*').
// Returns 0, or 1 for a negative or unreadable count (text unchanged).
int Ausw_StringWiederhol(std::u16string& text, const char16_t* rest, char16_t fill, const char16_t** newRest);
