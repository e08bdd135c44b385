// Syntax highlighting: what other subsystems call.
#pragma once

#include <cstdint>

class CKalDoc;

// The name by which SHL selects language n (1..32); empty when definition n is
// unused or n is out of range.
const char16_t* Syhili_SprachName(int n);

// Chooses the highlighting language of doc again for its current contents (by
// extension, host name or content). 0 when a language was chosen, 1 when the
// area kept its language.
int Syhili_AutoDetect(CKalDoc* doc);

// Reads (1) or writes (2) the highlighting switches of settings section "Syntax";
// writing also writes the definitions when the settings dialog changed them.
int Syhili_Einstellungen(int modus);

// After a procedure or command file: loads the keyword files whose loading was
// postponed while procedures ran, for the language of every open work area.
void Syhili_LadeAlleArb();

// For an area in a C or C++ language: scans all records for block comments and
// records each comment's line range for the colouring. -1 when done, 0 when the
// area's language has none.
int Syhili_CppKommentare(CKalDoc* doc);

// The painter's side: reloads the class colours (shlmalfarben) from doc's
// language; the painter calls it before each paint of an area with a language.
void Syhili_LadeFarben(CKalDoc* doc);
// The painter's colours of the 32 highlighting classes (0x00BBGGRR).
struct Syhili_MalFarbe {
    uint32_t fc, bc;
};
extern Syhili_MalFarbe shlmalfarben[32];

// Rebuilds the styled variants (bold, italic, underlined and their mixtures) of
// the window font (ziel 0) or the print font (1), from which the painter picks by
// the style bits of a ClassWord (Syhili_StilSchrift). basis is the font the
// variants are made from; without it the window font (the print job passes its
// print font, measured at the printer's resolution).
void Syhili_CreateFonts(unsigned char ziel, const struct SchriftWahl* basis = nullptr);

// The font of a ClassWord's style bits (bold 0x100, italic 0x200, underscore
// 0x400) for the screen (ziel 0) or the printer (1): the base font without style
// bits. Built by Syhili_CreateFonts; until then the base font of the moment.
const struct SchriftWahl& Syhili_StilSchrift(unsigned char ziel, unsigned short classword);
// Counts the rebuilds of the styled fonts: a painter that caches fonts made from
// them drops its cache when the count moved (the style cache of the view slots).
extern unsigned int syhilischriftstand;
