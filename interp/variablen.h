// The variables of the command language and the variable sets.
//
// Four kinds, 100 of each, numbered 0..99: integer (#I, 64-bit), line number
// (#L, 32-bit in units of 1/10000), floating point (#F) and string (#S, at most
// the maximum record length). They live in one process-wide store that starts
// at zero. A variable set (VariData) is a copy of all or some of them; sets are
// kept in memory under a name, written to and read from variable-set files, and
// loaded back selectively and renumbered by the VAR command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CKalDoc;
class CKalView;
class KdoZiel;

constexpr int VARI_ANZ = 100;     // variables of each kind
constexpr int VARIDATA_ANZ = 400; // entries of a set: blocks F, I, L, S of VARI_ANZ each

// Live variables. A number of 100 or more (or below 0) is ignored: readers give 0
// or the empty text, writers do nothing.
int64_t Get_VarI(int n);
void Set_VarI(int n, int64_t wert);
int Get_VarL(int n);
void Set_VarL(int n, int wert);
double Get_VarF(int n);
void Set_VarF(int n, double wert);
// Copies string variable n into puffer (room for maxsatzlen characters, plus one
// when abschliessen asks for a terminating NUL) and returns its length.
int Get_VarS(int n, char16_t* puffer, bool abschliessen);
// Stores len characters, cut to the maximum record length. When no memory can be
// had the variable becomes empty and fehlerflag is set.
void Set_VarS(int n, const char16_t* text, int len);

// One entry of a set.
struct VariEintrag {
    char art = 'F';        // 'F', 'I', 'L' or 'S'
    uint8_t nummer = 0;    // 0..99
    uint8_t unbesetzt = 1; // 1 = carries no value (not part of the set)
    double f = 0;          // value of an F entry
    int64_t i = 0;         // value of an I entry
    int32_t l = 0;         // value of an L entry
    std::u16string s;      // value of an S entry (up to 65535 characters when read from a file)
};

// A variable set: entries in the order F 0..99, I 0..99, L 0..99, S 0..99.
struct VariData {
    VariEintrag eintrag[VARIDATA_ANZ];
};

// A new set with every entry unset; null when no memory can be had. Free with Free_VariData.
VariData* Get_NeuVariData();
void Init_VariData(VariData* set);
void Free_VariData(VariData* set); // null allowed
// All 400 entries with their unset flags. 0 ok, 1 no memory.
int Copy_VariData(VariData* ziel, const VariData* quelle);
// Every source entry that carries a value and whose list entry is a target number
// t >= 0 goes to entry t of the same kind in ziel. 0 ok, 1 no memory.
int Mix_VariData(VariData* ziel, const VariData* quelle, const short* liste);
// Every entry that carries a value becomes the live variable of its kind and number
// (texts cut to the maximum record length). 0 ok, 1 no memory.
int Write_VariData(const VariData* set);
// Fills all entries from the live variables, every entry carrying a value. 0 ok, 1 no memory.
int Read_VariData(VariData* set);

// Builds the selection and renumbering list of LOAD and SAVE: one target number
// per set entry, -1 = not selected. Without text every entry maps to its own
// number. Items "[#]K", "[#]Kn", "[#]Kn-m", each optionally followed by ">t" when
// ziele allows it, separated by commas. Returns 0, or 1 on a syntax error.
int Ausw_VariListe(short* liste, const char16_t* text, bool ziele);

// A named set in memory. Names beginning with '*' belong to the INPUT level that
// made them (stufe = that level + 1) and are freed when it ends; others have stufe 0.
struct VariSetKnoten {
    VariSetKnoten* vorher = nullptr;
    VariSetKnoten* naechst = nullptr;
    std::u16string name;
    unsigned char stufe = 0;
    VariData* set = nullptr; // owned
};

struct VariSetListe {
    VariSetKnoten* anfang = nullptr;
    VariSetKnoten* ende = nullptr;
};
extern VariSetListe varisets; // in creation order

// The first set of that exact name; a '*' name must belong to the current INPUT level.
// Deletes every stored variable set (RELEASE ALL).
void Loesche_VariSets();
VariSetKnoten* Such_VariDataName(std::u16string_view name);
// Stores a copy of the set under the name the text operand gives (replacing a set
// of that name). 0 ok; 1 bad or empty name (3021 reported); 3 no memory.
int Speich_VariDataName(const VariData* set, const char16_t* operand, CKalDoc* doc);
// Copies the named set into set. 0 ok; 1 bad or empty name; 2 no such set; 3 no
// memory. With melden the failures 1 and 2 are reported (3021, 3312).
int Lade_VariDataName(VariData* set, const char16_t* operand, CKalDoc* doc, bool melden);
// Reads a variable-set file into set. 0 ok; 1 bad name or the file cannot be
// opened (3021, 3061 and dmsflag when melden); 2 not a variable-set file or cut
// short (3062 when melden).
int Lese_VariDatei(VariData* set, const char16_t* operand, CKalDoc* doc, bool melden);
// Writes the entries of set that carry a value as a variable-set file. The file is
// replaced only once it was written whole. 0 ok; 1 bad name (3021) or the file
// could not be written (3069/3070, dmsflag set).
int Schreib_VariDatei(const VariData* set, const char16_t* operand, CKalDoc* doc);
// Frees the named sets of the INPUT level being left.
void Free_VariDataStufe();

// The operations of the VAR command, with the handler signature; text is the
// argument behind the operation letter. Results as Kdo_Var: 0, 1 or 2.
int Load_VariData(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge);
int Save_VariData(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge);
int Release_VariData(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge);
int Display_VariData(CKalDoc* doc, KdoZiel* view, const char16_t* kdowort, char16_t* text, int laenge);
