// Syntax highlighting: the language definitions.
#pragma once

// The name by which SHL selects language n (1..32); empty when definition n is
// unused or n is out of range.
const char16_t* Syhili_Sprache(int n);
