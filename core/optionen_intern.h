// The table of main options, for the settings code and its tests only: one row per
// key in the order mode 1 reads them, with section, type, default, global and the
// rule that follows reading it. Mode 2 writes the rows in the same order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class OptTyp : uint8_t {
    Byte,          // unsigned char; the low 8 bits of the stored number
    Short,         // short; the low 16 bits
    Int,           // int
    Text,          // std::u16string
    Puffer,        // char16_t* to a buffer of the global buffer table; not read while unallocated
    Zeichen,       // a one-character text in a char16_t[2]; stored as its number
    ZeichenZeiger, // char16_t* pointing to a one-character text; stored as its number
    Sonder,        // text read and written by the row's own functions
};

// When a row is read and written.
enum OptArt : uint8_t {
    OPT_IMMER = 0,        // read in mode 1, written in mode 2
    OPT_NURLESEN = 1,     // read in mode 1, never written
    OPT_FRUEH = 2,        // read in mode 3, never written
    OPT_NURSCHREIBEN = 4, // written in mode 2 only (read by Ini_LeseVersion)
};

struct OptionEintrag {
    const char16_t* sektion;
    const char16_t* schluessel;
    OptTyp typ;
    uint8_t art;                               // OptArt
    int vorgabe;                               // numbers and characters
    const char16_t* vorgabetext;               // texts; nullptr: vorgabefn
    std::u16string (*vorgabefn)();             // texts whose default is found at run time
    void* ziel;                                // the global; nullptr for a key read only for its rule
    void (*nachlesen)(int wert);               // rule after reading (wert: the number read), or nullptr
    void (*sonderlesen)(const char16_t* text); // Sonder: takes the text read, or nullptr
    std::u16string (*sonderschreiben)();       // Sonder: the text to write, or nullptr
};

extern const OptionEintrag optionentab[];
extern const int optionenanz;

// Shared by the settings routines.

// Reads up to anz decimal numbers separated by blanks ("%d %d ..."); returns how many
// were found before the first text that is none. Values beyond int are clamped.
int Einst_LeseZahlen(std::u16string_view text, int* werte, int anz);

// The decimal text of a number, and a numbered key name such as "Cmd12".
std::u16string Einst_Zahl(int wert);
std::u16string Einst_Schluessel(const char16_t* name, int nummer);

// The buffers of the buffer table are not cleared when they are allocated; a text
// buffer holds a value only once reading filled it. Writers skip buffers that were
// never filled rather than store what happens to be in them.
void Einst_PufferGefuellt(const char16_t* puffer);
bool Einst_IstGefuellt(const char16_t* puffer);
