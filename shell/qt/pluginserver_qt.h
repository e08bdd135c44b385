// The editor's end of the plug-in socket: an IDE host started the editor with
// -Embedding=NAME and drives it through numbered commands (shell/pluginbefehl.h)
// framed as in platform/pluginrahmen.h. The socket lies in the per-user runtime
// folder (mode 0700) with mode 0600 and serves one host at a time, a peer of this
// user only. On connect the host gets a new empty work area of its own, on which
// its commands act while it exists. Commands run one at a time, never while a
// modal dialog is open or a command or procedure runs: a frame waits meanwhile,
// and the frames behind it wait in the socket. A broken frame ends that
// connection without a reply; a host that goes ends the embedding mode, and the
// areas stay.
#pragma once

#include "platform/pluginrahmen.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <string>
#include <sys/types.h>

class CKalDoc;
class QLocalServer;
class QLocalSocket;
class QTimer;

class QtPluginServer : public QObject {
  public:
    explicit QtPluginServer(QObject* parent = nullptr);
    // Sends what is left of the last reply (a short wait) and removes the socket file.
    ~QtPluginServer() override;

    // Listens on the socket of the host name (PluginRahmen_NameGueltig). A stale
    // socket file of this user that nobody listens on is replaced; one that is
    // served: message 3786; any other failure: message 3787. False then.
    bool Starten(const std::u16string& name);
    // Once the start-up has completed (initfertig): Starten(pluginname) when the
    // command line named a host.
    void Starten_NachStart();
    // The socket file listened on; empty while not listening.
    QString Pfad() const;
    // A host is connected.
    bool HatHost() const { return !m_host.isNull(); }
    // The host's work area while it exists (checked against doktab), else null.
    CKalDoc* Arb() const;
    // A request was read and waits for its turn.
    bool Wartet() const { return m_anfrage.has_value(); }

  private:
    void Neue_Verbindung();
    void Lesen();
    void Abarbeiten();
    void Host_Weg();
    static bool Darf_Laufen();

    QLocalServer* m_server = nullptr;
    std::string m_pfad; // native name of the socket file
    dev_t m_geraet = 0;
    ino_t m_inode = 0;
    QPointer<QLocalSocket> m_host;
    kalw::PluginAnfrageLeser m_leser;
    std::optional<kalw::PluginAnfrage> m_anfrage; // read, waiting to run
    CKalDoc* m_doc = nullptr;
    short m_docnum = -1;
    bool m_arbeitet = false;        // a command of the host runs
    QTimer* m_warte = nullptr;      // polls while a request waits for a dialog or command to end
    QTimer* m_startwarte = nullptr; // polls for the end of the start-up
};
