// The structure check of SDF procedures: the colouring engine's check mode
// reports every command it finds; the structure statements among them (IF ..
// END-IF, BEGIN-BLOCK .. END-BLOCK, WHILE, REPEAT .. UNTIL ...) are matched
// with a stack, and the first fault is reported. The same run answers the
// view's SDF partner search.
#pragma once

#include "core/satz.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
class CKalView;

// One collected statement.
struct SDF_StrukturEintrag {
    int16_t art = 0;         // statement kind (see the table in lang/sdfstruktur.cpp); 300 any other command
    std::u16string name;     // the command's name as its keyword entry spells it (at most 130)
    std::u16string text;     // the command word as written (at most 130)
    std::u16string marke;    // the statement's label (at most 130)
    FarRef satz{};           // the record that holds the command word
    int32_t partner = -1;    // index of the paired entry, -1 none
    int32_t spalte = 0;      // column of the command word in that record
    int16_t stufe = -1;      // nesting level, -1 not matched
    int16_t laenge = 0;      // length of the word as written
    unsigned char sonst = 0; // an ELSE was seen for this opener
    int32_t nummer = 0;      // sequence number, from 0 per run
};
extern std::vector<SDF_StrukturEintrag> sdfstrukturliste;

// One comment line collected for the outline.
struct SDF_KommentarEintrag {
    std::u16string text; // at most 128 characters
    FarRef satz{};
    int32_t nummer = 0;
    int32_t block = 0; // 1 first line of a comment block, 2 a following line
};
extern std::vector<SDF_KommentarEintrag> sdfkommentarliste;

// What the last query found: the opening and the closing statement.
struct SDF_Partner {
    FarRef anf{}, end{};
    int32_t anfspalte = 0, endspalte = 0; // endspalte: the last character of the closing word
    int16_t anflaenge = 0, endlaenge = 0;
    std::u16string anfwort, endwort; // the two words as written
};
extern SDF_Partner sdfpartner;

// The SDF structure check. check: satz null, spalte 0, sdftest 0, modus 1;
// query: the record and column of a statement word (sdfpartner); outline:
// modus 2 with the area's collection flag. 0 done (with or without a fault
// reported), 1 no memory, 2 no SDF highlighting, 4 query: partner found,
// 333 aborted because input waits.
int Check_SDFNeu(CKalDoc* doc, CKalView* view, const FarRef& satz, int16_t spalte, int sdftest, int modus,
                 int abbrechbar);

// The engine's report of a command found at position pos of the statement it
// colours (modes 1 and 2; mode 3 enters at the given record and column as it
// is). 0, or 1 when the list cannot grow.
int Syshili_EintrSDFCmdFund(int32_t pos, const FarRef& satz, std::u16string_view name,
                            std::u16string_view text, std::u16string_view marke, int modus);
// The engine's report of one command's text and classes: comment lines are
// collected in mode 2 and above.
void SDF_KommentarFund(CKalDoc* doc, const char16_t* text, const uint16_t* klassen, int anzahl,
                       const FarRef& satz);
// Appends one comment entry; 1.
int Eintr_SDFComment(std::u16string_view text, const FarRef& satz, int32_t block);

// 0 when the word at spalte of text is an SDF structure statement of doc's
// language (the word's start is remembered for the query); 1 no word there,
// 2 no keyword, 3 a keyword that is no structure statement.
int SDF_PruefeWort(CKalDoc* doc, const char16_t* text, int laenge, int spalte);
// The start column of the word the last SDF_PruefeWort looked at.
extern int sdfwortspalte;

// The line-number text of an entry, with "(column)" when a neighbour entry
// lies in the same record.
std::u16string SDF_ZeilenText(CKalDoc* doc, size_t eintrag);
