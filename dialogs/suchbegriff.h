// Search terms of the search and replace dialogs: the kinds of a term, the term
// remembered for each kind, the quoting of a term as a command operand, and the
// work-area choices of the dialogs' combo boxes.
#pragma once

#include <string>
#include <vector>

// The kinds of a search term, in the order of the search-kind combo box. A
// replace term is one of the first two.
enum SuchArt {
    SUCHART_CHAR = 0,    // "Char-String"
    SUCHART_HEXA = 1,    // "Hexa-String"
    SUCHART_MULTI = 2,   // "Multi-String": an expression of several conditions
    SUCHART_DATEI = 3,   // "Suchdatei": a file of search terms
    SUCHART_LAENGE = 4,  // "Satzlänge"
    SUCHART_LEER = 5,    // "Leere Sätze": no term
    SUCHART_TREFFER = 6, // "Treffer": records with a hit mark, no term
};
constexpr int SUCHART_ANZ = 7;
constexpr int ERSETZART_ANZ = 2;

extern int suchart;   // the search kind chosen last, 0..6
extern int ersetzart; // the replace kind chosen last, 0..1

// The entries of a search-kind combo box: when combo is still empty, "Char-String"
// and "Hexa-String" and, unless ersetzliste is set, the five further kinds. The
// entry to select is ersetzart with ersetzwahl set, else suchart.
int Fill_SuchArtCombo(std::vector<std::u16string>& combo, bool ersetzliste, bool ersetzwahl);
// Keeps text as the remembered term of the current kind: the replace term of
// ersetzart with ersetz set, else the search term of suchart (nothing for the
// kinds without a term).
void Save_SuchBegriff(const std::u16string& text, bool ersetz);
// The remembered term of the current kind into text (unchanged for the kinds
// without a term).
void Load_SuchBegriff(std::u16string& text, bool ersetz);

// The entries of a work-area combo box: "(n) title" for each open user area 0..31
// (the title from its first blank on), "(n)" for a free number, ohne left out.
// The entry of index auswahl goes into *text (empty when out of range).
std::vector<std::u16string> Fill_ArbCombo(int auswahl, std::u16string* text, int ohne);
// The bracketed area number of a combo entry: the entry up to its first blank.
std::u16string ArbCombo_Nummer(const std::u16string& eintrag);

// Quotes a term as an operand of a generated command line: "X'..'" when hex is
// set, else "L'..'" for mode 1, "V'..'" for mode 0 and "'..'" otherwise; the quote
// character is doubled, the second quote character too unless
// zweitesbehalten is set. The text lies in a static buffer of QUOTE_MAX
// characters that the next call overwrites; nullptr when it would not fit there
// (message 3641 is the caller's to report).
constexpr size_t QUOTE_MAX = 500;
const char16_t* Kdo_QuoteSuchbegriff(const char16_t* begriff, bool zweitesbehalten, bool hex,
                                     unsigned char modus);
