// The file-send connection: connecting to the partner the header names, one
// message and one answer at a time, the update-stamp check and closing.
#include "openft/fsend.h"
#include "openft/fsend_intern.h"

#include "core/inisektionen.h"
#include "core/inispeicher.h"
#include "core/kaldoc.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/strhilf.h"
#include "platform/format.h"
#include "transfer/ftpsocket.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using kalw::Str_Format;

namespace {

// How long the partner may keep the editor waiting: the setting
// Filetransfer/FsendTimeout in seconds when it is set, else fsendwartems.
int FsendWartezeit() {
    // Values from 1 to 86400 seconds count, so 30 gives 30000 milliseconds; anything else falls
    // back to fsendwartems. The upper limit keeps the product within int. The setting is read anew
    // for each wait.
    const int s = Ini_LeseInt(SEK_FILETRANSFER, u"FsendTimeout", 0, INI_ALLE);
    return s > 0 && s <= 86400 ? s * 1000 : fsendwartems;
}

// Reports a socket failure of step schritt (unless still), closes the socket
// and drops the connection: the area becomes a plain area.
void SocketFehler(HostVerbindung& hv, const char* schritt, int fehler, bool still) {
    // The error number comes in as a parameter because the trace and the message may change errno
    // before it is used. Afterwards sock is -1, which callers use to tell that the connection is
    // gone.
    hv.fehler = fehler;
    Fsend_Trace(std::string("Fsend: Socket-Fehler ") + schritt);
    if (!still) {
        std::u16string systext;
        Get_SysFehlerText(fehler, systext);
        Meld_ERR(Str_Format(Get_ResString(MELD_FSEND_SOCKET), schritt, fehler, systext));
    }
    Fsend_Schliessen(hv);
    hv.aktiv = hv.verbunden = hv.crypt = 0;
}

// Sends all n bytes. 0, or the socket failure's code (reported unless still).
int SockSchreib(HostVerbindung& hv, const unsigned char* daten, size_t n, bool still) {
    if (hv.sock < 0) {
        SocketFehler(hv, "writing", ENOTCONN, still);
        return FSEND_SCHREIBFEHLER;
    }
    size_t weg = 0;
    // One send may take only part of the data: if 1000 of 1260 bytes go out, the next round sends
    // the remaining 260. The time limit applies to each wait, not to the whole transfer.
    while (weg < n) {
        const int bereit = FtpSocket_Warte(hv.sock, false, true, FsendWartezeit());
        if (bereit != 1) {
            SocketFehler(hv, bereit == 0 ? "timeout" : "writing", bereit == 0 ? ETIMEDOUT : errno, still);
            return bereit == 0 ? FSEND_ZEITABLAUF : FSEND_SCHREIBFEHLER;
        }
        // MSG_NOSIGNAL turns a broken connection into an EPIPE error instead of a SIGPIPE, which
        // would end the program by default. MSG_DONTWAIT is needed because the socket itself is
        // blocking and a full send buffer could otherwise hold the editor beyond its time limit.
        const ssize_t r = ::send(hv.sock, daten + weg, n - weg, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (r < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (r <= 0) {
            SocketFehler(hv, "writing", r < 0 ? errno : EPIPE, still);
            return FSEND_SCHREIBFEHLER;
        }
        weg += static_cast<size_t>(r);
    }
    return 0;
}

// Reads one answer of at most FSEND_PUFLANG bytes. A read that yields nothing
// (the partner closed) is tried again; a partner that stays silent longer than
// fsendwartems has timed out.
int LiesAntwort(HostVerbindung& hv, bool still) {
    // The previous answer is invalidated first, so that a failed read cannot be mistaken for an
    // earlier "+OK".
    hv.antwort[0] = 0;
    hv.empfangen = -1;
    if (hv.sock < 0) {
        SocketFehler(hv, "reading", ENOTCONN, still);
        return FSEND_LESEFEHLER;
    }
    for (int versuch = 0;; ++versuch) {
        const int bereit = FtpSocket_Warte(hv.sock, true, false, FsendWartezeit());
        if (bereit == 0) {
            SocketFehler(hv, "timeout", ETIMEDOUT, still);
            return FSEND_ZEITABLAUF;
        }
        if (bereit < 0) {
            SocketFehler(hv, "reading", errno, still);
            return FSEND_LESEFEHLER;
        }
        // Whatever a single successful read returns is taken as the whole answer; there is no
        // length field or end mark. The buffer has one byte more than is read here, for the
        // terminating zero.
        const ssize_t r = ::recv(hv.sock, hv.antwort, FSEND_PUFLANG, MSG_DONTWAIT);
        if (r < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
        if (r < 0) {
            SocketFehler(hv, "reading", errno, still);
            return FSEND_LESEFEHLER;
        }
        if (r > 0) {
            hv.empfangen = static_cast<int32_t>(r);
            hv.antwort[r] = 0;
            Fsend_Trace("Fsend: Lesen Protokolldaten " + std::string(hv.antwort, static_cast<size_t>(r)));
            return 0;
        }
        // A closed connection reports ready at once, so the pause below keeps the repeats from
        // spinning. With a limit of 20, the 21st empty read gives up after about 200 milliseconds
        // of pauses.
        if (versuch >= FSEND_LESEVERSUCHE) {
            SocketFehler(hv, "timeout", ECONNRESET, still);
            return FSEND_ZEITABLAUF;
        }
        ::poll(nullptr, 0, 10);
    }
}

// Judges the answer read: 0 positive; 1 negative (shown unless still; "-CLS"
// also closes the connection).
int AntwortPruefen(HostVerbindung& hv, bool still) {
    const std::string_view a(hv.antwort, static_cast<size_t>(std::max(hv.empfangen, 0)));
    if (a.starts_with("+OK")) return 0;
    // The first four bytes are the answer's code, such as "-CLS", and the text follows. An answer
    // of four bytes or fewer has no text and is shown whole.
    const std::string_view rest = a.size() > 4 ? a.substr(4) : std::string_view();
    hv.antworttext.assign(rest.begin(), rest.end());
    // Where char is signed, byte 0xE4 has been widened to 0xFFE4; the cast brings it back to
    // 0x00E4.
    for (char16_t& c : hv.antworttext)
        c = static_cast<unsigned char>(c); // widen bytes, not signed chars
    if (!still) Meld_ERR(hv.antworttext.empty() ? std::u16string(a.begin(), a.end()) : hv.antworttext);
    // The result is still 1, so a caller that wants to go on talking has to look at hv.sock first.
    if (a.starts_with("-CLS")) {
        Fsend_Schliessen(hv);
        hv.aktiv = hv.verbunden = hv.crypt = 0;
    }
    return 1;
}

// The own host's IPv4 addresses; 5 or 6 when its name or addresses are unknown.
int EigeneAdressen(std::vector<std::string>& adr) {
    char name[257] = {};
    // One byte less than the buffer is offered, so the name stays zero-terminated even if it is
    // cut.
    if (::gethostname(name, sizeof name - 1) != 0) return 5;
    addrinfo hint{};
    hint.ai_family = AF_INET;
    hint.ai_socktype = SOCK_STREAM;
    addrinfo* liste = nullptr;
    if (::getaddrinfo(name, nullptr, &hint, &liste) != 0) return 6;
    for (addrinfo* a = liste; a; a = a->ai_next) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* sin = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        // Addresses are collected in dotted form because Weiterleiten compares them as text with
        // the IPADDR= entries.
        if (::inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text)) adr.emplace_back(text);
    }
    ::freeaddrinfo(liste);
    return 0;
}

// A forwarding entry "address#port,rest" of the destination, taken when this
// host is one of the header's addresses.
void Weiterleiten(HostVerbindung& hv, const std::vector<std::string>& eigene) {
    for (const std::string& e : eigene) {
        const bool genannt =
            std::any_of(hv.ipadr, hv.ipadr + hv.anzadr, [&](const char* a) { return e == a; });
        if (!genannt) continue;
        // Works on a copy, since the destination is overwritten below. "A#5000,B#6000" makes A the
        // first address and 5000 the port and leaves "B#6000" for the next host; "A#5000" alone
        // leaves "A". Without '#' nothing changes.
        const std::string ziel = hv.destination;
        const size_t raute = ziel.find('#');
        if (raute != std::string::npos) {
            const std::string adresse = ziel.substr(0, raute);
            const size_t n = std::min(adresse.size(), sizeof hv.ipadr[0] - 1);
            std::memcpy(hv.ipadr[0], adresse.data(), n);
            hv.ipadr[0][n] = 0;
            if (hv.anzadr == 0) hv.anzadr = 1;
            hv.port = std::atoi(ziel.c_str() + raute + 1);
            const size_t komma = ziel.find(',');
            const std::string neu = komma != std::string::npos ? ziel.substr(komma + 1) : adresse;
            std::snprintf(hv.destination, sizeof hv.destination, "%s", neu.c_str());
        }
        // One match is enough: a second one would consume another forwarding entry of the same
        // destination.
        return;
    }
}

// Connects to one dotted address (no name lookup: the header names addresses).
bool VerbindeAdresse(int fd, const char* adresse, int32_t port, int& fehler) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    // The range is checked on the full number, because the 16-bit cast above would quietly turn
    // port 70000 into 4464.
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, adresse, &a.sin_addr) != 1) {
        fehler = EINVAL;
        return false;
    }
    // The socket is non-blocking only while connecting, so that the wait is bounded by the
    // editor's own time limit and not by the system's. The old flags are put back afterwards on
    // success and failure alike.
    const int fl = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, fl | O_NONBLOCK);
    int r = ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a);
    if (r != 0 && errno == EINPROGRESS) {
        // A writable socket only means that the attempt has ended; SO_ERROR tells whether it
        // succeeded.
        if (FtpSocket_Warte(fd, false, true, FsendWartezeit()) == 1) {
            int e = 0;
            socklen_t l = sizeof e;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &l);
            errno = e;
            r = e == 0 ? 0 : -1;
        } else {
            errno = ETIMEDOUT;
        }
    }
    // errno is saved before the flags are restored, since that call may change it.
    fehler = r == 0 ? 0 : errno;
    ::fcntl(fd, F_SETFL, fl);
    return r == 0;
}

} // namespace

