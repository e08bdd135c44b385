// The list-like settings: colours of the edit view, the command memory, the
// selection filters of the file dialogs, language and settings version, the
// last-used files and the program-key texts. Each routine reads (mode 1: every
// level, first file that has the key) or writes (mode 2: the private file when
// there is one, else the standard file). Lists of numbered keys stop at the first
// missing key and where a key comes from another file than the one before it, so a
// list always comes whole from one file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum EinstModus { EINST_LESEN = 1, EINST_SCHREIBEN = 2 };

// A numbered list key read with this default is missing.
inline constexpr char16_t EINST_LISTENMARKE[] = u"++##--";

// Colours of the edit view, in the order of their keys in "Colors".
enum FarbNr {
    FARB_FCOVER,
    FARB_BCOVER,
    FARB_FCNOVER,
    FARB_BCNOVER,
    FARB_FCDATSEL,
    FARB_BCDATSEL,
    FARB_FCRECNUM,
    FARB_BCRECNUM,
    FARB_FCRECSEL,
    FARB_BCRECSEL,
    FARB_FCRECMARK,
    FARB_BCRECMARK,
    FARB_FCRECMARKSELE,
    FARB_BCRECMARKSELE,
    FARB_FCSTATUS,
    FARB_BCSTATUS,
    FARB_FCCMDLINE,
    FARB_BCCMDLINE,
    FARB_FCCMDLSEL,
    FARB_BCCMDLSEL,
    FARB_FCMARKOV,
    FARB_BCMARKOV,
    FARB_FCMARKNOV,
    FARB_BCMARKNOV,
    FARB_FCFIND,
    FARB_BCFIND,
    FARB_FCFINDASK,
    FARB_BCFINDASK,
    FARB_FCFINDSEL,
    FARB_BCFINDSEL,
    FARB_FCFINDASKSEL,
    FARB_BCFINDASKSEL,
    FARB_BCNUSED,
    FARB_FCSCALE,
    FARB_BCSCALE,
    FARB_FCSCALESEL,
    FARB_BCSCALESEL,
    FARB_FCMARKINFO,
    FARB_BCMARKINFO,
    FARB_FCMARKWARN,
    FARB_BCMARKWARN,
    FARB_FCMARKSERR,
    FARB_BCMARKSERR,
    FARB_FCMARKERR,
    FARB_BCMARKERR,
    FARB_ANZ
};
// Each colour as red + 256 * green + 65536 * blue.
extern uint32_t farben[FARB_ANZ];
// The key of colour nr (a FarbNr) in "Colors".
const char16_t* Farb_Schluessel(int nr);

// Selection filters of the file dialogs: entries "name|pattern|", the list ended by
// one more "|", in dateifilter, a buffer of the global buffer table (core/puffertab.h).
// filterindex is the entry chosen last (1-based, as the dialog counts).
extern int filterindex;
// Longest filter list the Sel keys may fill, without its closing bar: the 8000
// units the options page accepts come back whole. And with the old "Selection" text.
inline constexpr size_t EINST_FILTER_MAX = 7999;
inline constexpr size_t EINST_FILTER_ALT_MAX = 7995;
// Longest list the options page may put in force (the buffer holds 8004 units).
inline constexpr size_t EINST_FILTER_SETZMAX = 8000;

extern unsigned char sprache;     // 0 German user interface, otherwise English
extern std::u16string iniversion; // "Version" read at start, "0.00.00" when missing

// The program-key texts and the last-used files are program objects (core/progobjekte.h).

// "Colors": 1 reads each colour as "%d %d %d" (red green blue), a value that does not
// hold three numbers takes the key's default; 2 writes "%.3d %.3d %.3d".
void Ini_Farben(int modus);

// "Commands", Cmd1 to Cmd499: 1 enters each line into the command memory; 2 rewrites the
// section with the memory oldest first, each line masked as the protocol masks it
// (Prot_MaskGeheim), after the lines another instance added to the write file since
// this one read it (Einst_ListeVereinen).
void Ini_KdoMem(int modus);

// The list a save writes (all lists oldest first): the entries of datei, the write
// file's list now, that are neither in basis, the list as this instance read or last
// wrote it, nor in eigene, followed by eigene; each text once; beyond max the oldest
// give way.
std::vector<std::u16string> Einst_ListeVereinen(const std::vector<std::u16string>& basis,
                                                const std::vector<std::u16string>& datei,
                                                const std::vector<std::u16string>& eigene, size_t max);

// "Filter", Sel0 to Sel99: 1 builds dateifilter, skipping entries whose text already
// occurs in the list, takes over the old key "Selection" (deleting it from the private,
// standard and system file) and sets filterindex from "LastSel", at most the number of
// entries; 2 deletes the section and writes the entries and "LastSel" (inside a save
// only when the list changed since it was read or the write file lacks the section).
void Mach_Filter(int modus);

// The entries of a filter list, each "name|pattern" without the "|" that ends it.
// Stops at the closing "|" and at a pair that is not complete.
std::vector<std::u16string> Filter_Eintraege(const std::u16string& liste);
// Puts a whole list ("name|pattern|" ... "|") in force for the file dialogs and
// the next Mach_Filter(2); filterindex is kept within its entries. False (nothing
// changed) for a list longer than EINST_FILTER_SETZMAX.
bool Filter_Setzen(std::u16string_view liste);

// "Settings": "Language" into sprache, "Version" into iniversion.
void Ini_LeseVersion();

// "LastUsedFiles", File1 to File<lastrecentfiles>, File1 the oldest: 1 enters each name
// at the head of the list; 2 rewrites the section with the list oldest first, after the
// names another instance added meanwhile (Einst_ListeVereinen).
void Ini_LetzteDateien(int modus);

// "ProgramKeys", Key0 to Key36: 1 replaces the text of each key present; 2 deletes the
// section and writes every key whose text is not empty (inside a save only when a text
// changed since they were read or the write file lacks the section).
void Ini_ProgTasten(int modus);

// Ini_UmleitenBeginn and Ini_UmleitenEnde together with the lists' memory of what
// they last read or wrote: writes into another file leave the next save of the
// run's own file as it would have been.
void Einst_UmleitenBeginn(const std::u16string& pfad);
void Einst_UmleitenEnde();
