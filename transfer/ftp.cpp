/*
 * Carries out one FTP operation per call of Ftp_Transfer: connect, TLS if wanted, log on, set the
 * type, run the operation, QUIT and close. Commands are placed in ftpkommando and sent by
 * Ftp_Kommando, which leaves the server's verdict in ftpantwortcode and ftpantwortzeile. The state
 * is global, so only one session can run at a time; the streamed transfers use a second thread
 * that touches just the socket or its TLS session and the stream. A transfer needs a fixed order:
 * data connection prepared, command sent, preliminary reply, accept in active mode, TLS on the
 * data connection, bytes, data connection closed, completion reply.
 */
#include "transfer/ftp.h"

#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/fernzeit.h"
#include "transfer/fernsicher.h"
#include "transfer/fernstrom.h"
#include "transfer/ftmeldung.h"
#include "transfer/ftpliste.h"
#include "transfer/ftpsocket.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

// Code of the last final reply line, or 0 when a read brought no answer at all. It is overwritten
// by the next reply, so a caller that needs it later has to copy it.
int ftpantwortcode = 0;
std::u16string ftpantwortzeile;
// The next command without its line end, which Ftp_Senden adds. It may hold a password, so
// messages must show it through Ftp_MaskiertesKommando.
std::string ftpkommando;
// Ftp_Transfer puts this text behind the name of the failed step, so a command sent after a
// failure has to save and restore it.
std::u16string ftpmeldung;
// The server's features, each stored as ">>>name<<<". The marks make a search hit the whole entry
// only: "PROT" is not found inside a longer name.
std::u16string ftpmerkmale;
std::u16string ftpaktverz;
std::u16string ftplistverz;
// One byte longer than a read, for the zero byte that Ftp_DataReceive sets behind the data.
char ftpdatenpuffer[FTP_PUFFER + 1];
int ftpdatenanz = 0;
int ftpdatenpos = 0;
// Selects TLS or the plain socket at each read and write. It may be set only after the handshake
// on the control connection has succeeded.
bool ftptlsaktiv = false;
bool ftppassiv = false;

