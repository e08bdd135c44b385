// The editor's plug-in socket with the real server in this process and a host on
// a real socket beside it (offscreen Qt):
// - the socket 0600 in the runtime folder 0700; a stale socket file is replaced, a
//   served one is left alone; the file goes with the server;
// - a host gets an area of its own and answers in order; broken frames, a second
//   host and a peer of another user are closed, and the editor serves the next;
// - the host going ends the embedding mode, the areas stay;
// - a request waits while a modal dialog is open.
#include "startup_fixture.h"
#include "core/inispeicher.h"

#include "core/inispeicher.h"
#include "platform/pluginrahmen.h"
#include "shell/hauptfenster.h"
#include "shell/qt/pluginserver_qt.h"
#include "alsbenutzer.h"
#include "qtargs.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace starttest;
using namespace std::chrono_literals;

namespace {

// Hang guard of every wait: generous, never what a test waits for.
constexpr auto FRIST = 30s;

std::string U32(uint32_t n) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    return s;
}

std::string Anfrage(uint32_t id, std::u16string_view arg = {}) {
    std::string r;
    EXPECT_TRUE(kalw::PluginRahmen_Anfrage(id, arg, r));
    return r;
}

int Verbinde(const std::string& pfad) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un adr{};
    adr.sun_family = AF_UNIX;
    std::strncpy(adr.sun_path, pfad.c_str(), sizeof adr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&adr), sizeof adr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A host on the other end of the socket; its waits run the editor's events.
class Host {
  public:
    explicit Host(const std::string& pfad) : m_fd(Verbinde(pfad)) {}
    ~Host() {
        if (m_fd >= 0) ::close(m_fd);
    }
    bool Da() const { return m_fd >= 0; }
    void Senden(std::string_view bytes) {
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL));
    }
    // The next reply; nullopt when the editor closed the connection first.
    std::optional<kalw::PluginErgebnis> Antwort() {
        const auto ende = std::chrono::steady_clock::now() + FRIST;
        while (std::chrono::steady_clock::now() < ende) {
            if (m_leser.Stand() == kalw::PluginRahmenLeser::FERTIG) return m_leser.Nehmen();
            if (m_leser.Stand() == kalw::PluginRahmenLeser::FEHLER) return std::nullopt;
            if (!m_rest.empty()) {
                m_rest.erase(0, m_leser.Daten(m_rest));
                continue;
            }
            if (!Empfangen()) return std::nullopt;
        }
        ADD_FAILURE() << "no reply within the hang guard";
        return std::nullopt;
    }
    // True once the editor closed the connection (bytes before the end are dropped).
    bool Geschlossen() {
        const auto ende = std::chrono::steady_clock::now() + FRIST;
        while (std::chrono::steady_clock::now() < ende)
            if (!Empfangen()) return true;
        return false;
    }
    // True when reply bytes are there without running any event.
    bool HatDaten() {
        char c;
        return ::recv(m_fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }
    void Schliessen() {
        ::close(m_fd);
        m_fd = -1;
    }

  private:
    // Runs the editor's events once and takes what arrived; false at the end of the stream.
    bool Empfangen() {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        char puf[4096];
        const ssize_t n = ::recv(m_fd, puf, sizeof puf, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
        if (n > 0) m_rest.append(puf, static_cast<size_t>(n));
        return true;
    }
    int m_fd;
    kalw::PluginAntwortLeser m_leser;
    std::string m_rest;
};

class PluginServer : public StartFixture {
  protected:
    HauptFensterStumm fenster;
    std::unique_ptr<QApplication> app;
    std::string pfad; // where the socket of host "T" lies

    void SetUp() override {
        StartFixture::SetUp();
        app = std::make_unique<QApplication>(testargs::argc, testargs::argv);
        hauptfenster = &fenster;
        prvinifile.clear();
        theApp.m_cmdzeile = u"-e";
        ASSERT_TRUE(theApp.InitInstance());
        pfad = tmp / "run/kalw/plugin-T.sock";
    }
    void TearDown() override {
        embeddingmodus = 0;
        Programm_Beenden();
        Ohne_Befehlszeile();
        hauptfenster = nullptr;
        app.reset();
        StartFixture::TearDown();
    }
    static int Areas() {
        int n = 0;
        for (int i = 0; i < ARB_USERANZ; ++i)
            n += doktab[i] != nullptr;
        return n;
    }
    // Runs the events until the server has seen its host go.
    static void Warte_Frei(const QtPluginServer& server) {
        const auto ende = std::chrono::steady_clock::now() + FRIST;
        while (server.HatHost() && std::chrono::steady_clock::now() < ende)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_FALSE(server.HatHost());
    }
    // The host is served: a command is answered (the double-click queue is empty).
    static void Bedient(Host& h) {
        h.Senden(Anfrage(2003));
        const std::optional<kalw::PluginErgebnis> e = h.Antwort();
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(0, e->status);
        EXPECT_TRUE(e->null);
    }
};

TEST_F(PluginServer, SocketIsPrivateAndGoesWithTheServer) {
    {
        QtPluginServer server;
        ASSERT_TRUE(server.Starten(u"T"));
        EXPECT_EQ(QString::fromStdString(pfad), server.Pfad());
        struct stat st {};
        ASSERT_EQ(0, ::lstat(pfad.c_str(), &st));
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(0600u, st.st_mode & 07777);
        ASSERT_EQ(0, ::stat((tmp / "run/kalw").c_str(), &st));
        EXPECT_EQ(0700u, st.st_mode & 07777);

        // Served: a second editor of that name leaves it alone.
        QtPluginServer zweiter;
        EXPECT_FALSE(zweiter.Starten(u"T"));
        ASSERT_EQ(1u, Boxen().size());
        EXPECT_NE(std::u16string::npos, Boxen()[0].find(u"T"));
        EXPECT_EQ(QString(), zweiter.Pfad());
        Host h(pfad);
        ASSERT_TRUE(h.Da()) << "the first one still listens";
    }
    EXPECT_NE(0, ::access(pfad.c_str(), F_OK)) << "the socket file goes with the server";

    // A stale socket file nobody listens on is replaced.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un adr{};
    adr.sun_family = AF_UNIX;
    std::strncpy(adr.sun_path, pfad.c_str(), sizeof adr.sun_path - 1);
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&adr), sizeof adr));
    ::close(fd);
    QtPluginServer server;
    EXPECT_TRUE(server.Starten(u"T"));
    // A name that could leave the folder is never used.
    QtPluginServer boese;
    EXPECT_FALSE(boese.Starten(u"../T"));
}

