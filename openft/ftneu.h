// The openFT client's bottom layer: the job block the transfer run fills, the
// TCP connection with its two packet areas, RFC 1006 framing of class-0
// transport packets, the polling receive with time-out and user abort, the
// transport connection (CR/CC) with its packet-size and protocol-version
// negotiation, and the ASCII/EBCDIC code tables with their load file.
//
// One transfer runs at a time: all of this is process-wide state.
#pragma once

#include "transfer/ebcdiclatin1.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <poll.h>

// The openFT job block: one record the transfer run (openft/ftneulauf.h)
// fills and the client reads and updates. It is cleared at the start of every
// run. Texts are narrow (ISO 8859-1), zero-terminated within their width; the
// two passwords are wiped when the run ends.
struct FtNeuAuftrag {
    char hostname[260] = {};
    char partnerkenn[260] = {}; // second partner identification of the session connect (empty)
    char partnertsap[260] = {}; // called transport selector (profile FTPartner, upper case)
    char ftname[260] = {};      // profile FTName, upper case
    char ftpartner[260] = {};   // calling transport selector
    char ccsname[260] = {};     // coded character set; replaced by the partner's answer
    char dumpfile[520] = {};
    char userid[260] = {}; // the transfer admission when one is given
    char account[260] = {};
    char translate[260] = {}; // translate-table file, empty or blank for none
    char logonpass[260] = {};
    char filepass[260] = {};
    char remfilex[1050] = {}; // remote name after qualification, or the remote command
    char remfilep[1050] = {}; // remote name as given, qualified the same way; set by a fetch's reply
    char locfile[520] = {};
    char remsucc[2100] = {}; // follow-ups after variable substitution
    char locsucc[2100] = {};
    char remfail[2100] = {};
    char locfail[2100] = {};
    char eletypliste[810] = {};     // up to 90 element types of 9 bytes, filled by a library listing
    unsigned char remdatum[8] = {}; // remote file's date and time (7 host date bytes, then 0)
    unsigned char remdatum2[8] = {};
    char statusvers[260] = {}; // element version of the closing attribute query
    char profilname[33] = {};
    unsigned char libmodus = 0; // the remote name names a library element
    char libname[260] = {};
    char elevers[260] = {};
    char eledate[260] = {};
    char eletype[260] = {};
    char elename[260] = {};
    unsigned char typlistda = 0; // a listing returned a list of element types
    unsigned char empfang = 0;   // set while a listing waits for data
    unsigned char abbruch = 0;   // set by the menu's abort request, read and cleared by the client
    uint16_t typanzahl = 0;
    uint16_t port = 0;
    unsigned char art = 0; // 1, 2 fetch, 3 send, 4 listing, 5 status
    // 1 text lines, 2 fixed text, 3 variable binary, 4 fixed binary, 5/6 undefined
    unsigned char satzform = 0;
    unsigned char schreibmodus = 0; // U extend, O overwrite, N new
    unsigned char dump = 0;
    unsigned char crypt = 0; // 0 none, 1 when offered, 2 required
    unsigned char scocrypt1 = 0, saccrypt1 = 0, scocrypt2 = 0, saccrypt2 = 0;
    unsigned char leerersatz = 0; // empty records travel as leerzeichen
    unsigned char leerzeichen = ' ';
    unsigned char ohnewandlung = 0; // file data without code conversion
    unsigned char bereich = 'F';    // listing form letter
    unsigned char inistufe = 0;     // settings level digit of the profile (0 all)
    unsigned char isamkz = 0;
    unsigned char recfm = 0; // F, V or U, set by the client
    uint16_t keypos = 0;
    uint16_t keylen = 0;
    int32_t wartenormal = 40;
    int32_t wartelang = 900;
    int32_t warteverb = 30;
    int32_t wartejetzt = 40;
    uint32_t dateigroesse = 0;
    int32_t tumax1 = 32767;
    int32_t elemax1 = 2048;
    int32_t tumax2 = 99328;
    int32_t elemax2 = 2048;
    int16_t ccsindex = 0;
    uint16_t drv = 0;
    uint16_t lrecl = 0;
    int32_t maxlrecl = 0;
    uint16_t blksize = 0;
    uint16_t laenge3 = 0; // a third length of the work area, handed back unchanged
    unsigned char unixpartner = 0;
    unsigned char dateitypfehler = 0; // set by the client: 1 ISAM, 2 SAM/UNDEF, 3 PAM not supported
    unsigned char datei0d10 = 0;      // set by the client: the host refused the file password
    unsigned char verzeichnis = 0;    // with art 4: 1 a directory request, 0 an attributes request
};

inline constexpr int FTNEU_BEREICH = 66000; // bytes of the receive and the send area
inline constexpr int FTNEU_KOPF = 7;        // RFC 1006 header and DT header in front of a PDU
inline constexpr int FTNEU_CR_LAENGE = 34;

// Process-wide connection state.
extern FtNeuAuftrag* ftneuauftrag;       // the job of the running transfer
extern unsigned char* ftneuempfber;      // receive area: one packet from its header on
extern unsigned char* ftneusendber;      // send area
extern uint16_t TpduGroesseHost;         // packet size the host granted (1024 by default)
extern uint8_t ProtVersion;              // session protocol version: 1 or 2
extern uint16_t SeqNr;                   // sequence number of the next session PDU
extern bool ftneusendfehler;             // the last FtNeu_Send failed
extern bool ftneuempffehler;             // the last FtNeu_Receive failed
extern bool ftneudisconnect;             // an S_DISCONNECT came in
extern unsigned char ftneu_asc_ebc[256]; // working tables, rebuilt at every connect
extern unsigned char ftneu_ebc_asc[256];
extern const unsigned char FTNEU_ASC_EBC_STD[256]; // default table; back: FT_EBCDIC_LATIN1

