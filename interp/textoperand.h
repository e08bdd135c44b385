// Text operands of commands: quoted literals, string variables and the other
// terms of the common operand notation; the tab definition of TABS and the settings.
#pragma once

class CKalDoc;

// Evaluates the operand at text into aus (room for maxsatzlen characters plus a
// terminator), stores its length and the position behind it. roh = 1: no case
// conversion. codemodus = 1 with an area: the result in the area's code. Returns
// -1 on a syntax error (no message), else the kind of text (0 as given, 1 from X',
// 2 upper-cased, 3 from U').
short Ausw_TextOperand(const char16_t* text, char16_t* aus, short* auslen, const char16_t** ende,
                       CKalDoc* doc, unsigned char roh, unsigned char codemodus);

extern unsigned char tabsein; // tab positions in force (TABS)

// Parses a tab definition (":c:" and ascending columns, at most 32) into the global
// tab table. An empty text or one beginning with a blank clears tabsein and returns
// 0. Returns 0 ok, 2 syntax error, 3 columns not ascending, 4 more than 32 columns.
int Set_TabPositionen(const char16_t* text);