namespace {

// Indexed by the FTP_ result codes, so the order must follow their values.
const char* const FEHLERTEXT[FTP_FEHLER_MAX + 1] = {
    "OK",
    "Get Host Name",
    "Get Data For Host",
    "Get IPAddress For Host",
    "Create Command Socket",
    "Connect Command Socket",
    "Receive Command Socket",
    "Send Command Socket",
    "Open Local File",
    "Create Data Socket",
    "Listen Data Socket",
    "Accept Return Socket",
    "Receive Return Socket",
    "Send Return Socket",
    "File Already Exists",
    "Cmdo PORT",
    "Cmdo OPEN",
    "Cmdo USER",
    "Cmdo PASS",
    "Cmdo TYPE",
    "Cmdo PWD",
    "Cmdo LIST",
    "Cmdo RETR",
    "Cmdo STOR",
    "End Of Receive",
    "End Of Send",
    "Cmdo QUIT",
    "Cmdo CWD",
    "Cmdo DELE",
    "Cmdo RNFR",
    "Cmdo RNTO",
    "Cmdo MKD",
    "Cmdo RMD",
    "Cmdo ACCT",
    "GetSockName Command Socket",
    "Cmdo PASV",
    "Connect Passiv Mode",
    "Cmdo AUTH",
    "AUTH not supported",
    "Cmdo SYST",
    "Cmdo PBSZ",
    "Cmdo PROT",
    "PASV not allowed",
    "Cmdo SITE CHMOD",
};

struct FtpHostInfo {
    std::string name, offiziell, ip;
};

CFtpSocket kdosock;   // control connection
CFtpSocket datensock; // data connection (passive), listener (active)
CFtpSocket ruecksock; // connection the server opened (active)
FtpHostInfo eigenhost, partnerhost;
std::string eigenip;
std::string partnerip; // address of the control connection's peer
// Set only around the FEAT command; otherwise reply lines that start with a blank would be stored
// as features too.
bool merkmalesammeln = false;
std::vector<std::string>* antwortsammler = nullptr; // while set, every line of a reply goes here
std::string antwortrest; // text after the last LF of a reply block

// Every message of the client goes through here and is kept as the last one.
void Meldung(const std::u16string& text, int stufe) {
    ftpmeldung = text;
    Ft_Meldung(text, stufe);
}
void MeldungA(const std::string& text, int stufe) {
    Meldung(kalw::Latin1ToU16(text), stufe);
}

// The system's text of an error number, so the message says what went wrong.
std::string SysText(int nr) {
    return nr > 0 ? std::string(" (") + std::strerror(nr) + ")" : std::string();
}
void KdoFehler(const char* was, int nr) {
    MeldungA("Error cmdo-socket " + std::string(was) + ": " + std::to_string(nr) + SysText(nr), 1);
}
void DatenFehler(const char* was, int nr) {
    MeldungA("Error data-socket " + std::string(was) + ": " + std::to_string(nr) + " " + std::to_string(nr) +
                 SysText(nr),
             1);
}

std::string Schmal(std::u16string_view t) {
    return kalw::U16ToLatin1(t);
}

// Sends ftpkommando as one line. Anything less than the whole line counts as a failure, since the
// server cannot act on a partial command.
int Ftp_Senden() {
    // A line break inside a name or password would smuggle in a command of its own.
    if (ftpkommando.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        // Only the part before the break is shown, and masked, so the refused text cannot spread
        // over several message lines.
        MeldungA("Command refused: its text holds a line break: " +
                     Ftp_MaskiertesKommando(
                         ftpkommando.substr(0, ftpkommando.find_first_of(std::string_view("\r\n\0", 3)))),
                 1);
        return FTP_KDOSENDEN;
    }
    Meldung(kalw::Latin1ToU16("PUT: " + Ftp_MaskiertesKommando(ftpkommando)), 2);
    const std::string t = ftpkommando + "\r\n";
    const int n = static_cast<int>(t.size());
    int r;
    if (ftptlsaktiv)
        r = FtpTls_WriteCmd(kdosock.Handle(), t.data(), n);
    else
        r = kdosock.Offen() ? kdosock.Send(t.data(), n) : -1;
    if (r < n) {
        KdoFehler(ftptlsaktiv ? "Write TLS-Cmd" : "Write Cmd",
                  kdosock.Offen() ? kdosock.LetzterFehler() : EBADF);
        return FTP_KDOSENDEN;
    }
    return 0;
}

// Sends a command and judges its code: 0 when it is one of ok, else fehler.
int Einzel(const std::string& kdo, std::initializer_list<int> ok, int fehler) {
    ftpkommando = kdo;
    const int rc = Ftp_Kommando();
    // A failed send or read keeps its own code. Only a reply that did arrive but is not in ok
    // becomes fehler: DELE answered with 550 gives FTP_DELE.
    if (rc) return rc;
    for (int c : ok)
        if (ftpantwortcode == c) return 0;
    return fehler;
}

// Takes the first IPv4 address only. The result of gethostbyname lies in storage that the next
// lookup overwrites, so everything needed is copied into info at once.
int Ftp_HostInfo(const std::string& name, FtpHostInfo& info) {
    info.name = name;
    hostent* h = ::gethostbyname(name.c_str());
    if (!h) {
        MeldungA("Error get data for host " + name, 1);
        return FTP_HOSTDATEN;
    }
    info.offiziell = h->h_name ? h->h_name : "";
    if (h->h_addrtype != AF_INET || !h->h_addr_list[0]) {
        MeldungA("Error get IP-address for host " + name, 1);
        return FTP_HOSTADRESSE;
    }
    char t[INET_ADDRSTRLEN] = {};
    if (!::inet_ntop(AF_INET, h->h_addr_list[0], t, sizeof t)) {
        MeldungA("Error get IP-address for host " + name, 1);
        return FTP_HOSTADRESSE;
    }
    info.ip = t;
    return 0;
}

int Ftp_EigenHost() {
    Ftp_SchliesseDaten();
    kdosock.Close();
    // One byte more than gethostname may fill, so the name ends with a zero byte even when it was
    // cut.
    char n[65] = {};
    if (::gethostname(n, 64) != 0) {
        MeldungA("Error get own hostname", 1);
        return FTP_EIGENHOST;
    }
    if (Ftp_HostInfo(n, eigenhost) != 0) {
        // An own name that does not resolve is no reason to fail: the address
        // of the control connection is what the data connections use.
        eigenhost.name = n;
        eigenhost.offiziell = n;
    }
    return 0;
}

// Sends every non-empty part of the text; the results are or-ed, the codes not judged.
int Ftp_KommandoListe(std::u16string_view liste) {
    int rc = 0;
    size_t a = 0;
    // Empty parts are skipped: "PWD;;CWD x" sends "PWD" and "CWD x". After the last part a becomes
    // size + 1, which ends the loop; a text that is empty sends nothing.
    while (a <= liste.size()) {
        size_t b = liste.find(u';', a);
        if (b == std::u16string_view::npos) b = liste.size();
        if (b > a) {
            ftpkommando = Schmal(liste.substr(a, b - a));
            // The callers here ignore the result, so neither a refused command nor a failed
            // exchange stops the transfer at this point; a lost connection shows at the next
            // command.
            rc |= Ftp_Kommando();
        }
        a = b + 1;
    }
    return rc;
}

// Accepts the server's connection in active mode; its address must be the server's.
int Ftp_Accept() {
    if (datensock.Accept(ruecksock) != 0) {
        DatenFehler("accept retu", datensock.LetzterFehler());
        return FTP_ACCEPT;
    }
    sockaddr_in a{};
    socklen_t l = sizeof a;
    char t[INET_ADDRSTRLEN] = {};
    // The listening port takes a connection from whoever reaches it, so the peer is compared with
    // the one of the control connection. An address that cannot be determined is refused as well.
    // EACCES only gives the message a reason, as no system call need have failed.
    if (::getpeername(ruecksock.Handle(), reinterpret_cast<sockaddr*>(&a), &l) != 0 ||
        !::inet_ntop(AF_INET, &a.sin_addr, t, sizeof t) || partnerip != t) {
        DatenFehler("accept retu", EACCES);
        MeldungA("Data connection from a foreign address refused: " + std::string(t), 1);
        ruecksock.Close();
        return FTP_ACCEPT;
    }
    return 0;
}

// The socket that carries the bytes. In active mode that is the accepted one, which is open only
// after Ftp_Accept; datensock is then merely the listener.
CFtpSocket& DatenKanal() {
    return ftppassiv ? datensock : ruecksock;
}

// To be called when the data connection stands, in active mode after Ftp_Accept. Without TLS it
// does nothing and returns 0.
int Ftp_DatenTls() {
    if (!ftptlsaktiv) return 0;
    const int rc = FtpTls_Connect(DatenKanal().Handle(), ftppassiv ? TLS_DATEN : TLS_RUECKKANAL, u"");
    if (rc) MeldungA("Error Init SSL-Datensocket", 1);
    return rc;
}

// The TLS session is ended first, while its socket is still open.
void Ftp_DatenEnde() {
    if (ftptlsaktiv) FtpTls_Shutdown(1);
    Ftp_SchliesseDaten();
}

// Starts a fetch of the name and drops it again: a preliminary reply shows that the file is there
// and gives FTP_EXISTIERT. A refusal such as 550 leaves rc 0, which tells Ftp_Put that it may
// write. Other values are failures of the connection.
int Ftp_ExistProbe(std::u16string_view name) {
    Ftp_SchliesseDaten();
    int rc = Ftp_DataConnect();
    if (rc == 0) {
        ftpkommando = "RETR " + Schmal(name);
        rc = Ftp_Kommando();
        if (rc == 0 && (ftpantwortcode == 150 || ftpantwortcode == 125)) {
            // The transfer begun ends with a reply of its own (226, or 426 for the
            // connection closed): read, it cannot be taken for the next command's.
            Ftp_SchliesseDaten();
            (void)Ftp_Antwort();
            rc = FTP_EXISTIERT;
        }
    }
    Ftp_SchliesseDaten();
    return rc;
}

// The completion reply of a transfer that began with a preliminary reply.
int Ftp_Abschluss(int fehler) {
    // To be called only after a preliminary reply and once the data connection is closed;
    // otherwise it waits for a reply that does not come. A 426 for a transfer broken off gives
    // fehler.
    const int rc = Ftp_Antwort();
    if (rc) return rc;
    if (ftpantwortcode != 226 && ftpantwortcode != 250) return fehler;
    return 0;
}

// The data connection into the stream, on the transfer thread: only the socket
// (or its TLS session) and the stream are touched.
void Ftp_StromEmpfang(int fd, bool tls, FernStrom& strom) {
    // The error text travels in the stream, because messages belong to the calling thread:
    // Ftp_GetStrom reports it after the run.
    std::string tlsfehler;
    for (;;) {
        unsigned char* block = strom.Frei();
        if (!block) {
            strom.Ende(false, ECANCELED);
            return;
        }
        size_t n = 0;
        bool ende = false;
        int fehler = 0;
        // A block is filled as far as the bytes already there go.
        while (n < FernStrom::BLOCK && !ende && !fehler) {
            if (tls) {
                const int r = FtpTls_ReadDataFaden(
                    fd, reinterpret_cast<char*>(block + n),
                    static_cast<int>(std::min<size_t>(FernStrom::BLOCK - n, 65536)), tlsfehler);
                if (r <= 0)
                    ende = true; // as the FTP client's TLS read: the server's reply decides
                else
                    n += static_cast<size_t>(r);
                // After the first bytes the next TLS read is tried only if the socket has
                // something waiting. Otherwise the partly filled block goes to the reader now,
                // instead of waiting on a slow server.
                if (n > 0 && !ende) {
                    pollfd p{fd, POLLIN, 0};
                    if (::poll(&p, 1, 0) <= 0) break;
                }
                continue;
            }
            // Only an empty block waits, and without a time limit. The stop function given by
            // Ftp_GetStrom shuts the socket down, which ends this wait.
            if (n == 0) {
                pollfd p{fd, POLLIN, 0};
                const int w = ::poll(&p, 1, -1);
                if (w < 0 && errno != EINTR) fehler = errno;
                if (w <= 0) continue;
            }
            // Does not block, so that a pause in the data hands over what is there: no data at the
            // moment ends the block, not the transfer.
            const ssize_t r = ::recv(fd, block + n, FernStrom::BLOCK - n, MSG_DONTWAIT);
            if (r > 0)
                n += static_cast<size_t>(r);
            else if (r == 0)
                ende = true;
            else if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            else if (errno != EINTR)
                fehler = errno;
        }
        // The block is handed over before the end or an error is announced, so bytes received just
        // before it are not lost.
        strom.Gefuellt(n);
        if (fehler) {
            strom.Ende(false, fehler, tlsfehler);
            return;
        }
        if (ende) {
            strom.Ende(true, 0, tlsfehler);
            return;
        }
    }
}

// The remote file's size as SIZE gives it, -1 when the server does not say.
int64_t Ftp_Groesse(std::u16string_view fern) {
    ftpkommando = "SIZE " + Schmal(fern);
    // For "213 12345" the digits start at position 4; the size test makes sure that at least one
    // character follows the code.
    if (Ftp_Kommando() != 0 || ftpantwortcode != 213 || ftpantwortzeile.size() < 5) return -1;
    int64_t g = 0;
    for (char16_t c : std::u16string_view(ftpantwortzeile).substr(4)) {
        if (c < u'0' || c > u'9') break;
        // Tested before the multiplication, so that g * 10 + 9 still fits into 64 bits. A larger
        // number counts as unknown.
        if (g > (INT64_MAX - 9) / 10) return -1;
        g = g * 10 + (c - u'0');
    }
    return g;
}

// The fetch after its preliminary reply when it is read while it arrives: the
// transfer thread receives, the reader takes the bytes here, and the server's
// completion reply is read once the last byte came (before the reader sees the
// end, so a transfer broken off is a failed read, never a short file).
int Ftp_GetStrom(FernEmpfang& empfang, int vorlauf) {
    int rc = Ftp_DatenTls();
    if (rc) {
        Ftp_DatenEnde();
        return rc;
    }
    FernStrom strom;
    // Result of the completion step, which sets it from inside the run through the reference; it
    // therefore has to live as long as strom does.
    int ende = 0;
    strom.abschluss = [&ende, vorlauf] {
        Ftp_DatenEnde();
        // When the first reply was already 226 or 250, the server has nothing more to say, and
        // reading again would wait for nothing.
        if (vorlauf == 125 || vorlauf == 150) ende = Ftp_Abschluss(FTP_EMPFANGENDE);
        return ende == 0;
    };
    // Handle and flag are copied here so that the transfer thread does not read the global state.
    const int fd = DatenKanal().Handle();
    const bool tls = ftptlsaktiv;
    FernStrom_Lauf(
        strom, empfang, [fd, tls](FernStrom& s) { Ftp_StromEmpfang(fd, tls, s); },
        [fd] { ::shutdown(fd, SHUT_RDWR); });
    const int64_t bytes = strom.Empfangen();
    if (!strom.FehlerText().empty()) MeldungA(strom.FehlerText(), 2);
    if (strom.Abgebrochen() || !strom.Ok() || !strom.Abgeschlossen()) {
        // The number reported is ECANCELED for a cancelled run, otherwise the stream's own error,
        // and EIO when none is known, for example after a refused completion.
        DatenFehler(ftppassiv ? "receive data" : "receive retu", strom.Abgebrochen() ? ECANCELED
                                                                 : strom.Fehlerno()  ? strom.Fehlerno()
                                                                                     : EIO);
        rc = FTP_DATENEMPFANG;
    }
    Meldung(kalw::Str_Format(Get_ResString(3346), bytes), 2);
    if (bytes == 0 && rc == 0) Meldung(u"Eingelesene Datei war leer", 1);
    // If the completion step did not go through, the data connection may still be open.
    if (!strom.Abgeschlossen()) Ftp_DatenEnde();
    // A failed receive counts before the completion's own code.
    return rc ? rc : ende;
}

// The stream onto the data connection, on the transfer thread: only the socket
// (or its TLS session) and the stream are touched.
void Ftp_StromSenden(int fd, bool tls, FernSendeStrom& strom) {
    // Kept in the stream like the receiver's text; Ftp_PutStrom reports it on the calling thread.
    std::string tlsfehler;
    for (;;) {
        size_t n = 0;
        const unsigned char* p = strom.Naechster(n);
        if (!p) {
            strom.Ende(true); // all bytes, or the writer stopped: the stream knows which
            return;
        }
        size_t da = 0;
        int fehler = 0;
        while (da < n && !fehler) {
            if (tls) {
                const int r = FtpTls_WriteDataFaden(fd, reinterpret_cast<const char*>(p + da),
                                                    static_cast<int>(n - da), tlsfehler);
                da += static_cast<size_t>(std::max(r, 0));
                // A TLS write that leaves a rest is taken as a broken connection. There is no
                // error number for it, so EPIPE stands for the reason.
                if (da < n) fehler = EPIPE;
                continue;
            }
            pollfd w{fd, POLLOUT, 0};
            const int b = ::poll(&w, 1, -1);
            if (b < 0 && errno != EINTR) fehler = errno;
            if (b <= 0) continue;
            // MSG_NOSIGNAL turns a connection closed by the server into an EPIPE error; without it
            // the signal could end the whole program. A partial send is normal here, and the loop
            // goes on behind da.
            const ssize_t r = ::send(fd, p + da, n - da, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (r > 0)
                da += static_cast<size_t>(r);
            else if (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                fehler = errno;
            else if (r == 0)
                fehler = EPIPE;
        }
        if (fehler) {
            strom.Ende(false, fehler, tlsfehler);
            return;
        }
        // The block is released only after its last byte went out, since p points into it until
        // then.
        strom.Gesendet();
    }
}

// The store after its preliminary reply when it is written while it goes out:
// the writer runs here, the transfer thread sends. A writer that fails stops
// the stream; its own message says why.
int Ftp_PutStrom(FernSenden& senden, int64_t& bytes) {
    FernSendeStrom strom;
    const int fd = DatenKanal().Handle();
    const bool tls = ftptlsaktiv;
    FernSenden_Lauf(
        strom, senden, [fd, tls](FernSendeStrom& s) { Ftp_StromSenden(fd, tls, s); },
        [fd] { ::shutdown(fd, SHUT_RDWR); });
    // Set before the checks below, so that the caller can report the count for a failed store too.
    bytes = strom.Gesendet_Bytes();
    if (!strom.FehlerText().empty()) MeldungA(strom.FehlerText(), 2);
    if (strom.Abgebrochen() || strom.SendeFehler()) {
        DatenFehler(tls ? (ftppassiv ? "send ssl-data" : "send ssl-retu")
                        : (ftppassiv ? "send data" : "send retu"),
                    strom.Abgebrochen() ? ECANCELED : strom.Fehlerno());
        return FTP_DATENSENDEN;
    }
    // Tested after the connection, so that a lost connection is not reported as a failure of the
    // writer.
    if (senden.ergebnis != 0 || !strom.Ok()) {
        fehlerflag2 = 1;
        Meldung(u"Ftp-Put: Error write outputstream", 1);
        return FTP_LOKALDATEI;
    }
    return 0;
}

// An entry of whatever kind counts, a directory too. A name that cannot be examined counts as
// missing.
bool Lokal_Existiert(const std::string& pfad) {
    struct stat st {};
    return ::stat(pfad.c_str(), &st) == 0;
}

} // namespace

const char* Ftp_FehlerText(int code) {
    // Codes outside the table keep the text they always had.
    if (code < 0 || code > FTP_FEHLER_MAX) code = FTP_KEINPASV;
    return FEHLERTEXT[code];
}

std::string Ftp_MaskiertesKommando(std::string_view kommando) {
    std::string t(kommando);
    // Everything behind "PASS " is replaced, including blanks, so no part of the password remains.
    // The bare command without an argument stays as it is.
    if (t.size() > 5 && t.compare(0, 5, "PASS ") == 0) t.replace(5, std::string::npos, FT_MASKE);
    return t;
}

void Ftp_SchliesseDaten() {
    datensock.Close();
    ruecksock.Close();
}

void Ftp_SchliesseKommando() {
    kdosock.Close();
}

// One reply per call: the read ends at the first final reply line, and lines
// behind it (a transfer's "226" arriving with its "150") stay for the next
// read. Judged together, the later code replaced the earlier one: the RETR
// probe of a small file saw 226 instead of 150, took the file for missing and
// let a store overwrite it against write mode 'N'.
int Ftp_Antwort() {
    // Text left from an earlier read is used up before the socket is asked again, so a "226" that
    // came together with its "150" is found without waiting. fertig stops at the first final line;
    // etwas notes whether this call saw a line at all.
    bool fertig = false;
    bool etwas = false;
    for (;;) {
        size_t lf;
        while (!fertig && (lf = antwortrest.find('\n')) != std::string::npos) {
            std::string zeile = antwortrest.substr(0, lf);
            antwortrest.erase(0, lf + 1);
            etwas = true;
            const size_t cr = zeile.find('\r');
            if (cr != std::string::npos) zeile.resize(cr);
            ftpantwortzeile = kalw::Latin1ToU16(zeile);
            Meldung(u"GET: " + ftpantwortzeile, 2);
            if (antwortsammler) antwortsammler->push_back(zeile);
            // A final line is three digits and a blank: "226 Done" gives 2 * 100 + 2 * 10 + 6 =
            // 226. "211-Features" has a hyphen in that place, so reading goes on.
            if (zeile.size() >= 4 && isdigit(static_cast<unsigned char>(zeile[0])) &&
                isdigit(static_cast<unsigned char>(zeile[1])) &&
                isdigit(static_cast<unsigned char>(zeile[2])) && zeile[3] == ' ') {
                ftpantwortcode = (zeile[0] - '0') * 100 + (zeile[1] - '0') * 10 + (zeile[2] - '0');
                fertig = true;
            } else if (merkmalesammeln && !zeile.empty() && zeile[0] == ' ') {
                // The 8 leaves room for the six mark characters, which keeps the stored text
                // within FTP_MERKMAL_MAX. A longer feature list ends the read with an error.
                if (zeile.size() + ftpmerkmale.size() + 8 > FTP_MERKMAL_MAX) {
                    KdoFehler(ftptlsaktiv ? "Read TLS-Cmd" : "Read Cmd", 0);
                    return FTP_KDOEMPFANG;
                }
                ftpmerkmale += u">>>" + kalw::Latin1ToU16(zeile.substr(1)) + u"<<<";
            }
        }
        if (fertig) return 0;
        char puffer[FTP_PUFFER + 1];
        int n;
        if (ftptlsaktiv)
            n = FtpTls_ReadCmd(kdosock.Handle(), puffer);
        else
            n = kdosock.Offen() ? kdosock.Receive(puffer, FTP_PUFFER) : -1;
        if (n < 0) {
            KdoFehler(ftptlsaktiv ? "Read TLS-Cmd" : "Read Cmd",
                      kdosock.Offen() ? kdosock.LetzterFehler() : EBADF);
            return FTP_KDOEMPFANG;
        }
        if (n == 0) {
            // The callers get 0 together with code 0. No list of accepted codes contains 0, so the
            // command is judged as refused and not as done.
            Ft_MeldungA("No Command Answer", 9);
            // No answer is no answer: the code of an earlier reply must not be
            // judged as this command's.
            if (!etwas) ftpantwortcode = 0;
            return 0;
        }
        antwortrest.append(puffer, static_cast<size_t>(n));
    }
}

// The return value says only whether the command went out and the answer could be read. A refusal
// by the server also returns 0, so the caller must look at ftpantwortcode.
int Ftp_Kommando() {
    const int rc = Ftp_Senden();
    if (rc) return rc;
    return Ftp_Antwort();
}

int Ftp_Connect(std::u16string_view host, int port) {
    kdosock.Close();
    // A rest of the previous session would otherwise be read as the greeting of this one.
    antwortrest.clear();
    if (kdosock.Create() != 0) {
        KdoFehler("create", kdosock.LetzterFehler());
        return FTP_KDOSOCKET;
    }
    const std::string h = Schmal(host);
    // Text that starts with a digit and holds a dot is taken as an address and used as it stands;
    // anything else goes through the name lookup.
    const bool adresse =
        !h.empty() && isdigit(static_cast<unsigned char>(h[0])) && h.find('.') != std::string::npos;
    // A name is looked up first, so that an unknown host is reported as such.
    if (!adresse) {
        const int rc = Ftp_HostInfo(h, partnerhost);
        if (rc) return rc;
    }
    if (kdosock.Connect(adresse ? h : partnerhost.ip, static_cast<unsigned>(port)) != 0) {
        KdoFehler("connect", kdosock.LetzterFehler());
        return FTP_VERBINDEN;
    }
    unsigned eigenport = 0;
    // The local address of this very connection. PORT names it and the data sockets are bound to
    // it, which on a host with several addresses picks the one the server can reach.
    if (kdosock.GetSockName(eigenip, eigenport) != 0) {
        KdoFehler("getsockname", kdosock.LetzterFehler());
        return FTP_SOCKNAME;
    }
    sockaddr_in a{};
    socklen_t l = sizeof a;
    char t[INET_ADDRSTRLEN] = {};
    // If the peer cannot be determined, partnerip stays empty. It then matches no address in
    // Ftp_Accept, and active transfers are refused.
    if (::getpeername(kdosock.Handle(), reinterpret_cast<sockaddr*>(&a), &l) == 0)
        ::inet_ntop(AF_INET, &a.sin_addr, t, sizeof t);
    partnerip = t;
    Meldung(kalw::Str_Format(Get_ResString(3348), eigenhost.name, eigenhost.offiziell, eigenip), 2);
    if (adresse) partnerhost.name = partnerhost.offiziell = partnerhost.ip = h;
    Meldung(kalw::Str_Format(Get_ResString(3349), partnerhost.name, partnerhost.offiziell, partnerhost.ip),
            2);
    const int rc = Ftp_Antwort();
    if (rc) return rc;
    // The greeting has to be 220; another code means that the server does not take the session
    // now.
    return ftpantwortcode == 220 ? 0 : FTP_OPEN;
}

// Gives the next local data port as two bytes, port = hoch * 256 + tief, and stores them so that
// the next call, also in a later run, moves on. From 6 and 1 it goes to 6 and 2, port 1538.
void Ftp_Port(int& hoch, int& tief) {
    hoch = Ini_LeseInt(SEK_FTP, u"Port1", 6, 0);
    tief = Ini_LeseInt(SEK_FTP, u"Port2", 1, 0);
    // Carry into the high byte: 6/255 becomes 7/1, and 255/255 becomes 0/1, which the test below
    // turns into 6/1. The low byte is thus at least 1 and the port does not fall into the range
    // below 256.
    if (tief >= 255 || tief < 0) {
        tief = 1;
        hoch = (hoch + 1) & 0xFF;
    } else {
        ++tief;
    }
    hoch &= 0xFF;
    if (hoch == 0) hoch = 6;
    Ini_SchreibInt(SEK_FTP, u"Port1", hoch, 0);
    Ini_SchreibInt(SEK_FTP, u"Port2", tief, 0);
}

// Prepares the data connection before the transfer command is sent: passive mode connects at once,
// active mode only listens and needs Ftp_Accept later. An unusable PASV reply, a refused PORT and
// a failed create or listen are tried again with a new port, up to FTP_DATENVERSUCHE times; the
// last failure is returned. A failed exchange, a 550 to PASV and a failed passive connect end it
// immediately.
int Ftp_DataConnect() {
    int rc = 0;
    for (int versuch = 0; versuch < FTP_DATENVERSUCHE; ++versuch) {
        Ftp_SchliesseDaten();
        std::string zielip;
        unsigned zielport = 0;
        if (ftppassiv) {
            ftpkommando = "PASV";
            rc = Ftp_Kommando();
            if (rc) return rc;
            if (ftpantwortcode == 550) {
                MeldungA("Passiv-Mode is not allowed or supported by FTP-Server", 1);
                return FTP_KEINPASV;
            }
            const std::string z = Schmal(ftpantwortzeile);
            const size_t auf = z.find('('), zu = z.find(')');
            // Four address bytes and two port bytes stand between the parentheses. Only the port
            // bytes are checked for their range, because an address that differs from partnerip is
            // replaced below anyway.
            unsigned v[6] = {};
            if (ftpantwortcode != 227 || auf == std::string::npos || zu == std::string::npos || zu < auf ||
                std::sscanf(z.c_str() + auf + 1, "%u,%u,%u,%u,%u,%u", &v[0], &v[1], &v[2], &v[3], &v[4],
                            &v[5]) != 6 ||
                v[4] > 255 || v[5] > 255) {
                rc = FTP_PASV;
                continue;
            }
            zielip = std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
                     std::to_string(v[3]);
            // The port bytes 19 and 137 give 19 * 256 + 137 = 5001.
            zielport = v[4] * 256 + v[5];
            // The data connection goes to the host of the control connection, never
            // to another address a server names.
            if (zielip != partnerip) {
                MeldungA("PASV address " + zielip + " ignored, using " + partnerip, 2);
                zielip = partnerip;
            }
        }
        // Needed in both modes: passive connections are bound to this local port too.
        int hoch = 0, tief = 0;
        Ftp_Port(hoch, tief);
        if (!ftppassiv) {
            // PORT wants commas throughout, so the address is joined with dots first and all dots
            // are then replaced. For port 1538 the command ends in ",6,2".
            std::string p = "PORT " + eigenip + "." + std::to_string(hoch) + "." + std::to_string(tief);
            for (char& c : p)
                if (c == '.') c = ',';
            ftpkommando = p;
            rc = Ftp_Kommando();
            if (rc) return rc;
            if (ftpantwortcode != 200) {
                rc = FTP_PORT;
                continue;
            }
        }
        // Must be the port and address just named in PORT. If the port is taken, the next round
        // asks for another one and sends a new PORT for it.
        if (datensock.Create(static_cast<unsigned>(hoch * 256 + tief), eigenip) != 0) {
            DatenFehler("create data", datensock.LetzterFehler());
            rc = FTP_DATENSOCKET;
            continue;
        }
        if (ftppassiv) {
            if (datensock.Connect(zielip, zielport) != 0) {
                DatenFehler("connect passiv-mode", datensock.LetzterFehler());
                return FTP_PASSIVVERB;
            }
            return 0;
        }
        // Listening has to start before RETR, LIST or STOR goes out, since the server connects
        // back as soon as it accepts the command.
        if (datensock.Listen(2) != 0) {
            DatenFehler("listen data", datensock.LetzterFehler());
            rc = FTP_LISTEN;
            continue;
        }
        return 0;
    }
    return rc;
}

// Reads the next piece into ftpdatenpuffer and sets the read position back to its start. Returns
// the byte count, 0 at the end of the data and a negative value on failure; ftpdatenanz is 0 in
// both of the latter cases.
int Ftp_DataReceive() {
    CFtpSocket& s = DatenKanal();
    int n;
    if (ftptlsaktiv) {
        n = FtpTls_ReadData(s.Handle(), ftpdatenpuffer);
    } else {
        n = s.Receive(ftpdatenpuffer, FTP_PUFFER);
        if (n < 0) DatenFehler(ftppassiv ? "receive data" : "receive retu", s.LetzterFehler());
    }
    ftpdatenanz = n > 0 ? n : 0;
    ftpdatenpos = 0;
    if (n >= 0) ftpdatenpuffer[n] = 0;
    return n;
}

// A partial send is turned into -1, so callers need to test only for a negative result.
int Ftp_DataSend(const char* puffer, int n) {
    CFtpSocket& s = DatenKanal();
    int r;
    if (ftptlsaktiv)
        r = FtpTls_WriteData(s.Handle(), puffer, n);
    else
        r = s.Send(puffer, n);
    if (r < n) {
        DatenFehler(ftptlsaktiv ? (ftppassiv ? "send ssl-data" : "send ssl-retu")
                                : (ftppassiv ? "send data" : "send retu"),
                    s.LetzterFehler());
        return -1;
    }
    return r;
}

// Fetches a file (operation F) or a listing into the local file, or hands a fetched file to
// empfang while it arrives. The return value is 0 or the code of the first step that failed.
int Ftp_Get(std::u16string_view fern, std::u16string_view lokal, char16_t operation, char16_t listform,
            char16_t schreibmodus, int profiltyp, std::u16string_view vorkommandos, FernEmpfang* empfang) {
    Meldung(u"INF: remotefile: " + std::u16string(fern), 2);
    Meldung(u"INF: localefile: " + std::u16string(lokal), 2);
    Ftp_SchliesseDaten();
    const std::string lokalpfad = kalw::NameToNative(lokal);
    // Tested before the server is asked for anything, so an existing local file costs no transfer
    // and is left alone.
    if (operation == u'F' && schreibmodus == u'N' && Lokal_Existiert(lokalpfad)) return FTP_EXISTIERT;
    // Only a plain fetch can be streamed. Listings have to pass through the list readers, and
    // appending needs the local file.
    if (operation != u'F' || schreibmodus == u'U') empfang = nullptr;
    // SIZE is a command with its own reply, so it has to be asked before the transfer begins. -1
    // tells the reader that the size is unknown.
    if (empfang) empfang->groesse = Ftp_Groesse(fern);
    int rc = Ftp_DataConnect();
    if (rc) return rc;
    Ftp_KommandoListe(vorkommandos);
    if (operation == u'F') {
        ftpkommando = "RETR " + Schmal(fern);
    } else {
        // These hosts get the bare name, the others the options of a UNIX ls. There "*" lists the
        // current directory, while "-d" makes a directory's name show the directory itself and not
        // its content.
        if (profiltyp == FTPTYP_BS2 || profiltyp == FTPTYP_MVS || profiltyp == FTPTYP_OMVS)
            ftpkommando = "LIST " + Schmal(fern);
        else if (fern == u"*")
            ftpkommando = "LIST -la";
        else
            ftpkommando = "LIST -lad " + Schmal(fern);
        ftplistverz = fern;
    }
    const int fehler = operation == u'F' ? FTP_RETR : FTP_LIST;
    rc = Ftp_Kommando();
    if (rc) return rc;
    // Kept, because the replies that follow overwrite ftpantwortcode. It decides later whether a
    // completion reply is still to come.
    const int vorlauf = ftpantwortcode;
    if (vorlauf != 125 && vorlauf != 150 && vorlauf != 226 && vorlauf != 250) {
        Ftp_SchliesseDaten();
        return fehler;
    }
    // In active mode the server connects only after it has accepted the command, so this cannot
    // move further up.
    if (!ftppassiv && (rc = Ftp_Accept()) != 0) return rc;
    if (empfang) return Ftp_GetStrom(*empfang, vorlauf);
    // Opened only after the server agreed to send. A refused fetch therefore leaves an existing
    // local file as it was.
    FILE* f = std::fopen(lokalpfad.c_str(), operation == u'F' && schreibmodus == u'U' ? "ab" : "wb");
    if (!f) {
        fehlerflag2 = 1;
        Meldung(u"Error open outputfile", 1);
        Meldung(std::u16string(lokal), 1);
        Ftp_DatenEnde();
        return FTP_LOKALDATEI;
    }
    if ((rc = Ftp_DatenTls()) != 0) {
        std::fclose(f);
        Ftp_DatenEnde();
        return rc;
    }
    int64_t bytes = 0;
    if (operation == u'F') {
        for (;;) {
            const int n = Ftp_DataReceive();
            if (n == 0) break;
            if (n < 0) {
                rc = FTP_DATENEMPFANG;
                break;
            }
            if (std::fwrite(ftpdatenpuffer, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n)) {
                fehlerflag2 = 1;
                Meldung(u"Error write outputfile", 1);
                Meldung(std::u16string(lokal), 1);
                rc = FTP_LOKALDATEI;
                break;
            }
            bytes += n;
        }
    } else {
        // Bytes left from an earlier transfer would otherwise be read as the start of this
        // listing.
        ftpdatenanz = ftpdatenpos = 0;
        if (profiltyp == FTPTYP_BS2)
            Ftp_ListeBs2(bytes, listform, f);
        else if (profiltyp == FTPTYP_MVS)
            Ftp_ListeMvs(bytes, listform, f, fern);
        else
            Ftp_ListeUnix(bytes, listform, f);
    }
    Meldung(kalw::Str_Format(Get_ResString(3346), bytes), 2);
    if (bytes == 0 && rc == 0)
        Meldung(operation == u'F' ? u"Eingelesene Datei war leer" : u"Keine Verzeichnis-Einträge gefunden",
                1);
    Ftp_DatenEnde();
    // Buffered data may be written only at the close, so a full disk can show up here first. An
    // earlier failure keeps its code.
    if (std::fclose(f) != 0 && rc == 0) {
        fehlerflag2 = 1;
        Meldung(u"Error write outputfile", 1);
        rc = FTP_LOKALDATEI;
    }
    // A transfer the server broke off must not count as done.
    if (rc == 0 && (vorlauf == 125 || vorlauf == 150)) rc = Ftp_Abschluss(FTP_EMPFANGENDE);
    return rc;
}

// Stores the local file, or what senden writes, under the remote name: schreibmodus U appends, N
// refuses an existing file, other values replace it. Exactly one of f and senden supplies the
// bytes.
int Ftp_Put(std::u16string_view fern, std::u16string_view lokal, char16_t schreibmodus,
            std::u16string_view blksize, std::u16string_view lrecl, std::u16string_view recfm, int profiltyp,
            std::u16string_view vorkommandos, FernSenden* senden) {
    int rc;
    // The probe runs before the input is opened and before a data connection is made for the
    // store, as it uses a data connection of its own.
    if (schreibmodus == u'N' && (rc = Ftp_ExistProbe(fern)) != 0) return rc;
    Ftp_SchliesseDaten();
    // The bytes come from the writer while they go out, or from the local file.
    FILE* f = senden ? nullptr : std::fopen(kalw::NameToNative(lokal).c_str(), "rb");
    // Called on the early returns and at the end. It clears f, so a second call does nothing, and
    // with a writer there is no file to close.
    const auto zu = [&f] {
        if (f) std::fclose(f);
        f = nullptr;
    };
    if (!f && !senden) {
        fehlerflag2 = 1;
        Meldung(u"Ftp-Put: Error open inputfile", 1);
        Meldung(std::u16string(lokal), 1);
        return FTP_LOKALDATEI;
    }
    if ((rc = Ftp_DataConnect()) != 0) {
        zu();
        return rc;
    }
    // A parenthesis means a member of a library. The reply is not judged, so a host that refuses
    // the command still gets the member.
    if (profiltyp == FTPTYP_MVS && fern.find(u'(') != std::u16string_view::npos) {
        ftpkommando = "SITE ISPFSTAT";
        Ftp_Kommando();
    }
    // The attributes must arrive before STOR, which creates the file. With lrecl 80 and recfm FB
    // the command is "SITE LRECL=80 RECFM=FB ". A refusal by the host does not stop the store.
    if (!blksize.empty() || !lrecl.empty() || !recfm.empty()) {
        std::string s = "SITE ";
        if (!blksize.empty()) s += "BLKSIZE=" + Schmal(blksize) + " ";
        if (!lrecl.empty()) s += "LRECL=" + Schmal(lrecl) + " ";
        if (!recfm.empty()) s += "RECFM=" + Schmal(recfm) + " ";
        ftpkommando = s;
        const int r = Ftp_Kommando();
        if (r == FTP_KDOSOCKET || r == FTP_VERBINDEN) {
            zu();
            return r;
        }
    }
    Ftp_KommandoListe(vorkommandos);
    ftpkommando = (schreibmodus == u'U' ? "APPE " : "STOR ") + Schmal(fern);
    if ((rc = Ftp_Kommando()) != 0) {
        zu();
        return rc;
    }
    const int vorlauf = ftpantwortcode;
    // Unlike in Ftp_Get, a 226 or 250 is not accepted here: no byte has been sent yet, so the
    // store cannot be complete.
    if (vorlauf != 150 && vorlauf != 125) {
        zu();
        Ftp_SchliesseDaten();
        return FTP_STOR;
    }
    if (!ftppassiv) rc = Ftp_Accept();
    if (rc == 0) rc = Ftp_DatenTls();
    int64_t bytes = 0;
    if (rc == 0 && senden) {
        rc = Ftp_PutStrom(*senden, bytes);
        Meldung(kalw::Str_Format(Get_ResString(3347), bytes), 2);
    } else if (rc == 0) {
        char puffer[FTP_PUFFER];
        for (;;) {
            // 0 stands for the end of the file as well as for a read error; ferror below tells
            // them apart, so a half-read file does not count as stored.
            const size_t n = std::fread(puffer, 1, sizeof puffer, f);
            if (n == 0) break;
            bytes += static_cast<int64_t>(n);
            if (Ftp_DataSend(puffer, static_cast<int>(n)) < 0) {
                rc = FTP_DATENSENDEN;
                break;
            }
        }
        if (rc == 0 && std::ferror(f)) {
            fehlerflag2 = 1;
            Meldung(u"Ftp-Put: Error read inputfile", 1);
            rc = FTP_LOKALDATEI;
        }
        Meldung(kalw::Str_Format(Get_ResString(3347), bytes), 2);
    }
    // Closing the data connection is what tells the server that the file is complete. It has to
    // come before the completion reply is read, or both sides would wait for each other.
    Ftp_DatenEnde();
    zu();
    // The completion reply tells whether the host really stored the file.
    const int ende = Ftp_Abschluss(FTP_SENDEENDE);
    // The reply is read after a failed send too, so that a following command, such as the clean-up
    // in Ftp_PutSicher, does not get it as its own answer. The first failure keeps its code.
    if (rc == 0) rc = ende;
    return rc;
}

namespace {

// What a write finds at the target's name.
struct FtpZiel {
    bool inplace = false; // not a plain file, or its kind cannot be learned
    int modus = -1;       // a plain file's permissions, -1 for a new file
};

// Permission bits of a listing's mode column ("-rwsr-x--T"), -1 when it is none.
int Ftp_Rechte(std::u16string_view r) {
    if (r.size() < 10) return -1;
    int m = 0;
    // Position i after the type letter stands for bit 8 - i, in groups of read, write and execute.
    // "-rw-r--r--" gives 0400 + 0200 + 0040 + 0004 = 0644.
    for (int i = 0; i < 9; ++i) {
        const char16_t c = r[static_cast<size_t>(1 + i)];
        const int bit = 1 << (8 - i);
        // The special bits share the execute columns: a small letter means special and execute, a
        // capital one special only. "-rwsr-x--T" gives 05750.
        const int spezial = i == 2 ? 04000 : i == 5 ? 02000 : i == 8 ? 01000 : 0;
        if (c == u'r' && i % 3 == 0)
            m |= bit;
        else if (c == u'w' && i % 3 == 1)
            m |= bit;
        else if (c == u'x' && i % 3 == 2)
            m |= bit;
        else if ((c == u's' || c == u't') && spezial)
            m |= bit | spezial;
        else if ((c == u'S' || c == u'T') && spezial)
            m |= spezial;
        else if (c != u'-')
            return -1;
    }
    return m;
}

// The target as the host lists it (STAT over the control connection, as
// UNIX-like hosts answer); a name it does not list is looked for by MDTM, since
// some hosts leave links out of such a listing.
int Ftp_ZielPruefen(std::u16string_view fern, FtpZiel& z) {
    // Starts from the case of a new file: not in place and no permissions. It stays that way when
    // neither STAT nor MDTM finds the name.
    z = FtpZiel{};
    const size_t schraeg = fern.rfind(u'/');
    const std::u16string_view name = schraeg == std::u16string_view::npos ? fern : fern.substr(schraeg + 1);
    std::vector<std::string> zeilen;
    ftpkommando = "STAT " + Schmal(fern);
    antwortsammler = &zeilen;
    int rc = Ftp_Kommando();
    // Taken back before the result is looked at, since zeilen is local and the pointer must not
    // outlive it on an early return.
    antwortsammler = nullptr;
    if (rc) return rc;
    if (ftpantwortcode >= 211 && ftpantwortcode <= 213) {
        for (const std::string& zeile : zeilen) {
            // Some hosts indent the lines of a multi-line reply.
            const size_t a = zeile.find_first_not_of(' ');
            FtpListEintrag e;
            if (a == std::string::npos || Ftp_ZeileUnix(kalw::Latin1ToU16(zeile.substr(a)), e, 1) != 0)
                continue;
            // A folder's listing shows its own entry ".".
            if (e.eintrag == u".") {
                z.inplace = true;
                return 0;
            }
            // A link is listed as "name -> target", so that form counts as the name too.
            if (e.eintrag != name && !e.eintrag.starts_with(std::u16string(name) + u" -> ")) continue;
            // Links, directories and entries with an unreadable mode column are marked to be
            // written in place. A rename onto a link would replace the link itself and not the
            // file it leads to.
            z.modus = e.link || e.verzeichnis ? -1 : Ftp_Rechte(e.rechte);
            z.inplace = z.modus < 0;
            return 0;
        }
    }
    ftpkommando = "MDTM " + Schmal(fern);
    if ((rc = Ftp_Kommando()) != 0) return rc;
    // The name exists although the listing did not show it, so its kind is unknown and it must not
    // be replaced by a rename.
    z.inplace = ftpantwortcode == 213;
    return 0;
}

// Sends a command whose failure must not replace the message of the failure
// before it (the clean-up after a failed upload).
void Ftp_Nebenbei(const std::string& kdo) {
    const std::u16string merk = ftpmeldung;
    ftpkommando = kdo;
    (void)Ftp_Kommando();
    ftpmeldung = merk;
}

} // namespace

// Replaces a file without a moment in which it is half written: the content goes to a temporary
// name, gets the old permissions and is then renamed onto the target. Until the rename, a failure
// leaves the target as it was.
int Ftp_PutSicher(std::u16string_view fern, std::u16string_view lokal, std::u16string_view blksize,
                  std::u16string_view lrecl, std::u16string_view recfm, int profiltyp,
                  std::u16string_view vorkommandos, FernSenden* senden) {
    FtpZiel ziel;
    int rc = Ftp_ZielPruefen(fern, ziel);
    if (rc) return rc;
    // In place the target is overwritten directly, so here a broken transfer can leave it
    // incomplete.
    if (ziel.inplace) {
        Meldung(u"INF: not listed as a plain file, overwritten in place: " + std::u16string(fern), 2);
        return Ftp_Put(fern, lokal, u'O', blksize, lrecl, recfm, profiltyp, vorkommandos, senden);
    }
    // Beside the target: a quoted data set name keeps its closing quote last.
    std::u16string temp(fern);
    // For 'USER.DATA' the ending is inserted before the last quote, so it becomes part of the
    // name; an unquoted name gets it at the end.
    const size_t ende =
        !temp.empty() && temp.back() == u'\'' && temp.size() > 1 ? temp.size() - 1 : temp.size();
    temp.insert(ende, kalw::Latin1ToU16(FernSicher_Endung()));
    rc = Ftp_Put(temp, lokal, u'O', blksize, lrecl, recfm, profiltyp, vorkommandos, senden);
    // Done before the rename, so the target's name does not show the new content with the wrong
    // permissions. A new file has modus -1 and keeps what the host gives it.
    if (rc == 0 && ziel.modus >= 0) {
        char t[16];
        std::snprintf(t, sizeof t, "%04o", static_cast<unsigned>(ziel.modus & 07777));
        // The extra message is only for a refusal by the host; a lost connection has reported
        // itself already.
        if ((rc = Einzel("SITE CHMOD " + std::string(t) + " " + Schmal(temp), {200}, FTP_CHMOD)) == FTP_CHMOD)
            MeldungA("The permissions of " + Schmal(fern) + " cannot be given to its new content; " +
                         "without a safe overwrite in the profile it is written in place",
                     1);
    }
    if (rc) {
        // Nothing of the target was touched; what there is of the new content goes.
        Ftp_Nebenbei("DELE " + Schmal(temp));
        return rc;
    }
    // RNFR must be answered with 350 before RNTO is sent, as the two form one rename.
    rc = Einzel("RNFR " + Schmal(temp), {350}, FTP_RNFR);
    if (rc == 0) rc = Einzel("RNTO " + Schmal(fern), {250}, FTP_RNTO);
    // The temporary file is kept here, unlike after a failed upload: it is complete, and its name
    // is in the message.
    if (rc)
        Meldung(u"Rename refused: " + std::u16string(fern) + u" is unchanged, its new content is in " + temp,
                1);
    return rc;
}

// Turns a name into a quoted, fully qualified data set name: "mvs:A.B" and "$A.B" both give 'A.B',
// and "C.D" in the directory "USER." gives 'USER.C.D'. With member, only the text between the
// parentheses is exchanged: LIB(OLD) and NEW give LIB(NEW). Returns 1 when the parentheses are
// missing, and name is then unchanged.
int Ftp_MvsName(std::u16string& name, std::u16string_view aktverz, const std::u16string* member) {
    if (member) {
        // Without an opening parenthesis the second search starts at 0 only to have a valid
        // position; the next line returns in that case.
        const size_t auf = name.find(u'('), zu = name.find(u')', auf == std::u16string::npos ? 0 : auf);
        if (auf == std::u16string::npos || zu == std::u16string::npos) return 1;
        name = name.substr(0, auf + 1) + *member + name.substr(zu);
    } else if (name.size() >= 4 && (name[0] == u'm' || name[0] == u'M') &&
               (name[1] == u'v' || name[1] == u'V') && (name[2] == u's' || name[2] == u'S') &&
               name[3] == u':') {
        name = u"'" + name.substr(4) + u"'";
    } else if (!name.empty() && name[0] == u'$') {
        name = u"'" + name.substr(1) + u"'";
    } else if (name.empty() || name[0] != u'\'') {
        // The directory is put in front without a separator, so it has to bring its own closing
        // dot.
        name = u"'" + std::u16string(aktverz) + name + u"'";
    }
    // Closes a quoted name whose last quote was left out: 'A.B becomes 'A.B'. The length test
    // keeps a single quote from counting as its own end.
    if (!name.empty() && name[0] == u'\'' && (name.size() < 2 || name.back() != u'\'')) name += u'\'';
    return 0;
}

namespace {

// The remote file's modification time (MDTM) into ftfernzeit. A server that
// has no MDTM or no such file leaves it cleared; only a lost connection counts.
int Ftp_Zeit(const std::string& fern) {
    ftpkommando = "MDTM " + fern;
    const int rc = Ftp_Kommando();
    // The time stands behind "213 ", so a reply without text after the code is passed over.
    if (rc == 0 && ftpantwortcode == 213 && ftpantwortzeile.size() > 4)
        Ft_FernZeitMdtm(std::u16string_view(ftpantwortzeile).substr(4));
    return rc;
}

} // namespace

int Ftp_Transfer(std::u16string_view host, std::u16string_view userid, std::u16string_view passwort,
                 std::u16string_view account, std::u16string_view vorkommandos, int port, int profiltyp,
                 std::u16string_view profil, char16_t operation, char16_t schreibmodus, char16_t uebmodus,
                 char16_t listform, int passiv, std::u16string_view fernname, std::u16string_view lokalname,
                 std::u16string_view blksize, std::u16string_view lrecl, std::u16string_view recfm,
                 int zeigefehler, int tlsmodus, const FtpTlsPruefung& pruefung, int sicher,
                 FernEmpfang* empfang, FernSenden* senden) {
    // The globals may still hold values from the run before, so they are cleared before the first
    // command.
    ftptlsaktiv = false;
    // A cancel request left from before this run must not end it.
    fernabbruch = 0;
    merkmalesammeln = false;
    ftpmerkmale.clear();
    ftpmeldung.clear();
    ftpantwortcode = 0;
    Ft_FernZeitLoeschen();
    std::u16string fern(fernname);
    int rc = 0;
    // Runs once. Each break leads to the common end below, so QUIT and the closing of TLS and
    // sockets happen after a failure too.
    do {
        if ((rc = Ftp_EigenHost()) != 0) break;
        if ((rc = Ftp_Connect(host, port)) != 0) break;
        // With 1 encryption is used if the server offers it, with 2 it is required; other values
        // stay without TLS. This comes before USER so that the logon is already encrypted.
        if (tlsmodus == 1 || tlsmodus == 2) {
            merkmalesammeln = true;
            ftpkommando = "FEAT";
            rc = Ftp_Kommando();
            merkmalesammeln = false;
            // A 500 means that the server does not know FEAT. The feature list is then empty, and
            // the next test treats it as a server without TLS.
            if (rc == 0 && ftpantwortcode != 211 && ftpantwortcode != 500) rc = FTP_AUTH;
            if (rc) break;
            if (ftpmerkmale.find(u">>>AUTH TLS<<<") == std::u16string::npos) {
                rc = FTP_KEINAUTH;
            } else {
                ftpkommando = "AUTH TLS";
                rc = Ftp_Kommando();
                if (rc == 0) {
                    if (ftpantwortcode == 500)
                        rc = FTP_KEINAUTH;
                    else if (ftpantwortcode != 234)
                        rc = FTP_AUTH;
                    else {
                        FtpTls_SetzePartner(Schmal(host), pruefung);
                        rc = FtpTls_Connect(kdosock.Handle(), TLS_KOMMANDO, profil);
                        if (rc)
                            MeldungA(
                                "Error TLS handshake with host " + Schmal(host) +
                                    (FtpTls_LetzterFehler().empty() ? "" : ": " + FtpTls_LetzterFehler()),
                                1);
                    }
                }
            }
            // Only missing support lets mode 1 go on unencrypted. A failed handshake or an
            // unexpected reply ends the run in both modes.
            if (rc == FTP_KEINAUTH && tlsmodus == 1) {
                rc = 0;
            } else if (rc == FTP_KEINAUTH) {
                Meldung(u"Transfer soll mit Verschlüsselung erfolgen", 1);
                Meldung(u"Host unterstützt aber keine Verschlüsselung", 1);
                break;
            } else if (rc) {
                break;
            } else {
                // From here on commands go through the TLS session, so the flag must not be set
                // before the handshake is done.
                ftptlsaktiv = true;
                // Both commands are sent only if the server lists them. PBSZ has to come before
                // PROT, and PROT P asks for encrypted data connections.
                if (ftpmerkmale.find(u">>>PBSZ<<<") != std::u16string::npos &&
                    (rc = Einzel("PBSZ 4096", {200}, FTP_PBSZ)) != 0)
                    break;
                if (ftpmerkmale.find(u">>>PROT<<<") != std::u16string::npos &&
                    (rc = Einzel("PROT P", {200}, FTP_PROT)) != 0)
                    break;
            }
        }
        // The reply decides how the logon goes on: 230 needs nothing more, 331 asks for the
        // password, 332 for the account. As PASS may be answered with 332 in turn, the account
        // test below looks at the newest code.
        if ((rc = Einzel("USER " + Schmal(userid), {230, 331, 332}, FTP_USER)) != 0) break;
        if (ftpantwortcode == 331 && (rc = Einzel("PASS " + Schmal(passwort), {230, 332}, FTP_PASS)) != 0)
            break;
        if (ftpantwortcode == 332 && (rc = Einzel("ACCT " + Schmal(account), {230}, FTP_ACCT)) != 0) break;
        ftppassiv = passiv != 0;
        // Listings are text and use type A whatever the transfer mode; files use it only with
        // uebmodus T.
        if ((rc = Einzel(uebmodus == u'T' || operation == u'D' ? "TYPE A" : "TYPE I", {200}, FTP_TYPE)) != 0)
            break;
        ftpkommando = "PWD";
        // Sends what stands in ftpkommando, so PWD has to be set before each call. The directory
        // is the text between the double quotes of the reply, less the single quotes around it:
        // "'USER.'" gives USER. and only code 257 counts as success.
        auto pwd = [&]() {
            int r = Ftp_Kommando();
            if (r) return r;
            const std::u16string& z = ftpantwortzeile;
            const size_t a = z.find(u'"');
            const size_t b = a == std::u16string::npos ? a : z.find(u'"', a + 1);
            if (b != std::u16string::npos) {
                size_t von = a + 1, bis = b;
                if (von < bis && z[von] == u'\'') ++von;
                if (bis > von && z[bis - 1] == u'\'') --bis;
                ftpaktverz = z.substr(von, bis - von);
            }
            return ftpantwortcode == 257 ? 0 : static_cast<int>(FTP_PWD);
        };
        if ((rc = pwd()) != 0) break;
        if (profiltyp == FTPTYP_POSIX) {
            // The change to the POSIX file system makes the directory read before it outdated,
            // hence the second PWD.
            if ((rc = Einzel("CWD %POSIX", {250}, FTP_CWD)) != 0) break;
            ftpkommando = "PWD";
            if ((rc = pwd()) != 0) break;
        } else if (profiltyp == FTPTYP_MVS) {
            // Needs the directory from PWD and must come before f is built, so that all operations
            // below use the full name.
            Ftp_MvsName(fern, ftpaktverz, nullptr);
        }
        const std::string f = Schmal(fern);
        switch (operation) {
        case u'F':
        case u'D':
            rc = Ftp_Get(fern, lokalname, operation, listform, schreibmodus, profiltyp, vorkommandos,
                         operation == u'F' ? empfang : nullptr);
            // The result is ignored here and after a store, so a time that cannot be had does not
            // turn a finished transfer into a failure. For operation S it is the result.
            if (rc == 0 && operation == u'F') Ftp_Zeit(f);
            break;
        case u'T':
            // Writing N must find no file and U extends the existing one, so neither can go
            // through a temporary name; both use Ftp_Put directly.
            rc = sicher && schreibmodus != u'N' && schreibmodus != u'U'
                     ? Ftp_PutSicher(fern, lokalname, blksize, lrecl, recfm, profiltyp, vorkommandos, senden)
                     : Ftp_Put(fern, lokalname, schreibmodus, blksize, lrecl, recfm, profiltyp, vorkommandos,
                               senden);
            if (rc == 0) Ftp_Zeit(f);
            break;
        case u'S':
            // The commands before a transfer may change the directory the name is in.
            Ftp_KommandoListe(vorkommandos);
            rc = Ftp_Zeit(f);
            break;
        case u'E':
            rc = Einzel("DELE " + f, {250}, FTP_DELE);
            break;
        case u'M':
            rc = Einzel("XMKD " + f, {257}, FTP_MKD);
            break;
        case u'R':
            rc = Einzel("XRMD " + f, {250}, FTP_RMD);
            break;
        case u'N':
            rc = Einzel("RNFR " + f, {350}, FTP_RNFR);
            // For a rename lokalname holds the new remote name, not a local file. It is sent as
            // given, without the change Ftp_MvsName makes to the old name.
            if (rc == 0) rc = Einzel("RNTO " + Schmal(lokalname), {250}, FTP_RNTO);
            break;
        default:
            break;
        }
    } while (false);

    // QUIT must not replace the message that tells why the run failed.
    const std::u16string merk = ftpmeldung;
    ftpkommando = "QUIT";
    Ftp_Kommando();
    ftpmeldung = merk;
    // Without zeigefehler the caller gets only the code and has to report the failure itself.
    if (rc && zeigefehler) {
        Ft_Meldung(kalw::Str_Format(Get_ResString(3335), kalw::Latin1ToU16(Ftp_FehlerText(rc)), ftpmeldung),
                   1);
        fehlerflag2 = 1;
    }
    ftpmerkmale.clear();
    ftpmerkmale.shrink_to_fit();
    if (ftptlsaktiv) {
        // The data session is ended before the control session, and both before their sockets are
        // closed below.
        FtpTls_Shutdown(1);
        FtpTls_Shutdown(0);
    } else {
        FtpTls_Shutdown(0);
    }
    ftptlsaktiv = false;
    Ftp_SchliesseDaten();
    kdosock.Close();
    antwortrest.clear();
    return rc;
}
