// What the SDF engine uses of the SDF parameter files and program statement
// lists: the SDF line test, the word lookup by form, the program detection of
// command lines and the parameter files of commands and functions.
#pragma once

#include "lang/syhilidaten.h"

#include <string_view>

class CKalDoc;

// 1 when text is an SDF line ("/" and then, past blanks, "." and ":", not "@");
// sets sdfzeilenmodus: 1 command line, 2 statement line ("//"), 0 none.
int Syhili_IstSDFZeile(const char16_t* text, int laenge);
extern unsigned char sdfzeilenmodus;

// Program detection: 0 nothing known, 1 no program start, 2 the program name
// follows, 3 no statement list, 4 a statement list is current.
extern unsigned char sdfprogstatus;
// The statement list of the program detected last; null when none is current.
extern Syhili_WortPuffer* sdfstmtliste;

// Forms of the SDF word lookup.
constexpr int SDFFORM_WORT = 0;  // the plain word
constexpr int SDFFORM_WERT = 1;  // an operand value: "=" and the word
constexpr int SDFFORM_NAME = 2;  // an operand name: the word and "="
constexpr int SDFFORM_AUFRUF = 3; // a function call: the word and "("

// The class of word (0 none) in param (may be null) and, for the plain word or
// with auchsprache, in the main buffer (the current statement list with
// stmtliste, else the language's keywords); *laenge the length to colour.
int Syhili_SucheSDF(unsigned char stmtliste, Syhili_Sprache& sprache, int form, const Syhili_WortPuffer* param,
                    std::u16string_view wort, int* laenge, const Syhili_WortEintrag** eintrag,
                    unsigned char auchsprache);

// The program-detection state for word number position (1, 2, 3...) of a
// command line; may make a statement list current (*slot).
int Syhili_ErmProgramm(std::u16string_view wort, int position, Syhili_Sprache& sprache, int* slot);

// Reads the parameter file of satz once (modus 5 command, 6 function, 7 macro,
// 8 statement). 1 when its index could not be built, else 0.
int Syhili_LeseKdoParamFile(Syhili_Sprache& sprache, Syhili_ParamSatz* satz, int modus);

// From the record before sdfmalsatz backwards: 0 when a program with a statement
// list starts above (sdfprogstatus becomes 4), 1 when none does.
int Syhili_SucheProgramm(CKalDoc* doc, Syhili_Sprache& sprache);
