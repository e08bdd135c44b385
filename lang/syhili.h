// Syntax highlighting: what other subsystems call.
#pragma once

#include <cstdint>

class CKalDoc;

// The name by which SHL selects language n (1..32); empty when definition n is
// unused or n is out of range.
const char16_t* Syhili_SprachName(int n);

// Chooses the highlighting language of doc again for its current contents
// (by extension or content).
void Syhili_AutoDetect(CKalDoc* doc);

// Reads (1) or writes (2) the highlighting switches of settings section "Syntax".
int Syhili_Einstellungen(int modus);

// After a procedure or command file: loads the keyword files whose loading was
// postponed while procedures ran, for the language of every open work area.
void Syhili_LadeAlleArb();

// For an area in a C or C++ language: scans all records for block comments and
// records each comment's line range for the colouring. -1 when done, 0 when the
// area's language has none.
int Syhili_CppKommentare(CKalDoc* doc);

// The painter's colours of the 32 highlighting classes (0x00BBGGRR), loaded for
// the language of the area being painted by Syhili_LadeFarben.
struct Syhili_MalFarbe {
    uint32_t fc, bc;
};
extern Syhili_MalFarbe shlmalfarben[32];
void Syhili_LadeFarben(int sprache);
