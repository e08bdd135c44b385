// Search terms of the search and replace dialogs.
#pragma once

// Quotes a term as an operand of a generated command line: "X'..'" when hex is
// set, else "L'..'" for mode 1, "V'..'" for mode 0 and "'..'" otherwise; the quote
// character is doubled, the second quote character too unless
// zweitesbehalten is set. The text lies in a static buffer of 500 characters that
// the next call overwrites.
const char16_t* Kdo_QuoteSuchbegriff(const char16_t* begriff, bool zweitesbehalten, bool hex,
                                     unsigned char modus);