void Fsend_Trace(std::string_view zeile) {
    // Tracing never disturbs the transfer: without a name nothing happens, and a file that cannot
    // be opened is passed over. The file is closed after each line, so earlier lines are already
    // written out if the program ends unexpectedly.
    if (fsendtrace.empty()) return;
    std::string pfad;
    for (char16_t c : fsendtrace)
        pfad += c < 0x80 ? static_cast<char>(c) : '?';
    if (std::FILE* f = std::fopen(pfad.c_str(), "a")) {
        std::fwrite(zeile.data(), 1, zeile.size(), f);
        std::fputc('\n', f);
        std::fclose(f);
    }
}

void Fsend_Schliessen(HostVerbindung& hv) {
    // May be called repeatedly; the -1 set afterwards keeps a descriptor number that the system
    // has since reused from being closed by mistake.
    if (hv.sock >= 0) ::close(hv.sock);
    hv.sock = -1;
}

void Fsend_Loeschen(HostVerbindung* hv) {
    if (!hv) return;
    Fsend_Schliessen(*hv);
    delete hv;
}

int Fsend_Block(HostVerbindung& hv, const unsigned char* daten, size_t n, int art) {
    const bool still = art == FSENDART_STILL;
    hv.sendlang = static_cast<int32_t>(n);
    // Of data blocks only the length is traced, of messages at most the first 64 bytes.
    if (art == FSENDART_DATEN)
        Fsend_Trace("Fsend: Schreiben echte Daten, Laenge " + std::to_string(n));
    else
        Fsend_Trace("Fsend: Schreiben Protokolldaten " +
                    std::string(reinterpret_cast<const char*>(daten), std::min<size_t>(n, 64)));
    // The protocol runs in lockstep: each block is answered before the next may go out. Socket
    // failures come back as 3, 4 or 7, while 1 means that the partner answered but refused.
    if (const int rc = SockSchreib(hv, daten, n, still)) return rc;
    if (const int rc = LiesAntwort(hv, still)) return rc;
    return AntwortPruefen(hv, still);
}

