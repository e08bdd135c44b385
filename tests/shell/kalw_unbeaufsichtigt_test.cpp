// Runs of kalw without a display, where nobody answers and nobody reads a screen.
// - Questions answer themselves with Yes, the same in -c and -i files: WRITE after
//   CODE, WRITE over an existing file (logged with its time), WRITE of an empty area;
//   a READ of many files asks nothing, as in a command file.
// - The exit code: 1 after an error message unless HALT gave a code of its own.
// - The area commands of a -c file change the area the next lines run in.
// - A fresh user is asked nothing: the default backup and autosave folders are
//   made private (0700); a configured folder that is missing is asked about.
// - INPUT in an -i file is refused rather than emptying the running command file.
// - A settings save that fails at the end (a full disk; a folder the user may not
//   write) keeps the old file, says so on standard error and ends the run with 1.
// - SIGTERM ends a run at its next message pump, by that signal, after it removed
//   its temporary files.
// - The protocol reaches standard error at the end whole and in order: listings
//   longer than a block of the writer, a question logged between them, a
//   listed secret masked, characters of more than one UTF-8 byte; lines below
//   256 and above mixed in one listing.
#include "kalw_prozess.h"

#include <csignal>
#include <regex>
#include <vector>

namespace {

// One command file, run once as -c and once as -i (its lines with the prefix).
struct Frage {
    const char* kdo;       // command lines
    const char* datei;     // the file the commands write
    const char* erwartet;  // what it holds afterwards
    const char* protokoll; // a time-stamped question on standard error, or null
};

TEST_F(Kalw, QuestionsAnswerYesInCommandAndInputFiles) {
    const Frage faelle[] = {
        {"READ 'ein.txt'\nCODE ANSI TO EBCDIC\nCODE EBCDIC TO ANSI\nWRITE 'code.txt'\n", "code.txt", "eins\n",
         nullptr},
        {"READ 'ein.txt'\nWRITE 'alt.txt'\n", "alt.txt", "eins\n", "Datei \\S*alt\\.txt existiert bereits!"},
        {"WRITE 'leer.txt'\n", "leer.txt", "", "Arbeitsbereich 0 enthält keine Sätze!"},
    };
    for (const bool input : {false, true}) {
        for (const Frage& f : faelle) {
            SchreibDatei(tmp / "ein.txt", "eins\n");
            SchreibDatei(tmp / "alt.txt", "alt\n");
            std::filesystem::remove(tmp / "code.txt");
            std::filesystem::remove(tmp / "leer.txt");
            std::string zeilen = f.kdo;
            if (input) zeilen = "@" + std::regex_replace(zeilen, std::regex("\n(?=.)"), "\n@");
            SchreibDatei(tmp / "kdo.txt", zeilen);
            const Ergebnis e = Starte({"-e", input ? "-i" : "-c", "kdo.txt"});
            const std::string wie = std::string(input ? "-i: " : "-c: ") + f.kdo;
            EXPECT_TRUE(std::filesystem::exists(tmp / f.datei)) << wie << e.fehler;
            EXPECT_EQ(f.erwartet, LiesDatei(tmp / f.datei)) << wie << e.fehler;
            if (f.protokoll) {
                const std::regex zeile(std::string("[0-9]{2}:[0-9]{2}:[0-9]{2}  ") + f.protokoll);
                EXPECT_TRUE(std::regex_search(e.fehler, zeile)) << wie << e.fehler;
            }
            EXPECT_EQ(0, e.rc) << wie << e.fehler;
        }
    }
}

TEST_F(Kalw, AWalkOfManyFilesIsReadWithoutAQuestion) {
    // Above 128 files READ asks before reading; nobody is there to answer.
    std::filesystem::create_directories(tmp / "viele");
    for (int i = 1; i <= 129; ++i)
        SchreibDatei(tmp / ("viele/f" + std::to_string(i) + ".txt"), "Z" + std::to_string(i) + "\n");
    SchreibDatei(tmp / "kdo.txt", "READ 'viele/*.txt'\nWRITE 'alle-c.txt'\n");
    SchreibDatei(tmp / "job.kal", "@READ 'viele/*.txt'\n@WRITE 'alle-i.txt'\n");
    const Ergebnis c = Starte({"-e", "-c", "kdo.txt"});
    const Ergebnis i = Starte({"-e", "-i", "job.kal"});
    const std::string alle = LiesDatei(tmp / "alle-i.txt");
    EXPECT_TRUE(Enthaelt(alle, "Z129\n")) << i.fehler;
    EXPECT_EQ(alle, LiesDatei(tmp / "alle-c.txt")) << c.fehler;
    EXPECT_FALSE(Enthaelt(c.fehler, "129 Dateien")) << c.fehler;
    EXPECT_EQ(0, c.rc) << c.fehler;
}

TEST_F(Kalw, ListingsLongerThanABlockReachStandardErrorWholeAndInOrder) {
    // 6000 records of 80 characters: each listing takes about 160 KB, so both
    // together pass the 256 KiB block of the writer at an arbitrary line. Every
    // seventh line holds a letter of two UTF-8 bytes (Latin-1 in the file).
    std::string datei, perform, call;
    for (int i = 0; i < 6000; ++i) {
        const char* wort = i % 3 == 0 ? "PERFORM" : i % 3 == 1 ? "CALL" : "ADD";
        std::string satz = std::to_string(100000 + i) + " " + wort + " PARA-" + std::to_string(i);
        std::string gelistet = satz;
        if (i % 7 == 0) {
            satz += " GR\xd6SSE";
            gelistet += " GR\xc3\x96SSE";
        }
        if (i == 3000) { // a listed secret: the value is masked, the rest stays
            satz += " LP=geheim";
            gelistet += " LP=***";
        }
        const std::string fuell(80 - satz.size(), ' ');
        datei += satz + fuell + "\n";
        if (i % 3 == 0) perform += gelistet + fuell + "\n";
        if (i % 3 == 1) call += gelistet + fuell + "\n";
    }
    SchreibDatei(tmp / "liste.txt", datei);
    SchreibDatei(tmp / "alt.txt", "alt\n");
    // Writing over alt.txt logs its question between the two listings.
    const Ergebnis e = StarteKdo("READ 'liste.txt'\nON & PRINT 'PERFORM' N\nWRITE 'alt.txt'\n"
                                 "ON & PRINT 'CALL' N\nHALT\n");
    ASSERT_EQ(0, e.rc) << e.fehler.substr(0, 2000);
    EXPECT_EQ(std::string::npos, e.fehler.find("geheim"));
    ASSERT_GT(e.fehler.size(), perform.size() + call.size());
    EXPECT_TRUE(e.fehler.compare(0, perform.size(), perform) == 0) << e.fehler.substr(0, 2000);
    EXPECT_TRUE(e.fehler.compare(e.fehler.size() - call.size(), call.size(), call) == 0);
    const std::string dazwischen =
        e.fehler.substr(perform.size(), e.fehler.size() - perform.size() - call.size());
    EXPECT_TRUE(std::regex_match(dazwischen, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}  Datei \\S*alt\\.txt "
                                                        "existiert bereits![^\n]*\n")))
        << dazwischen;
}

