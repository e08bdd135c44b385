// The command line from the program's arguments, the run of the -c and -i files
// after a scan, and the hand-over of a command line to a running instance.
// The scanner reads one text with quotes, as the command line always was; the
// arguments arrive split by the shell, so they are joined back with just enough
// quoting that the scanner splits them the same way again.
// The hand-over's transport (a local socket of the main window) carries the bytes
// built here; the sender's directory travels along because a relative name typed
// in one terminal means nothing in the folder the receiving instance runs in.
#include "shell/cmdzeile.h"
#include "shell/kalapp.h"
#include "interp/kdodatei.h"
#include "shell/uebergabe.h"

#include "core/kalglobals.h"
#include "interp/cmddatei.h"
#include "platform/ustring.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A quote the text does not hold: the first quote character, else the second.
char16_t FreieQuote(std::u16string_view text) {
    return text.find(*quotezeichen) == std::u16string_view::npos ? *quotezeichen : *quotezeichen2;
}

bool IstQuote(char16_t c) {
    return c == *quotezeichen || c == *quotezeichen2;
}

std::u16string Argument(std::u16string_view arg) {
    if (arg.size() > 2 && arg.front() == u'-') {
        // -X value: the scanner keeps the opening quote of -X'value' and the
        // options strip it again.
        const std::u16string_view wert = arg.substr(2);
        if (wert.find(u' ') == std::u16string_view::npos && !IstQuote(wert.front()))
            return std::u16string(arg);
        const char16_t q = FreieQuote(wert);
        return std::u16string(arg.substr(0, 2)) + q + std::u16string(wert) + q;
    }
    if (!arg.empty() && arg.find(u' ') == std::u16string_view::npos && !IstQuote(arg.front()))
        return std::u16string(arg);
    const char16_t q = FreieQuote(arg);
    return q + std::u16string(arg) + q;
}

void AnhaengenLE(std::string& daten, std::u16string_view text) {
    for (char16_t c : text) {
        daten.push_back(static_cast<char>(c & 0xFF));
        daten.push_back(static_cast<char>(c >> 8));
    }
    daten.append(2, '\0');
}

} // namespace

std::u16string Bilde_CmdZeile(int argc, const char* const* argv) {
    std::u16string zeile;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) zeile += u' ';
        zeile += Argument(kalw::NameFromNative(argv[i]));
    }
    return zeile;
}

int Ausf_StartDateien() {
    int fehler = 0;
    if (startkdomodus) {
        fehler |= Ausf_CmdDatei(nullptr) != 0;
        if (haltoffen) Post_ProgEnde();
    }
    if (batchmodus) {
        fehler |= Run_KdoDatei(0, nullptr) != 0;
        if (haltoffen) Post_ProgEnde();
    }
    return fehler;
}

std::string Bilde_Uebergabe(std::u16string_view cmdzeile, std::u16string_view verz) {
    std::string daten;
    daten.reserve(2 * (cmdzeile.size() + verz.size() + 2));
    AnhaengenLE(daten, cmdzeile.substr(0, cmdzeile.find(u'\0')));
    AnhaengenLE(daten, verz.substr(0, verz.find(u'\0')));
    return daten;
}

int CKalApp::Empf_Uebergabe(std::string_view daten) {
    std::u16string teile[2];
    size_t teil = 0;
    for (size_t i = 0; i + 1 < daten.size() && teil < 2; i += 2) {
        const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(daten[i]) |
                                                 static_cast<unsigned char>(daten[i + 1]) << 8);
        if (c == 0)
            ++teil;
        else
            teile[teil] += c;
    }
    const std::u16string& text = teile[0];
    // Only an absolute folder can anchor names; anything else leaves them to the receiver.
    cmdbasisverz = !teile[1].empty() && teile[1].front() == u'/' ? teile[1] : std::u16string();
    batchindex = 0;
    Ausw_CmdZeile(text, 1, 6);
    Ausw_CmdZeile(text, 1, 3);
    Ausw_CmdZeile(text, 0, 0);
    cmdbasisverz.clear();
    Ausf_StartDateien();
    erstdoknum = -1;
    return 0;
}

// ---- Transport ----

