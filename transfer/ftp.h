// The FTP client: one call of Ftp_Transfer runs one FTP session (plain or with
// explicit TLS) for one remote operation and ends with QUIT and all sockets closed.
#pragma once

#include "transfer/ftptls.h"

struct FernEmpfang;
struct FernSenden;

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Profile types of the FTP profiles.
constexpr int FTPTYP_BS2 = 2;
constexpr int FTPTYP_UNIX = 3;
constexpr int FTPTYP_POSIX = 4;
constexpr int FTPTYP_MVS = 5;
constexpr int FTPTYP_OMVS = 6;

// Bytes of the control and data receive buffers (each holds one more for the
// terminator); a file moves in blocks of this size, so it is large enough that
// the calls per block do not count against the bytes.
constexpr int FTP_PUFFER = 65536;
// Room of the feature list collected from FEAT.
constexpr size_t FTP_MERKMAL_MAX = 2050;
// Attempts of a data connection.
constexpr int FTP_DATENVERSUCHE = 32;
// Highest result code with a text of its own.
constexpr int FTP_FEHLER_MAX = 43;

// Result codes (0 success); Ftp_FehlerText gives the text of each.
enum FtpFehler {
    FTP_OK = 0,
    FTP_EIGENHOST = 1,
    FTP_HOSTDATEN = 2,
    FTP_HOSTADRESSE = 3,
    FTP_KDOSOCKET = 4,
    FTP_VERBINDEN = 5,
    FTP_KDOEMPFANG = 6,
    FTP_KDOSENDEN = 7,
    FTP_LOKALDATEI = 8,
    FTP_DATENSOCKET = 9,
    FTP_LISTEN = 10,
    FTP_ACCEPT = 11,
    FTP_DATENEMPFANG = 12,
    FTP_DATENSENDEN = 13,
    FTP_EXISTIERT = 14,
    FTP_PORT = 15,
    FTP_OPEN = 16,
    FTP_USER = 17,
    FTP_PASS = 18,
    FTP_TYPE = 19,
    FTP_PWD = 20,
    FTP_LIST = 21,
    FTP_RETR = 22,
    FTP_STOR = 23,
    FTP_EMPFANGENDE = 24,
    FTP_SENDEENDE = 25,
    FTP_QUIT = 26,
    FTP_CWD = 27,
    FTP_DELE = 28,
    FTP_RNFR = 29,
    FTP_RNTO = 30,
    FTP_MKD = 31,
    FTP_RMD = 32,
    FTP_ACCT = 33,
    FTP_SOCKNAME = 34,
    FTP_PASV = 35,
    FTP_PASSIVVERB = 36,
    FTP_AUTH = 37,
    FTP_KEINAUTH = 38,
    FTP_SYST = 39,
    FTP_PBSZ = 40,
    FTP_PROT = 41,
    FTP_KEINPASV = 42,
    FTP_CHMOD = 43,
};

// Text of a result code; a code outside the table takes the text of FTP_KEINPASV.
const char* Ftp_FehlerText(int code);

// One complete FTP run. operation: 'F' fetch, 'D' listing, 'T' store, 'E' erase,
// 'M' make directory, 'R' remove directory, 'N' rename (lokalname is the new
// name); schreibmodus 'N' never overwrite, 'U' append; uebmodus 'T' text, else
// binary; listform 'S', 'L', 'M' or other; vorkommandos raw commands separated
// by ';'; tlsmodus 0 plain, 1 TLS when offered, 2 TLS required; sicher: an
// overwrite goes through a temporary name (Ftp_PutSicher); empfang: a fetch is
// read while it arrives (its size asked with SIZE first) instead of into
// lokalname; senden: a store is written while it goes out (FernSenden) instead
// of from lokalname. Returns 0 or a result code; with zeigefehler a failure is
// reported with message 3335.
int Ftp_Transfer(std::u16string_view host, std::u16string_view userid, std::u16string_view passwort,
                 std::u16string_view account, std::u16string_view vorkommandos, int port, int profiltyp,
                 std::u16string_view profil, char16_t operation, char16_t schreibmodus, char16_t uebmodus,
                 char16_t listform, int passiv, std::u16string_view fernname, std::u16string_view lokalname,
                 std::u16string_view blksize, std::u16string_view lrecl, std::u16string_view recfm,
                 int zeigefehler, int tlsmodus, const FtpTlsPruefung& pruefung = {}, int sicher = 0,
                 FernEmpfang* empfang = nullptr, FernSenden* senden = nullptr);

// Sends the command in ftpkommando and reads its reply: 0, 6 or 7.
int Ftp_Kommando();
// Reads one reply into ftpantwortcode: 0, or 6.
int Ftp_Antwort();
int Ftp_Connect(std::u16string_view host, int port);
int Ftp_Get(std::u16string_view fern, std::u16string_view lokal, char16_t operation, char16_t listform,
            char16_t schreibmodus, int profiltyp, std::u16string_view vorkommandos,
            FernEmpfang* empfang = nullptr);
int Ftp_Put(std::u16string_view fern, std::u16string_view lokal, char16_t schreibmodus,
            std::u16string_view blksize, std::u16string_view lrecl, std::u16string_view recfm, int profiltyp,
            std::u16string_view vorkommandos, FernSenden* senden = nullptr);
// An overwrite (write mode other than 'N' and 'U') through a temporary name
// beside the target: the old file's permissions are read from the STAT
// listing and given to it (SITE CHMOD), then RNFR/RNTO put it over the target.
// A failed upload or chmod removes it again; a refused rename leaves both
// files and says where the new content is. A target the listing does not show
// as a plain file (a link, a folder, a host that lists in another form) is
// written in place as Ftp_Put does.
int Ftp_PutSicher(std::u16string_view fern, std::u16string_view lokal, std::u16string_view blksize,
                  std::u16string_view lrecl, std::u16string_view recfm, int profiltyp,
                  std::u16string_view vorkommandos, FernSenden* senden = nullptr);
// Prepares one data connection: 0 or a result code.
int Ftp_DataConnect();
// Bytes received into ftpdatenpuffer, 0 at the end, -1 on error.
int Ftp_DataReceive();
// Sends n bytes of puffer: bytes sent or -1.
int Ftp_DataSend(const char* puffer, int n);
// Qualifies an MVS data set name in place; with a member, puts it between the
// parentheses (1 when the name has none).
int Ftp_MvsName(std::u16string& name, std::u16string_view aktverz, const std::u16string* member);
// Next data-port counter (section "FTP", "Port1"/"Port2"), written back at once.
void Ftp_Port(int& hoch, int& tief);
// The trace text of a command: a password after "PASS " is shown as FT_MASKE.
std::string Ftp_MaskiertesKommando(std::string_view kommando);

// Closes the sockets of the data connection, or the control socket.
void Ftp_SchliesseDaten();
void Ftp_SchliesseKommando();

// Session state of the one FTP run (read by the listing writers and tests).
extern int ftpantwortcode;             // code of the last final reply line
extern std::u16string ftpantwortzeile; // last reply line
extern std::string ftpkommando;        // command to send
extern std::u16string ftpmeldung;      // last message written by the client
extern std::u16string ftpmerkmale;     // ">>>feature<<<" per FEAT line
extern std::u16string ftpaktverz;      // current remote directory (PWD)
extern std::u16string ftplistverz;     // remote name of the listing
extern char ftpdatenpuffer[FTP_PUFFER + 1];
extern int ftpdatenanz;  // bytes of the last data receive
extern int ftpdatenpos;  // read position of the listing reader
extern bool ftptlsaktiv; // the control connection is secured
extern bool ftppassiv;   // passive data connections