int Fsend_Befehl(HostVerbindung& hv, std::string_view text, int art) {
    // The text buffer gets no terminating zero, so the length must travel with it; text beyond
    // 1260 bytes is cut.
    const size_t n = std::min(text.size(), sizeof hv.text);
    std::memcpy(hv.text, text.data(), n);
    return Fsend_Block(hv, reinterpret_cast<const unsigned char*>(hv.text), n, art);
}

int Fsend_Kommando(CKalDoc* doc, const char16_t* kdo, int modus) {
    if (!doc || !doc->m_hostverb || !kdo) return 1;
    HostVerbindung& hv = *doc->m_hostverb;
    std::string text;
    // Only the low byte of each character is sent, so the message must consist of characters up to
    // 0xFF.
    for (const char16_t* p = kdo; *p; ++p)
        text += static_cast<char>(*p & 0xFF);
    const int rc = Fsend_Befehl(hv, text, modus == 2 ? FSENDART_STILL : FSENDART_TEXT);
    // The connection is dropped whatever the partner answered, yet the result still tells how the
    // answer was.
    if (text == "$CLOSEPORT$") {
        Fsend_Schliessen(hv);
        hv.aktiv = hv.verbunden = hv.crypt = 0;
    }
    return rc;
}

int Fsend_Verbinden(CKalDoc* doc, const std::u16string& fehler) {
    // The area must already have its connection block, with the header values filled in.
    HostVerbindung& hv = *doc->m_hostverb;
    Fsend_Schliessen(hv);
    // Later versions know forwarding: only for them are the own addresses looked up and the
    // destination added to the greeting.
    const bool neu = Fsend_VersionVergleich(hv.version, "1.0.0.0") > 0;
    if (neu) {
        std::vector<std::string> eigene;
        if (const int rc = EigeneAdressen(eigene)) {
            SocketFehler(hv, rc == 5 ? "gethostname" : "gethostbyname", errno, false);
            return rc;
        }
        Weiterleiten(hv, eigene);
    }
    // A socket whose connect failed is spent: each address gets a new one.
    int letzter = EINVAL;
    bool offen = false;
    // Runs at least once even without any address; the pass then opens nothing and the failure is
    // reported below with EINVAL. Addresses are tried in header order and the first that answers
    // wins.
    for (int i = 0; i < std::max<int>(hv.anzadr, 1) && !offen; ++i) {
        Fsend_Schliessen(hv);
        hv.sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (hv.sock < 0) {
            SocketFehler(hv, "create", errno, false);
            return 1;
        }
        offen = i < hv.anzadr && VerbindeAdresse(hv.sock, hv.ipadr[i], hv.port, letzter);
    }
    if (!offen) {
        SocketFehler(hv, "connect", letzter, false);
        return 2;
    }
    const std::string info =
        neu ? std::string("$INFO$") + hv.version + "#" + hv.destination : std::string("$INFO$") + hv.version;
    int rc = Fsend_Befehl(hv, info, FSENDART_TEXT);
    if (rc == 0 && fehler.empty()) return 0;
    // This is also the way out when the partner refused with "-CLS", which closes the socket in
    // AntwortPruefen.
    if (hv.sock < 0) return rc; // the socket failed and is closed already
    if (rc == 0) {
        // The header error is passed on only if the partner accepted the greeting; after a refusal
        // just the closing message follows.
        std::string text = "$ERROR$";
        for (char16_t c : fehler)
            text += static_cast<char>(c & 0xFF);
        Fsend_Befehl(hv, text, FSENDART_TEXT);
    }
    // The error message itself may have cost the connection, so the socket is checked again before
    // closing is announced.
    rc = hv.sock >= 0 ? Fsend_Befehl(hv, "$CLOSEPORT$", FSENDART_STILL) : FSEND_LESEFEHLER;
    Fsend_Schliessen(hv);
    hv.aktiv = hv.verbunden = hv.crypt = 0;
    // A clean closing is turned into 1, because 0 would tell the caller that the connection
    // stands.
    return rc == 0 ? 1 : rc;
}