TEST_F(PluginServer, HostGetsItsOwnAreaAndGoingEndsEmbeddingWithTheAreasKept) {
    QtPluginServer server;
    ASSERT_TRUE(server.Starten(u"T"));
    const int vorher = Areas();
    {
        Host h(pfad);
        ASSERT_TRUE(h.Da());
        Bedient(h);
        EXPECT_TRUE(server.HatHost());
        EXPECT_EQ(1, embeddingmodus);
        EXPECT_EQ(vorher + 1, Areas());
        ASSERT_NE(nullptr, server.Arb());
        // Requests in one write are answered one by one, in order.
        h.Senden(Anfrage(2003) + Anfrage(2002) + Anfrage(2001));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(h.Antwort().has_value()) << i;
    }
    Warte_Frei(server);
    EXPECT_EQ(0, embeddingmodus);
    EXPECT_EQ(vorher + 1, Areas()) << "the host's area stays";

    // The next host gets an area of its own; once the user closed it, commands do nothing.
    Host h(pfad);
    Bedient(h);
    EXPECT_EQ(vorher + 2, Areas());
    CKalDoc* arb = server.Arb();
    ASSERT_NE(nullptr, arb);
    arb->OnCloseDocument();
    EXPECT_EQ(nullptr, server.Arb());
    Bedient(h);
}

