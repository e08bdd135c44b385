// The local server of the instance hand-over.
#include "shell/qt/uebergabe_qt.h"

#include "platform/ustring.h"
#include "core/instanzen.h"
#include "shell/kalapp.h"
#include "shell/qt/nachstart_qt.h"
#include "shell/uebergabe.h"
#include "platform/qt/uihost_qt.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

namespace {

// The frame reader of each connection lives on the socket itself.
constexpr const char* LESER = "kalw_uebergabeleser";

UebergabeLeser* Leser(QLocalSocket* socket) {
    return static_cast<UebergabeLeser*>(socket->property(LESER).value<void*>());
}

void Antworten(QLocalSocket* socket, int32_t antwort) {
    if (!socket) return;
    const std::string bytes = Uebergabe_AntwortBytes(antwort);
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    socket->flush();
    socket->disconnectFromServer();
}

} // namespace

QtUebergabeServer::QtUebergabeServer(QWidget* fenster, QObject* parent)
    : QObject(parent), m_fenster(fenster) {}

QtUebergabeServer::~QtUebergabeServer() {
    if (m_server) m_server->close();
}

bool QtUebergabeServer::Starten(const QString& pfad) {
    QString name = pfad;
    if (name.isEmpty()) {
        if (Instanz_Ziel().empty()) return false;
        name = QString::fromStdString(kalw::NameToNative(Uebergabe_Endpunkt(Instanz_Ziel())));
    }
    delete m_server;
    m_server = new QLocalServer(this);
    // Only the user reaches the socket; the folder it lies in is the user's alone anyway.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(name);
    if (!m_server->listen(name)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &QtUebergabeServer::Neue_Verbindung);
    return true;
}

void QtUebergabeServer::Starten_NachStart() {
    Nach_Start(this, m_warteauf, [this] { Starten(); });
}

QString QtUebergabeServer::Pfad() const {
    return m_server ? m_server->fullServerName() : QString();
}

void QtUebergabeServer::Neue_Verbindung() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!Uebergabe_PeerErlaubt(static_cast<int>(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* leser = new UebergabeLeser;
        socket->setProperty(LESER, QVariant::fromValue(static_cast<void*>(leser)));
        connect(socket, &QObject::destroyed, [leser] { delete leser; });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Lesen(socket); });
        Lesen(socket);
    }
}

void QtUebergabeServer::Lesen(QLocalSocket* socket) {
    UebergabeLeser* leser = Leser(socket);
    if (!leser || leser->Stand() != UebergabeLeser::WARTET) return;
    const QByteArray bytes = socket->readAll();
    switch (leser->Daten(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))) {
    case UebergabeLeser::WARTET:
        return;
    case UebergabeLeser::FEHLER:
        Antworten(socket, leser->Antwort());
        return;
    case UebergabeLeser::FERTIG:
        // Worked off later, never inside the socket's signal: its boxes and command
        // files run event loops in which the sender may go and the socket with it.
        // Nor inside a passive pump (an autosave copy being written), where a box
        // could not close.
        disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
        m_warten.push_back({socket, leser->Inhalt(), Uebergabe_QuittungVerlangt(leser->Inhalt())});
        kalw::Qt_Spaeter(this, [this] { Abarbeiten(); });
        return;
    }
}

void QtUebergabeServer::Abarbeiten() {
    // The -c and -i files of a hand-over pump messages: a frame that arrives
    // meanwhile waits for the one in hand.
    if (m_arbeitet) return;
    m_arbeitet = true;
    while (!m_warten.empty()) {
        Rahmen r = std::move(m_warten.front());
        m_warten.pop_front();
        if (r.quittung && r.socket) {
            const std::string bytes = Uebergabe_AntwortBytes(UEBERGABE_ERHALTEN);
            r.socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
            r.socket->flush();
        }
        if (m_fenster) {
            if (m_fenster->isMinimized()) m_fenster->showNormal();
            m_fenster->raise();
            m_fenster->activateWindow();
        }
        theApp.Empf_Uebergabe(r.daten);
        Antworten(r.socket, UEBERGABE_OK);
    }
    m_arbeitet = false;
}
