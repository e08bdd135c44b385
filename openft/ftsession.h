// The openFT session on an open transport connection: the set-up with its
// S_CONNECT fallback and security negotiation, the one file request (S_OPEN
// and its reply), the small session PDUs, and the session driver that runs a
// request from S_CONNECT to S_DISCONNECT.
//
// The builders and evaluators take buffers and lengths, so that they run
// without a socket; the Sende functions build into a buffer and send it.
#pragma once

#include <cstdint>

struct FtNeuElementBereich;
struct FtSicherheit;
struct FtSacWerte;

// Session PDU codes.
enum FtNeuPduCode : unsigned char {
    FTPDU_SCO = 0x01,
    FTPDU_SAC = 0x02,
    FTPDU_SRJ = 0x03,
    FTPDU_SDI = 0x04,
    FTPDU_SRY = 0x05,
    FTPDU_SAL = 0x06,
    FTPDU_SOP = 0x10,
    FTPDU_SOA = 0x11,
    FTPDU_SOY = 0x13,
    FTPDU_SRS = 0x20,
    FTPDU_SRA = 0x21,
    FTPDU_SDT = 0x30,
    FTPDU_SDF = 0x31,
    FTPDU_SPT = 0x40,
    FTPDU_SPA = 0x41,
    FTPDU_SCL = 0x50,
    FTPDU_SCA = 0x51,
    FTPDU_SCD = 0x52,
    FTPDU_SIN = 0x60,
    FTPDU_SIA = 0x61,
    FTPDU_SID = 0x62,
    FTPDU_SAB = 0x70,
    FTPDU_SAA = 0x71,
    FTPDU_SAD = 0x72,
};

// The smallest maximum element length of a host that a request can run with.
inline constexpr int FTNEU_ELEMAX_MIN = 64;
// The own openFT version sent in S_CONNECT version 2.
inline constexpr int FTNEU_EIGENE_VERSION = 11;

// --- Set-up ---

// The whole set-up on the connected socket: transport connection, S_CONNECT
// with its fallback, the security fields, S_READY. 0 or 1.
int FtNeu_Verbindungsaufbau();
// S_CONNECT for the current ProtVersion into pdu (room: 1024 bytes): resets
// SeqNr, takes the offers of the job, sets and clamps HostFtVersion, sets the
// job's crypt flags. The length, or 0 when encryption is asked without an own
// key (reported).
int FtNeu_BaueSCO(unsigned char* pdu, int variante);
// Builds and sends S_CONNECT: the result of FtNeu_SendPaket, or 1.
int FtNeu_SendeSCO(unsigned char* pdu, int variante);
// Fills the security block s and the S_ACCEPT values w from laenge bytes of
// S_ACCEPT (from its code byte on). The integrity value's bytes in pdu are set
// to zero. 0.
int FtNeu_AuswertSAC(unsigned char* pdu, FtSicherheit& s, int laenge, FtSacWerte& w);
// The S_ACCEPT of the session into the session's values.
int FtNeu_AuswertSAC(unsigned char* pdu, FtSicherheit& s, int laenge);
// S_READY into pdu (room: 1024 bytes): its length, or 0 when the integrity
// value cannot be computed.
int FtNeu_BaueSRY(unsigned char* pdu, const FtSicherheit& s, const FtSacWerte& w);
int FtNeu_SendeSRY(unsigned char* pdu, const FtSicherheit& s);
int FtNeu_SendeSDI(unsigned char* pdu);
// The host's openFT version clamped to 7..11, reported with the label.
int FtNeu_PruefVersion(int* version, const char* marke);
// The traced name of a session PDU code.
const char* FtNeu_ElementName(int code);

// --- File request ---

// The element part of S_OPEN (the wrapper element and the groups) into
// elementteil (room bytes), the element area filled from the job first. With
// an encrypted file phase the 20-byte integrity field (integfeld, inside the
// PDU that starts at pdustart, the element part right behind it) gets the
// digest and the element part is enciphered. The length of the element part,
// 0 when nothing was built (reported).
int FtNeu_BaueSOP(unsigned char* elementteil, int room, FtNeuElementBereich* bereich,
                  unsigned char* integfeld, unsigned char* pdustart, FtSicherheit& s);
// The whole S_OPEN into pdu (room bytes): its length, 0 when nothing was built.
int FtNeu_BauePduSOP(unsigned char* pdu, int room, FtNeuElementBereich* bereich, FtSicherheit& s);
// Builds and sends S_OPEN (in packets of the granted size): 0, or 1 with "Keine
// SOP-Daten da - schwerer Fehler".
int FtNeu_SendeSOP(unsigned char* pdu, int room, FtNeuElementBereich* bereich, FtSicherheit& s);
// The block size S_OPEN gives a variable or undefined file that is sent.
int32_t FtNeu_SopBlock(int32_t maxlrecl, int32_t blksize, bool mitccs);
// Evaluates S_OPEN_REPLY (laenge bytes from its code byte; deciphered in place
// when the file phase is encrypted) into the element area and the job: 0, 1,
// or 3344 when the host refused the file password.
int RecvSOY(unsigned char* pdu, FtNeuElementBereich* bereich, int laenge, FtSicherheit& s);
// The data type of the job's CCS for the host's version.
int FtNeu_ErmDataType();
int FtNeu_SendeSOA(unsigned char* pdu);
int FtNeu_SendeSCL(unsigned char* pdu);
int FtNeu_SendeSAB(unsigned char* pdu, int grund, bool flag);

// --- Driver ---

// Receives one session PDU (its packets put together) into the receive area
// behind the 7-byte header; *laenge the packet length (PDU + 7). 0; 1 after a
// reported failure of the connection; 2 after a reported packet that is no
// sound session PDU (to be answered by S_ABORT).
int FtNeu_EmpfangeSitzung(int* laenge, bool warten);