TEST_F(PluginServer, BrokenFramesCloseThatConnectionOnly) {
    QtPluginServer server;
    ASSERT_TRUE(server.Starten(u"T"));
    struct Fall {
        const char* name;
        std::string bytes;
    };
    const Fall faelle[] = {
        {"over 1 MiB", U32(kalw::PLUGIN_ANFRAGE_MAX + 2) + U32(1) + U32(2003)},
        {"odd length", U32(9) + U32(1) + U32(2003) + "x"},
        {"shorter than its header", U32(4) + U32(1)},
        {"another version", U32(8) + U32(2) + U32(2003)},
    };
    for (const Fall& f : faelle) {
        Host h(pfad);
        ASSERT_TRUE(h.Da()) << f.name;
        Bedient(h);
        h.Senden(f.bytes);
        EXPECT_FALSE(h.Antwort().has_value()) << f.name;
        EXPECT_TRUE(h.Geschlossen()) << f.name;
        // The editor lives on and serves the next host.
        Warte_Frei(server);
        Host neu(pfad);
        Bedient(neu);
        neu.Schliessen();
        Warte_Frei(server);
    }
}

TEST_F(PluginServer, OneHostAtATime) {
    QtPluginServer server;
    ASSERT_TRUE(server.Starten(u"T"));
    Host erster(pfad);
    Bedient(erster);
    Host zweiter(pfad);
    ASSERT_TRUE(zweiter.Da()); // the kernel accepts; the editor closes it at once
    zweiter.Senden(Anfrage(2003));
    EXPECT_FALSE(zweiter.Antwort().has_value());
    Bedient(erster);
}

TEST_F(PluginServer, AHostThatComesBackAtOnceIsServed) {
    QtPluginServer server;
    ASSERT_TRUE(server.Starten(u"T"));
    for (int i = 0; i < 5; ++i) {
        Host h(pfad);
        Bedient(h);
        h.Schliessen();
        // The next connects before the editor has run an event: whichever of the
        // first's end and the new connection it sees first, the new host is served.
        Host neu(pfad);
        Bedient(neu);
        neu.Schliessen();
        Warte_Frei(server);
    }
}

TEST_F(PluginServer, AnotherUsersConnectionIsClosedAndTheEditorLivesOn) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a second user; the peer check is that of the hand-over";
    QtPluginServer server;
    ASSERT_TRUE(server.Starten(u"T"));
    // Open the way to the socket, so only the peer check stands between.
    for (const std::string& v : {tmp.pfad, tmp / "run", tmp / "run/kalw"})
        ASSERT_EQ(0, ::chmod(v.c_str(), 0711));
    ASSERT_EQ(0, ::chmod(pfad.c_str(), 0777));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!Rechte_Abgeben()) ::_exit(99);
        const int fd = Verbinde(pfad);
        if (fd < 0) ::_exit(98);
        const std::string a = Anfrage(2003);
        ::send(fd, a.data(), a.size(), MSG_NOSIGNAL);
        char c;
        // The editor closes without a reply: the end of the stream, or a reset.
        ::_exit(::recv(fd, &c, 1, 0) <= 0 ? 0 : 1);
    }
    int status = -1;
    const auto ende = std::chrono::steady_clock::now() + FRIST;
    pid_t r = 0;
    while ((r = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < ende)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(pid, r);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "98: could not connect, 1: it got an answer";
    EXPECT_FALSE(server.HatHost());
    Host h(pfad);
    Bedient(h);
}

TEST_F(PluginServer, ARequestWaitsWhileAModalDialogIsOpen) {
    QtPluginServer server;
    ASSERT_TRUE(server.Starten(u"T"));
    Host h(pfad);
    Bedient(h);
    bool imDialog = false, warteteImDialog = false;
    QTimer::singleShot(0, [&] {
        QDialog d;
        QTimer::singleShot(0, &d, [&] {
            imDialog = true;
            h.Senden(Anfrage(2003));
            const auto ende = std::chrono::steady_clock::now() + FRIST;
            while (!server.Wartet() && std::chrono::steady_clock::now() < ende)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            // Its turn has come and gone more than once: it still waits.
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            warteteImDialog = server.Wartet() && !h.HatDaten();
            d.accept();
        });
        d.exec();
    });
    const std::optional<kalw::PluginErgebnis> e = h.Antwort();
    EXPECT_TRUE(imDialog);
    EXPECT_TRUE(warteteImDialog);
    ASSERT_TRUE(e.has_value());
    EXPECT_TRUE(e->null);
}

} // namespace