TEST_F(Kalw, ListedLinesOfEveryCharacterWidthReachStandardErrorInOrder) {
    // A UTF-8 file: the protocol keeps lines below 256 a byte a character and
    // others as UTF-16; both kinds come out as the UTF-8 they were, control
    // characters as blanks, interleaved in the order listed.
    struct Zeile {
        std::string datei, gelistet;
    };
    std::string lang;
    for (int i = 0; i < 80; ++i)
        lang += "\xC3\xA4"; // 80 times ä
    const Zeile zeilen[] = {
        {"K1 plain ASCII", "K1 plain ASCII"},
        {"K2 \xE2\x82\xAC euro", "K2 \xE2\x82\xAC euro"},
        {"K3 \xC3\x84rger", "K3 \xC3\x84rger"},
        {"K4 \xF0\x9D\x84\x9E clef", "K4 \xF0\x9D\x84\x9E clef"},
        {"K5 a\x01"
         "b\x1F"
         "c",
         "K5 a b c"},
        {"K6 " + lang, "K6 " + lang},
        {"K7 \xC3\xBF\xC4\x80", "K7 \xC3\xBF\xC4\x80"}, // U+00FF and U+0100
    };
    std::string datei, erwartet;
    for (int runde = 0; runde < 3; ++runde) {
        for (const Zeile& z : zeilen) {
            datei += z.datei + "\n";
            erwartet += z.gelistet + "\n";
        }
    }
    SchreibDatei(tmp / "breit.txt", datei);
    const Ergebnis e = StarteKdo("READ 'breit.txt'\nON & PRINT 'K' N\nHALT\n");
    ASSERT_EQ(0, e.rc) << e.fehler;
    EXPECT_EQ(erwartet, e.fehler);
}

