// The plug-in socket of the editor.
#include "shell/qt/pluginserver_qt.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/sperre.h"
#include "platform/qt/uihost_qt.h"
#include "platform/ustring.h"
#include "shell/kalapp.h"
#include "shell/qt/nachstart_qt.h"
#include "shell/pluginbefehl.h"
#include "shell/uebergabe.h"

#include <QApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The socket's own buffer holds what the editor has not yet taken: a reader of a
// bounded buffer leaves the rest in the kernel, so a host cannot grow our memory.
constexpr qint64 LESEPUFFER = 256 * 1024;
// Replies the host has not read yet: past this much nothing more is read from it.
constexpr qint64 SENDE_MAX = 4 * 1024 * 1024;
// How often a waiting request looks whether it may run.
constexpr int WARTE_MS = 20;

bool Adresse(const std::string& pfad, sockaddr_un& adr) {
    adr = {};
    adr.sun_family = AF_UNIX;
    if (pfad.size() >= sizeof adr.sun_path) return false;
    std::memcpy(adr.sun_path, pfad.c_str(), pfad.size() + 1);
    return true;
}

// True when somebody accepts connections on the socket file.
bool Wird_Bedient(const sockaddr_un& adr) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ja = ::connect(fd, reinterpret_cast<const sockaddr*>(&adr), sizeof adr) == 0;
    ::close(fd);
    return ja;
}

// True when the host's end of the socket is closed, though the editor may not
// have read that yet.
bool Host_Gegangen(QLocalSocket* s) {
    if (s->state() != QLocalSocket::ConnectedState) return true;
    pollfd p{static_cast<int>(s->socketDescriptor()), POLLRDHUP, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)) != 0;
}

void Melde_Fehler(const std::u16string& name, int fehler) {
    Meld_ERR(kalw::Str_Format(std::u16string(Get_ResString(MELD_3787)), name, kalw::Fehler_GetText(fehler)));
}

} // namespace

QtPluginServer::QtPluginServer(QObject* parent) : QObject(parent) {
    m_warte = new QTimer(this);
    m_warte->setInterval(WARTE_MS);
    connect(m_warte, &QTimer::timeout, this, &QtPluginServer::Abarbeiten);
}

QtPluginServer::~QtPluginServer() {
    // The reply of a command that ended the program (1004) is still on its way.
    if (m_host && m_host->bytesToWrite() > 0) m_host->waitForBytesWritten(1000);
    if (m_server) {
        struct stat st {};
        if (::lstat(m_pfad.c_str(), &st) == 0 && st.st_dev == m_geraet && st.st_ino == m_inode)
            ::unlink(m_pfad.c_str());
        m_server->close();
    }
}

bool QtPluginServer::Starten(const std::u16string& name) {
    if (m_server || !kalw::PluginRahmen_NameGueltig(name)) return false;
    std::u16string verz;
    if (const int rc = kalw::Sperre_GetLaufzeitVerz(verz)) {
        Melde_Fehler(name, rc);
        return false;
    }
    const std::string ordner = kalw::NameToNative(verz);
    const std::string pfad = ordner + "/" + kalw::PluginRahmen_SocketName(kalw::NameToNative(name));
    sockaddr_un adr;
    if (!Adresse(pfad, adr)) {
        Melde_Fehler(name, ENAMETOOLONG);
        return false;
    }
    // The runtime folder is ours (checked by its finder); nobody else may even look in.
    struct stat st {};
    if (::stat(ordner.c_str(), &st) != 0 || st.st_uid != ::geteuid() ||
        ((st.st_mode & 07777) != 0700 && ::chmod(ordner.c_str(), 0700) != 0)) {
        Melde_Fehler(name, errno ? errno : EACCES);
        return false;
    }
    // A socket file left by an editor that ended: replaced. One that is served: not ours to take.
    if (::lstat(pfad.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
            Melde_Fehler(name, EEXIST);
            return false;
        }
        if (Wird_Bedient(adr)) {
            Meld_ERR(kalw::Str_Format(std::u16string(Get_ResString(MELD_3786)), name));
            return false;
        }
        ::unlink(pfad.c_str());
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        Melde_Fehler(name, errno);
        return false;
    }
    // Bound, then narrowed to 0600 and checked, and only then listening: no peer can
    // connect before the modes are right.
    int rc = 0;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&adr), sizeof adr) != 0)
        rc = errno;
    else if (::chmod(pfad.c_str(), 0600) != 0 || ::lstat(pfad.c_str(), &st) != 0)
        rc = errno;
    else if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0600)
        rc = EPERM;
    else if (::listen(fd, 4) != 0)
        rc = errno;
    if (rc != 0) {
        ::close(fd);
        if (rc != EADDRINUSE) ::unlink(pfad.c_str());
        Melde_Fehler(name, rc);
        return false;
    }
    m_server = new QLocalServer(this);
    if (!m_server->listen(fd)) {
        ::close(fd);
        ::unlink(pfad.c_str());
        delete m_server;
        m_server = nullptr;
        Melde_Fehler(name, EIO);
        return false;
    }
    m_pfad = pfad;
    m_geraet = st.st_dev;
    m_inode = st.st_ino;
    connect(m_server, &QLocalServer::newConnection, this, &QtPluginServer::Neue_Verbindung);
    return true;
}

