// The standard settings file is a named pipe: kalw -c starts without waiting for
// a writer, says on standard error which file it does not read and why, ends the
// run with 1 and leaves the pipe a pipe (a save never puts a file in its place).
// Should kalw open the pipe and wait after all, a guard thread keeps opening and
// closing its writing end, so a regression reads an empty file and fails the
// checks instead of hanging; the guard never decides the outcome.
#include "kalw_prozess.h"

#include <atomic>
#include <thread>

namespace {

TEST_F(Kalw, ASettingsFileThatIsANamedPipeIsReportedAndLeftAlone) {
    const std::string ordner = tmp / "cfg/ZUB";
    ASSERT_EQ(0, ::mkdir(ordner.c_str(), 0700));
    const std::string ini = ordner + "/KALW.INI";
    ASSERT_EQ(0, ::mkfifo(ini.c_str(), 0600));
    SchreibDatei(tmp / "ein.txt", "eins\n");
    std::atomic<bool> fertig{false};
    std::thread waechter([&] {
        while (!fertig) {
            const int fd = ::open(ini.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
            ::usleep(2000);
        }
    });
    const Ergebnis e = StarteKdo("READ 'ein.txt'\nWRITE 'aus.txt'\n");
    fertig = true;
    waechter.join();
    EXPECT_TRUE(Enthaelt(e.fehler, "Die Datei\n" + ini +
                                       "\nwird nicht gelesen: sie ist keine reguläre Datei (ein Ordner, "
                                       "eine benannte Pipe oder ein Gerät)."))
        << e.fehler;
    EXPECT_EQ("eins\n", LiesDatei(tmp / "aus.txt")) << e.fehler;
    EXPECT_EQ(1, e.rc) << e.fehler;
    struct stat st {};
    ASSERT_EQ(0, ::lstat(ini.c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
