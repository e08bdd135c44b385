// The coded-file format shared by kalw (INPUT, command files, language files) and kalcode.
//
// A coded file is one header byte, for headers 1 and 2 a password part (length byte and the
// coded password), then every byte of the plain file coded with a repeating additive key
// stream that starts at key position 0. The stored password only serves the check when
// decoding; the data stream does not depend on it. This is obfuscation, not encryption.
//
// Two key tables exist: the standard table (headers 0 and 1, modes 'v' code / 'e' decode)
// and the second table (header 2, modes 'a' code / 'b' decode). Their built-in values can be
// replaced from a setting text (Kod_SetzeSchluessel); both programs share the defaults here.
// Plain C++ only: no Qt, nothing else of kalw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Header byte values.
inline constexpr uint8_t KODKOPF_OHNEPASSWORT = 0; // coded without password, standard table
inline constexpr uint8_t KODKOPF_STANDARD = 1;     // with password, standard table
inline constexpr uint8_t KODKOPF_ZWEIT = 2;        // with password, second table

// Password lengths kalcode accepts (a command-line password may also be 1 character).
inline constexpr int KOD_PASSMIN = 8;
inline constexpr int KOD_PASSMAX = 124;

// Longest key table: its values are followed by the ending 0 in a field of 16.
inline constexpr int KOD_MAXWERTE = 15;

// One key table: 1 to KOD_MAXWERTE values 1..255, then zeros to the end of the field.
struct KodTabelle {
    uint8_t werte[KOD_MAXWERTE + 1] = {};
};

struct KodSchluessel {
    KodTabelle standard; // headers 0 and 1; read by INPUT and the command-file runner
    KodTabelle zweit;    // header 2; read by the language-file readers
};

// The built-in key tables, the default of every setting that replaces them.
const KodSchluessel& Kod_EingebauterSchluessel();

// The key tables in use by every function below (the built-in ones until replaced).
const KodSchluessel& Kod_Schluessel();

// Parses a key-table text: "<standard>;<second>", each a list of 1 to 15 decimal values
// 1..255 separated by ",", blanks allowed around values. Returns 0 and fills schl, or 1 and
// puts a short English reason into fehler (schl unchanged).
int Kod_LeseSchluessel(std::u16string_view text, KodSchluessel& schl, std::string& fehler);

// Installs the key tables of a setting text (format as Kod_LeseSchluessel); an empty or
// all-blank text installs the built-in tables. Returns 0, or 1 with fehler set and the
// tables in use unchanged.
int Kod_SetzeSchluessel(std::u16string_view text, std::string& fehler);

// Codes or decodes one byte at the key position and advances the position; it returns to 0
// where the table in use holds its ending 0. Modes: 'v' code / 'e' decode with the standard
// table, 'a' code / 'b' decode with the second table, '0' resets the position; any other mode
// changes nothing.
void Kodier_Byte(uint8_t& byte, char16_t modus, int16_t& position);

// Kodier_Byte over a buffer, byte by byte.
void Kodier_Puffer(uint8_t* puffer, size_t laenge, char16_t modus, int16_t& position);

// Kodier_Byte on a character 0..255 held in a 16-bit unit, with the one key position of the
// process (INPUT, command files and language files read one coded file at a time). A unit
// above 255 is taken modulo 256.
void Kodier_Zeichen(char16_t& zeichen, char16_t modus);

// The start of a coded file.
struct KodKopf {
    uint8_t art = 0;                   // KODKOPF_*
    uint8_t passlaenge = 0;            // headers 1 and 2: length of the stored password
    const uint8_t* passwort = nullptr; // the stored (coded) password inside the examined bytes
    size_t datenab = 0;                // offset of the first coded data byte
};

// Examines the first bytes of a file. Returns 0 for a coded file (kopf filled), 1 for a
// plain file (empty, or first byte above 2), 2 for a header cut short (the password part
// does not fit into laenge bytes).
int Kod_LeseKopf(const uint8_t* daten, size_t laenge, KodKopf& kopf);

// The mode that codes (kodieren) or decodes the data of a file with this header.
char16_t Kod_Modus(uint8_t art, bool kodieren);

// The header bytes kalcode writes: the header byte, and for headers 1 and 2 the password's
// length and the password coded with the header's table from key position 0.
std::string Kod_BaueKopf(uint8_t art, std::string_view passwort);
