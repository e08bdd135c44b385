// Named pipes as the file of READ and WRITE. Every run happens in a child
// process with a watchdog (alarm), so a wait inside the system fails the test
// instead of hanging it.
// - No partner: the window keeps pumping and the cancel entry ends the wait
//   (READ 3061, WRITE 3069, both with ECANCELED); nothing is read or lost.
// - A partner that comes once the child waits for it (told by the child's message
//   pump, never guessed by a sleep): READ gets its lines, WRITE delivers the area.
#include "interp/proc_fixture.h"
#include "tempverz.h"

#include "core/meldung.h"
#include "fileio/leser.h"
#include "interp/msgpump.h"
#include "platform/fehler.h"

#include <cerrno>
#include <cstring>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using proctest::U8;

constexpr int WACHHUND_S = 20; // the child is killed after this long
constexpr int HAENGT = 200;    // exit status for "killed by the watchdog"

class Fifo : public proctest::ProzTest {
  protected:
    TempVerz t;
    std::string pipe;
    int pumpen = 0;

    void SetUp() override {
        ProzTest::SetUp();
        pipe = t / "rohr";
        ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
        ASSERT_EQ(0, ::pipe2(wartet, O_CLOEXEC));
    }
    void TearDown() override {
        for (int fd : wartet)
            if (fd >= 0) ::close(fd);
        ProzTest::TearDown();
    }
    std::u16string U(const std::string& s) const { return kalw::NameFromNative(s); }

    // Starts f in a child; partner runs in this process meanwhile. Returns the
    // child's exit status, or HAENGT when the watchdog had to end it.
    template <class F, class P> int Im_Kind(F f, P partner) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::alarm(WACHHUND_S);
            ::_exit(f());
        }
        partner();
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) return HAENGT;
        return WIFEXITED(status) ? WEXITSTATUS(status) : HAENGT + 1;
    }
    // The child's message pump tells once that it waits for its partner, so a
    // partner that starts after that comes later however slow the machine is.
    int wartet[2] = {-1, -1};
    void Meldet_Warten() {
        host.onPump = [this] {
            if (wartet[1] < 0) return;
            (void)::write(wartet[1], "w", 1);
            ::close(wartet[1]);
            wartet[1] = -1;
        };
    }
    // In the partner: true once the child waits, false when it never did.
    bool Kind_Wartet() {
        pollfd p{wartet[0], POLLIN, 0};
        return ::poll(&p, 1, WACHHUND_S * 1000) > 0;
    }
    // The cancel entry after a few turns of the message pump.
    void Abbruch_Nach_Pumpen() {
        host.onPump = [this] {
            if (++pumpen == 5) Abbruch_OhneDialog();
        };
    }
};

TEST_F(Fifo, ReadWithoutAWriterEndsByTheCancelEntry) {
    const int rc = Im_Kind(
        [this] {
            Abbruch_Nach_Pumpen();
            if (Kdo(1, u"READ '" + U(pipe) + u"'") == 0) return 1;
            if (pumpen < 5) return 2; // the window was kept alive meanwhile
            if (Arb(1)->m_liste.satzanz != 0) return 3;
            if (Boxen().find(U8(Get_ResString(MELD_OEFFNEN))) == std::string::npos) return 4;
            return Boxen().find(U8(kalw::Fehler_GetText(ECANCELED))) == std::string::npos ? 5 : 0;
        },
        [] {});
    EXPECT_EQ(0, rc);
}

TEST_F(Fifo, ReadTakesWhatAWriterSendsLater) {
    const int rc = Im_Kind(
        [this] {
            Meldet_Warten();
            if (Kdo(1, u"READ '" + U(pipe) + u"'") != 0) return 1;
            return Bild(1) == "eins\nzwei" ? 0 : 2;
        },
        [this] {
            ASSERT_TRUE(Kind_Wartet());
            // The waiting reader holds the pipe open (ENXIO until it does).
            const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(WACHHUND_S);
            int fd = -1;
            while ((fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && errno == ENXIO &&
                   std::chrono::steady_clock::now() < ende)
                ::poll(nullptr, 0, 10);
            ASSERT_GE(fd, 0) << std::strerror(errno);
            ASSERT_EQ(10, ::write(fd, "eins\nzwei\n", 10));
            ::close(fd);
        });
    EXPECT_EQ(0, rc);
}

TEST_F(Fifo, WriteWithoutAReaderEndsByTheCancelEntry) {
    const int rc = Im_Kind(
        [this] {
            Fuelle(1, {u"alpha"});
            Abbruch_Nach_Pumpen();
            if (Kdo(1, u"WRITE '" + U(pipe) + u"',O") == 0) return 1;
            if (pumpen < 5) return 2;
            if (Arb(1)->m_liste.satzanz != 1) return 3;
            if (Boxen().find(U8(Get_ResString(3069))) == std::string::npos) return 4;
            return Boxen().find(U8(kalw::Fehler_GetText(ECANCELED))) == std::string::npos ? 5 : 0;
        },
        [] {});
    EXPECT_EQ(0, rc);
}

TEST_F(Fifo, WriteDeliversToAReaderThatComesLater) {
    std::string gelesen;
    const int rc = Im_Kind(
        [this] {
            Fuelle(1, {u"alpha", u"beta"});
            Meldet_Warten();
            return Kdo(1, u"WRITE '" + U(pipe) + u"',O");
        },
        [&] {
            ASSERT_TRUE(Kind_Wartet());
            const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(fd, 0);
            const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(WACHHUND_S);
            for (;;) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 100) > 0) {
                    char puf[256];
                    const ssize_t n = ::read(fd, puf, sizeof puf);
                    if (n > 0) gelesen.append(puf, static_cast<size_t>(n));
                    if (n == 0) break; // the writer closed
                }
                if (std::chrono::steady_clock::now() > ende) break;
            }
            ::close(fd);
        });
    EXPECT_EQ(0, rc);
    EXPECT_NE(std::string::npos, gelesen.find("alpha")) << gelesen;
    EXPECT_NE(std::string::npos, gelesen.find("beta")) << gelesen;
}

} // namespace
