// Code tables of the code-page file: the two case maps of UTF-16 text.
#pragma once

// Lower-casing (capital -> small) and upper-casing (small -> capital) maps; the identity
// where the code-page file names no pair.
extern char16_t casetab1[65536];
extern char16_t casetab2[65536];
