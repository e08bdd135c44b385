// Bracket check and bracket-partner search over a work area, and the collector
// of the C/C++ preprocessor directives that the structure-partner search pairs.
#pragma once

#include "core/satz.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
class KdoZiel;

// The pair the last search found: the opening and the closing bracket.
struct Klammer_Fund {
    FarRef auf{}, zu{};
    int16_t aufspalte = -1, zuspalte = -1;
};
extern Klammer_Fund klammerfund;

// With the null reference: checks the nesting of {}, [] and () in the whole
// area (strings, character constants and comments ignored) and writes the
// result to the output protocol. With a record: searches the partner of the
// bracket at display column spalte of it. 0 no error (or no partner), 1 no
// working buffer, 2 no usable bracket there, 3 bracket error (check) or nesting
// deeper than 256 (search), 4 partner found (klammerfund).
int Klammer_Pruefen(CKalDoc* doc, KdoZiel* view, const FarRef& satz, int16_t spalte);

// 1 opening bracket, 2 closing bracket, 0 other (Unicode).
int Klammer_Art(char16_t c);
// The partner of a bracket character; 0 for any other character.
char16_t Klammer_Partner(char16_t c);

// The language kind that the checks go by: the area's when highlighting
// applies in the view (shlok, a language, the view's switch, no batch run),
// else none.
int Syhili_PruefArt(CKalDoc* doc, KdoZiel* view);
// Writes text to the output protocol, one line per "\n" (none after a final
// one), the first with the time in front.
void Syhili_ProtZeilen(std::u16string_view text);

// Work buffers that read records as the view shows them: tabs expanded by
// the view's tab width (none in hexadecimal display), in the area's code.
struct Syhili_Anzeige {
    std::vector<char16_t> text, roh;
    std::vector<char> arten;
    // Makes room for the longest record; false when there is no memory.
    bool Bereit();
    // Reads satz into text; its display length (0 for none).
    int Lesen(CKalDoc* doc, KdoZiel* view, const FarRef& satz);
};

// One collected structure statement of a C/C++ area.
struct Outline_Eintrag {
    int16_t art = 0;      // 1 #if, 2 #ifdef, 3 #ifndef open; 51 #else, 52 #elif continue; 101 #endif closes
    std::u16string text;  // as written, at most 128 characters
    FarRef satz{};        // its record
    int32_t partner = -1; // index of the entry it is paired with, -1 none
    int16_t stufe = -1;   // nesting level; -1 not matched (0 for a text beginning "!")
    unsigned char sonst = 0; // an #else was seen for this opener
    int32_t nummer = 0;      // sequence number, from 0 per collection
};
// The entries of the last collection; they stay until the next collection or
// until the structure-partner search has used them.
extern std::vector<Outline_Eintrag> outlineliste;

// Appends one entry; 1 when the list cannot grow (the entry is dropped), else 0.
int Eintr_CPPFund(const char16_t* text, const FarRef& satz, int16_t art);
// Collects and matches the directives of doc; abbrechbar stops the walk when
// keyboard input waits. Always 2: a C/C++ area shows no outline node.
int Outline_CppStruktur(CKalDoc* doc, int abbrechbar);
// 1 for "a".."z" and "#", 2 for the end of text (0) and blank, 0 otherwise.
int Cpp_ZeichenKlasse(char16_t c);
