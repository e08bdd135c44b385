// Colouring of display lines: the class array of a painted or printed line,
// the assembler field split, the word classification shared with the SDF
// engine, and the block comments of C/C++ areas, which span records and are
// therefore collected once per area (Syhili_CppKommentare) and looked up by
// line number.
#pragma once

#include "core/satz.h"

#include <cstdint>

class CKalDoc;
class KdoZiel;

// Fills klassen[0..laenge) with the ClassWords of one display line of doc's
// language (the caller clears it first; a position once set is never
// overwritten by a later step). text is the display text in the area's code,
// arten its position kinds (tab fill; NUL-terminated, may be null), satz the
// record. 0, or 1 when the language has no keywords or laenge is not positive.
// Work buffers are kept between calls: nothing is allocated per line.
int Syhili_ColorZeile(CKalDoc* doc, KdoZiel* view, const char16_t* text, uint16_t* klassen, const char* arten,
                      int laenge, const FarRef& satz);

// Whether a change of one record may change the colours of others in doc: C/C++
// block comments, SDF statements over several records and listing bounds.
bool Syhili_UeberZeilen(const CKalDoc* doc);

// Splits an assembler line into its fields: the columns of the operation, the
// operand and the remark; -1 for a field that is missing.
void Syhili_AssFelder(const char16_t* zeile, int laenge, int* opspalte, int* operandspalte, int* bemspalte);

// What surrounds the word at pos of zeile (NUL-terminated): 1 a name followed by
// "="; with "=" before the word 7 "(...)" closed, 4 "(" open, 6 ")" , 2 nothing;
// without it 8, 3, 5, 16 in the same order. *namelen the word's length up to a
// blank, "(", ")" or "="; *zuanz the count of ")" that follow.
int Syhili_KlassOperand(const char16_t* zeile, int pos, int* namelen, int* zuanz);

// Appends one block comment to doc's list: lines erste..letzte, spalten the text
// columns of "/*" (low 16 bits) and of "*/" (high 16 bits). 0, 1 out of memory.
int Syshili_CppSave(int32_t erste, int32_t letzte, uint32_t spalten, CKalDoc* doc);

// Colours the block comments that touch line zeilnum with klasse; returns how
// many did. arten maps text columns to display positions (may be null).
int Syhili_CppFaerbe(int32_t zeilnum, int laenge, uint16_t* klassen, const char* arten, CKalDoc* doc,
                     uint16_t klasse);

// The SDF engine (lang/syhili_sdf.cpp). Colours a line of an SDF language as
// part of its whole statement (continuation records included).
int Syhili_SdfZeile(CKalDoc* doc, KdoZiel* view, const char16_t* text, uint16_t* klassen, int laenge,
                    const FarRef& satz);

// The record and column of position pos of the statement coloured last.
int32_t Syhili_SdfSpalte(int32_t pos, FarRef* satz);
// Records of the statement coloured last; the structure check skips as many.
extern uint16_t sdfsatzanz;
// The record the structure check is colouring (passed on with each command found).
extern FarRef sdfpruefsatz;
// Carried from one classified SDF line to the next; the view clears it before each paint.
extern unsigned char sdfzeilstatus;
// The record being painted, where the backward program search starts.
extern FarRef sdfmalsatz;
