// The transport of the instance hand-over, with real local sockets and the
// receiving server of the Qt layer in this process.
// - A frame arrives in pieces or whole; one over the limit or not ending in a zero
//   unit is refused with its answer.
// - The sender's answer comes only after the receiver opened the files and ran
//   the command file of the handed-over line.
// - A peer of another user is refused (through a second user when the tests run
//   as root; always through the check function with a foreign uid).
// - Refused frames are answered with an error and evaluate nothing.
// - Sockets of killed instances are removed at the next start; a running one's stay.
// - The sender asks for a receipt and keeps its line only when no receiver took it
//   over: one that acknowledged it and died has it, one of the older kind that
//   answers once is served as before.
#include "startup_fixture.h"

#include "core/inispeicher.h"
#include "core/autosave.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "platform/sperre.h"
#include "shell/hauptfenster.h"
#include "core/instanzen.h"
#include "shell/qt/uebergabe_qt.h"
#include "shell/uebergabe.h"
#include "qtargs.h"

#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace starttest;

namespace {

using Liste = std::vector<std::u16string>;

std::string Rahmen(uint32_t laenge, const std::string& inhalt) {
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((laenge >> (8 * i)) & 0xFF));
    return s + inhalt;
}

TEST(UebergabeLeserTest, FramesAreTakenInPiecesAndRefusedWhenOversizeOrUnterminated) {
    const std::string daten = Bilde_Uebergabe(u"a.txt -i job.kal", u"/x");
    {
        UebergabeLeser l;
        const std::string r = Rahmen(static_cast<uint32_t>(daten.size()), daten) + "hinterher";
        for (size_t i = 0; i + 1 < daten.size() + 4; ++i)
            ASSERT_EQ(UebergabeLeser::WARTET, l.Daten(r.substr(i, 1))) << i;
        EXPECT_EQ(UebergabeLeser::FERTIG, l.Daten(r.substr(daten.size() + 3)));
        EXPECT_EQ(daten, l.Inhalt()) << "bytes after the frame are not part of it";
    }
    struct Fall {
        const char* name;
        std::string bytes;
        int32_t antwort;
    };
    const std::vector<Fall> faelle = {
        {"one unit over the limit", Rahmen(UEBERGABE_MAX_BYTES + 2, ""), UEBERGABE_ZUGROSS},
        {"a huge length", Rahmen(0xFFFFFFFFu, ""), UEBERGABE_ZUGROSS},
        {"last unit not zero", Rahmen(4, std::string("a\0b\0", 4)), UEBERGABE_UNTERMINIERT},
        {"odd byte count", Rahmen(3, std::string("a\0\0", 3)), UEBERGABE_UNTERMINIERT},
        {"empty frame", Rahmen(0, ""), UEBERGABE_UNTERMINIERT},
    };
    for (const Fall& f : faelle) {
        UebergabeLeser l;
        EXPECT_EQ(UebergabeLeser::FEHLER, l.Daten(f.bytes)) << f.name;
        EXPECT_EQ(f.antwort, l.Antwort()) << f.name;
    }
    // exactly the limit is taken
    UebergabeLeser l;
    std::string voll(UEBERGABE_MAX_BYTES, 'x');
    voll[voll.size() - 1] = voll[voll.size() - 2] = 0;
    EXPECT_EQ(UebergabeLeser::FERTIG, l.Daten(Rahmen(UEBERGABE_MAX_BYTES, voll)));
}

TEST(UebergabeLeserTest, OnlyPeersOfThisUserAreServed) {
    EXPECT_TRUE(Uebergabe_UidErlaubt(::geteuid()));
    EXPECT_FALSE(Uebergabe_UidErlaubt(::geteuid() + 1));
    EXPECT_FALSE(Uebergabe_UidErlaubt(0) && ::geteuid() != 0);
    int paar[2];
    ASSERT_EQ(0, ::socketpair(AF_UNIX, SOCK_STREAM, 0, paar));
    EXPECT_TRUE(Uebergabe_PeerErlaubt(paar[0]));
    ::close(paar[0]);
    ::close(paar[1]);
    EXPECT_FALSE(Uebergabe_PeerErlaubt(-1));
}

