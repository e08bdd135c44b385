// Running instances, counted by the lock files that child processes hold.
// - Mode 1 by instance name (exact), mode 2 by the process-id prefix, other modes.
// - The hand-over target is the last match in name order.
// - An instance that ended without removing its file is not counted; one that
//   starts a program does not leave its lock to it.
// - Instance names with any characters stay inside the runtime folder.
// - The runtime folder: XDG_RUNTIME_DIR, else the private temp folder.
#include <gtest/gtest.h>

#include "core/kalglobals.h"
#include "platform/ustring.h"
#include "core/instanzen.h"
#include "shell/kalapp.h"
#include "platform/testverz.h"
#include "tempverz.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "testtext.h"

extern char** environ;

using namespace kalw;

namespace {

std::string Praefix(pid_t pid) {
    char puf[32];
    std::snprintf(puf, sizeof puf, "KALW_%.10d_", static_cast<int>(pid));
    return puf;
}

// A second kalw process: registers under a name and waits until told to end,
// then ends with or without removing its lock file.
class Instanz {
  public:
    Instanz(std::u16string name, bool abmelden = true) {
        int an[2], ende[2];
        if (pipe(an) != 0 || pipe(ende) != 0) return;
        m_pid = fork();
        if (m_pid == 0) {
            close(an[0]);
            close(ende[1]);
            prozessnr = getpid();
            instanzname = name;
            const char rc = static_cast<char>(Instanz_Anmelden(instanzname));
            if (write(an[1], &rc, 1) != 1) _exit(2);
            // A byte, not the end of the pipe: later children hold copies of its write end.
            char c;
            if (read(ende[0], &c, 1) < 0) _exit(2);
            if (abmelden) Instanz_Abmelden();
            _exit(0);
        }
        close(an[1]);
        close(ende[0]);
        m_ende = ende[1];
        char rc = 1;
        m_bereit = read(an[0], &rc, 1) == 1 && rc == 0;
        close(an[0]);
    }
    ~Instanz() { Beenden(); }
    void Beenden() {
        if (m_pid <= 0) return;
        if (write(m_ende, "x", 1) != 1) kill(m_pid, SIGKILL);
        close(m_ende);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    bool Bereit() const { return m_bereit; }
    pid_t Pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
    int m_ende = -1;
    bool m_bereit = false;
};

class Instanzen : public ::testing::Test {
  protected:
    TempVerz tmp;
    std::string lauf = tmp / "run";
    UmgebungsWache umgebung{"XDG_RUNTIME_DIR", "TMP"};

