// Text operands of commands: one notation for every command that takes a text.
// An operand is a sequence of terms joined by the concatenation character (one
// or two of it): a quoted literal ('..', X'..', U'..', V'..', A'..', L'..'), a
// string variable (#Snn, optionally +#Imm or -#Imm), or the text of a record
// named by a line-number operand. A term may be followed by a column selection
// (:c,c1-c2:) and a repetition (*n).
#pragma once

class CKalDoc;

// Kinds of the evaluated text (result of Ausw_TextOperand).
constexpr short TEXTART_WIE = 0;   // text as given
constexpr short TEXTART_HEX = 1;   // from an X' literal
constexpr short TEXTART_GROSS = 2; // upper-cased (V', A' or the case rule)
constexpr short TEXTART_UNI = 3;   // from a U' literal

// Written by every successful evaluation: 0, plus 2 when a literal was opened
// with the second quote character, plus 4 when one was closed with it (ON reads it).
extern short opquoteart;

// Evaluates the operand at text into aus (room for maxsatzlen characters plus a
// terminator), stores its length and the position behind it (ende may be null).
// doc (may be null) gives the LOWER mode and hexadecimal display of its first
// view (without a view: the LOWER default lowmode, no hexadecimal display;
// without an area: LOWER on) and the records for record terms. roh = 1: no case conversion, and V', A',
// L' and the second quote character are refused. codemodus = 1 with an area: the
// result in the area's code, else in UNICODE. Returns -1 on a syntax error, a
// missing record or a variable number out of range (no message: the caller
// reports), else a TEXTART_* kind.
short Ausw_TextOperand(const char16_t* text, char16_t* aus, short* auslen, const char16_t** ende,
                       CKalDoc* doc, unsigned char roh, unsigned char codemodus);