TEST(UebergabeLeserTest, TheSenderKeepsItsLineOnlyWhenNoReceiverTookItOver) {
    TempVerz tmp;
    const std::string ziel = tmp / "ziel";
    const std::string zeile = Bilde_Uebergabe(u"c.txt -c job.txt", u"/x");
    struct Fall {
        const char* name;
        std::string antwort; // what the receiver writes before it closes
        int rc;
    };
    const std::string erhalten = Uebergabe_AntwortBytes(UEBERGABE_ERHALTEN);
    const std::vector<Fall> faelle = {
        {"evaluated, without a receipt (an older receiver)", Uebergabe_AntwortBytes(UEBERGABE_OK), 0},
        {"died before any answer", "", EPIPE},
        {"refused", Uebergabe_AntwortBytes(UEBERGABE_UNTERMINIERT), EPROTO},
        {"acknowledged, then evaluated", erhalten + Uebergabe_AntwortBytes(UEBERGABE_OK), 0},
        {"acknowledged, then died", erhalten, 0},
        {"acknowledged, died in the middle of the answer", erhalten + std::string(2, '\0'), 0},
    };
    for (const Fall& f : faelle) {
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un adr{};
        adr.sun_family = AF_UNIX;
        std::strncpy(adr.sun_path, (ziel + ".sock").c_str(), sizeof adr.sun_path - 1);
        ::unlink(adr.sun_path);
        ASSERT_EQ(0, ::bind(server, reinterpret_cast<sockaddr*>(&adr), sizeof adr));
        ASSERT_EQ(0, ::listen(server, 1));
        std::string inhalt;
        std::thread empfaenger([&] {
            const int fd = ::accept(server, nullptr, nullptr);
            UebergabeLeser l;
            char puf[256];
            ssize_t n;
            while (l.Stand() == UebergabeLeser::WARTET && (n = ::recv(fd, puf, sizeof puf, 0)) > 0)
                l.Daten(std::string_view(puf, static_cast<size_t>(n)));
            inhalt = l.Inhalt();
            if (!f.antwort.empty()) ::send(fd, f.antwort.data(), f.antwort.size(), MSG_NOSIGNAL);
            ::close(fd);
        });
        EXPECT_EQ(f.rc, Uebergabe_Senden(U(ziel), zeile)) << f.name;
        empfaenger.join();
        ::close(server);
        EXPECT_TRUE(Uebergabe_QuittungVerlangt(inhalt)) << f.name;
        EXPECT_EQ(zeile, inhalt.substr(0, zeile.size())) << "the line and the folder come first: " << f.name;
    }
    EXPECT_FALSE(Uebergabe_QuittungVerlangt(zeile));
    EXPECT_FALSE(Uebergabe_QuittungVerlangt(Bilde_Uebergabe(u"QUITTUNG", u"/x"))) << "only the third text asks";
    // A line at the limit is sent without the request rather than refused.
    std::string voll(UEBERGABE_MAX_BYTES, 'x');
    voll[voll.size() - 1] = voll[voll.size() - 2] = 0;
    Uebergabe_QuittungAnfordern(voll);
    EXPECT_EQ(UEBERGABE_MAX_BYTES, voll.size());
}

class Uebergabe : public StartFixture {
  protected:
    HauptFensterStumm fenster;
    std::unique_ptr<QCoreApplication> app;
    std::string ziel; // the endpoint's name without ".sock"

