// SDF parameter records, parameter files and the statement lists of programs:
// what the SDF colouring, the SDF structure check and the syntax test look up
// beyond the flat keyword list.
#pragma once

#include "lang/syhilidaten.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKalDoc;
struct FarRef;

// Entry mode while keyword files are read (":ZUB=" directives): 0 none, 5 command,
// 6 function, 7 macro, 8 statement; 1 and 2 the alias modes after 5 and 8.
extern unsigned char sdfeintrmodus;
// Program detection: 0 nothing known, 1 no program start, 2 the program name
// follows, 3 no statement list, 4 a statement list is current.
extern unsigned char sdfprogstatus;

constexpr int SHL_PARAMPOOL = 10000; // parameter records of a run
constexpr int SHL_STMTSLOTS = 32;    // statement lists of programs

// One statement list: 0 free, 1 user directory, 2 installation directory.
struct Syhili_StmtSlot {
    unsigned char verz = 0;
    std::u16string programm; // up to 34 characters
    Syhili_WortPuffer liste;
};
struct Syhili_StmtTabelle {
    Syhili_StmtSlot slots[SHL_STMTSLOTS];
    int anzahl = 0;                        // slots used
    Syhili_WortPuffer* aktliste = nullptr; // the current statement list
    int aktslot = -1;                      // its slot
    // Programs found without a statement list since the last paint or check
    // began: a screen of START-PROGRAM lines looks each one up once, not per row.
    std::vector<std::u16string> fehlend;
};
extern Syhili_StmtTabelle Syhili_StmtTab;

// The pool's limit (10,000; tests make it small before the first record) and the
// words entered without a record because the pool was full.
extern int sdfparamgrenze;
extern int sdfparamueberlauf;
// Records taken from the pool so far.
int Syhili_ParamAnzahl();

// Attaches a parameter record to a command, function, macro or statement entry
// by the entry mode. 0, or 1 when the pool is exhausted.
int Syhili_ParaEinzel(std::u16string_view wort, Syhili_WortEintrag& eintrag, int32_t paramstep,
                      uint8_t gross);
// Reads the record's parameter file once. 1 when building the index failed, else 0.
int Syhili_LeseKdoParamFile(Syhili_Sprache& sprache, Syhili_ParamSatz& satz, int modus);
// Enters one parameter line (from column 2). 0, or 1 out of memory.
int Syshili_EintrParam(Syhili_Sprache& sprache, std::u16string_view zeile, Syhili_ParamSatz& satz, int modus);
// The program state of a command line's word at position 1, 2 or 3 (and more).
int Syhili_ErmProgramm(std::u16string_view wort, int position, Syhili_Sprache& sprache, int* slot);
// Makes the statement list of a program current, reading it when new: 0 ok,
// 1 table full, 2 no statement list in either directory. Without a name (empty)
// empties the table.
int Syhili_LadeStmtSlot(Syhili_Sprache& sprache, std::u16string_view programm, int* slot);
// Reads one statement list into the current statement list. 0.
int Syhili_LeseStmtList(const std::u16string& pfad, Syhili_Sprache& sprache);
// Searches backwards from the record before start for the command line that
// started the program of a statement line: 0 found (state 4), 1 not.
int Syhili_SucheProgramm(CKalDoc* doc, Syhili_Sprache& sprache, const FarRef& satz);
// Lists the program blocks of an SDF area (entries of 59 characters: program name
// at 0, first and last line number at 35 and 47). 0 all records walked, 1 no
// language, 2 no keywords, 3 capacity reached.
int Syhili_SdfProgBloecke(CKalDoc* doc, char16_t* ausgabe, int kapazitaet, int* anzahl);
// 1 (low byte) when the first word of text is a command or statement with a
// parameter record; voll gets the record's name.
int Syhili_SucheWort(unsigned char stmt, std::u16string_view text, std::u16string* voll,
                     Syhili_Sprache& sprache);
// The SDF lookup: form 0 plain, 1 value ("=word"), 2 name ("word="), 3 call
// ("word("). Class number or 0.
int Syhili_SucheSDF(unsigned char stmt, Syhili_Sprache& sprache, int form, const Syhili_WortPuffer* param,
                    const Syhili_WortPuffer& haupt, std::u16string_view wort, int* laenge,
                    const Syhili_WortEintrag** eintrag, bool auchsprache);
// Empties the pool, the table and the detection state (the reset).
void Syhili_SdfReset();
