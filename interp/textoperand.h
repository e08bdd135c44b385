// Text operands of commands: quoted literals, string variables and the other
// terms of the common operand notation.
#pragma once

class CKalDoc;

// Evaluates the operand at text into aus (room for maxsatzlen characters plus a
// terminator), stores its length and the position behind it. roh = 1: no case
// conversion. codemodus = 1 with an area: the result in the area's code. Returns
// -1 on a syntax error (no message), else the kind of text (0 as given, 1 from X',
// 2 upper-cased, 3 from U').
short Ausw_TextOperand(const char16_t* text, char16_t* aus, short* auslen, const char16_t** ende,
                       CKalDoc* doc, unsigned char roh, unsigned char codemodus);
