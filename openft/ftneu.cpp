// The openFT client's connection, packets and code tables (see ftneu.h).
#include "openft/ftneu.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/modulreset.h"
#include "openft/ftelement.h"
#include "openft/ftsitzung.h"
#include "platform/format.h"
#include "platform/ustring.h"
#include "transfer/ftmeldung.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// The current job, borrowed from the caller and not freed here. It may be null; the functions
// below then fall back to defaults such as a wait of 40 seconds.
FtNeuAuftrag* ftneuauftrag = nullptr;
// Both areas have FTNEU_BEREICH bytes and live from a successful FtNeu_Connect or
// FtNeu_Uebernehmen until FtNeu_Close. Each packet overwrites the one before, so received data
// must be used or copied before the next FtNeu_Receive.
unsigned char* ftneuempfber = nullptr;
unsigned char* ftneusendber = nullptr;
// The packet size the host granted in its Connection Confirm, set by FtNeu_TransportVerbindung;
// FtNeu_SendePdu cuts its pieces by it.
uint16_t TpduGroesseHost = 1024;
uint8_t ProtVersion = 1;
uint16_t SeqNr = 0;
// The send and receive flags are raised at the start of an operation and lowered on success, so
// that every early return leaves them set.
bool ftneusendfehler = false;
bool ftneuempffehler = false;
bool ftneudisconnect = false;
// The job's own tables, which a translate file may alter. FtNeu_AscEbc and FtNeu_EbcAsc use them,
// while FtNeu_AscEbcFeld and FtNeu_EbcAscStd keep to the constant standard tables.
unsigned char ftneu_asc_ebc[256];
unsigned char ftneu_ebc_asc[256];
char ftneusysfehler[2101];

