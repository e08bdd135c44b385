// Code tables: the character codes of the code-page file (one CodeEintrag per
// code plus the built-in UNICODE entry), conversion of 16-bit buffers between
// codes, lookup of codes by name or alias, upper- and lower-casing in any code,
// and the count of characters a conversion could not map.
//
// Work areas keep single-byte codes as 16-bit characters whose low byte is the
// code's byte; UNICODE areas hold UTF-16 itself. Code numbers are indexes into
// the table; a negative number means "no code", and the number anzcodes marks
// the standard code (Conv_Code replaces it by codestandard).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int CODETAB_EINTRAEGE = 51;         // table size: file codes, UNICODE, end entry, one spare
constexpr int CODETAB_MAXDATEI = 48;          // codes the code-page file may define
constexpr int CODE_KORRESPLEN = 39;           // longest correspondence name kept
constexpr int CODE_ALIASLEN = 20;             // longest name Get_CodeAlias returns
constexpr uint16_t CODE_KEINZEICHEN = 0xFFFF; // Unicode value of a byte that has no character

// Character classes counted by the automatic code detection.
constexpr uint8_t CODEKLASSE_SONST = 0;
constexpr uint8_t CODEKLASSE_BUCHST = 1;   // blank, digit, A-Z, a-z
constexpr uint8_t CODEKLASSE_NATIONAL = 2; // Ä Ö Ü ß ä ö ü

// One byte value of a code.
struct CodeZeichen {
    uint16_t unicode = 0;  // CODE_KEINZEICHEN: no character
    uint8_t gross = 0;     // byte of the upper-case counterpart (the byte itself if none)
    uint8_t klein = 0;     // byte of the lower-case counterpart
    uint8_t klasse = 0;    // CODEKLASSE_*
    uint8_t definiert = 0; // 1 once the file gave this byte
};

// One code. Configuration from the file, except the two detection counters.
struct CodeEintrag {
    int anzbuchst = 0;                // detection state: class-1 bytes counted
    int anznational = 0;              // detection state: class-2 bytes counted
    std::u16string alias;             // "MAIN,ALIAS,..." upper-case; empty in the end entry
    std::u16string notiz;             // shown next to the name
    uint8_t nummer = 0;               // own index in the table
    uint8_t blank = 32;               // the code's byte for a blank
    uint8_t param2 = 0;               // second PARAM= value
    std::vector<CodeZeichen> zeichen; // 256 rows; empty for UNICODE
    std::vector<uint8_t> rueck;       // 65,536: Unicode value -> byte (0 = none); empty for UNICODE
    CodeEintrag* korresp = nullptr;   // the code named by KORRESP=
    uint8_t korrespnr = 255;          // its number, 255 = none
    std::u16string korrespname;       // as given, at most CODE_KORRESPLEN characters
    uint8_t bits = 8;                 // 7 or 8
    uint16_t gleichbis = 0;           // bytes below this are their own Unicode values both ways
};
// A code of bytes (a table of characters), not a Unicode form.
inline bool IstByteCode(const CodeEintrag& e) {
    return !e.zeichen.empty();
}

// Set by Get_CodePageFile.
extern unsigned char anzcodes;     // codes including UNICODE; also the standard-code marker
extern unsigned char codeansi;     // code named "ANSI"
extern unsigned char codeunix;     // code named "UNIX", else ANSI
extern unsigned char codedos;      // code named "DOS", else ANSI
extern unsigned char codeebcdic8;  // code named "EBCDIC8"
extern unsigned char codeunicode;  // the built-in UNICODE entry
extern unsigned char codestandard; // what the standard marker stands for: ANSI
extern unsigned char anzeigecode;  // code of the display and the protocol area: UNICODE

// Case maps of UTF-16 text; the identity except for the LOWCAPTAB pairs.
extern char16_t casetab1[65536]; // capital -> small (lower-casing)
extern char16_t casetab2[65536]; // small -> capital (upper-casing)

// Characters Conv_Code could not map since the last Reset_CodeFehler/Show_CodeFehler.
extern int codefehler;

// Reads the code-page file named by codepagefile (core/kalglobals.h) and builds
// the table, the case maps and the code numbers above. Returns 0 when the table
// is usable, 1 otherwise; the first fault of the file is reported to the user
// (a box when the file cannot be opened, Meld_ERR for everything else) and
// leaves an empty table (anzcodes 0) and identity case maps.
int Get_CodePageFile();

// The table (CODETAB_EINTRAEGE entries; entry anzcodes has no alias list).
CodeEintrag* Get_CodeTab();

// Converts count characters of buf in place from code von to code nach. Returns
// 0 when nothing was done (same codes, count not above 0, or a code that is not
// in the table), else 1. A nonzero character that has no counterpart becomes 0
// and is counted in codefehler.
int Conv_Code(char16_t* buf, int count, int nach, int von);
// True when Conv_Code would leave the count characters of buf as they are: the
// same codes, or characters that both codes map to themselves (ASCII text
// between most codes). Callers that would copy the text for it skip the copy.
bool Conv_CodeGleich(const char16_t* buf, int count, int nach, int von);

void Reset_CodeFehler();
// Reports the count of unmapped characters (when not 0) and resets it.
void Show_CodeFehler();

// The n-th name of the code's alias list (0 = main name; the main name again
// when n is past the end), cut at CODE_ALIASLEN characters; "???" for a code
// number outside the table. The buffer is shared and overwritten by the next
// call. *eintrag (when given) receives the entry, or nullptr for a bad number.
const char16_t* Get_CodeAlias(int code, int n, CodeEintrag** eintrag);
const char16_t* Get_CodeName(int code);

// Looks name up as a whole alias of every code in table order, without regard
// to case (through casetab2). Returns the code number and sets *aliaspos to the
// alias's position in its list and *eintrag to the entry; -1 when not found.
int Get_CodeIndexAlias(std::u16string_view name, int* aliaspos, CodeEintrag** eintrag);
int Get_CodeIndex(std::u16string_view name);

// The code's note; an empty text for a code number outside the table.
const char16_t* Get_CodeNote(int code);

// "UTF" becomes "UNICODE", a name beginning with "ISO646" becomes "ANSI".
void Norm_CodeName(std::u16string& name);

// 1 when upper-casing changes the character (a small letter), else 0. For a
// byte code the Unicode value of the character's low byte is looked at.
int Is_LowerCode(char16_t c, int code);

// UTF-16 through casetab2 / casetab1; dst may be src.
void Conv_UpperUni(char16_t* dst, const char16_t* src, int count);
void Conv_LowerUni(char16_t* dst, const char16_t* src, int count);
// One character through casetab2 / casetab1.
inline char16_t Gross_Uni(char16_t c) {
    return casetab2[c];
}

// Keywords, operands and switches of the command language are ASCII.
constexpr char16_t Gross_Ascii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}
constexpr bool Ist_Ziffer(char16_t c) {
    return c >= u'0' && c <= u'9';
}
// The value of a hexadecimal digit (either case), -1 for any other character.
constexpr int Hex_Wert(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}
// In a code: UNICODE as above; a byte code replaces each character by the
// upper- or lower-case byte of its low byte's row. dst may be src. A code
// outside the table copies the text unchanged.
void Conv_UpperCode(char16_t* dst, const char16_t* src, int count, int code);
void Conv_LowerCode(char16_t* dst, const char16_t* src, int count, int code);