TEST_F(Kalw, AnErrorEndsTheRunWithOneUnlessHaltGaveACode) {
    SchreibDatei(tmp / "ein.txt", "eins\n");
    const struct {
        const char* kdo;
        int rc;
    } faelle[] = {
        {"READ 'ein.txt'\n", 0},           {"READ 'fehlt.txt'\n", 1},
        {"READ 'fehlt.txt'\nHALT\n", 1}, // no code of its own
        {"READ 'fehlt.txt'\nHALT 4\n", 4}, {"READ 'fehlt.txt'\nHALT 0\n", 0},
        {"XYZZY\nREAD 'ein.txt'\n", 1}, // an unknown command
    };
    for (const auto& f : faelle) {
        const Ergebnis e = StarteKdo(f.kdo);
        EXPECT_EQ(f.rc, e.rc) << f.kdo << e.fehler;
    }
    SchreibDatei(tmp / "job.kal", "@READ 'fehlt.txt'\n");
    const Ergebnis e = Starte({"-e", "-i", "job.kal"});
    EXPECT_EQ(1, e.rc) << e.fehler;
    EXPECT_TRUE(Enthaelt(e.fehler, "ERR: ")) << e.fehler;
}

TEST_F(Kalw, AreaCommandsOfAStartCommandFileChangeTheCurrentArea) {
    SchreibDatei(tmp / "a.txt", "aaa\n");
    SchreibDatei(tmp / "b.txt", "bbb\n");
    const Ergebnis e = StarteKdo("2\nREAD 'a.txt'\n0\nREAD 'b.txt'\nSETF (2)\nWRITE 'aus2.txt'\n"
                                 "0\nWRITE 'aus0.txt'\n");
    EXPECT_EQ("aaa\n", LiesDatei(tmp / "aus2.txt")) << e.fehler;
    EXPECT_EQ("bbb\n", LiesDatei(tmp / "aus0.txt")) << e.fehler;
    EXPECT_EQ(0, e.rc) << e.fehler;
}

TEST_F(Kalw, AFreshUserIsAskedOnlyAboutConfiguredFolders) {
    SchreibDatei(tmp / "leer.txt", "");
    Ergebnis e = Starte({"-e", "-c", "leer.txt"});
    EXPECT_EQ(0, e.rc);
    EXPECT_FALSE(Enthaelt(e.fehler, "Verzeichnis")) << e.fehler;
    for (const char* verz : {"state/kalw", "state/kalw/backup", "state/kalw/autosave"}) {
        struct stat st {};
        ASSERT_EQ(0, ::stat((tmp / verz).c_str(), &st)) << verz;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << verz;
        EXPECT_EQ(0700u, st.st_mode & 0777) << verz;
    }
    // A second start finds them and says nothing either.
    e = Starte({"-e", "-c", "leer.txt"});
    EXPECT_EQ("", e.fehler);

    // A folder of the user's own is asked about, and without a display the answer is Yes.
    SchreibDatei(tmp / "privat.ini", "[Backup]\nBDir=" + tmp / "meine/sicherung" + "\n");
    e = Starte({"-p", tmp / "privat.ini", "-e", "-c", "leer.txt"});
    EXPECT_TRUE(Enthaelt(e.fehler, tmp / "meine/sicherung" + " existiert nicht!")) << e.fehler;
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "meine/sicherung")) << e.fehler;
}

