// The packer: turns bytes or records into a packed stream, a 76-byte header with
// the stream's name followed by units, each unit one batch of input compressed
// with bzip2 and/or enciphered (openft/packercrypt.h) and cut into parts, each
// part behind a 16-byte part header. One stream at a time (global state); its
// large buffers, and bzip2's working memory, come from a pool that keeps them for
// the next unit and the next stream.
#pragma once

#include "openft/packercrypt.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr char PACKER_MARKE[] = "ZUB_TARVEK_PACKER_CRYPT_DATA_";
inline constexpr int32_t PACKER_HEADERLANG = 76;
inline constexpr size_t PACKER_NAMEMAX = 256;
inline constexpr int32_t PACKER_EINGABEMAX = 32773; // largest input of one bb_data call
inline constexpr int32_t PACKER_TEILKOPF = 16;      // part header
inline constexpr size_t PACKER_PUFF1 = 1024000;     // input collected for a unit
inline constexpr size_t PACKER_KOMPR = 1126400;     // bzip2 output in mode 'B'
inline constexpr size_t PACKER_PUFF3 = 1843200;     // the unit being cut into parts
inline constexpr size_t PACKER_SATZPUFF = PACKER_EINGABEMAX + 16;
inline constexpr size_t PACKER_POOLMAX = 100;

// The 76-byte header; text fields NUL-terminated ASCII, unused bytes zero.
struct PackerHeader {
    char marke[32];
    char version[16];   // "%d.%d.%d"
    char totallang[8];  // 76 + name length + data length, "%ld"
    char headerlang[4]; // "76"
    char art;           // 'B' bytes, 'R' records
    char modus;         // 'B' compress and encipher, 'E' encipher, 'C' compress
    char flag1;
    char flag2;
    char namelang[4];  // with the name's NUL, "%d"
    char datenlang[8]; // "%ld"
};
static_assert(sizeof(PackerHeader) == PACKER_HEADERLANG);

// Header parameters given by the caller.
struct PackerParam {
    char art = 'B';
    char modus = 'B';
    char flag1 = 0;
    char flag2 = 0;
    unsigned char major = 0, minor = 0, patch = 0;
    uint32_t versionnummer = 0; // major * 65536 + minor * 256 + patch
    char versiontext[16] = {};
};
// Sets the version bytes (each taken modulo 256), its number and its text.
void Packer_SetzeVersion(PackerParam& p, int major, int minor, int patch);

// Results of the packer; the cipher's codes (openft/packercrypt.h) and bzip2's
// (negative) pass through.
enum PackerRc {
    PACKER_OK = 0,
    PACKER_RICHTUNG = 6,    // no packing stream open
    PACKER_ZULANG = 13,     // input longer than 32,773
    PACKER_LAENGE0 = 14,    // input length 0 (or no valid code)
    PACKER_EINHEIT = 15,    // reading: a part of an unexpected unit
    PACKER_LAENGEN = 16,    // reading: lengths of the parts do not fit
    PACKER_ARGUMENT = 17,   // header arguments
    PACKER_SAETZE = 18,     // reading: a unit of kind 'R' is not made of whole records
    PACKER_KEINPASS = 19,   // modes 'B' and 'E' need a password
    PACKER_PASSLAENGE = 20, // password length not 4 to 56
    PACKER_SPEICHER = -3,   // no memory
};

// Input and output lengths of bb_data besides n > 0.
inline constexpr int32_t PACKER_NICHTS = -1; // input: nothing new; output: no part now
inline constexpr int32_t PACKER_ENDE = -2;   // end of stream / stream complete
inline constexpr int32_t PACKER_FLUSH = -3;  // make a unit of all input / flush complete

// Starts a packing stream: checks the arguments, keeps the password (modes 'B'
// and 'E'; after the substitution), takes the buffers from the pool and builds
// header + name + NUL + data, whose address and length it returns (valid until
// Packer_Ende). maxteil is the largest part including its header (more than 16).
int Packer_HeaderWrite(const char* passwort, const char* name, const unsigned char* daten, int32_t datenlang,
                       unsigned char** aus, int32_t* auslang, int32_t maxteil, const PackerParam& param);

// One step of the stream. *einlang: n > 0 new input at ein (kind 'R': one record),
// -1 none, -3 flush, -2 end; on return -1 when the input was taken, unchanged while
// earlier parts are still to deliver (call again with the same value). *auslang:
// n > 0 a part of n bytes at *aus (valid until the next call), -1 none now, -3 the
// flush is complete, -2 the stream is complete (and released). Any failure
// releases the stream.
int bb_data(const unsigned char* ein, int32_t* einlang, unsigned char** aus, int32_t* auslang);

// Releases the stream: clears the password copy, gives the buffers back to the
// pool and clears the state. Returns 0.
int Packer_Ende();
// The packer as at start: the stream ended, the wait after a wrong password and
// the report of a bad key suffix setting back to their start values.
void Packer_Reset();

// The file-send protocol's stream name "file.<time>.<clock>.<name part>.txt" and
// its password (see Packer_Passwort). Returns Packer_Passwort's result.
int Packer_DateiName(std::string& passwort, std::string& name, const char* zeittext, const char* uhrtext,
                     const char* rechnername);
// The password derived from a name text; 0, or 1 when the text lacks its dots
// (the password is then its first 54 characters).
int Packer_Passwort(std::string& passwort, const char* nametext);

// The buffer pool. Packer_Hole returns a block of exactly this size (a free
// pooled one when there is one) or null; Packer_Gib marks a pooled block free and
// frees one outside the pool; null is ignored.
void* Packer_Hole(size_t groesse);
void Packer_Gib(void* block);
// Entries of the pool, and how many of them are in use.
size_t Packer_PoolEintraege(size_t* belegt = nullptr);

// bzip2 on buffers, the compression with the pool as bzip2's allocator. *auslang
// is the room on entry and the length produced on return. BZ_OK (0) or bzip2's code.
int Packer_Compress(unsigned char* aus, unsigned int* auslang, const unsigned char* ein,
                    unsigned int einlang);
int Packer_Extract(unsigned char* aus, unsigned int* auslang, const unsigned char* ein, unsigned int einlang);

// Reading a whole packed stream (the other direction of the format).
struct PackerInhalt {
    char art = 0;
    char modus = 0;
    char flag1 = 0;
    char flag2 = 0;
    uint32_t versionnummer = 0;
    std::string name;
    std::vector<unsigned char> kopfdaten;           // the data given with the header
    std::vector<unsigned char> daten;               // kind 'B': the bytes
    std::vector<std::vector<unsigned char>> saetze; // kind 'R': the records
    uint32_t einheiten = 0;
};
// A wrong password waits this many milliseconds before the result.
inline constexpr int PACKER_FEHLERWARTEZEIT = 5000;
extern int packerfehlerwartezeit;
// 0, or 17 bad header, 15 unit out of order, 16 lengths that do not fit, 18
// records that do not fill the unit, 19/20 password, or a code of the cipher or
// of bzip2. A byte 0x15 between two parts is skipped.
int Packer_Lies(const unsigned char* strom, size_t laenge, const char* passwort, PackerInhalt& inhalt);
