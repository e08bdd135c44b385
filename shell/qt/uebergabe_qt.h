// The receiving side of the instance hand-over: a local server on this instance's
// socket (shell/uebergabe.h). A frame from a peer of the same user is evaluated
// like the command line at start-up (CKalApp::Empf_Uebergabe), with the main
// window brought to the front, and answered only then, so the sender ends after
// its files are open and its command files have run. Frames arriving while one is
// being evaluated wait for it. A frame is taken whole out of its socket and worked
// off from the event loop, never inside the socket's signal; a sender that asked
// for it gets its receipt just before.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>
#include <memory>
#include <string>

class QLocalServer;
class QLocalSocket;
class QTimer;
class QWidget;

class QtUebergabeServer : public QObject {
  public:
    // fenster: the main window brought to the front for each hand-over (may be null).
    explicit QtUebergabeServer(QWidget* fenster, QObject* parent = nullptr);
    ~QtUebergabeServer() override;

    // Listens on pfad (a stale socket of that name is replaced); an empty pfad
    // takes this instance's socket (Instanz_Ziel). False when it cannot listen.
    bool Starten(const QString& pfad = QString());
    // Starts listening (on this instance's socket) once the start-up has completed
    // (initfertig), so no hand-over meets a half-started instance.
    void Starten_NachStart();
    // The socket listened on; empty while not listening.
    QString Pfad() const;

  private:
    void Neue_Verbindung();
    void Lesen(QLocalSocket* socket);
    void Abarbeiten();

    struct Rahmen {
        QPointer<QLocalSocket> socket; // null once the sender went
        std::string daten;
        bool quittung = false; // the sender waits for a receipt
    };

    QPointer<QWidget> m_fenster;
    QLocalServer* m_server = nullptr;
    QTimer* m_warteauf = nullptr;                                        // polls for the end of the start-up
    std::deque<Rahmen> m_warten; // whole frames not yet evaluated
    bool m_arbeitet = false;
};