    void SetUp() override {
        ASSERT_EQ(0, mkdir(lauf.c_str(), 0700));
        setenv("XDG_RUNTIME_DIR", lauf.c_str(), 1);
        uebergabeziel.clear();
    }
    std::string Verz() const { return lauf + "/kalw/"; }
};

TEST_F(Instanzen, CountsRunningInstancesByName) {
    Instanz a(u"STANDARD"), b(u"STANDARD"), m(u"MULTIPLE");
    ASSERT_TRUE(a.Bereit() && b.Bereit() && m.Bereit());
    EXPECT_EQ(1, Count_Instanzen(1, u"MULTIPLE"));
    EXPECT_EQ(0, Count_Instanzen(1, u"OTHER"));
    EXPECT_EQ(0, Count_Instanzen(1, u"STANDAR"));
    EXPECT_EQ(0, Count_Instanzen(1, u"standard"));
    EXPECT_EQ(2, Count_Instanzen(1, u"STANDARD"));
    const pid_t letzte = Praefix(a.Pid()) < Praefix(b.Pid()) ? b.Pid() : a.Pid();
    EXPECT_EQ(U(Verz() + Praefix(letzte) + "STANDARD"), uebergabeziel);
}

TEST_F(Instanzen, ProcessPrefixTellsWhetherTheOwnerRuns) {
    Instanz a(u"X");
    ASSERT_TRUE(a.Bereit());
    const std::string praefix = Praefix(a.Pid());
    EXPECT_EQ(1, Count_Instanzen(2, U(praefix + "@1ab.TMP")));
    EXPECT_EQ(1, Count_Instanzen(2, U(praefix)));
    EXPECT_EQ(0, Count_Instanzen(2, U(praefix.substr(0, 15))));
    EXPECT_EQ(0, Count_Instanzen(2, U(Praefix(a.Pid() + 1) + "@1ab.TMP")));
    EXPECT_EQ(-1, Count_Instanzen(3, u"X"));
    EXPECT_EQ(-1, Count_Instanzen(0, u"X"));
    a.Beenden();
    EXPECT_EQ(0, Count_Instanzen(2, U(praefix + "@1ab.TMP")));
}

TEST_F(Instanzen, EndedInstanceIsNotCounted) {
    Instanz weg(u"ALT", false), sauber(u"ALT");
    ASSERT_TRUE(weg.Bereit() && sauber.Bereit());
    const std::string datei = Verz() + Praefix(weg.Pid()) + "ALT.lock";
    const std::string datei2 = Verz() + Praefix(sauber.Pid()) + "ALT.lock";
    EXPECT_EQ(2, Count_Instanzen(1, u"ALT"));
    weg.Beenden();
    sauber.Beenden();
    EXPECT_TRUE(std::filesystem::exists(datei)); // ended without clean-up: the file stays, its lock is gone
    EXPECT_FALSE(std::filesystem::exists(datei2));
    uebergabeziel.clear();
    EXPECT_EQ(0, Count_Instanzen(1, u"ALT"));
    EXPECT_EQ(u"", uebergabeziel);
}

TEST_F(Instanzen, ProgramStartedByAnInstanceDoesNotKeepItsLock) {
    int kanal[2];
    ASSERT_EQ(0, pipe(kanal));
    const pid_t kind = fork();
    if (kind == 0) {
        prozessnr = getpid();
        instanzname = u"SPAWN";
        if (Instanz_Anmelden(instanzname) != 0) _exit(1);
        pid_t schlaf = 0;
        char* args[] = {const_cast<char*>("sleep"), const_cast<char*>("60"), nullptr};
        if (posix_spawnp(&schlaf, "sleep", nullptr, nullptr, args, environ) != 0) _exit(1);
        if (write(kanal[1], &schlaf, sizeof schlaf) != sizeof schlaf) _exit(1);
        _exit(0); // dies without clean-up; the program it started runs on
    }
    close(kanal[1]);
    pid_t schlaf = 0;
    const bool gestartet = read(kanal[0], &schlaf, sizeof schlaf) == sizeof schlaf;
    close(kanal[0]);
    int status = 0;
    waitpid(kind, &status, 0);
    ASSERT_TRUE(gestartet && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The spawn returns once the program's exec has begun; the exec closes the
    // lock's copy a moment later, which a loaded machine can stretch. A lock
    // the program kept would still be held after the ten seconds.
    int anzahl = 1;
    for (int i = 0; i < 1000 && (anzahl = Count_Instanzen(1, u"SPAWN")) != 0; ++i)
        usleep(10000);
    EXPECT_EQ(0, anzahl);
    kill(schlaf, SIGKILL);
}

TEST_F(Instanzen, AnyInstanceNameStaysInsideTheFolder) {
    const std::u16string name = u"../a/b%c \u00FC";
    Instanz a(name);
    ASSERT_TRUE(a.Bereit());
    EXPECT_EQ(1, Count_Instanzen(1, name));
    EXPECT_EQ(0, Count_Instanzen(1, u"../a"));
    EXPECT_EQ(U(Verz() + Praefix(a.Pid()) + "..%002Fa%002Fb%0025c%0020%00FC"), uebergabeziel);
    EXPECT_EQ(
        1, std::distance(std::filesystem::directory_iterator(Verz()), std::filesystem::directory_iterator()));
}

TEST_F(Instanzen, OwnInstanceCountsUntilItSignsOff) {
    prozessnr = getpid();
    instanzname = u"EIGEN";
    ASSERT_EQ(0, Instanz_Anmelden(instanzname));
    EXPECT_EQ(1, Count_Instanzen(1, u"EIGEN"));
    Instanz_Abmelden();
    EXPECT_EQ(0, Count_Instanzen(1, u"EIGEN"));
    EXPECT_TRUE(std::filesystem::is_empty(Verz()));
    instanzname = u"STANDARD";
}

TEST_F(Instanzen, WithoutRuntimeFolderTheLocksLieInThePrivateTempFolder) {
    unsetenv("XDG_RUNTIME_DIR");
    setenv("TMP", tmp.pfad.c_str(), 1);
    Instanz a(u"TMP");
    ASSERT_TRUE(a.Bereit());
    EXPECT_EQ(1, Count_Instanzen(1, u"TMP"));
    EXPECT_EQ(U(tmp / ("kalw-" + std::to_string(geteuid())) + "/" + Praefix(a.Pid()) + "TMP"), uebergabeziel);
}

} // namespace