    void SetUp() override {
        StartFixture::SetUp();
        app = std::make_unique<QCoreApplication>(testargs::argc, testargs::argv);
        hauptfenster = &fenster;
        prvinifile.clear();
        ziel = tmp / "ziel";
    }
    void TearDown() override {
        Programm_Beenden();
        Ohne_Befehlszeile();
        hauptfenster = nullptr;
        app.reset();
        StartFixture::TearDown();
    }
    // Runs the events of this instance until the other side is done.
    static void Bedienen(const std::atomic<bool>& fertig) {
        while (!fertig)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }
    // Sends raw bytes to the endpoint and returns the answer (-1: none).
    static int32_t Roh(const std::string& pfad, const std::string& bytes) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un adr{};
        adr.sun_family = AF_UNIX;
        std::strncpy(adr.sun_path, pfad.c_str(), sizeof adr.sun_path - 1);
        int32_t antwort = -1;
        if (::connect(fd, reinterpret_cast<sockaddr*>(&adr), sizeof adr) == 0 &&
            ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size())) {
            unsigned char a[4];
            size_t n = 0;
            for (ssize_t r; n < 4 && (r = ::recv(fd, a + n, 4 - n, 0)) > 0;)
                n += static_cast<size_t>(r);
            if (n == 4) antwort = static_cast<int32_t>(a[0] | a[1] << 8 | a[2] << 16 | a[3] << 24);
        }
        ::close(fd);
        return antwort;
    }
};

TEST_F(Uebergabe, TheSenderReturnsAfterTheReceiverOpenedTheFilesAndRanTheJob) {
    theApp.m_cmdzeile = u"-e";
    ASSERT_TRUE(theApp.InitInstance());
    QtUebergabeServer server(nullptr);
    ASSERT_TRUE(server.Starten(QString::fromStdString(ziel + ".sock")));
    struct stat st {};
    ASSERT_EQ(0, ::stat((ziel + ".sock").c_str(), &st));
    EXPECT_EQ(0u, st.st_mode & 077) << "only the user reaches the socket";

    const std::string sender = tmp / "sender";
    ASSERT_EQ(0, ::mkdir(sender.c_str(), 0700));
    SchreibDatei(sender + "/c.txt", "inhalt\n");
    SchreibDatei(sender + "/job.kal", "NOTE\n");
    std::atomic<bool> fertig{false};
    bool sendervorjob = true;
    dotut = [&] { sendervorjob = !fertig; }; // the job runs while the sender still waits
    int rc = -1;
    std::thread t([&] {
        rc = Uebergabe_Senden(U(ziel), Bilde_Uebergabe(u"c.txt -i job.kal x", U(sender)));
        fertig = true;
    });
    Bedienen(fertig);
    t.join();
    EXPECT_EQ(0, rc);
    ASSERT_EQ(Liste{u"DO 34(x) @0"}, dolaeufe);
    EXPECT_TRUE(sendervorjob);
    ASSERT_NE(nullptr, doktab[0]);
    EXPECT_EQ(Liste{u"inhalt"}, Texte(doktab[0]));
    EXPECT_EQ(U(sender + "/c.txt"), doktab[0]->m_dateiname);
    EXPECT_EQ(-1, erstdoknum);

    // Nobody listens: the sender learns it and keeps the line for itself.
    EXPECT_NE(0, Uebergabe_Senden(U(tmp / "niemand"), Bilde_Uebergabe(u"c.txt", U(sender))));
    // Too long to be sent at all.
    EXPECT_EQ(E2BIG, Uebergabe_Senden(U(ziel), std::string(UEBERGABE_MAX_BYTES + 2, '\0')));
}

