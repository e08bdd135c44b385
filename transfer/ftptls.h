// The TLS layer of the FTP client: OpenSSL set-up, the client context, the TLS
// sessions of the control and the data connection (the data connection resumes
// the control connection's session), a cache of sessions by profile name, and
// reads and writes whose waits keep the window alive.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

struct ssl_st;
struct ssl_ctx_st;
struct ssl_session_st;

// How the host's certificate is checked. It is always checked against the
// system's trust store plus cafile (PEM, may be empty), and the host name (or
// address) the run connected to must match it; ohnePruefung lets a certificate
// that does not verify pass. A transfer run sets neither: no profile setting
// weakens the check (the client's tests use them).
struct FtpTlsPruefung {
    std::u16string cafile;
    bool ohnePruefung = false;
};

// Modes of FtpTls_Connect.
constexpr int TLS_KOMMANDO = 0;   // control connection
constexpr int TLS_RUECKKANAL = 1; // data connection on the return socket (active mode)
constexpr int TLS_DATEN = 2;      // data connection on the data socket (passive mode)

// Kept sessions by profile name, and the longest name kept.
constexpr int TLS_CACHE_MAX = 50;
constexpr size_t TLS_NAME_MAX = 31;
// A handshake, a read and a write give up after this many seconds.
constexpr int TLS_WARTE_SEK = 20;
// Bytes a read of the FTP client asks for (the buffers hold one more for the terminator).
constexpr int TLS_PUFFER = 2048;

// Initialises OpenSSL once; the result of Init_SSLRoutinen.
int Tls_InitOpenSsl();
// A TLS 1.2 client context, or null after "error create context" (OpenSSL's error
// queue goes to fehlerstrom when given).
ssl_ctx_st* FtpTls_CreateContext(FILE* fehlerstrom);

// Host and certificate check for the next control connection (one FTP run at a time).
void FtpTls_SetzePartner(std::string_view host, const FtpTlsPruefung& pruefung);

// Secures the connected socket fd. 0 secured; 1 context, 2 session object, 3 socket
// binding, 5 cipher list, 31 session reuse, 37 handshake failed, refused or timed out.
int FtpTls_Connect(int fd, int modus, std::u16string_view profil);

// Bytes written (fewer than laenge on failure).
int FtpTls_WriteCmd(int fd, const char* text, int laenge);
int FtpTls_WriteData(int fd, const char* daten, int laenge);
// Bytes read into puffer (room for TLS_PUFFER + 1), 0 when nothing came; zero-terminated.
int FtpTls_ReadCmd(int fd, char* puffer);
int FtpTls_ReadData(int fd, char* puffer);
// The data connection's read for a thread of its own: up to groesse bytes,
// waiting on fd with poll alone (no message pump, no message); 0 at the end,
// on a failure and after TLS_WARTE_SEK seconds without a byte, as
// FtpTls_ReadData. OpenSSL's error texts of the thread go into fehler.
int FtpTls_ReadDataFaden(int fd, char* puffer, int groesse, std::string& fehler);
// The data connection's write for a thread of its own, as FtpTls_WriteData but
// waiting with poll alone: bytes written, fewer than laenge on a failure or
// after TLS_WARTE_SEK seconds; OpenSSL's error texts go into fehler.
int FtpTls_WriteDataFaden(int fd, const char* daten, int laenge, std::string& fehler);
// The common bodies: at most groesse - 1 bytes per read.
int FtpTls_Read(int fd, ssl_st* sitzung, char* puffer, int groesse);
int FtpTls_Write(int fd, ssl_st* sitzung, const char* daten, int laenge);

// Ends the data (1) or the control (0) session; the control end also frees the
// context. The FTP sockets of that connection are closed. Returns 0.
int FtpTls_Shutdown(int welche);

// Keeps a session under a profile name (cut to 31 characters); 1 when the oldest
// row was dropped to make room, else 0. The cache holds its own reference.
int FtpTls_SessionMerken(ssl_session_st* sitzung, std::string_view name);
// Row of the first entry with exactly that name, or -1.
int FtpTls_SessionSuchen(std::string_view name);
// The session kept in a row (null outside the rows), and the number of rows.
ssl_session_st* FtpTls_SessionAusCache(int zeile);
int FtpTls_CacheAnzahl();
// Why the last handshake failed (certificate check), empty when no reason is known.
const std::string& FtpTls_LetzterFehler();
// True while the control connection resumed a kept session (the last handshake).
bool FtpTls_KommandoFortgesetzt();
// Empties the session cache (tests and program end).
void FtpTls_CacheLeeren();
