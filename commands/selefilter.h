// Selection filters: a small expression language over column ranges of a text,
// compiled into numbered slots (0..1000) and evaluated on many texts.
#pragma once

// Compiles the definition into slot nr for texts in the given code. 0 success
// (an empty definition or one beginning with a blank empties the slot), 1 error
// (the slot keeps its previous filter), 2 a list file could not be read. *ende
// (may be null) receives the position behind the definition.
int Save_Sele(const char16_t* definition, int nr, int code, const char16_t** ende);
// Evaluates slot nr on the text: the number of hits (> 0), 0 when the text passes
// without a hit position, -1 when it does not pass, -2 when the slot is empty.
int Check_Sele(const char16_t* text, int laenge, int nr, int allehits, int code);
