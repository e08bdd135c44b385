// Lock files: a lock held by a running child process is seen as held and cannot be
// taken; it is free once the child ends normally or is killed; a child started by
// the lock owner does not inherit the lock; release with delete; the runtime folder
// from XDG_RUNTIME_DIR, or the private temporary folder when that one is unusable.
#include "testverz.h"

#include "platform/prozess.h"
#include "platform/sperre.h"

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace kalw;

using SperreTest = TestVerz;

namespace {
// A child process that takes the lock, reports "1" (or "0" on failure) through a pipe
// and then waits until the parent closes its end of a second pipe.
struct Halter {
    pid_t pid = -1;
    int melde[2] = {-1, -1};
    int los[2] = {-1, -1};

    explicit Halter(const std::u16string& name) {
        if (::pipe(melde) != 0 || ::pipe(los) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(melde[0]);
            ::close(los[1]);
            Sperre s;
            const char ok = s.Lock(name) == 0 ? '1' : '0';
            (void)!::write(melde[1], &ok, 1);
            char c;
            (void)!::read(los[0], &c, 1); // returns when the parent closes its end
            ::_exit(0);
        }
        ::close(melde[1]);
        ::close(los[0]);
    }
    bool HatGesperrt() {
        char ok = 0;
        return ::read(melde[0], &ok, 1) == 1 && ok == '1';
    }
    int Beende(bool toeten) {
        if (toeten) ::kill(pid, SIGKILL);
        ::close(los[1]);
        ::close(melde[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }
};
} // namespace

TEST_F(SperreTest, HeldWhileTheOwnerRuns) {
    for (bool toeten : {false, true}) {
        Halter halter(P("instanz.lock"));
        ASSERT_GT(halter.pid, 0);
        ASSERT_TRUE(halter.HatGesperrt());
        EXPECT_TRUE(Sperre_IsGehalten(P("instanz.lock")));
        Sperre s;
        EXPECT_EQ(EWOULDBLOCK, s.Lock(P("instanz.lock")));
        EXPECT_FALSE(s.IsLocked());
        halter.Beende(toeten);
        EXPECT_FALSE(Sperre_IsGehalten(P("instanz.lock"))) << (toeten ? "killed" : "ended");
        EXPECT_EQ(0, s.Lock(P("instanz.lock")));
        EXPECT_TRUE(Sperre_IsGehalten(P("instanz.lock"))); // our own lock counts too
    }
    EXPECT_FALSE(Sperre_IsGehalten(P("fehlt.lock")));
}

TEST_F(SperreTest, ChildOfTheOwnerDoesNotInheritTheLock) {
    Sperre s;
    ASSERT_EQ(0, s.Lock(P("instanz.lock")));
    ProzessStart start;
    start.argumente = {u"sleep", u"30"};
    Prozess kind;
    ASSERT_EQ(0, kind.Start(start));
    EXPECT_EQ(0, s.Unlock(false));
    EXPECT_FALSE(Sperre_IsGehalten(P("instanz.lock"))); // though the child still runs
    EXPECT_EQ(0, kind.Kill());
}

TEST_F(SperreTest, UnlockWithDeleteAndRefusedSymlink) {
    Sperre s;
    ASSERT_EQ(0, s.Lock(P("a.lock")));
    EXPECT_EQ(0600u, Rechte(N("a.lock")));
    EXPECT_EQ(0, s.Unlock(true));
    EXPECT_TRUE(Namen().empty());
    ASSERT_EQ(0, ::symlink("ziel", N("b.lock").c_str()));
    EXPECT_EQ(ELOOP, s.Lock(P("b.lock")));
    EXPECT_EQ(std::vector<std::string>{"b.lock"}, Namen()); // nothing created through the link
}

TEST_F(SperreTest, RuntimeFolder) {
    UmgebungsWache wache{"XDG_RUNTIME_DIR", "TMP"};
    ASSERT_EQ(0, ::mkdir(N("run").c_str(), 0700));
    ::setenv("XDG_RUNTIME_DIR", N("run").c_str(), 1);
    ::setenv("TMP", m_verz.c_str(), 1);
    std::u16string verz;
    ASSERT_EQ(0, Sperre_GetLaufzeitVerz(verz));
    EXPECT_EQ(P("run/kalw"), verz);
    EXPECT_EQ(0700u, Rechte(N("run/kalw")));

    ASSERT_EQ(0, ::chmod(N("run").c_str(), 0777)); // not ours alone: the private temporary folder
    ASSERT_EQ(0, Sperre_GetLaufzeitVerz(verz));
    EXPECT_EQ(P("kalw-" + std::to_string(::geteuid())), verz);
    ::unsetenv("XDG_RUNTIME_DIR");
    ASSERT_EQ(0, Sperre_GetLaufzeitVerz(verz));
    EXPECT_EQ(P("kalw-" + std::to_string(::geteuid())), verz);
}
