// Child processes: exit code and captured output, arguments passed byte for byte,
// working folder and environment additions, output to a file, a large output that
// must not block, the wait callback and cancel (which also ends the grandchildren),
// start errors (missing program, folder, unrunnable file), PATH lookup, the shell
// argument vector, and starting without waiting.
#include "testverz.h"

#include "platform/prozess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace kalw;

using ProzessTest = TestVerz;

namespace {
// Starts real child processes through Prozess and compares exit codes, captured text and error
// numbers with what the commands must produce. A test fills a ProzessStart, by hand or with Shell,
// which captures both output streams as text, then calls Start and, for a child it waits for, Wait
// before it reads the output. Effects that Wait cannot report, such as the end of a grandchild, go
// through files in the fixture's folder or /proc, and WarteAuf polls for them.
ProzessStart Shell(const std::u16string& text) {
    ProzessStart s;
    s.argumente = Proz_ShellArgumente(u"/bin/sh", u"-c ", text);
    s.ausgabe = AusgabeZiel::Text;
    s.fehlerAusgabe = AusgabeZiel::Text;
    return s;
}

// Waits up to 10 s for a condition, checking every 10 ms.
template <class F> bool WarteAuf(F bedingung) {
    // The condition is tested before the first sleep, so one that already holds costs no delay.
    for (int i = 0; i < 1000; ++i) {
        if (bedingung()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// True while the process exists and is not a zombie.
bool Laeuft(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    // For a process that is gone the open fails and the text stays empty, so the search below
    // finds nothing and the result is false.
    std::string inhalt((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself contain blanks or parentheses, so only
    // the last one ends it. In "12 (sh) S" p is 6 and the state letter is at 8.
    const size_t p = inhalt.rfind(')');
    return p != std::string::npos && p + 2 < inhalt.size() && inhalt[p + 2] != 'Z';
}
} // namespace

TEST_F(ProzessTest, ExitCodeAndCapturedOutput) {
    Prozess p;
    ASSERT_EQ(0, p.Start(Shell(u"printf 'aus\\n'; printf 'fehler' >&2; exit 3")));
    EXPECT_GT(p.GetPid(), 0);
    int code = -1;
    ASSERT_EQ(0, p.Wait(nullptr, code));
    EXPECT_EQ(3, code);
    EXPECT_EQ("aus\n", p.GetAusgabe());
    EXPECT_EQ("fehler", p.GetFehlerAusgabe());
    // The first Wait already collected the child, so there is nothing left to wait for.
    EXPECT_EQ(ECHILD, p.Wait(nullptr, code));

    // The same object can start again after its child has ended. $$ is the shell's own pid, so the
    // shell dies by the signal instead of exiting.
    ASSERT_EQ(0, p.Start(Shell(u"kill -TERM $$")));
    ASSERT_EQ(0, p.Wait(nullptr, code));
    EXPECT_EQ(128 + SIGTERM, code);
}

TEST_F(ProzessTest, ArgumentsArePassedUnchanged) {
    const std::vector<std::u16string> args = {u"mit Blank", u"'\"$HOME`;|&*", u"", u"Grüße",
                                              NameFromNative("\xFF\xFE")};
    ProzessStart s;
    // The printf program repeats its format for each remaining argument, so the five values give
    // five bracketed lines and the empty one shows up as [].
    s.argumente = {u"printf", u"[%s]\\n"};
    s.argumente.insert(s.argumente.end(), args.begin(), args.end());
    s.ausgabe = AusgabeZiel::Text;
    Prozess p;
    ASSERT_EQ(0, p.Start(s));
    int code = -1;
    ASSERT_EQ(0, p.Wait(nullptr, code));
    EXPECT_EQ(0, code);
    std::string erwartet;
    for (const auto& a : args)
        erwartet += "[" + NameToNative(a) + "]\n";
    EXPECT_EQ(erwartet, p.GetAusgabe());
}

TEST_F(ProzessTest, WorkingFolderEnvironmentAndOutputFile) {
    ASSERT_EQ(0, ::mkdir(N("arbeit").c_str(), 0755));
    ProzessStart s = Shell(u"pwd; echo \"$KALW_TEST_A|$KALW_TEST_B\"; echo fehler >&2");
    s.arbeitsVerz = P("arbeit");
    s.umgebung = {{u"KALW_TEST_A", u"Wert A"}, {u"KALW_TEST_B", u""}};
    s.ausgabe = AusgabeZiel::Datei;
    s.ausgabeDatei = P("aus.txt");
    // Errors follow the normal output into the same file, which is why "fehler" is its third line.
    s.fehlerAusgabe = AusgabeZiel::WieAusgabe;
    Prozess p;
    ASSERT_EQ(0, p.Start(s));
    int code = -1;
    ASSERT_EQ(0, p.Wait(nullptr, code));
    char echt[PATH_MAX];
    // The shell's pwd reports the folder with symlinks resolved, so the expected path must be
    // resolved too.
    ASSERT_NE(nullptr, ::realpath(N("arbeit").c_str(), echt));
    EXPECT_EQ(std::string(echt) + "\nWert A|\nfehler\n", Lies(N("aus.txt")));
    EXPECT_EQ("", p.GetAusgabe());
}

TEST_F(ProzessTest, LargeOutputDoesNotBlock) {
    Prozess p;
    // Both amounts are far larger than a pipe's buffer. The child can only finish if both pipes
    // are drained while it runs; reading one to its end first would leave it stuck writing to the
    // other.
    ASSERT_EQ(0, p.Start(Shell(u"head -c 3000000 /dev/zero; head -c 1000000 /dev/zero >&2")));
    int code = -1;
    ASSERT_EQ(0, p.Wait(nullptr, code));
    EXPECT_EQ(3000000u, p.GetAusgabe().size());
    EXPECT_EQ(1000000u, p.GetFehlerAusgabe().size());
}

TEST_F(ProzessTest, CallbackRunsWhileWaitingAndCancelKillsTheGroup) {
    // The shell starts a grandchild and waits for it; cancel must end both.
    Prozess p;
    ASSERT_EQ(0, p.Start(Shell(u"sleep 60 & echo $! > '" + P("enkel") + u"'; wait")));
    int aufrufe = 0;
    int code = -1;
    const int rc = p.Wait(
        [&] {
            ++aufrufe;
            // Returning false cancels the wait. The redirection creates the file before echo fills
            // it, so the content is checked; cancelling earlier could leave no pid for stoi below.
            return !(aufrufe >= 3 && !Lies(N("enkel")).empty()); // cancel once the grandchild runs
        },
        code);
    EXPECT_EQ(ECANCELED, rc);
    EXPECT_EQ(128 + SIGKILL, code);
    EXPECT_GE(aufrufe, 3);
    const pid_t enkel = std::stoi(Lies(N("enkel")));
    // The grandchild is not our child and cannot be waited for, hence the polling. Left alive,
    // sleep would outlast the 10 s limit and fail the test.
    EXPECT_TRUE(WarteAuf([&] { return !Laeuft(enkel); }));
}

TEST_F(ProzessTest, StartErrors) {
    // The literal is split because the E of ELF is a hex digit and would otherwise become part of
    // the \x7F escape.
    Schreibe(N("kein-programm"), "\x7F"
                                 "ELF kaputt");
    ASSERT_EQ(0, ::chmod(N("kein-programm").c_str(), 0755));
    Schreibe(N("nicht-ausfuehrbar"), "#!/bin/sh\n");
    // The last two rows are refused as EINVAL: no program at all, and an argument with a NUL
    // inside, which a C string would cut to "a". The explicit length 3 keeps that NUL in the test
    // value.
    struct Fall {
        std::vector<std::u16string> argumente;
        std::u16string verz;
        int rc;
    } faelle[] = {
        {{u"kalw-gibt-es-nicht"}, u"", ENOENT},
        {{P("nicht-ausfuehrbar")}, u"", ENOENT},
        {{P("kein-programm")}, u"", ENOEXEC}, // reported by the child's exec
        {{u"true"}, P("fehlt"), ENOENT},      // reported by the child's chdir
        {{}, u"", EINVAL},
        {{u"true", std::u16string(u"a\0b", 3)}, u"", EINVAL},
    };
    for (const auto& f : faelle) {
        ProzessStart s;
        s.argumente = f.argumente;
        s.arbeitsVerz = f.verz;
        Prozess p;
        EXPECT_EQ(f.rc, p.Start(s)) << (f.argumente.empty() ? "" : NameToNative(f.argumente[0]));
        // No pid remains after a failed start, even where the child already existed and failed in
        // chdir or exec.
        EXPECT_EQ(-1, p.GetPid());
    }
}

TEST_F(ProzessTest, FindProgramInPath) {
    std::u16string pfad;
    ASSERT_EQ(0, Proz_FindProgramm(u"sh", pfad));
    EXPECT_EQ(u'/', pfad[0]);
    ASSERT_EQ(0, ::mkdir(N("a").c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(N("b").c_str(), 0755));
    Schreibe(N("a/werkzeug"), "#!/bin/sh\n"); // not executable: skipped
    Schreibe(N("b/werkzeug"), "#!/bin/sh\necho b\n");
    ASSERT_EQ(0, ::chmod(N("b/werkzeug").c_str(), 0755));
    ASSERT_EQ(0, Proz_FindProgramm(u"werkzeug", pfad, P("a") + u":" + P("b")));
    EXPECT_EQ(P("b/werkzeug"), pfad);
    EXPECT_EQ(ENOENT, Proz_FindProgramm(u"werkzeug", pfad, P("a")));

    // The child's PATH addition decides where the program is looked up.
    ProzessStart s;
    s.argumente = {u"werkzeug"};
    // Folder b is not in the test's own PATH, so a successful start shows that the child's value
    // was used for the lookup.
    s.umgebung = {{u"PATH", P("b") + u":/usr/bin:/bin"}};
    s.ausgabe = AusgabeZiel::Text;
    Prozess p;
    ASSERT_EQ(0, p.Start(s));
    int code = -1;
    ASSERT_EQ(0, p.Wait(nullptr, code));
    EXPECT_EQ("b\n", p.GetAusgabe());
}

TEST(ProzessShell, TextIsOneArgument) {
    EXPECT_EQ((std::vector<std::u16string>{u"/bin/sh", u"-c", u"echo a; echo b"}),
              Proz_ShellArgumente(u"/bin/sh", u"-c ", u"echo a; echo b"));
    // Blanks and tabs both separate options, and those at either end add no empty arguments.
    EXPECT_EQ((std::vector<std::u16string>{u"/bin/bash", u"-e", u"-c", u"x"}),
              Proz_ShellArgumente(u"/bin/bash", u" -e\t-c ", u"x"));
    // Empty options add nothing, but an empty text still counts as one argument.
    EXPECT_EQ((std::vector<std::u16string>{u"prog", u""}), Proz_ShellArgumente(u"prog", u"", u""));
}

TEST_F(ProzessTest, StartWithoutWaiting) {
    ProzessStart s;
    s.argumente = Proz_ShellArgumente(u"/bin/sh", u"-c", u"echo fertig > '" + P("spur") + u"'");
    s.ohneWarten = true;
    Prozess p;
    ASSERT_EQ(0, p.Start(s));
    EXPECT_EQ(-1, p.GetPid());
    int code = 0;
    EXPECT_EQ(ECHILD, p.Wait(nullptr, code));
    // The content is compared because the file exists, still empty, before echo has written to it.
    EXPECT_TRUE(WarteAuf([&] { return Lies(N("spur")) == "fertig\n"; }));

    s.ausgabe = AusgabeZiel::Text; // nobody would read it
    EXPECT_EQ(EINVAL, p.Start(s));
    // With the output setting valid again, the missing program is the only reason left to fail,
    // and it is reported even without waiting.
    s.ausgabe = AusgabeZiel::Erben;
    s.argumente = {u"kalw-gibt-es-nicht"};
    EXPECT_EQ(ENOENT, p.Start(s));
}
