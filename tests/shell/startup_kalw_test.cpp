// The kalw program without a display, run as a separate process in a fresh folder
// that holds its home, configuration, state, runtime and temporary folders.
// - Without -c or -i it says that there is no display and ends with 0.
// - Start-up errors reach standard error: an unknown option (3124), a missing
//   option value, a command file that cannot be run (exit code 1).
// - -p: the private settings file is the one read (its trace setting writes the
//   start and end blocks); -r: the maximum record length, at least 1024.
// - -c and -i files run their commands: a file converted by READ and WRITE, the
//   parameters of -i; the exit code is the one HALT set.
#include <gtest/gtest.h>

#include "tempverz.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {


struct Ergebnis {
    int rc = -1;
    std::string fehler; // standard error
};

class Kalw : public ::testing::Test {
  protected:
    TempVerz tmp;

    void SetUp() override {
        ASSERT_FALSE(tmp.pfad.empty());
        for (const char* v : {"home", "cfg", "state", "run", "tmp"})
            ASSERT_EQ(0, ::mkdir((tmp / v).c_str(), 0700));
    }

    // Runs kalw with the arguments in the test folder, without a display.
    Ergebnis Starte(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> umg = {"HOME=" + tmp / "home",
                                        "XDG_CONFIG_HOME=" + tmp / "cfg",
                                        "XDG_STATE_HOME=" + tmp / "state",
                                        "XDG_RUNTIME_DIR=" + tmp / "run",
                                        "TMPDIR=" + tmp / "tmp",
                                        "PATH=/usr/bin:/bin",
                                        "LANG=C.UTF-8"};
        umg.insert(umg.end(), extra.begin(), extra.end());
        // the sanitizer build's settings reach the program too
        for (const char* v : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"})
            if (const char* w = std::getenv(v)) umg.push_back(std::string(v) + "=" + w);
        std::vector<std::string> argv = {KALW_BINARY_DIR + "/kalw"};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> a, e;
        for (std::string& s : argv)
            a.push_back(s.data());
        a.push_back(nullptr);
        for (std::string& s : umg)
            e.push_back(s.data());
        e.push_back(nullptr);
        const std::string fehlerdatei = tmp / "stderr.txt";
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(fehlerdatei.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int nichts = ::open("/dev/null", O_RDWR);
            if (fd < 0 || nichts < 0 || ::chdir(tmp.pfad.c_str()) != 0) ::_exit(126);
            ::dup2(nichts, 0);
            ::dup2(nichts, 1);
            ::dup2(fd, 2);
            ::execve(a[0], a.data(), e.data());
            ::_exit(127);
        }
        Ergebnis erg;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) erg.rc = WEXITSTATUS(status);
        erg.fehler = LiesDatei(fehlerdatei);
        return erg;
    }
    static bool Enthaelt(const std::string& text, const std::string& teil) {
        return text.find(teil) != std::string::npos;
    }
    static size_t Anzahl(const std::string& text, const std::string& teil) {
        size_t n = 0;
        for (size_t p = text.find(teil); p != std::string::npos; p = text.find(teil, p + 1))
            ++n;
        return n;
    }
};

