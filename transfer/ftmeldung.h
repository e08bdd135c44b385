// The transfer message channel: every module of the remote file access reports
// through it, filtered by the transfer message level; it also keeps the dump
// file for protocol traces and hexadecimal dumps.
#pragma once

#include <string>
#include <string_view>

// Transfer message level in force: the setting Filetransfer/LogLevel itself
// (0 only level-1 messages, 1..9 up to that level, 10 and 11 also dump).
extern int& ftmeldstufe;
constexpr int FTSTUFE_DUMP = 10;     // dump file on, hex dumps cut
constexpr int FTSTUFE_DUMPGANZ = 11; // hex dumps whole; the SSH library's own log into the trace

// What a password becomes in a message, the trace or the dump: one mask for
// every secret, so that neither the secret nor its length shows.
inline constexpr std::string_view FT_MASKE = "***";
inline constexpr std::u16string_view FT_MASKE16 = u"***";

// Dump modes of Ft_Dump; 101..104 are 1..4 without a line end after text.
enum FtDumpModus : int {
    FTDUMP_NAME = 0,     // data is the dump file's name
    FTDUMP_TEXT = 1,     // a text line
    FTDUMP_EBCDIC = 2,   // an EBCDIC text line (up to its zero byte, at most 1030 bytes)
    FTDUMP_HEX = 3,      // hexadecimal dump
    FTDUMP_HEXEBCDIC = 4, // hexadecimal dump with EBCDIC and ASCII columns
    FTDUMP_FRAGE = 5,    // asks whether dumping is on
    FTDUMP_AUS = 6,      // clears the name: dumping off
    FTDUMP_OHNEZEILENENDE = 100,
};

constexpr int FT_SAMMEL_MAX = 4096;  // code units of the collected-lines box
constexpr int FT_SAMMEL_ZEILEN = 32; // lines collected before they are shown

// Message of the transfer code at level stufe (0 fatal, 1 errors ... 9 detail,
// 99 the second status pane).
void Ft_Meldung(std::u16string_view text, int stufe);
// The same for narrow text (each byte one character); also a line of the dump
// file. Returns the status pane's answer for level 99 and above, else Ft_Dump's.
int Ft_MeldungA(const char* text, int stufe);
// The dump file (see FtDumpModus): 1 done, 0 not done or failed; for mode 5 the
// answer.
int Ft_Dump(const void* daten, int laenge, int modus);
// Runs the application's message pump with the same mode.
int Ft_MsgPump(int modus);
// Appends a line to the collected-lines box; without text (nullptr) shows the
// collected lines in one box and empties it.
void Ft_MeldSammeln(const char16_t* text);

// For tests: the dump file name in force (empty when dumping is off) and the
// number of collected lines.
const std::string& Ft_DumpName();
int Ft_SammelZeilen();

// The CCS names of openFT (index 0..37).
constexpr int FT_CCS_ANZAHL = 38;
// The name of index; a negative or too large index gives the empty name.
std::string Get_CCSName(int index, int variante);
// The index of a name (case ignored), -1 when it is not in the table.
int Get_CCSIndex(std::string_view name);