// The whole openFT run over one connection: connect, session, close. 0 success.
uint16_t FtNeu_Protokoll(FtNeuAuftrag* auftrag);
// Opens the connection to the job's host and port and the two areas: 0, or
// 1 own host name, 2 host unknown, 3 no address text, 4 no socket,
// 5 socket option refused, 7 no memory, 8 no connection (refused, no answer
// within warteverb seconds, or stopped by the user).
int FtNeu_Connect();
// Frees the areas and the session state (FtNeu_SitzungReset) and closes the
// socket: 0, or 6.
int FtNeu_Close();
// Takes a connected stream socket in place of FtNeu_Connect's own (the
// packet reader's tests and fuzz target): 0, or 7 without memory for the areas.
int FtNeu_Uebernehmen(int socket);

// Sends laenge bytes of the send area: 0 or 1. A partner that takes nothing
// for wartejetzt seconds, and the user's stop request, end it (reported). The
// dump of the bytes is left out when geheim is set (a PDU with a password).
int FtNeu_Send(int laenge, bool geheim = false);
// A session PDU behind the 7-byte packet header, byte 6 0x80 with ende: 0 or 1.
int FtNeu_SendPaket(const unsigned char* pdu, int laenge, bool ende, bool geheim = false);
// A whole session PDU in DT packets of at most TpduGroesseHost bytes, only
// the last with the end-of-PDU bit: 0 or 1.
int FtNeu_SendePdu(const unsigned char* pdu, int laenge, bool geheim = false);
// Receives DT packets until one carries the end-of-PDU bit and puts their
// user data together in ziel (room bytes): 0, or 1 after a failed receive, a
// packet that is no DT or a PDU larger than room (each reported).
int FtNeu_EmpfangePdu(unsigned char* ziel, int room, int* laenge);
// Exactly one packet into the receive area, its size into laenge: 0, or 1
// (laenge -1). With warten false and nothing waiting it returns 0, laenge 0.
int FtNeu_Receive(int* laenge, bool warten);
// One wait step (up to 10 ms for host data, the message pump): 1 when more
// than timeout seconds (wartejetzt for 0) have passed since start.
int FtNeu_WaitTimeout(int64_t start, int timeout);
// Waits up to ms milliseconds for data from the host (poll on the socket in
// slices of at most 100 ms, the application's messages handled after each):
// 1 as soon as data waits or the host closed, 0 when the time passed quietly.
int FtNeu_WarteDaten(int ms);
// Seconds of the clock the waits compare; tests replace it to run a stall
// to its end without waiting for it.
extern int64_t (*FtNeu_Uhr)();
// The poll every wait of the connection blocks in (at most 100 ms a slice,
// the application's messages handled between slices); tests replace it to
// see the waits.
extern int (*FtNeu_Poll)(pollfd* fds, nfds_t anzahl, int ms);

// Sends the transport connection request (CR).
int FtNeu_SendeCR();
// The transport connection: CR, the answer, its packet size and protocol
// version into TpduGroesseHost and ProtVersion. 0, or 1 after "No correct
// Connection Confirm".
int FtNeu_TransportVerbindung();
// Size of a TPDU size code (ISO 8073 code or the code in the high nibble); 0
// for anything else.
int FtNeu_TpduGroesse(unsigned char code);

// Kinds of a received transport packet (code in byte 5, high nibble).
enum FtNeuPaketArt { FTPAKET_UNGUELTIG, FTPAKET_CR, FTPAKET_CC, FTPAKET_DR, FTPAKET_DT, FTPAKET_ER };
// The kind of the packet of laenge bytes in paket, its fixed part checked
// against the packet's length; anything that does not fit is FTPAKET_UNGUELTIG.
FtNeuPaketArt FtNeu_PaketArt(const unsigned char* paket, int laenge);
// What a connection confirm grants: packet size (0 when the size code is
// unknown) and protocol version. False when the packet is no sound CC.
bool FtNeu_CCAuswerten(const unsigned char* paket, int laenge, int* groesse, int* version);

// Progress to the status line: richtung 0 read, 1 write, 2 reset.
void FtNeu_Fortschritt(int richtung, int64_t fertig, int64_t gesamt);
// Whether a transfer message of level stufe goes anywhere: to the status
// line, past the transfer message level, into the dump file or into the trace
// (category 7). Detail lines of every packet and record are not formatted
// when it does not.
bool FtNeu_Gemeldet(int stufe);
// The separator line with date and time into the dump file.
void FtNeu_TraceKopf();
// The bytes as a hex dump, when the job dumps.
void FtNeu_DumpHex(const unsigned char* daten, int laenge);
// The system's text for an error number into ftneusysfehler.
void FtNeu_SysFehlerText(int fehler);
extern char ftneusysfehler[2101];

// Rebuilds the working tables from the defaults and the job's translate-table
// file: 1 when a file was read.
int FtNeu_LeseTranslateTab();
// The German reference-version codes into the working tables.
void FtNeu_SetzDrvUmlaute();
// Conversions, byte by byte (see each).
void FtNeu_AscEbcFeld(unsigned char* ziel, const char* text, int feldlaenge); // default table, 0x40 padded
void FtNeu_AscEbc(unsigned char* ziel, const unsigned char* quelle, int n);   // working table
void FtNeu_EbcAscStd(char* ziel, const unsigned char* quelle, int n);         // default table, terminated
void FtNeu_EbcAsc(unsigned char* ziel, const unsigned char* quelle, int n);   // working table

// The session on an open connection; its owner is the session driver.
uint16_t FtNeu_Session();
