// Selection filters: a small expression language over column ranges of a text,
// compiled into numbered slots (0..1000) and evaluated on many texts.
//
// Slots with fixed owners: 1 ON SEARCH, 2 the command memory, 3 FTPROFILE and the
// tree's selection term, 4 the filter of a MY file profile; 5..1000 are free.
#pragma once

#include <cstdint>

constexpr int SELE_SLOTANZ = 1001;       // slots 0..1000
constexpr int SELE_POOLLEN = 80000;      // pattern units of one slot
constexpr int SELE_MAXBED = 1000;        // conditions of one slot
constexpr int SELE_MAXGRUPPEN = 500;     // chains of '+' / '*' conditions of one slot

// Compiles the definition into slot nr for texts in the given code. 0 success
// (an empty definition or one beginning with a blank empties the slot), 1 error
// (the slot keeps its previous filter), 2 a list file could not be read. *ende
// (may be null) receives the position behind the definition.
int Save_Sele(const char16_t* definition, int nr, int code, const char16_t** ende);
// Evaluates slot nr on the text: the number of hits (> 0), 0 when the text passes
// without a hit position, -1 when it does not pass or nr is above 1000, -2 when
// the slot is empty. The hits are left in seletrefferspalte (1-based text
// columns) and seletrefferlaenge, their number in seletrefferanz. allehits:
// every hit of the alternatives instead of the first.
int Check_Sele(const char16_t* text, int laenge, int nr, int allehits, int code);

// Hits of the last Check_Sele (at most maxsatzlen - 1 of them).
extern const int32_t* seletrefferspalte;
extern const int32_t* seletrefferlaenge;
extern int16_t seletrefferanz;
