// Shared helpers on UTF-16 texts and numbers: narrowing and widening with a
// count of lost characters, hexadecimal forms, comparison through the case map,
// number operands with variable references, line input and output of C streams,
// shortening for messages, the wildcard match and the "*n" repetition of a text
// operand. Texts are arrays of 16-bit units; a count is a number of units.
#pragma once

#include "platform/uihost.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

class CKalDoc;

// Widens bytes by zero extension. n > 0: exactly n bytes, result n. n = 0: up to and
// including the terminating zero, result the count including it.
int String_ByteToUni(char16_t* dst, const char* bytes, int n);
// Keeps the low byte of each unit; every unit >= 256 adds 1 to verlorenezeichen.
// n > 0: exactly n units, result n. n = 0: up to and including the terminator, result the
// count including it. n < 0: at most -n units, stopping after a terminator, result n.
int String_UniToByte(char* dst, const char16_t* text, int n);

// Hexadecimal forms; writers use upper-case digits and write no terminator. Parsers map each
// digit through the upper-casing case map and take c - 48 below '9' + 1, else c - 55
// (other characters are not rejected and give other values).
void String_BytesToHex(char16_t* dst, const unsigned char* bytes,
                       int n); // 2 digits a byte; n <= 0 writes nothing
void String_HexToBytes(unsigned char* dst, const char16_t* text, int n);  // n bytes from n pairs
void String_UniToHex4(char16_t* dst, const char16_t* text, int n);        // 4 digits a unit, high first
void String_Hex4ToUni(char16_t* dst, const char16_t* text, int n);        // n units from n groups of 4
void String_Hex4ToBytes(unsigned char* dst, const char16_t* text, int n); // first 2 digits of each group of 4
void String_UniToHex2(char16_t* dst, const char16_t* text, int n);        // 2 digits (the low byte) a unit
void String_Hex2ToUni(char16_t* dst, const char16_t* text, int n);        // n units 0..255 from n pairs

// The C library's text for error number n in a shared buffer, overwritten by the next call.
const char16_t* String_ErrnoText(int n);
// Decimal integer of the first 256 units of a terminated text (leading blanks and a sign
// allowed, saturating); a unit above 255 ends the number.
int64_t String_ToInt64(const char16_t* text);
// The same for a floating-point number with '.' as decimal mark, whatever the locale.
double String_ToDouble(const char16_t* text);

const char16_t* String_FindChar(const char16_t* text, char16_t c,
                                int n);                          // first of n units equal to c, or null
int String_Compare(const char16_t* a, const char16_t* b, int n); // -1, 0, 1 over n units, unsigned
int String_CompareNoCase(const char16_t* a, const char16_t* b,
                         int n);                         // the same through the upper-casing map
char16_t* String_Fill(char16_t* dst, char16_t c, int n); // n units set to c; returns dst
// The first of the first n units of text that occurs in set (the set's terminating zero
// counts as a member), or null.
const char16_t* Such_ZeichAusListe(const char16_t* text, const char16_t* set, int n);

// Reads one line of at most n - 1 bytes (and at most 32,999) from the stream, line break
// kept, widened into dst with a terminator (dst holds n units). Null at the end of the stream.
char16_t* File_GetLineUni(char16_t* dst, int n, std::FILE* file);
// Narrows the terminated text (losses counted in verlorenezeichen) and writes it. 0, or EOF on failure.
int File_PutLineUni(const char16_t* text, std::FILE* file);

// The text when it has at most n units; otherwise its first n/2 - 2 units, "...." and its
// last n/2 - 1 units (n/2 - 2 for even n), n units in all. A surrogate pair at a cut is left
// out whole, so the result may be one or two units shorter.
std::u16string Kuerz_Pfad(std::u16string_view text, int n = 70);

// True while questions answer themselves with Yes: inside a procedure or batch run (prozstufe or
// batchmodus) and in an unattended run (Lauf_Unbeaufsichtigt).
bool Frage_Selbstbeantwortet();
// Inside a procedure or batch run (prozstufe or batchmodus), and in a run without a display
// (unbeaufsichtigt), the text becomes a time-stamped protocol line and the answer is ID_YES; otherwise the
// box is shown and its answer returned. defaultButton counts from 0 within the button set (1 = No of a Yes/No
// box).
int Frage_Box(std::u16string_view text, int buttons = kalw::BOX_YESNO,
              kalw::BoxIcon icon = kalw::BoxIcon::Question, int defaultButton = 1);
int Frage_Box(const kalw::BoxRequest& frage);
// ID_YES for an area with records; otherwise question 3408 (write an empty file?) through Frage_Box.
int Frage_LeereDatei(CKalDoc* doc);

// Font height in logical units for a size in tenths of a point: -(|size| / 10 * |ppi| / 72).
int Calc_FontHoehe(int size, int ppi);

// Number operands. An optional '+' or '-', then either a variable reference (the variable
// sign, I or F in any case, one or two digits, an optional '.' behind them) or a decimal
// number. *end receives the position behind the operand (null after an invalid variable
// number); *error is set when the operand has no digits or names a variable of 100 or more.
// Ausw_ZahlInt: *floatform (may be null) is 0 for #I, 1 for #F, and for a decimal number 1 when
// '.', ',', 'e', 'E', 'd' or 'D' follows the digits. #F is truncated toward zero (clamped).
int64_t Ausw_ZahlInt(const char16_t* text, const char16_t** end, int* error, int* floatform);
// Ausw_ZahlFloat: a decimal number may use '.' or ',' as decimal mark and an exponent introduced
// by E or D (any case). *kind (may be null): 0 for #I, 1 for #F; for a number 1 digits only,
// 2 with a mark, 0 with an exponent, 1 with mark and exponent, and -1 (no mark) or 0 (mark)
// when E or D has no digits behind it (the end then stays before the letter).
double Ausw_ZahlFloat(const char16_t* text, const char16_t** end, int* error, int* kind);

// Name match: '*' any run, '?' one character, everything else exactly (case matters). Where the
// text holds a '*' facing a '*' of the pattern it is taken literally; a '*' with more pattern
// behind it never matches the end of the text. Returns 1 on a match, else 0.
int Match_Wildcard(std::u16string_view pattern, std::u16string_view text);

// The "*n" that may follow a text operand. When rest begins with '*', the number behind it (a
// number operand, taken as a 16-bit signed count) repeats the text: 0 makes it the single fill
// character, n appends n - 1 copies as long as the total stays within maxsatzlen. *newRest
// receives the position behind the count (rest itself when there is no '*').
// Returns 0, or 1 for a negative or unreadable count (text unchanged).
int Ausw_StringWiederhol(std::u16string& text, const char16_t* rest, char16_t fill, const char16_t** newRest);