namespace {

void Setze_U32(std::string& s, uint32_t n) {
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

uint32_t Lies_U32(std::string_view s) {
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i)
        n |= static_cast<uint32_t>(static_cast<unsigned char>(s[i])) << (8 * i);
    return n;
}

int Schreib_Alles(int fd, std::string_view daten) {
    while (!daten.empty()) {
        const ssize_t n = ::send(fd, daten.data(), daten.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? errno : EPIPE;
        daten.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

} // namespace

namespace {

// The third text of a frame that asks for a receipt.
constexpr std::u16string_view QUITTUNGSWORT = u"QUITTUNG";

} // namespace

void Uebergabe_QuittungAnfordern(std::string& daten) {
    if (daten.size() + 2 * (QUITTUNGSWORT.size() + 1) <= UEBERGABE_MAX_BYTES) AnhaengenLE(daten, QUITTUNGSWORT);
}

bool Uebergabe_QuittungVerlangt(std::string_view daten) {
    // The texts are zero-terminated UTF-16LE units; the request is the third.
    size_t teil = 0, anfang = 0;
    for (size_t i = 0; i + 1 < daten.size(); i += 2) {
        if (daten[i] != 0 || daten[i + 1] != 0) continue;
        if (teil++ == 2) {
            std::string wort;
            AnhaengenLE(wort, QUITTUNGSWORT);
            return daten.substr(anfang, i + 2 - anfang) == wort;
        }
        anfang = i + 2;
    }
    return false;
}

std::u16string Uebergabe_Endpunkt(std::u16string_view ziel) {
    return std::u16string(ziel) + u".sock";
}

int Uebergabe_Senden(std::u16string_view ziel, std::string_view zeile) {
    if (ziel.empty()) return ENOENT;
    if (zeile.size() > UEBERGABE_MAX_BYTES) return E2BIG;
    std::string daten(zeile);
    Uebergabe_QuittungAnfordern(daten);
    const std::string pfad = kalw::NameToNative(Uebergabe_Endpunkt(ziel));
    sockaddr_un adr{};
    adr.sun_family = AF_UNIX;
    if (pfad.size() >= sizeof adr.sun_path) return ENAMETOOLONG;
    std::memcpy(adr.sun_path, pfad.c_str(), pfad.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return errno;
    int rc = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&adr), sizeof adr) != 0) rc = errno;
    std::string rahmen;
    if (rc == 0) {
        rahmen.reserve(daten.size() + 4);
        Setze_U32(rahmen, static_cast<uint32_t>(daten.size()));
        rahmen.append(daten);
        rc = Schreib_Alles(fd, rahmen);
    }
    // The answer comes once the receiver has done what the command line asks; a
    // receipt may come before it.
    bool erhalten = false;
    std::string antwort;
    while (rc == 0) {
        char puf[4];
        const ssize_t n = ::recv(fd, puf, 4 - antwort.size(), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            rc = n < 0 ? errno : EPIPE;
            break;
        }
        antwort.append(puf, static_cast<size_t>(n));
        if (antwort.size() < 4) continue;
        if (erhalten || Lies_U32(antwort) != static_cast<uint32_t>(UEBERGABE_ERHALTEN)) break;
        erhalten = true;
        antwort.clear();
    }
    ::close(fd);
    // Taken over: the line is the receiver's even when it went away since.
    if (erhalten) return 0;
    if (rc) return rc;
    return Lies_U32(antwort) == static_cast<uint32_t>(UEBERGABE_OK) ? 0 : EPROTO;
}

bool Uebergabe_UidErlaubt(uid_t peer) {
    return peer == ::geteuid();
}

bool Uebergabe_PeerErlaubt(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    return Uebergabe_UidErlaubt(cred.uid);
}

UebergabeLeser::Zustand UebergabeLeser::Daten(std::string_view bytes) {
    if (m_zustand != WARTET) return m_zustand;
    if (m_kopf.size() < 4) {
        const size_t n = std::min<size_t>(4 - m_kopf.size(), bytes.size());
        m_kopf.append(bytes.substr(0, n));
        bytes.remove_prefix(n);
        if (m_kopf.size() < 4) return m_zustand;
        m_laenge = Lies_U32(m_kopf);
        if (m_laenge > UEBERGABE_MAX_BYTES) {
            m_antwort = UEBERGABE_ZUGROSS;
            return m_zustand = FEHLER;
        }
        m_inhalt.reserve(m_laenge);
    }
    m_inhalt.append(bytes.substr(0, m_laenge - m_inhalt.size()));
    if (m_inhalt.size() < m_laenge) return m_zustand;
    // Whole units ending in a zero unit: the text is terminated where the receiver expects it.
    if (m_laenge < 2 || m_laenge % 2 != 0 || m_inhalt[m_laenge - 1] != 0 || m_inhalt[m_laenge - 2] != 0) {
        m_antwort = UEBERGABE_UNTERMINIERT;
        return m_zustand = FEHLER;
    }
    return m_zustand = FERTIG;
}

std::string Uebergabe_AntwortBytes(int32_t antwort) {
    std::string s;
    Setze_U32(s, static_cast<uint32_t>(antwort));
    return s;
}
