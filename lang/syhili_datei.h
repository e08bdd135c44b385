// Reading and writing the language definitions, loading keyword files, and the
// one reader of the files of the language support (keyword files, parameter
// files, statement lists): plain text or coded with header 2.
#pragma once

#include "lang/syhilidaten.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Where the definitions come from: the settings store (KALW.INI at any level)
// when it has a section SHL1, else the user's own shl.ini, else the shl.ini
// installed beside the program's data files. Empty for the settings store.
std::u16string Syhili_DefinitionsDatei();

// The kind of a "Type" text (case-insensitive), 0 when not in the table.
int Syhili_ErmTyp(std::u16string_view text);
// The "Type" text of kind 1..4; empty otherwise.
std::u16string_view Syhili_TypText(int kind);

// Enters one word into the language's keyword buffer (stmt: the current statement
// list). 0, or 1 out of memory.
int Syhili_WortEinzeln(unsigned char stmt, std::u16string_view wort, Syhili_Sprache& sprache,
                       uint16_t klasse);
// Splits a line at blanks and enters each word. 0, or 1 when entering failed.
int Syhili_EintrZeile(unsigned char stmt, std::u16string_view zeile, Syhili_Sprache& sprache,
                      uint16_t klasse);
// Builds and sorts the buffer's index (nothing when it has no data or an index).
// 0, or 1 out of memory.
int Syhili_AufbauPointerleiste(Syhili_WortPuffer& puffer, const char* aufrufer);

// Largest language file read (keyword files, parameter files, statement lists).
inline constexpr int64_t SHL_DATEI_MAX = 64 << 20;

// Opens a file of the language support and hands each line to zeile: a first byte
// 2 marks a coded file (header 2: password skipped unchecked, the rest decoded with
// the second key table, lines end at LF, CR dropped); else text lines of at most
// 255 characters, the line break kept. zeile returns false to end the file.
// False when the file cannot be opened or is refused: only a regular file of at
// most SHL_DATEI_MAX bytes is read (a named pipe is never waited for).
bool Syhili_DateiLesen(const std::u16string& pfad, const std::function<bool(std::u16string&)>& zeile);

// A keyword or statement-list line: the directive and comment rules. Returns
// false when the file ends here; otherwise text is the line to enter (empty when
// nothing is entered).
bool Syhili_ZeileVorb(std::u16string& zeile);

// Error count of the reading in progress (boxes shown one by one).
void Syhili_FehlerZaehlen();
