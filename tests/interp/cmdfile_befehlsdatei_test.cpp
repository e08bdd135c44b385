// Command files and the start-up and shut-down files.
// - A command file's lines reach the execution entry in order, in the current
//   area (area 0 made when there is none), as bytes widened, cut at a doubled
//   comment character outside quotes, long lines continued; lines of five and
//   more characters enter the command memory.
// - The search path: as given, user directory, installation directory, DEREDIDI.
// - A missing file: 3050 with the name as given, dmsflag, result 1; the -c file
//   ends its run either way and gives the focus area back.
// - Cancel raised from the pump ends the file after the current line; the
//   request is consumed.
// - KALINITCMD/KALINIT and KALSHUT/KALSHUTCMD in both directories, in their order;
//   mode 2 counts; batchmodus is kept.
#include "cmdfile_fixture.h"

#include "core/meldung.h"
#include "interp/cmddatei.h"
#include "interp/kdomem.h"
#include "interp/msgpump.h"
#include "shell/cmdzeile.h"

#include <source_location>

using namespace cmdfiletest;

namespace {

class BefehlsDatei : public CmdFileTest {
  protected:
    void SetUp() override {
        CmdFileTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
    }
    std::u16string Meldung3050(std::u16string_view name) {
        return u"Fehler beim Öffnen der Datei\n" + std::u16string(name);
    }
};

TEST_F(BefehlsDatei, LinesRunInOrderInTheCurrentArea) {
    CKalDoc* drei = Neu(3);
    ASSERT_NE(nullptr, drei);
    aktdoc = drei;
    SchreibDatei(tmp / "k.cmd", "READ 'a;;b' ;;comment\r\n"
                                "\n"
                                "CODE ANSI\n"
                                "x \xE4;;\n"
                                "last without end");
    EXPECT_EQ(0, Ausf_CmdDatei(U(tmp / "k.cmd").c_str()));
    EXPECT_EQ((Zeilen{{3, u"READ 'a;;b' "}, {3, u""}, {3, u"CODE ANSI"}, {3, u"x \u00E4"},
                      {3, u"last without end"}}),
              kdozeilenseam);
    EXPECT_EQ(Texte{}, Boxen());
    EXPECT_EQ(0, dmsflag);
}

TEST_F(BefehlsDatei, WithoutACurrentAreaArea0IsMade) {
    SchreibDatei(tmp / "k.cmd", "VAR\n");
    EXPECT_EQ(0, Ausf_CmdDatei(u"k.cmd"));
    ASSERT_NE(nullptr, doktab[0]);
    EXPECT_EQ(doktab[0], aktdoc);
    EXPECT_EQ((Zeilen{{0, u"VAR"}}), kdozeilenseam);
}

// A line may close the area it ran in; the next one runs in area 0.
TEST_F(BefehlsDatei, AClosedCurrentAreaIsNotUsedAgain) {
    aktdoc = Neu(5);
    SchreibDatei(tmp / "k.cmd", "DROP\nNEXT\n");
    kdozeilenhaken = [](CKalDoc* doc, std::u16string_view zeile) -> short {
        if (zeile == u"DROP") doc->OnCloseDocument();
        return 0;
    };
    EXPECT_EQ(0, Ausf_CmdDatei(u"k.cmd"));
    EXPECT_EQ((Zeilen{{5, u"DROP"}, {0, u"NEXT"}}), kdozeilenseam);
}

TEST_F(BefehlsDatei, LongLinesContinueAndLinesEnterTheCommandMemory) {
    aktdoc = Neu(1);
    const std::string lang(CMDDATEI_ZEILEMAX + 6, 'x');
    SchreibDatei(tmp / "k.cmd", lang + "\nshort\nab\n");
    CmdMem_Leeren();
    EXPECT_EQ(0, Ausf_CmdDatei(u"k.cmd"));
    ASSERT_EQ(4u, kdozeilenseam.size());
    EXPECT_EQ(std::u16string(CMDDATEI_ZEILEMAX, u'x'), kdozeilenseam[0].second);
    EXPECT_EQ(u"xxxxxx", kdozeilenseam[1].second);
    // "ab" is too short to be remembered
    EXPECT_EQ(3, kdomemanz);
}

TEST_F(BefehlsDatei, FoundAlongTheSearchPath) {
    std::filesystem::create_directory(tmp / "ded");
    Setze_Umgebung("DEREDIDI", tmp / "nix" + ":" + tmp / "ded");
    aktdoc = Neu(1);
    struct Fall {
        std::vector<std::string> orte; // where a file of the name lies
        std::u16string erwartet;       // the line of the one that runs
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {{"", "user/", "inst/", "ded/"}, u"in "},
        {{"user/", "inst/", "ded/"}, u"in user/"},
        {{"inst/", "ded/"}, u"in inst/"},
        {{"ded/"}, u"in ded/"},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        const std::string name = "such" + std::to_string(n++) + ".cmd";
        for (const std::string& ort : f.orte)
            SchreibDatei(tmp / (ort + name), "in " + ort + "\n");
        kdozeilenseam.clear();
        EXPECT_EQ(0, Ausf_CmdDatei(U(name).c_str())) << "row at line " << f.wo.line();
        EXPECT_EQ((Zeilen{{1, f.erwartet}}), kdozeilenseam) << "row at line " << f.wo.line();
    }
    // an absolute name is only tested
    SchreibDatei(tmp / "user/abs.cmd", "x\n");
    EXPECT_EQ(1, Ausf_CmdDatei(U(tmp / "nix/abs.cmd").c_str()));
}

TEST_F(BefehlsDatei, MissingFileIsReportedAndEndsTheStartFileRun) {
    EXPECT_EQ(1, Ausf_CmdDatei(u"fehlt.cmd"));
    EXPECT_EQ(Texte{Meldung3050(u"fehlt.cmd")}, Boxen());
    EXPECT_EQ(1, dmsflag);
    EXPECT_EQ(Zeilen{}, kdozeilenseam);

    // a directory of that name is no command file either
    std::filesystem::create_directory(tmp / "verz.cmd");
    EXPECT_EQ(1, Ausf_CmdDatei(u"verz.cmd"));

    host.boxesShown.clear();
    startkdo = u"auch fehlt.cmd";
    startkdomodus = 1;
    EXPECT_EQ(1, Ausf_CmdDatei(nullptr));
    EXPECT_EQ(Texte{Meldung3050(u"auch fehlt.cmd")}, Boxen());
    EXPECT_EQ(0, startkdomodus);
}

TEST_F(BefehlsDatei, StartFileGivesTheFocusAreaBack) {
    CKalDoc* zwei = Neu(2);
    CKalDoc* sieben = Neu(7);
    lastfocusdoc = zwei;
    aktdoc = sieben;
    SchreibDatei(tmp / "start file.cmd", "A\nB\n");
    startkdo = u"start file.cmd";
    startkdomodus = 1;
    EXPECT_EQ(0, Ausf_CmdDatei(nullptr));
    EXPECT_EQ((Zeilen{{7, u"A"}, {7, u"B"}}), kdozeilenseam);
    EXPECT_EQ(0, startkdomodus);
    EXPECT_EQ(zwei, aktdoc);
}

TEST_F(BefehlsDatei, CancelFromThePumpEndsTheFileAfterTheCurrentLine) {
    aktdoc = Neu(1);
    SchreibDatei(tmp / "k.cmd", "1\n2 waits\n3\n4\n");
    // the second line waits as WAIT does, and the user cancels meanwhile
    kdozeilenhaken = [](CKalDoc*, std::u16string_view zeile) -> short {
        if (zeile == u"2 waits") Msg_Pump(0);
        return 0;
    };
    startkdomodus = 1; // a command file runs: the menu offers the dialog
    host.onPump = [] {
        if (Abbruch_Moeglich() && Abbruch_MitDialog()) Abbruch_Ausfuehren(ABBRUCH_PROZEDUR);
    };
    EXPECT_EQ(0, Ausf_CmdDatei(u"k.cmd"));
    EXPECT_EQ((Zeilen{{1, u"1"}, {1, u"2 waits"}}), kdozeilenseam);
    EXPECT_EQ(1, host.pumpCount);
    EXPECT_EQ(0, dateiabbruch);
    host.onPump = nullptr;

    // the request was consumed: the next file runs whole
    kdozeilenseam.clear();
    EXPECT_EQ(0, Ausf_CmdDatei(u"k.cmd"));
    EXPECT_EQ(4u, kdozeilenseam.size());
}

// ---- Start-up and shut-down files ----

TEST_F(BefehlsDatei, StartUpAndShutDownFilesRunInTheirOrder) {
    for (const char* verz : {"inst/", "user/"}) {
        SchreibDatei(tmp / (std::string(verz) + "KALINITCMD"), std::string("init ") + verz + "\n");
        SchreibDatei(tmp / (std::string(verz) + "KALSHUTCMD"), std::string("shut ") + verz + "\n");
        SchreibDatei(tmp / (std::string(verz) + "KALINIT"), "proc\n");
        SchreibDatei(tmp / (std::string(verz) + "KALSHUT"), "proc\n");
    }
    aktdoc = Neu(1);
    batchmodus = 5;
    EXPECT_EQ(0, Ausf_InitShutDateien(0));
    EXPECT_EQ((Zeilen{{1, u"init inst/"}, {1, u"init user/"}}), kdozeilenseam);
    EXPECT_EQ((Texte{u"Run_KdoDatei 0 " + U(tmp / "inst/KALINIT"), u"Run_KdoDatei 0 " + U(tmp / "user/KALINIT")}),
              shellseamaufrufe);
    EXPECT_EQ(5, batchmodus);

    kdozeilenseam.clear();
    shellseamaufrufe.clear();
    EXPECT_EQ(4, Ausf_InitShutDateien(2));
    EXPECT_EQ(Zeilen{}, kdozeilenseam);
    EXPECT_EQ(0, Ausf_InitShutDateien(1));
    EXPECT_EQ((Texte{u"Run_KdoDatei 0 " + U(tmp / "user/KALSHUT"), u"Run_KdoDatei 0 " + U(tmp / "inst/KALSHUT")}),
              shellseamaufrufe);
    EXPECT_EQ((Zeilen{{1, u"shut user/"}, {1, u"shut inst/"}}), kdozeilenseam);
    EXPECT_EQ(5, batchmodus);
}

TEST_F(BefehlsDatei, OnlyExistingFilesRunOrCount) {
    SchreibDatei(tmp / "user/KALSHUTCMD", "x\n");
    std::filesystem::create_directory(tmp / "inst/KALSHUT"); // a folder is no file
    EXPECT_EQ(1, Ausf_InitShutDateien(2));
    EXPECT_EQ(0, Ausf_InitShutDateien(0));
    EXPECT_EQ(Zeilen{}, kdozeilenseam);
    EXPECT_EQ(Texte{}, shellseamaufrufe);
    // without a user directory nothing is looked for in the current one
    benutzerverz.clear();
    SchreibDatei(tmp / "KALSHUTCMD", "x\n");
    EXPECT_EQ(0, Ausf_InitShutDateien(2));
}

TEST_F(BefehlsDatei, ResultsOfTheRunsAreCombined) {
    SchreibDatei(tmp / "inst/KALINITCMD", "x\n");
    // a file that exists but cannot be read fails to open
    SchreibDatei(tmp / "user/KALINITCMD", "y\n");
    std::filesystem::permissions(tmp / "user/KALINITCMD", std::filesystem::perms::none);
    if (std::FILE* f = std::fopen((tmp / "user/KALINITCMD").c_str(), "rb")) {
        std::fclose(f);
        GTEST_SKIP() << "running with rights that read any file";
    }
    EXPECT_EQ(1, Ausf_InitShutDateien(0));
    EXPECT_EQ((Zeilen{{0, u"x"}}), kdozeilenseam);
    EXPECT_EQ(Texte{Meldung3050(U(tmp / "user/KALINITCMD"))}, Boxen());
}

} // namespace
