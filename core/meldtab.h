// The message tables behind Get_ResString: the German table built into the
// program (generated from resources/meldungen_de.txt) and the parser of the
// table file format, which reads the English table at run time.
// For the message module and its tests only.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

struct MeldEintrag {
    int nr;
    const char16_t* text;
};

// The German table, sorted by number.
extern const MeldEintrag meldtab_de[];
extern const size_t meldtab_de_anz;

// Text of nr in the German table, nullptr when it has none.
const char16_t* MeldTab_SucheDe(int nr);

// Parses a table file (UTF-8): lines `nr "text"`, the text up to the line's last
// double quote, with the escapes \n, \t and \\; '#' lines and empty lines are
// skipped. Returns 0 and fills tab, or the 1-based number of the first bad line
// (syntax, number outside 1..65535, unknown escape, invalid UTF-8, a number given twice).
size_t MeldTab_Parse(std::string_view datei, std::map<int, std::u16string>& tab);

// Cuts s to at most n units without splitting a surrogate pair.
void Meld_Kuerze(std::u16string& s, size_t n);