void QtPluginServer::Starten_NachStart() {
    Nach_Start(this, m_startwarte, [this] {
        if (!pluginname.empty()) Starten(pluginname);
    });
}

QString QtPluginServer::Pfad() const {
    return m_server ? QString::fromStdString(m_pfad) : QString();
}

CKalDoc* QtPluginServer::Arb() const {
    if (!m_doc || m_docnum < 0 || m_docnum >= DOKTAB_SLOTS || doktab[m_docnum] != m_doc) return nullptr;
    return m_doc;
}

void QtPluginServer::Neue_Verbindung() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // A host that went before its end was read leaves room for this one, unless
        // its command still runs (its reply must not reach the new host).
        if (m_host && !m_arbeitet && Host_Gegangen(m_host)) Host_Weg();
        // Another user, or a second host while one is served: closed at once.
        if (m_host || !Uebergabe_PeerErlaubt(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_host = socket;
        m_leser = {};
        m_anfrage.reset();
        socket->setReadBufferSize(LESEPUFFER);
        connect(socket, &QLocalSocket::readyRead, this, &QtPluginServer::Lesen);
        connect(socket, &QLocalSocket::bytesWritten, this, &QtPluginServer::Lesen);
        connect(socket, &QLocalSocket::disconnected, this, &QtPluginServer::Host_Weg);
        embeddingmodus = 1;
        // The host's own area, as File > New makes one.
        CKalDoc* vorher[DOKTAB_SLOTS];
        std::copy(std::begin(doktab), std::end(doktab), vorher);
        vorwahldoknum = -1;
        theApp.File_Neu();
        m_doc = nullptr;
        m_docnum = -1;
        for (short n = 0; n < ARB_USERANZ; ++n)
            if (doktab[n] && doktab[n] != vorher[n]) {
                m_doc = doktab[n];
                m_docnum = n;
                break;
            }
        Lesen();
    }
}

void QtPluginServer::Lesen() {
    // One request at a time is taken out of the socket; the rest waits there.
    while (m_host && !m_anfrage && m_host->bytesToWrite() <= SENDE_MAX) {
        const qint64 fehlend = static_cast<qint64>(m_leser.Fehlend());
        const QByteArray bytes = m_host->read(std::min(fehlend, LESEPUFFER));
        if (bytes.isEmpty()) return;
        m_leser.Daten(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
        if (m_leser.Stand() == kalw::PluginRahmenLeser::FEHLER) {
            Host_Weg();
            return;
        }
        if (m_leser.Stand() == kalw::PluginRahmenLeser::FERTIG) {
            m_anfrage = m_leser.Nehmen();
            // Run from the event loop, never inside the socket's signal nor a passive pump.
            kalw::Qt_Spaeter(this, [this] { Abarbeiten(); });
        }
    }
}

bool QtPluginServer::Darf_Laufen() {
    return !QApplication::activeModalWidget() && !kdolaeuft && !prozstufe && !batchmodus && !startkdomodus &&
           !leseaktiv && !beendenlaeuft;
}

void QtPluginServer::Abarbeiten() {
    if (!m_anfrage) {
        m_warte->stop();
        return;
    }
    if (m_arbeitet || !Darf_Laufen()) {
        if (!m_warte->isActive()) m_warte->start();
        return;
    }
    m_warte->stop();
    const kalw::PluginAnfrage anfrage = std::move(*m_anfrage);
    m_anfrage.reset();
    m_arbeitet = true;
    // A command with a dialog runs the event loop: the host may go meanwhile,
    // and another may come; the reply is only for the one that asked.
    QLocalSocket* const fragender = m_host.data();
    const PluginAntwort antwort = Plugin_Befehl(Arb(), static_cast<int>(anfrage.id), anfrage.argument);
    m_arbeitet = false;
    if (!m_host || m_host.data() != fragender) {
        if (m_host) Lesen();
        return;
    }
    const std::string rahmen = kalw::PluginRahmen_Antwort(antwort.status, antwort.null, antwort.text);
    m_host->write(rahmen.data(), static_cast<qint64>(rahmen.size()));
    m_host->flush();
    Lesen();
}

void QtPluginServer::Host_Weg() {
    if (QLocalSocket* s = m_host.data()) {
        disconnect(s, nullptr, this, nullptr);
        s->abort();
        s->deleteLater();
    }
    m_host = nullptr;
    m_anfrage.reset();
    m_leser = {};
    m_warte->stop();
    m_doc = nullptr;
    m_docnum = -1;
    embeddingmodus = 0;
    // The views lay out their command field anew without the host.
    for (CKalDoc* doc : doktab)
        if (doc) {
            doc->m_neumessen = 1;
            doc->UpdateViews(nullptr, HINT_ALLESNEU);
        }
}