TEST_F(Kalw, InputInACommandFileIsRefusedAndTheFileGoesOn) {
    SchreibDatei(tmp / "unter.kal", "@WRITE 'unter.txt'\n");
    SchreibDatei(tmp / "job.kal", "@INPUT 'unter.kal'\n@WRITE 'danach.txt'\n");
    const Ergebnis e = Starte({"-e", "-i", "job.kal"});
    EXPECT_TRUE(Enthaelt(e.fehler, "ERR: Arbeitsbereich 34 wird bereits als Prozedurbereich verwendet"))
        << e.fehler;
    EXPECT_FALSE(std::filesystem::exists(tmp / "unter.txt"));
    EXPECT_TRUE(std::filesystem::exists(tmp / "danach.txt")) << e.fehler;
    EXPECT_EQ(1, e.rc);
}

// Incident: the save failed on a full disk, the old file stayed, but the exit code was 0.
TEST_F(Kalw, AFailedSettingsSaveAtTheEndIsReportedAndEndsTheRunWithOne) {
    const std::string zub = tmp / "cfg/ZUB", alt = "[Settings]\nScrollSpeed=33\n";
    ASSERT_EQ(0, ::mkdir(zub.c_str(), 0700));
    SchreibDatei(zub + "/KALW.INI", alt);
    SchreibDatei(tmp / "alt.ini", alt);
    SchreibDatei(tmp / "ein.txt", "eins\n");
    SchreibDatei(tmp / "kdo.txt", "READ 'ein.txt'\n");
    std::string nachher = zub + "/KALW.INI";
    if (::geteuid() == 0) {
        // Root writes into any folder: the settings folder becomes a full file
        // system of its own, in a mount namespace of the run alone.
        nachher = tmp / "nachher.ini";
        const std::string skript = "mount -t tmpfs -o size=64k,mode=0700 kalwvoll '" + zub +
                                   "' || exit 97\n" + "cp '" + tmp / "alt.ini" + "' '" + zub +
                                   "/KALW.INI' || exit 97\n" + "dd if=/dev/zero of='" + zub +
                                   "/voll' bs=1k 2>/dev/null\n" + "\"$@\"; rc=$?\ncp '" + zub +
                                   "/KALW.INI' '" + nachher + "'\nexit $rc\n";
        huelle = {"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c", skript, "sh"};
    } else {
        ASSERT_EQ(0, ::chmod(zub.c_str(), 0500));
    }
    const Ergebnis e = Starte({"-e", "-c", "kdo.txt"});
    ::chmod(zub.c_str(), 0700);
    if (e.rc == 97 || (e.rc != 0 && Enthaelt(e.fehler, "unshare")))
        GTEST_SKIP() << "no mount namespace: " << e.fehler;
    EXPECT_EQ(1, e.rc) << e.fehler;
    EXPECT_TRUE(Enthaelt(e.fehler, "Es sind Fehler aufgetreten beim Sichern der Einstellungen in Datei\n" +
                                       zub + "/KALW.INI"))
        << e.fehler;
    EXPECT_EQ(alt, LiesDatei(nachher)) << "the old settings stay whole";
}

// Before, the signal ended the run at once and left SYSTEM's script behind.
TEST_F(Kalw, ASignalEndsARunWithoutADisplayAtItsNextPumpAndCleansUp) {
    // SYSTEM's shell is a child of kalw: $PPID is the run itself. WAIT would keep
    // it for a minute.
    const Ergebnis e = StarteKdo("SYSTEM 'kill -TERM $PPID' W\nWAIT 60\nWRITE 'danach.txt'\n");
    EXPECT_EQ(SIGTERM, e.signal) << e.fehler;
    EXPECT_FALSE(std::filesystem::exists(tmp / "danach.txt"));
    std::vector<std::string> reste;
    for (const auto& d : std::filesystem::recursive_directory_iterator(tmp / "tmp"))
        if (d.is_regular_file()) reste.push_back(d.path().filename());
    EXPECT_EQ(std::vector<std::string>{}, reste) << "temporary files are left";
}

} // namespace