TEST_F(Uebergabe, RefusedFramesAreAnsweredWithAnErrorAndEvaluateNothing) {
    theApp.m_cmdzeile = u"-e";
    ASSERT_TRUE(theApp.InitInstance());
    QtUebergabeServer server(nullptr);
    ASSERT_TRUE(server.Starten(QString::fromStdString(ziel + ".sock")));
    SchreibDatei(tmp / "c.txt", "inhalt\n");
    const std::string zeile = Bilde_Uebergabe(U(tmp / "c.txt"), U(tmp.pfad));
    struct Fall {
        const char* name;
        std::string bytes;
        int32_t antwort;
    };
    const std::vector<Fall> faelle = {
        {"oversize", Rahmen(UEBERGABE_MAX_BYTES + 2, zeile), UEBERGABE_ZUGROSS},
        {"unterminated", Rahmen(static_cast<uint32_t>(zeile.size() - 2), zeile.substr(0, zeile.size() - 2)),
         UEBERGABE_UNTERMINIERT},
    };
    for (const Fall& f : faelle) {
        std::atomic<bool> fertig{false};
        int32_t antwort = -1;
        std::thread t([&] {
            antwort = Roh(ziel + ".sock", f.bytes);
            fertig = true;
        });
        Bedienen(fertig);
        t.join();
        EXPECT_EQ(f.antwort, antwort) << f.name;
    }
    EXPECT_EQ(nullptr, doktab[0]) << "nothing was opened";
    // The server still serves a good frame afterwards.
    std::atomic<bool> fertig{false};
    int32_t antwort = -1;
    std::thread t([&] {
        antwort = Roh(ziel + ".sock", Rahmen(static_cast<uint32_t>(zeile.size()), zeile));
        fertig = true;
    });
    Bedienen(fertig);
    t.join();
    EXPECT_EQ(UEBERGABE_OK, antwort);
    ASSERT_NE(nullptr, doktab[0]);
    EXPECT_EQ(Liste{u"inhalt"}, Texte(doktab[0]));
}

TEST_F(Uebergabe, SocketsOfKilledInstancesGoAtTheNextStartAndARunningOnesStay) {
    std::u16string lauf;
    ASSERT_EQ(0, kalw::Sperre_GetLaufzeitVerz(lauf));
    const std::string tot = kalw::NameToNative(lauf) + "/KALW_0000000001_X.sock";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un adr{};
    adr.sun_family = AF_UNIX;
    std::strncpy(adr.sun_path, tot.c_str(), sizeof adr.sun_path - 1);
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&adr), sizeof adr));
    ::close(fd);
    theApp.m_cmdzeile = u"-e";
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(tot)));
    QtUebergabeServer server(nullptr);
    ASSERT_TRUE(server.Starten()); // this instance's own socket
    const std::string eigen = kalw::NameToNative(Uebergabe_Endpunkt(Instanz_Ziel()));
    EXPECT_EQ(QString::fromStdString(eigen), server.Pfad());
    Loesche_Hinterlassenes();
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(eigen)));
}

TEST_F(Uebergabe, AnotherUsersConnectionIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a second user; the check itself is tested above";
    theApp.m_cmdzeile = u"-e";
    ASSERT_TRUE(theApp.InitInstance());
    QtUebergabeServer server(nullptr);
    const std::string pfad = ziel + ".sock";
    ASSERT_TRUE(server.Starten(QString::fromStdString(pfad)));
    // Open the way to the socket, so only the peer check stands between.
    ASSERT_EQ(0, ::chmod(tmp.pfad.c_str(), 0711));
    ASSERT_EQ(0, ::chmod(pfad.c_str(), 0777));
    SchreibDatei(tmp / "c.txt", "inhalt\n");
    ASSERT_EQ(0, ::chmod((tmp / "c.txt").c_str(), 0644));
    const std::string zeile = Bilde_Uebergabe(U(tmp / "c.txt"), U(tmp.pfad));
    const std::string rahmen = Rahmen(static_cast<uint32_t>(zeile.size()), zeile);
    std::atomic<bool> fertig{false};
    int status = -1;
    std::thread t([&] {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
            ::_exit(static_cast<int>(Roh(pfad, rahmen) & 0xFF));
        }
        ::waitpid(pid, &status, 0);
        fertig = true;
    });
    Bedienen(fertig);
    t.join();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0xFF, WEXITSTATUS(status)) << "no answer for a foreign user";
    EXPECT_EQ(nullptr, doktab[0]) << "nothing was opened";
}

} // namespace
