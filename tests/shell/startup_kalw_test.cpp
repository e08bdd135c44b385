// The kalw program without a display, run as a separate process in a fresh folder
// that holds its home, configuration, state, runtime and temporary folders.
// - Without -c or -i it says that there is no display and ends with 0.
// - Start-up errors reach standard error: an unknown option (3124), a missing
//   option value, a command file that cannot be run (exit code 1).
// - -p: the private settings file is the one read (its trace setting writes the
//   start and end blocks); -r: the maximum record length, at least 1024.
// - -c and -i files run their commands: a file converted by READ and WRITE, the
//   parameters of -i; the exit code is the one HALT set.
#include "kalw_prozess.h"

namespace {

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
