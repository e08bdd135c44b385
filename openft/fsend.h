// The file-send protocol: a sending partner hands the editor a file whose first
// records are a header naming the partner's addresses and port; the editor
// connects back, keeps the connection for the life of the work area and sends
// the area back through it when it is saved (plain, or packed and enciphered by
// the packer). The editor only ever connects, never listens, and only to the
// addresses and port of the header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CKalDoc;
class KdoZiel;

// The header information as STATUS FSEND lists it (texts as bytes); the first
// byte of version is 0 while the area has no header.
struct FsendHeader {
    char version[33] = {};
    int32_t port = 0;
    char destination[129] = {};
    char ipaddr[33] = {}; // the first IPADDR= address
    char file[260] = {};
    char host[33] = {};
    char code[33] = {};
    char id[33] = {};
    char lastupd[33] = {};
    char recformat = ' ';
    int32_t reclen = 0;
    char isam = 'N';
    int32_t buflen = 0;
};

inline constexpr int FSEND_ADRMAX = 32;       // IPADDR= lines a header may carry
inline constexpr int FSEND_PUFLANG = 1260;    // one message, one answer
inline constexpr int FSEND_LESEVERSUCHE = 20; // repeats of a read that yields nothing

// The file-send connection of a work area (CKalDoc::m_hostverb). Text fields
// are NUL-terminated bytes; a value longer than its field is cut.
struct HostVerbindung {
    unsigned char aktiv = 0;     // the area came from a header
    unsigned char verbunden = 0; // the partner confirmed the connection
    unsigned char crypt = 0;     // send back packed and enciphered (">ZUBC" in the first line)
    unsigned char anzadr = 0;    // IPADDR= entries
    char version[33] = {};
    int32_t port = 0; // SENDPORT=; 0 no connection wanted
    char destination[129] = {};
    char ipadr[FSEND_ADRMAX][33] = {};
    char datei[260] = {}; // FILE=, the partner's name of the file
    char host[33] = {};
    char id[33] = {};
    char code[33] = {};
    char recform = ' ';
    char lastupd[33] = {};  // the stamp checked before writing
    char lastupd2[33] = {}; // the stamp the changed-file check saw last
    char isam = 'N';
    int32_t recformnr = 0;
    int32_t buflen = 0;
    int sock = -1;         // the connection (blocking stream socket), -1 none
    int32_t fehler = 0;    // errno of the last socket failure
    int32_t empfangen = 0; // bytes of the last answer, -1 on failure
    int32_t sendlang = 0;
    char text[FSEND_PUFLANG] = {};        // outgoing message
    char antwort[FSEND_PUFLANG + 1] = {}; // last answer, NUL-terminated
    std::u16string antworttext;           // the answer from its fifth byte, for display
    FsendHeader anzeige;                  // what Fsend_GetHeader hands out
};

// Deletes a connection block (closes its socket): the deleter of m_hostverb.
void Fsend_Loeschen(HostVerbindung* hv);

// ---- Entries other subsystems call ----

// Right after READ: takes the header records of doc when its first record
// begins "KALW-HEADER-START" (and removes them). 0 not a file-send file; 1
// header taken (connected, or no port); 2 the connection failed.
int Fsend_LeseHeader(CKalDoc* doc, KdoZiel* view);
// The header information of doc; null when its file came without one.
const FsendHeader* Fsend_GetHeader(const CKalDoc* doc);
// 1 while the area has a confirmed connection.
int Fsend_Verbunden(CKalDoc* doc);
// 1 while the area came from a header (connected or not).
int Fsend_Aktiv(const CKalDoc* doc);
// Sends the area back to the partner: 0 sent, 777 another area sends, other
// values failed (reported).
int Fsend_Schreiben(CKalDoc* doc);
// Asks the partner for the file's update stamp. vorschreiben 1 (before a
// write-back): a changed stamp asks whether to write anyway; 0 (the changed-file
// check): a changed stamp is reported once. 0 go on; 1 do not write; other
// values a socket failure.
int Fsend_PruefLastUpd(CKalDoc* doc, int vorschreiben);
// Sends the text message kdo and reads the answer. modus 1 reports failures,
// 2 does not. "$CLOSEPORT$" also closes the connection. 0 when the answer
// begins "+OK"; 1 any other answer; 3, 4 or 7 a socket failure.
int Fsend_Kommando(CKalDoc* doc, const char16_t* kdo, int modus);

// ---- Inside the protocol (and its tests) ----

// Result of one header line.
enum FsendZeile {
    FSENDZEILE_GENOMMEN = 0, // a value taken (or the start line skipped)
    FSENDZEILE_ENDE = 1,     // the end line
    FSENDZEILE_UNBEKANNT = 2 // no header line (or one that may not come here)
};
// Classifies one header line (trailing blanks already cut) into hv.
int Fsend_KopfZeile(HostVerbindung& hv, std::string_view zeile);
// Clears hv's header values as before reading a header.
void Fsend_KopfLeeren(HostVerbindung& hv);
// Byte-wise comparison of a version text with a fixed one: < 0, 0, > 0.
int Fsend_VersionVergleich(const char* version, const char* mit);

// How long an answer may keep the editor waiting (milliseconds) unless the
// setting Filetransfer/FsendTimeout (seconds) says otherwise: the partner that
// sends nothing meanwhile has timed out.
extern int fsendwartems;
// The number of the work area whose send runs; negative none.
extern int fsendarb;
// The file-send trace file ("tracefile.fsend.txt" in the temporary folder), set
// by reading a header; empty: no trace.
extern std::u16string fsendtrace;
