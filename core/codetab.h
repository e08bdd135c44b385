// Code tables of the code-page file: code numbers, names and lookups.
#pragma once

// Number of codes including UNICODE. The same number stands for the standard code
// ("Auto" as the standard code of new work areas).
extern unsigned char anzcodes;
extern unsigned char codeansi;    // the code named "ANSI"
extern unsigned char codeunicode; // the built-in UNICODE entry

// Code number of a name or alias (whole alias, case ignored); negative when no code has it.
int Get_CodeIndex(const char16_t* name);

// Main name of a code in a shared buffer (overwritten by the next call); "???" for a
// number that is negative or not below anzcodes.
const char16_t* Get_CodeName(int code);
