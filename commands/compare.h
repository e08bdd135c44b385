// COMPARE: line-by-line comparison of two work areas into a listing area.
#pragma once

#include <cstdint>

class CKalDoc;

// m_arbart of a compare listing area.
constexpr short ARBART_VERGLEICH = 11;

// Results of Compare_Run.
constexpr int VERGL_UNTERSCHIEDE = 0; // differences listed
constexpr int VERGL_UNVOLLST = 1;     // a matched pair had different texts
constexpr int VERGL_SPEICHER = 3;     // out of memory
constexpr int VERGL_GLEICH = 100;     // equal, nothing listed

// CRC-32 (reflected, polynomial 0x04C11DB7) of count characters; a character
// above 0xFF enters as its low byte, then its high byte.
uint32_t Compare_Hash(const char16_t* text, int count);