int Fsend_PruefLastUpd(CKalDoc* doc, int vorschreiben) {
    if (!doc || !doc->m_hostverb) return 0;
    HostVerbindung& hv = *doc->m_hostverb;
    // Without a confirmed connection or a stamp from the header there is nothing to compare, and
    // the caller may go on.
    if (!hv.aktiv || !hv.verbunden || !hv.lastupd[0]) return 0;
    if (const int rc = Fsend_Befehl(hv, "$LASTUPD$", FSENDART_TEXT)) return rc;
    // The stamp follows "+OK" directly; any other answer has already returned above.
    const char* stempel = hv.antwort + 3;
    char* alt = vorschreiben ? hv.lastupd : hv.lastupd2;
    // The stored stamp was cut to 32 characters, so only that many are compared; otherwise a
    // longer stamp would look changed every time.
    if (std::strncmp(stempel, alt, sizeof hv.lastupd - 1) == 0) return 0;
    const std::u16string datei = Str_Format(u"%s", hv.datei);
    const std::u16string host = Str_Format(u"%s", hv.host);
    if (vorschreiben) {
        const std::u16string frage = Str_Format(Get_ResString(MELD_3392), datei, host);
        return Frage_Box(frage, kalw::BOX_YESNO, kalw::BoxIcon::Question, 1) == kalw::ID_YES ? 0 : 1;
    }
    // The new stamp is remembered before the warning, so the same change is not reported again at
    // the next check. lastupd stays as it was, and the check before writing still notices the
    // change.
    std::snprintf(hv.lastupd2, sizeof hv.lastupd2, "%s", stempel);
    const std::u16string text = Str_Format(Get_ResString(MELD_3393), datei, host);
    Frage_Box(text, kalw::BOX_OK, kalw::BoxIcon::Warning, 0);
    return 0;
}