namespace {

// The longest a wait blocks before the application handles its messages again.
constexpr int SCHEIBE_MS = 100;

// -1 means that there is no connection; the functions test for a negative value before they use or
// close it.
int ftneusocket = -1;
// The percentage reported last, or -1 before the first report of a transfer.
int letzteprozent = -1;

struct HostSatz {
    char name[260] = {};
    char offiziell[260] = {};
    char adresse[INET6_ADDRSTRLEN] = {};
    sockaddr_storage adr = {};
    socklen_t adrlaenge = 0;
};
HostSatz eigenerhost, partnerhost;

int64_t SystemUhr() {
    return static_cast<int64_t>(std::time(nullptr));
}

// A message of the protocol's own with printf arguments, at level stufe.
template <class... A> void Meld(int stufe, const char* format, A... a) {
    // The level is tested before formatting, so suppressed trace messages cost little.
    if (!FtNeu_Gemeldet(stufe)) return;
    char z[2400];
    std::snprintf(z, sizeof z, format, a...);
    Ft_MeldungA(z, stufe);
}

// A text of the message table, formatted, as a transfer message.
template <class... A> void MeldTab(int stufe, int nr, const A&... a) {
    Ft_MeldungA(kalw::U16ToLatin1(kalw::Str_Format(Get_ResString(nr), a...)).c_str(), stufe);
}

int Wartezeit() {
    return ftneuauftrag ? ftneuauftrag->wartejetzt : 40;
}

// Whether the transfer is to stop: the program-wide request of the menu moves
// into the job's flag (and is cleared there); the caller clears the job's flag
// when it stops.
bool AbbruchVerlangt() {
    if (ftneuabbruch) {
        ftneuabbruch = 0;
        // Without a job there is no flag to hold the request. It is answered here once, as the
        // program-wide flag is already cleared.
        if (!ftneuauftrag) return true;
        ftneuauftrag->abbruch = 1;
    }
    return ftneuauftrag && ftneuauftrag->abbruch;
}

void AbbruchQuittieren() {
    if (ftneuauftrag) ftneuauftrag->abbruch = 0;
}

// One wait slice of at most ms milliseconds on the socket for the events,
// then the application's messages: the poll's result (>0 ready, 0 nothing).
int Scheibe(short ereignisse, int ms) {
    pollfd p = {ftneusocket, ereignisse, 0};
    int rc = 0;
    // Without a socket the slice still lasts its full time, so that loops built on it do not spin.
    if (ftneusocket >= 0)
        rc = FtNeu_Poll(&p, 1, ms);
    else if (ms > 0)
        FtNeu_Poll(nullptr, 0, ms);
    // Messages are handled after the wait, with or without an event. A stop request made there is
    // seen by the caller's next AbbruchVerlangt.
    Ft_MsgPump(0);
    return rc;
}

void AreasFrei() {
    // free accepts null and the pointers are cleared afterwards, so this may run repeatedly and
    // after a half-finished allocation.
    std::free(ftneuempfber);
    std::free(ftneusendber);
    ftneuempfber = nullptr;
    ftneusendber = nullptr;
}

// Resolves host.name into the record (FtNeu_HoleHost): 0, 2 or 3.
int HoleHost(HostSatz& host) {
    // The address family stays open, so IPv4 and IPv6 both qualify. Asking for stream sockets
    // keeps one address from being listed once per socket type.
    addrinfo hinweis = {};
    hinweis.ai_socktype = SOCK_STREAM;
    hinweis.ai_flags = AI_CANONNAME;
    addrinfo* liste = nullptr;
    const int rc = getaddrinfo(host.name, nullptr, &hinweis, &liste);
    if (rc != 0 || !liste) {
        Meld(1, "FtNeu: Error get data for host %d %s - %s", rc, host.name, gai_strerror(rc));
        if (liste) freeaddrinfo(liste);
        return 2;
    }
    std::snprintf(host.offiziell, sizeof host.offiziell, "%s",
                  liste->ai_canonname ? liste->ai_canonname : host.name);
    // The first address of the list is taken; later ones are not tried when connecting to it
    // fails. It is copied because freeaddrinfo releases the list.
    std::memcpy(&host.adr, liste->ai_addr, std::min<size_t>(liste->ai_addrlen, sizeof host.adr));
    host.adrlaenge = static_cast<socklen_t>(std::min<size_t>(liste->ai_addrlen, sizeof host.adr));
    const void* roh =
        liste->ai_family == AF_INET6
            ? static_cast<const void*>(&reinterpret_cast<sockaddr_in6*>(liste->ai_addr)->sin6_addr)
            : static_cast<const void*>(&reinterpret_cast<sockaddr_in*>(liste->ai_addr)->sin_addr);
    const bool textda = inet_ntop(liste->ai_family, roh, host.adresse, sizeof host.adresse) != nullptr;
    freeaddrinfo(liste);
    if (!textda) {
        Meld(1, "FtNeu: Error get IP-address for host %s", host.name);
        return 3;
    }
    return 0;
}

void SocketZu() {
    if (ftneusocket >= 0) close(ftneusocket);
    ftneusocket = -1;
}

// Connects the non-blocking socket to the partner's address, waiting in
// slices up to warteverb seconds: 0, or 8 (reported; the socket is closed).
int Verbinde(uint16_t port) {
    int e = 0;
    // A non-blocking connect normally reports EINPROGRESS. After EINTR the attempt also goes on in
    // the background, so both cases wait for its outcome instead of calling connect again.
    if (connect(ftneusocket, reinterpret_cast<sockaddr*>(&partnerhost.adr), partnerhost.adrlaenge) != 0)
        e = errno;
    if (e == EINPROGRESS || e == EINTR) {
        const int64_t start = FtNeu_Uhr();
        const int frist = ftneuauftrag ? ftneuauftrag->warteverb : 30;
        for (;;) {
            if (AbbruchVerlangt()) {
                AbbruchQuittieren();
                MeldTab(1, MELD_3739);
                SocketZu();
                return 8;
            }
            // The socket becomes writable on success and also reports an event on failure.
            // SO_ERROR tells the two apart and replaces e, with 0 meaning connected.
            if (Scheibe(POLLOUT, SCHEIBE_MS) > 0) {
                socklen_t l = sizeof e;
                if (getsockopt(ftneusocket, SOL_SOCKET, SO_ERROR, &e, &l) != 0) e = errno;
                break;
            }
            // The clock counts whole seconds and the test is "greater than": with a limit of 30
            // and a start at 100, the wait ends at 131.
            if (FtNeu_Uhr() - start > frist) {
                MeldTab(1, MELD_3738, partnerhost.name, static_cast<int>(port), frist);
                SocketZu();
                return 8;
            }
        }
    }
    if (e != 0) {
        FtNeu_SysFehlerText(e);
        Meld(1, "FtNeu: Error connect: %d %s", e, ftneusysfehler);
        SocketZu();
        return 8;
    }
    return 0;
}

// Brings the module back to its starting state. The clock and poll pointers return to the system's
// functions, so a replacement does not outlast the reset. The job is forgotten, not freed.
void FtNeu_Reset() {
    SocketZu();
    AreasFrei();
    ftneuauftrag = nullptr;
    TpduGroesseHost = 1024;
    ProtVersion = 1;
    SeqNr = 0;
    ftneusendfehler = ftneuempffehler = ftneudisconnect = false;
    letzteprozent = -1;
    FtNeu_Uhr = SystemUhr;
    FtNeu_Poll = ::poll;
}

// Waits for and reads the missing bytes of one receive phase into ziel.
// 0 when they are all there (or, without warten, when nothing waits at the
// start: *nichts is then set); 1 after a reported failure.
int EmpfangPhase(unsigned char* ziel, int fehlt, int phase, bool warten, int64_t start, bool* nichts) {
    long schleifen = 0;
    bool begonnen = false;
    while (fehlt > 0) {
        int wartend = 0;
        // FIONREAD tells how many bytes can be read now, so the recv below does not block,
        // whatever mode the socket is in.
        if (ioctl(ftneusocket, FIONREAD, &wartend) != 0) {
            const int e = errno;
            FtNeu_SysFehlerText(e);
            Meld(1, "FtNeu: Error ioctlsocket FIONREAD: %d %s", e, ftneusysfehler);
            return 1;
        }
        if (wartend > 0) {
            if (schleifen > 0) Meld(9, "FtNeu: Waiting %d - %ld loops", phase, schleifen);
            // At most the missing bytes are taken; whatever belongs to the next packet stays in
            // the socket.
            const ssize_t n = recv(ftneusocket, ziel, static_cast<size_t>(std::min(fehlt, wartend)), 0);
            if (n <= 0) {
                const int e = n < 0 ? errno : 0;
                Meld(9, "FtNeu: Error Receiving bytes: %d", static_cast<int>(n));
                FtNeu_SysFehlerText(e);
                Meld(1, "FtNeu: Error receive socket: %d %s", e, ftneusysfehler);
                return 1;
            }
            Meld(9, "FtNeu: Bytes Receiving: %d - Received: %d", fehlt, static_cast<int>(n));
            FtNeu_DumpHex(ziel, static_cast<int>(n));
            begonnen = true;
            ziel += n;
            fehlt -= static_cast<int>(n);
            continue;
        }
        // Nothing waits: a readable socket then means the partner closed it.
        pollfd p = {ftneusocket, POLLIN, 0};
        // Polls without waiting and without handling messages; it just tells a quiet connection
        // from a closed one.
        if (poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
            unsigned char b;
            // Data may arrive between FIONREAD and this point. MSG_PEEK leaves it in the socket,
            // and the loop reads it on a later turn; a result of 0 or less means closed or failed.
            if (recv(ftneusocket, &b, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) {
                MeldTab(1, MELD_3751, phase);
                return 1;
            }
        }
        // Without waiting only an empty socket returns; a packet begun is read whole.
        if (!warten && !begonnen && nichts) {
            *nichts = true;
            return 0;
        }
        ++schleifen;
        if (AbbruchVerlangt()) {
            AbbruchQuittieren();
            Meld(1, "FtNeu: User-action cancelled receive %d", phase);
            return 1;
        }
        // Data (or the partner's close) ends the wait at once; only a quiet
        // slice looks at the clock.
        if (FtNeu_WarteDaten(SCHEIBE_MS)) continue;
        // start comes from FtNeu_Receive and serves both phases, so header and body share one time
        // limit.
        if (FtNeu_Uhr() - start > Wartezeit()) {
            Meld(1, "FtNeu: Timeout Receive %d", phase);
            return 1;
        }
    }
    return 0;
}

} // namespace

// The clock and the poll function are called through pointers so that they can be exchanged. The
// clock must count in seconds, as the wait limits are compared with its differences.
int64_t (*FtNeu_Uhr)() = SystemUhr;
int (*FtNeu_Poll)(pollfd*, nfds_t, int) = ::poll;

KALW_MODULRESET(RESET_FTNEU, FtNeu_Reset)

bool FtNeu_Gemeldet(int stufe) {
    // Levels up to 1 and from 99 on pass regardless of the settings; that covers errors and the
    // progress messages. A level between them needs ftmeldstufe at least as high, or one of the
    // two trace settings.
    return stufe <= 1 || stufe >= 99 || stufe <= ftmeldstufe || ftmeldstufe >= FTSTUFE_DUMP ||
           (debugwrite && debugart[7] == u'1');
}

// A failed FtNeu_Connect has already closed its socket and freed its areas, so its code is
// returned directly. After a session the close result is merged in bit by bit: session code 1 and
// close error 6 give 7, so a caller can rely on zero or non-zero but not on the single code. The
// global job pointer stays set after the return.
uint16_t FtNeu_Protokoll(FtNeuAuftrag* auftrag) {
    ftneuauftrag = auftrag;
    const int rc = FtNeu_Connect();
    if (rc != 0) return static_cast<uint16_t>(rc);
    const uint16_t sitzung = FtNeu_Session();
    return static_cast<uint16_t>(sitzung | FtNeu_Close());
}

// Returns 0 with a connected socket and both areas allocated. Otherwise 1 stands for the own host
// name, 2 and 3 for resolving a host, 4 and 5 for creating and setting up the socket, 7 for memory
// and 8 for the connect. The job must be set beforehand, as host name, port and translate file
// come from it.
int FtNeu_Connect() {
    FtNeu_ElemTabInit();
    if (ftneuauftrag) ftneuauftrag->dateitypfehler = 0;
    ftneudisconnect = false;
    FtNeu_LeseTranslateTab();
    // What is left of an earlier connection goes first; otherwise its socket and areas would be
    // lost when the new ones are stored.
    SocketZu();
    AreasFrei();

    eigenerhost = HostSatz{};
    // The record is zero-filled and larger than the 64 bytes offered, so the name is terminated
    // even when it fills them.
    if (gethostname(eigenerhost.name, 64) != 0) {
        const int e = errno;
        FtNeu_SysFehlerText(e);
        Meld(1, "FtNeu: Error get own hostname: %d %s", e, ftneusysfehler);
        return 1;
    }
    // The own host must resolve as well; if it does not, the partner is not tried.
    if (const int rc = HoleHost(eigenerhost)) return rc;
    Meld(9, "FtNeu: INF:     Own Host: %s - %s IP-Adr: %s", eigenerhost.name, eigenerhost.offiziell,
         eigenerhost.adresse);

    partnerhost = HostSatz{};
    std::snprintf(partnerhost.name, sizeof partnerhost.name, "%s",
                  ftneuauftrag ? ftneuauftrag->hostname : "");
    if (const int rc = HoleHost(partnerhost)) return rc;
    Meld(9, "FtNeu: INF: Partner Host: %s - %s IP-Adr: %s", partnerhost.name, partnerhost.offiziell,
         partnerhost.adresse);

    // Non-blocking from the start: the connect, every send and every receive
    // wait in slices, so that the window stays alive and the waits and the
    // menu's stop request are honoured.
    ftneusocket = socket(partnerhost.adr.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (ftneusocket < 0) {
        const int e = errno;
        FtNeu_SysFehlerText(e);
        Meld(1, "FtNeu: Error create socket: %d %s", e, ftneusysfehler);
        return 4;
    }
    Meld(9, "FtNeu: socket %lld created", static_cast<long long>(ftneusocket));
    const int eins = 1;
    if (setsockopt(ftneusocket, SOL_SOCKET, SO_REUSEADDR, &eins, sizeof eins) != 0) {
        const int e = errno;
        FtNeu_SysFehlerText(e);
        Meld(1, "FtNeu: Error setsockopt: %d %s", e, ftneusysfehler);
        SocketZu();
        return 5;
    }
    const uint16_t port = ftneuauftrag ? ftneuauftrag->port : 0;
    // The address was resolved without a service and carries no port yet. It is stored in network
    // byte order, at the place that fits the address family.
    if (partnerhost.adr.ss_family == AF_INET6)
        reinterpret_cast<sockaddr_in6*>(&partnerhost.adr)->sin6_port = htons(port);
    else
        reinterpret_cast<sockaddr_in*>(&partnerhost.adr)->sin_port = htons(port);
    Meld(9, "FtNeu: Using Port-Number: %d", port);
    Meld(9, "FtNeu: MaxRecLen: %d - FixRecLen: %d", ftneuauftrag ? ftneuauftrag->maxlrecl : 0,
         ftneuauftrag ? ftneuauftrag->lrecl : 0);
    if (const int rc = Verbinde(port)) return rc;
    // The areas are allocated once the connection stands, so the failures before this point have
    // nothing to free.
    ftneuempfber = static_cast<unsigned char*>(std::malloc(FTNEU_BEREICH));
    if (!ftneuempfber) {
        Ft_MeldungA("FtNeu: malloc-Error empfber", 1);
        SocketZu();
        return 7;
    }
    ftneusendber = static_cast<unsigned char*>(std::malloc(FTNEU_BEREICH));
    if (!ftneusendber) {
        AreasFrei();
        Ft_MeldungA("FtNeu: malloc-Error sendber", 1);
        SocketZu();
        return 7;
    }
    return 0;
}

// Takes over the already connected socket s in place of a connection of its own. An existing
// connection is closed first, which also resets the session. On failure (7) s is neither stored
// nor closed and stays with the caller.
int FtNeu_Uebernehmen(int s) {
    FtNeu_Close();
    ftneuempfber = static_cast<unsigned char*>(std::malloc(FTNEU_BEREICH));
    ftneusendber = static_cast<unsigned char*>(std::malloc(FTNEU_BEREICH));
    if (!ftneuempfber || !ftneusendber) {
        AreasFrei();
        return 7;
    }
    ftneusocket = s;
    return 0;
}

int FtNeu_Close() {
    AreasFrei();
    FtNeu_SitzungReset();
    if (ftneusocket < 0) return 0;
    const int s = ftneusocket;
    // The variable is cleared before close, so that a failed close is not repeated on a descriptor
    // number that may by then belong to something else.
    ftneusocket = -1;
    if (close(s) != 0) {
        const int e = errno;
        FtNeu_SysFehlerText(e);
        Meld(1, "FtNeu: Error close socket: %d %s", e, ftneusysfehler);
        return 6;
    }
    return 0;
}

// Sends the first laenge bytes of ftneusendber and returns 0 when all of them are handed to the
// socket, otherwise 1. With geheim the content stays out of the hex dump; the length is still
// reported.
int FtNeu_Send(int laenge, bool geheim) {
    Meld(9, "FtNeu: send length: %d", laenge);
    if (!geheim) FtNeu_DumpHex(ftneusendber, laenge);
    ftneusendfehler = true;
    if (ftneusocket < 0 || !ftneusendber || laenge < 0 || laenge > FTNEU_BEREICH) {
        Meld(1, "FtNeu: Error send socket: %d %s", 0, "no connection");
        return 1;
    }
    // A partner that takes nothing for wartejetzt seconds has stalled; the
    // menu's stop request ends the send too.
    const int64_t start = FtNeu_Uhr();
    int gesendet = 0;
    while (gesendet < laenge) {
        if (AbbruchVerlangt()) {
            AbbruchQuittieren();
            MeldTab(1, MELD_3737);
            return 1;
        }
        // MSG_NOSIGNAL turns a connection closed by the partner into an error code instead of a
        // SIGPIPE that would end the program. send may take just a part; gesendet moves on and the
        // loop sends the rest.
        const ssize_t n = send(ftneusocket, ftneusendber + gesendet, static_cast<size_t>(laenge - gesendet),
                               MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The clock is looked at after a slice in which the socket stayed full; a socket that
            // takes data again goes on without that test.
            if (Scheibe(POLLOUT, SCHEIBE_MS) <= 0 && FtNeu_Uhr() - start > Wartezeit()) {
                MeldTab(1, MELD_3736, Wartezeit());
                return 1;
            }
            continue;
        }
        if (n <= 0) {
            const int e = errno;
            FtNeu_SysFehlerText(e);
            Meld(1, "FtNeu: Error send socket: %d %s", e, ftneusysfehler);
            return 1;
        }
        gesendet += static_cast<int>(n);
    }
    ftneusendfehler = false;
    return 0;
}

int FtNeu_SendPaket(const unsigned char* pdu, int laenge, bool ende, bool geheim) {
    // The length field has 16 bits and counts the header too, so the limit applies to the sum.
    const int gesamt = laenge + FTNEU_KOPF;
    if (laenge < 0 || gesamt > 0xFFFF || !ftneusendber) {
        MeldTab(1, MELD_3752, laenge);
        ftneusendfehler = true;
        return 1;
    }
    unsigned char* p = ftneusendber;
    p[0] = 3;
    p[1] = 0;
    // High byte first: a total of 1024 is written as 04 00.
    p[2] = static_cast<unsigned char>(gesamt >> 8);
    p[3] = static_cast<unsigned char>(gesamt);
    p[4] = 2;
    p[5] = 0xF0;
    // 0x80 marks the last packet of a PDU; FtNeu_EmpfangePdu tests the same bit to know when to
    // stop.
    p[6] = ende ? 0x80 : 0;
    // memmove, because pdu may itself lie in the send area and overlap the target.
    if (laenge > 0) std::memmove(p + FTNEU_KOPF, pdu, static_cast<size_t>(laenge));
    return FtNeu_Send(gesamt, geheim);
}

int FtNeu_SendePdu(const unsigned char* pdu, int laenge, bool geheim) {
    // A host that granted less than a header and one byte still gets one byte a packet.
    const int stueck = std::max(1, static_cast<int>(TpduGroesseHost) - FTNEU_KOPF);
    int ab = 0;
    // The loop runs at least once, so an empty PDU still goes out as one packet with the end mark.
    // A PDU of two pieces and 5 bytes makes three packets, and the third carries the mark.
    do {
        const int n = std::min(stueck, laenge - ab);
        if (FtNeu_SendPaket(pdu + ab, n, ab + n >= laenge, geheim)) return 1;
        ab += n;
    } while (ab < laenge);
    return 0;
}

int FtNeu_EmpfangePdu(unsigned char* ziel, int room, int* laenge) {
    *laenge = 0;
    for (;;) {
        int n = 0;
        // Called with warten set, so a return of 0 means a whole packet and not an empty socket.
        if (FtNeu_Receive(&n, true)) return 1;
        if (FtNeu_PaketArt(ftneuempfber, n) != FTPAKET_DT) {
            MeldTab(1, MELD_3750, ftneuempfber[0], n);
            return 1;
        }
        const int daten = n - FTNEU_KOPF;
        // Tested before copying, so ziel is not overrun: with room 100 and 90 bytes collected, a
        // packet with 20 more is refused and reported as 110.
        if (daten > room - *laenge) {
            MeldTab(1, MELD_3752, *laenge + daten);
            return 1;
        }
        std::memcpy(ziel + *laenge, ftneuempfber + FTNEU_KOPF, static_cast<size_t>(daten));
        *laenge += daten;
        if (ftneuempfber[6] & 0x80) return 0;
    }
}

// Reads exactly one packet into ftneuempfber: first the four bytes with the length, then the rest.
// On success *laenge is the full packet length, or 0 when nothing was there and warten is false;
// on failure it is -1 and the result 1.
int FtNeu_Receive(int* laenge, bool warten) {
    const int64_t start = FtNeu_Uhr();
    FtNeuAuftrag* a = ftneuauftrag;
    if (a) {
        // A stop left in the job from before is dropped; one still waiting in ftneuabbruch is
        // picked up by the test below.
        a->abbruch = 0;
        if (a->art == 4 && a->verzeichnis) a->empfang = 1;
    }
    ftneuempffehler = true;
    *laenge = -1;
    int rc = 1;
    bool nichts = false;
    // The menu's stop request, made while the data of the last packet was
    // handled, ends the transfer before the next packet.
    if (AbbruchVerlangt()) {
        AbbruchQuittieren();
        Meld(1, "FtNeu: User-action cancelled receive %d", 1);
    } else if (ftneusocket >= 0 && ftneuempfber &&
               EmpfangPhase(ftneuempfber, 4, 1, warten, start, &nichts) == 0) {
        if (nichts) {
            *laenge = 0;
            rc = 0;
        } else {
            // The length includes the four bytes already read: 00 1D means 29 in all, so 25 are
            // still to come.
            const int gesamt = (ftneuempfber[2] << 8) | ftneuempfber[3];
            // Nothing shorter than a DT header is a packet; the 16-bit length
            // never reaches past the area.
            if (ftneuempfber[0] != 3 || ftneuempfber[1] != 0 || gesamt < FTNEU_KOPF) {
                MeldTab(1, MELD_3750, ftneuempfber[0], gesamt);
            } else {
                Meld(9, "FtNeu: Want receive %d Bytes", gesamt - 4);
                // The body is awaited even when warten is false. Returning in the middle of a
                // packet would make the next call take body bytes for a header.
                if (EmpfangPhase(ftneuempfber + 4, gesamt - 4, 2, true, start, nullptr) == 0) {
                    Ft_MeldungA("Receive finished", 9);
                    *laenge = gesamt;
                    rc = 0;
                }
            }
        }
    }
    if (rc == 0) ftneuempffehler = false;
    // Taken back on success and failure alike, so the mark holds no longer than the receive
    // itself.
    if (a) a->empfang = 0;
    return rc;
}

// Returns 1 when more than timeout seconds have passed since start; a timeout of 0 means the job's
// current wait. Each call first waits up to 10 ms, which keeps a caller's loop from spinning.
// Arriving data shortens that wait but does not change the result.
int FtNeu_WaitTimeout(int64_t start, int timeout) {
    FtNeu_WarteDaten(10);
    const int64_t vergangen = FtNeu_Uhr() - start;
    if (timeout != 0) {
        if (vergangen > timeout) {
            Ft_MeldungA("Wait Timeout", 9);
            return 1;
        }
        return 0;
    }
    return vergangen > Wartezeit() ? 1 : 0;
}

int FtNeu_WarteDaten(int ms) {
    // The wait is cut into slices so that messages are handled in between: 250 ms run as 100, 100
    // and 50. With 0 or less the socket is still looked at once.
    int rest = std::max(ms, 0);
    do {
        const int scheibe = std::min(rest, SCHEIBE_MS);
        if (Scheibe(POLLIN, scheibe) > 0) return 1;
        rest -= scheibe;
    } while (rest > 0);
    return 0;
}

int FtNeu_SendeCR() {
    unsigned char* p = ftneusendber;
    if (!p) return 1;
    // Byte 4 counts the header bytes behind it: 5 + 29 = 34, which is where the second name field
    // ends (26 + 8). The size code 0x0A in byte 13 asks for 1024 bytes. Changing a field's length
    // means changing these counts with it.
    static const unsigned char KOPF[16] = {3,    0,    0, FTNEU_CR_LAENGE, 29, 0xE0, 0, 0, 0, 2, 0, 0xC0, 1,
                                           0x0A, 0xC1, 8};
    std::memcpy(p, KOPF, sizeof KOPF);
    // Both names are fixed fields of eight EBCDIC characters, padded with blanks; longer names are
    // cut.
    FtNeu_AscEbcFeld(p + 16, ftneuauftrag ? ftneuauftrag->ftpartner : "", 8);
    p[24] = 0xC2;
    p[25] = 8;
    FtNeu_AscEbcFeld(p + 26, ftneuauftrag ? ftneuauftrag->partnertsap : "", 8);
    Meld(3, "TPDU-Size Client=%d", 1024);
    Ft_MeldungA("Sending Connection-Request TCP/IP", 3);
    return FtNeu_Send(FTNEU_CR_LAENGE);
}

// The code is the exponent of two and is accepted in the low or the high half of the byte: 0x0A
// and 0xA0 both give 1024. Unknown codes give 0, which FtNeu_TransportVerbindung refuses.
int FtNeu_TpduGroesse(unsigned char code) {
    switch (code) {
    case 0x07:
    case 0x70:
        return 128;
    case 0x08:
    case 0x80:
        return 256;
    case 0x09:
    case 0x90:
        return 512;
    case 0x0A:
    case 0xA0:
        return 1024;
    case 0x0B:
    case 0xB0:
        return 2048;
    case 0x0C:
    case 0xC0:
        return 4096;
    case 0x0D:
    case 0xD0:
        return 8192;
    default:
        return 0;
    }
}

// Classifies a packet by its type byte, and only when its own length field agrees with laenge.
// Callers rely on this check before they read fields at fixed positions.
FtNeuPaketArt FtNeu_PaketArt(const unsigned char* paket, int laenge) {
    if (!paket || laenge < 6 || paket[0] != 3 || paket[1] != 0 || ((paket[2] << 8) | paket[3]) != laenge)
        return FTPAKET_UNGUELTIG;
    // The header length does not count itself, so the header ends at 5 + li.
    const int li = paket[4];
    if (li < 1 || 5 + li > laenge) return FTPAKET_UNGUELTIG; // the header must fit into the packet
    switch (paket[5] >> 4) {
    case 0xE:
        return li >= 6 ? FTPAKET_CR : FTPAKET_UNGUELTIG;
    case 0xD:
        return li >= 6 ? FTPAKET_CC : FTPAKET_UNGUELTIG;
    case 0x8:
        return li >= 6 ? FTPAKET_DR : FTPAKET_UNGUELTIG;
    case 0x7:
        return li >= 4 ? FTPAKET_ER : FTPAKET_UNGUELTIG;
    case 0xF:
        // A data packet must have exactly the two-byte header FtNeu_SendPaket writes; for the
        // other types just the upper half of the type byte counts.
        return li == 2 && paket[5] == 0xF0 ? FTPAKET_DT : FTPAKET_UNGUELTIG;
    default:
        return FTPAKET_UNGUELTIG;
    }
}

// Returns false for anything but a Connection Confirm and then leaves *groesse and *version
// untouched.
bool FtNeu_CCAuswerten(const unsigned char* paket, int laenge, int* groesse, int* version) {
    if (FtNeu_PaketArt(paket, laenge) != FTPAKET_CC) return false;
    // With li of at least 9 the header reaches to byte 13, the size code. A shorter header has no
    // size parameter, and 1024 applies.
    const int li = paket[4];
    *groesse = 1024;
    // The size parameter stands first behind the fixed part, inside the header.
    if (li >= 9 && paket[11] == 0xC0) *groesse = FtNeu_TpduGroesse(paket[13]);
    *version = 1;
    // Byte 5 + li is the first one behind the header. It exists when laenge is greater than 5 +
    // li, so a packet of 14 bytes with li 9 has none and stays at version 1.
    if (laenge - li != 5 && (paket[5 + li] & 0x80)) *version = 2;
    return true;
}

int FtNeu_TransportVerbindung() {
    FtNeuAuftrag* a = ftneuauftrag;
    // The connection phase has its own time limit. It is exchanged for the normal one before any
    // return, so later receives do not inherit it.
    if (a) a->wartejetzt = a->warteverb;
    int n = 0;
    const bool ok = FtNeu_SendeCR() == 0 && FtNeu_Receive(&n, true) == 0;
    if (a) a->wartejetzt = a->wartenormal;
    int groesse = 0, version = 1;
    // ftneuempfber is evaluated only after a successful receive; ok stands first for that reason.
    if (!ok || !FtNeu_CCAuswerten(ftneuempfber, n, &groesse, &version) || groesse == 0) {
        Ft_MeldungA("No correct Connection Confirm", 1);
        return 1;
    }
    TpduGroesseHost = static_cast<uint16_t>(groesse);
    Meld(3, "TPDU-Size Host=%d", groesse);
    ProtVersion = static_cast<uint8_t>(version);
    Meld(3, "Protokoll-Version = %d", version);
    return 0;
}

// Reports the progress in percent; richtung 1 shows as WR, 2 resets the memory for a new transfer,
// other values show as RD.
void FtNeu_Fortschritt(int richtung, int64_t fertig, int64_t gesamt) {
    if (richtung == 2) {
        letzteprozent = -1;
        return;
    }
    // Below 100 the divisor gesamt / 100 would be zero.
    if (gesamt < 100) return;
    // The divisor is rounded down, so the quotient can pass 100: with a total of 250 it is 2, and
    // 250 / 2 = 125 is capped at 100.
    const int64_t prozent = std::min<int64_t>(100, fertig / (gesamt / 100));
    // An unchanged percentage is not repeated, which limits the messages to one per step however
    // many packets arrive.
    if (prozent == 0 || prozent == letzteprozent) return;
    letzteprozent = static_cast<int>(prozent);
    Meld(99, richtung == 1 ? "WR: %2d%%" : "RD: %2d%%", letzteprozent);
    Ft_MsgPump(0);
}

void FtNeu_TraceKopf() {
    const std::time_t jetzt = std::time(nullptr);
    std::tm t{};
    localtime_r(&jetzt, &t);
    char z[120];
    std::snprintf(z, sizeof z,
                  "************************* %.2d.%.2d.%4d %.2d:%.2d:%.2d *************************",
                  t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    Ft_Dump(z, 0, FTDUMP_TEXT);
}

void FtNeu_DumpHex(const unsigned char* daten, int laenge) {
    if (ftneuauftrag && ftneuauftrag->dump && daten && laenge > 0) Ft_Dump(daten, laenge, FTDUMP_HEXEBCDIC);
}

void FtNeu_SysFehlerText(int fehler) {
    char puffer[2101];
    // This strerror_r returns a pointer to the text, which need not lie in puffer; hence t is
    // used, not the buffer.
    const char* t = strerror_r(fehler, puffer, sizeof puffer);
    if (t && *t)
        std::snprintf(ftneusysfehler, sizeof ftneusysfehler, "%s", t);
    else
        std::snprintf(ftneusysfehler, sizeof ftneusysfehler, "Not found: %ld (%ld)",
                      static_cast<long>(fehler), static_cast<long>(errno));
}

// Starts from the standard tables and lays the job's translate file over them. Returns 1 when a
// file was read; in the other cases the result is 0 and the standard tables stay in force, which
// does not stop the connection.
int FtNeu_LeseTranslateTab() {
    std::memcpy(ftneu_asc_ebc, FTNEU_ASC_EBC_STD, 256);
    std::memcpy(ftneu_ebc_asc, FT_EBCDIC_LATIN1, 256);
    const FtNeuAuftrag* a = ftneuauftrag;
    if (!a || a->unixpartner == 1) return 0;
    if (a->translate[0] == 0 || a->translate[0] == ' ') {
        Ft_MeldungA("FtNeu: Keine Translate-Tabelle angegeben", 5);
        return 0;
    }
    std::FILE* f = std::fopen(a->translate, "r");
    if (!f) {
        Ft_MeldungA("Wandlungstabelle nicht gefunden:", 1);
        Ft_MeldungA(a->translate, 1);
        return 0;
    }
    char zeile[260];
    int nr = 0;
    while (std::fgets(zeile, sizeof zeile, f)) {
        ++nr;
        char wort[260];
        unsigned int pos = 0, wert = 0;
        // A line holds a word and two hexadecimal numbers, position and value: "e 4F F6" sets
        // ftneu_ebc_asc[0x4F] to 0xF6. Just the first letter of the word counts. Lines that do not
        // fit are reported at level 5 and skipped.
        if (std::sscanf(zeile, "%259s %x %x", wort, &pos, &wert) != 3) {
            Meld(5, "%s: Translate-Table-File Error line %d\n", a->translate, nr);
            continue;
        }
        // Both tables have 256 entries; a higher position would write behind them.
        if (pos > 255) continue;
        if (wort[0] == 'a' || wort[0] == 'A')
            ftneu_asc_ebc[pos] = static_cast<unsigned char>(wert);
        else if (wort[0] == 'e' || wort[0] == 'E')
            ftneu_ebc_asc[pos] = static_cast<unsigned char>(wert);
    }
    std::fclose(f);
    return 1;
}

// Changes the umlauts and the sharp s in both job tables, pairwise by index, so that text
// converted there and back stays the same. FtNeu_LeseTranslateTab, and with it FtNeu_Connect,
// overwrites this, so it has to be called afterwards.
void FtNeu_SetzDrvUmlaute() {
    static const unsigned char ASCII[7] = {0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF};
    static const unsigned char EBCDIC[7] = {0xBB, 0xBC, 0xBD, 0xFB, 0x4F, 0xFD, 0xFF};
    for (int i = 0; i < 7; ++i) {
        ftneu_asc_ebc[ASCII[i]] = EBCDIC[i];
        ftneu_ebc_asc[EBCDIC[i]] = ASCII[i];
    }
}

// Fills exactly feldlaenge bytes and writes no closing zero. Longer text is cut, shorter text is
// padded with EBCDIC blanks (0x40), and a null text gives blanks throughout.
void FtNeu_AscEbcFeld(unsigned char* ziel, const char* text, int feldlaenge) {
    int i = 0;
    for (; text && text[i] && i < feldlaenge; ++i)
        ziel[i] = FTNEU_ASC_EBC_STD[static_cast<unsigned char>(text[i])];
    for (; i < feldlaenge; ++i)
        ziel[i] = 0x40;
}

// Uses the job's table. Each byte is read before its place is written, so ziel and quelle may be
// the same area.
void FtNeu_AscEbc(unsigned char* ziel, const unsigned char* quelle, int n) {
    for (int i = 0; i < n; ++i)
        ziel[i] = ftneu_asc_ebc[quelle[i]];
}

void FtNeu_EbcAscStd(char* ziel, const unsigned char* quelle, int n) {
    for (int i = 0; i < n; ++i)
        ziel[i] = static_cast<char>(FT_EBCDIC_LATIN1[quelle[i]]);
    // ziel therefore needs n + 1 bytes. With n of 0 or less the result is an empty text.
    ziel[n > 0 ? n : 0] = 0;
}

// The counterpart of FtNeu_AscEbc with the job's table; unlike FtNeu_EbcAscStd it adds no closing
// zero, so the caller must keep the length.
void FtNeu_EbcAsc(unsigned char* ziel, const unsigned char* quelle, int n) {
    for (int i = 0; i < n; ++i)
        ziel[i] = ftneu_ebc_asc[quelle[i]];
}