TEST_F(Kalw, WithoutDisplayOrCommandFileItSaysSoAndEnds) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"a.txt"}, {"-e", "-r", "2000"}}) {
        const Ergebnis e = Starte(args);
        EXPECT_EQ(0, e.rc);
        EXPECT_TRUE(Enthaelt(e.fehler, "no display")) << e.fehler;
    }
    // an offscreen platform counts as no display, whatever DISPLAY says
    const Ergebnis e = Starte({}, {"DISPLAY=:99", "QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(0, e.rc);
    EXPECT_TRUE(Enthaelt(e.fehler, "no display")) << e.fehler;
}

TEST_F(Kalw, StartUpErrorsGoToStandardError) {
    SchreibDatei(tmp / "leer.txt", "");
    Ergebnis e = Starte({"-x", "-e", "-c", "leer.txt"});
    EXPECT_EQ(2u, Anzahl(e.fehler, "Fehlerhafte Option:\n-x")) << e.fehler; // 3124, phases 6 and 3
    e = Starte({"-e", "-c"});
    EXPECT_TRUE(Enthaelt(e.fehler, "Missing Parameter for option")) << e.fehler;
    e = Starte({"-e", "-i", "fehlt.kal", "a"});
    EXPECT_EQ(1, e.rc);
    EXPECT_TRUE(Enthaelt(e.fehler, "Fehler beim Öffnen der Datei fehlt.kal")) << e.fehler;
}

TEST_F(Kalw, TheSettingsFileOfMinusPIsTheOneRead) {
    SchreibDatei(tmp / "leer.txt", "");
    SchreibDatei(tmp / "privat.ini", "[Protocoll]\nDebugWrite=1\nDebugFile=" + tmp / "trace.txt" + "\n");
    Ergebnis e = Starte({"-e", "-c", "leer.txt"});
    EXPECT_FALSE(std::filesystem::exists(tmp / "trace.txt"));
    e = Starte({"-p", tmp / "privat.ini", "-e", "-c", "leer.txt"});
    EXPECT_EQ(0, e.rc) << e.fehler;
    const std::string trace = LiesDatei(tmp / "trace.txt");
    EXPECT_TRUE(Enthaelt(trace, "--- KALW-INIT ---")) << trace;
    EXPECT_TRUE(Enthaelt(trace, "cmdline          : -p " + tmp / "privat.ini" + " -e -c leer.txt")) << trace;
    EXPECT_TRUE(Enthaelt(trace, "--- KALW-EXIT --- Code:0")) << trace;
}

TEST_F(Kalw, MinusRSetsTheMaximumRecordLengthOfAtLeast1024) {
    // A command file refuses a line longer than a record; one of 1024 fits even with -r 100.
    SchreibDatei(tmp / "passt.kal", std::string(1024, 'x') + "\n");
    SchreibDatei(tmp / "lang.kal", std::string(1025, 'x') + "\n");
    const std::string zulang = "Datei enthält zu lange Sätze";
    Ergebnis e = Starte({"-r", "100", "-e", "-i", "passt.kal"});
    EXPECT_FALSE(Enthaelt(e.fehler, zulang)) << e.fehler;
    e = Starte({"-r", "100", "-e", "-i", "lang.kal"});
    EXPECT_TRUE(Enthaelt(e.fehler, zulang)) << e.fehler;
    EXPECT_EQ(1, e.rc);
    e = Starte({"-r", "2000", "-e", "-i", "lang.kal"});
    EXPECT_FALSE(Enthaelt(e.fehler, zulang)) << e.fehler;
}

TEST_F(Kalw, AStartCommandFileConvertsAFileAndEndsWithItsHaltCode) {
    SchreibDatei(tmp / "ein.txt", "eins\nzwei\n");
    SchreibDatei(tmp / "kdo.txt", "READ 'ein.txt'\nWRITE 'aus.txt',O,D\nHALT 3\n");
    const Ergebnis e = Starte({"-e", "-c", "kdo.txt"});
    EXPECT_EQ("eins\r\nzwei\r\n", LiesDatei(tmp / "aus.txt")) << e.fehler;
    EXPECT_EQ(3, e.rc) << e.fehler;
}

TEST_F(Kalw, ACommandFileGetsItsParameters) {
    SchreibDatei(tmp / "ein.txt", "eins\nzwei\n");
    // Command lines of a procedure begin with the command prefix; other lines are data.
    SchreibDatei(tmp / "job.kal", "@PARAMS &A,&B\n@READ '&A'\n@WRITE '&B',O,D\n");
    const Ergebnis e = Starte({"-e", "-i", "job.kal", "ein.txt", "aus.txt"});
    EXPECT_EQ(0, e.rc) << e.fehler;
    EXPECT_EQ("eins\r\nzwei\r\n", LiesDatei(tmp / "aus.txt")) << e.fehler;
}

TEST_F(Kalw, ACommandFileEndsWithItsHaltCode) {
    SchreibDatei(tmp / "job.kal", "@PARAMS &A\n@HALT &A\n");
    const Ergebnis e = Starte({"-e", "-i", "job.kal", "5"});
    EXPECT_EQ(5, e.rc) << e.fehler;
}

} // namespace
