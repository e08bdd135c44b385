// What kalw runs without a display leave in the files they write.
// - A file without record ends of its own (a new area) is written with LF; a
//   CR LF file stays CR LF.
// - REWRITE of a multi-file area: each file keeps its own record ends, encoding
//   and byte-order mark.
// - READ ...,T expands the tabs it reads, and WRITE turns them back into tabs.
// - ON: a search term opened by one kind of quote may be closed by the other.
#include "kalw_prozess.h"

namespace {

TEST_F(Kalw, FilesWithoutRecordEndsOfTheirOwnGetLf) {
    // The data lines of a command file fill its data area, a new one.
    SchreibDatei(tmp / "job.kal", "x|y|z\n@WRITE 'daten.txt'\n");
    Ergebnis e = Starte({"-e", "-i", "job.kal"});
    EXPECT_EQ("x|y|z\n", LiesDatei(tmp / "daten.txt")) << e.fehler;
    SchreibDatei(tmp / "dos.txt", "a\r\nb\r\n");
    e = StarteKdo("READ 'dos.txt'\nWRITE 'dos-aus.txt'\n");
    EXPECT_EQ("a\r\nb\r\n", LiesDatei(tmp / "dos-aus.txt")) << e.fehler;
}

TEST_F(Kalw, RewriteKeepsTheRecordEndsAndByteOrderMarkOfEachFile) {
    // Both orders: the area's mode comes from one of the files.
    for (const bool dosvorn : {true, false}) {
        const std::string dos = dosvorn ? "d/1.txt" : "d/2.txt", lf = dosvorn ? "d/2.txt" : "d/1.txt";
        std::filesystem::create_directories(tmp / "d");
        SchreibDatei(tmp / dos, "AAA\r\nAAB\r\n");
        SchreibDatei(tmp / lf, "BBB\nBBC\n");
        const Ergebnis e = StarteKdo("READ 'd/*.txt'\nON 1-$ CHANGE ALL 'AAA' TO 'XXX'\n"
                                     "ON 1-$ CHANGE ALL 'BBB' TO 'YYY'\nREWRITE\n");
        EXPECT_EQ("XXX\r\nAAB\r\n", LiesDatei(tmp / dos)) << e.fehler;
        EXPECT_EQ("YYY\nBBC\n", LiesDatei(tmp / lf)) << e.fehler;
    }
    // UTF-8 with and without its byte-order mark, beside a single-byte file.
    std::filesystem::remove_all(tmp / "d");
    std::filesystem::create_directories(tmp / "d");
    SchreibDatei(tmp / "d/1.txt", "AAA \xC3\x84\n");
    SchreibDatei(tmp / "d/2.txt", "BBB \xC4\n");
    SchreibDatei(tmp / "d/3.txt", "\xEF\xBB\xBF"
                                  "CCC \xC3\x84\n");
    const Ergebnis e =
        StarteKdo("READ 'd/*.txt'\nON 1-$ CHANGE ALL 'AAA' TO 'XXX'\nON 1-$ CHANGE ALL 'BBB' TO 'YYY'\n"
                  "ON 1-$ CHANGE ALL 'CCC' TO 'ZZZ'\nREWRITE\n");
    EXPECT_EQ("XXX \xC3\x84\n", LiesDatei(tmp / "d/1.txt")) << e.fehler;
    EXPECT_EQ("YYY \xC4\n", LiesDatei(tmp / "d/2.txt")) << e.fehler;
    EXPECT_EQ("\xEF\xBB\xBF"
              "ZZZ \xC3\x84\n",
              LiesDatei(tmp / "d/3.txt"))
        << e.fehler;
}

TEST_F(Kalw, ReadWithTExpandsTabsAndWriteTurnsThemBack) {
    SchreibDatei(tmp / "tab.txt", "a\tb\n        c\n");
    const Ergebnis e = StarteKdo("READ 'tab.txt',T\nPRINT\nWRITE 'aus.txt'\n");
    EXPECT_TRUE(Enthaelt(e.fehler, " a       b\n")) << e.fehler;
    EXPECT_EQ("a\tb\n\tc\n", LiesDatei(tmp / "aus.txt")) << e.fehler;
}

TEST_F(Kalw, OnTermsMayOpenAndCloseWithDifferentQuotes) {
    const struct {
        const char* on;
        const char* erwartet;
    } faelle[] = {
        {"ON 1-$ CHANGE ALL \"CAT' TO 'DOG'", "DOG SCAT DOGS\n"},  // a hit starts a word
        {"ON 1-$ CHANGE ALL 'CAT\" TO 'DOG'", "DOG SDOG CATS\n"},  // a hit ends a word
        {"ON 1-$ CHANGE ALL \"CAT\" TO 'DOG'", "DOG SCAT CATS\n"}, // both
    };
    for (const auto& f : faelle) {
        SchreibDatei(tmp / "k.txt", "CAT SCAT CATS\n");
        const Ergebnis e = StarteKdo(std::string("READ 'k.txt'\n") + f.on + "\nWRITE 'aus.txt'\n");
        EXPECT_EQ(f.erwartet, LiesDatei(tmp / "aus.txt")) << f.on << "\n" << e.fehler;
        EXPECT_EQ(0, e.rc) << f.on << "\n" << e.fehler;
    }
}

} // namespace
