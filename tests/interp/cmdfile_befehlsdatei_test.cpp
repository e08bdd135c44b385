// Command files and the start-up and shut-down files.
// - A command file's lines run through the execution entry in order, in the
//   current area (area 0 made when there is none), as bytes widened, cut at a
//   doubled comment character outside quotes, long lines continued; lines of five
//   and more characters enter the command memory. Real commands change the area;
//   INPUT in a command file reaches DO.
// - The search path: as given, user directory, installation directory, DEREDIDI.
// - A missing file: 3050 with the name as given, dmsflag, result 1; the -c file
//   ends its run either way and gives the focus area back.
// - Cancel raised from the pump ends the file after the current line; the
//   request is consumed.
// - KALINITCMD/KALINIT and KALSHUT/KALSHUTCMD in both directories, in their order;
//   mode 2 counts; batchmodus is kept; one that cannot be read fails to open
//   (checked as an ordinary user, which a run as root becomes for it).
#include "cmdfile_fixture.h"
#include "alsbenutzer.h"

#include "core/meldung.h"
#include "interp/cmddatei.h"
#include "interp/kdomem.h"
#include "core/codetab.h"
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
        kdohandlerwahl = Log_Wahl;
    }
    std::u16string Meldung3050(std::u16string_view name) {
        return u"Fehler beim Öffnen der Datei\n" + std::u16string(name);
    }
};

TEST_F(BefehlsDatei, LinesRunInOrderInTheCurrentArea) {
    CKalDoc* drei = Neu(3);
    ASSERT_NE(nullptr, drei);
    aktdoc = drei;
    SchreibDatei(tmp / "k.cmd", "CODE 'a;;b' ;;comment\r\n"
                                "\n"
                                "CODE ANSI\n"
                                "REMARK \xE4;;\n"
                                "VAR without end");
    EXPECT_EQ(0, Ausf_CmdDatei(U(tmp / "k.cmd").c_str()));
    EXPECT_EQ(
        (Zeilen{{3, u"CODE('a;;b')"}, {3, u"CODE(ANSI)"}, {3, u"REMARK(\u00E4)"}, {3, u"VAR(withoutend)"}}),
        kdoprotokoll);
    EXPECT_EQ(Texte{}, Boxen());
    EXPECT_EQ(0, dmsflag);
}

TEST_F(BefehlsDatei, WithoutACurrentAreaArea0IsMade) {
    SchreibDatei(tmp / "k.cmd", "VAR\n");
    EXPECT_EQ(0, Ausf_CmdDatei(u"k.cmd"));
    ASSERT_NE(nullptr, doktab[0]);
    EXPECT_EQ(doktab[0], aktdoc);
    EXPECT_EQ((Zeilen{{0, u"VAR()"}}), kdoprotokoll);
}

// Without the test handler: the commands do their work.
TEST_F(BefehlsDatei, RealCommandsChangeTheAreaAndInputReachesDo) {
    kdohandlerwahl = nullptr;
    CKalDoc* zwei = Neu(2);
    aktdoc = zwei;
    // the procedure gets its parameter and runs against the area that issued INPUT
    SchreibDatei(tmp / "p.proc", "@PARAMS &A\n@CODE &A\n");
    SchreibDatei(tmp / "k.cmd", "INPUT 'p.proc'(EBC)\n");
    ASSERT_NE(Get_CodeIndex(u"EBCDIC"), zwei->m_format.code);
    EXPECT_EQ(0, Ausf_CmdDatei(u"k.cmd"));
    EXPECT_EQ(Get_CodeIndex(u"EBCDIC"), zwei->m_format.code);
    EXPECT_EQ(Texte{}, Boxen());
}

TEST_F(BefehlsDatei, LongLinesContinueAndLinesEnterTheCommandMemory) {
    aktdoc = Neu(1);
    // the first 1024 bytes are one line, VAR Y the next
    SchreibDatei(tmp / "k.cmd", "VAR " + std::string(CMDDATEI_ZEILEMAX - 4, 'x') + "VAR Y\nVAR\n");
    CmdMem_Leeren();
    EXPECT_EQ(0, Ausf_CmdDatei(u"k.cmd"));
    EXPECT_EQ((Zeilen{{1, u"VAR(" + std::u16string(CMDDATEI_ZEILEMAX - 4, u'x') + u")"},
                      {1, u"VAR(Y)"},
                      {1, u"VAR()"}}),
              kdoprotokoll);
    // "VAR" is too short to be remembered
    EXPECT_EQ(2, kdomemanz);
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
            SchreibDatei(tmp / (ort + name), "REMARK 'in " + ort + "'\n");
        kdoprotokoll.clear();
        EXPECT_EQ(0, Ausf_CmdDatei(U(name).c_str())) << "row at line " << f.wo.line();
        EXPECT_EQ((Zeilen{{1, u"REMARK('" + f.erwartet + u"')"}}), kdoprotokoll)
            << "row at line " << f.wo.line();
    }
    // an absolute name is only tested
    SchreibDatei(tmp / "user/abs.cmd", "x\n");
    EXPECT_EQ(1, Ausf_CmdDatei(U(tmp / "nix/abs.cmd").c_str()));
}

TEST_F(BefehlsDatei, MissingFileIsReportedAndEndsTheStartFileRun) {
    EXPECT_EQ(1, Ausf_CmdDatei(u"fehlt.cmd"));
    EXPECT_EQ(Texte{Meldung3050(u"fehlt.cmd")}, Boxen());
    EXPECT_EQ(1, dmsflag);
    EXPECT_EQ(Zeilen{}, kdoprotokoll);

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
    SchreibDatei(tmp / "start file.cmd", "VAR A\nVAR B\n");
    startkdo = u"start file.cmd";
    startkdomodus = 1;
    host.framesShown.clear();
    EXPECT_EQ(0, Ausf_CmdDatei(nullptr));
    EXPECT_EQ((Zeilen{{7, u"VAR(A)"}, {7, u"VAR(B)"}}), kdoprotokoll);
    EXPECT_EQ(0, startkdomodus);
    ASSERT_FALSE(host.framesShown.empty());
    EXPECT_EQ(ErsteView(zwei), host.framesShown.back().first);
    EXPECT_EQ(kalw::FrameShow::Top, host.framesShown.back().second);
}

TEST_F(BefehlsDatei, CancelFromThePumpEndsTheFileAfterTheCurrentLine) {
    aktdoc = Neu(1);
    SchreibDatei(tmp / "k.cmd", "VAR 1\nWAIT 2\nVAR 3\nVAR 4\n");
    // the second line waits, and the user cancels meanwhile
    kdoverhalten = [](CKalDoc*, std::u16string_view wort, std::u16string_view) {
        if (wort == u"WAIT") Msg_Pump(0);
        return 0;
    };
    startkdomodus = 1; // a command file runs: the menu offers the dialog
    host.onPump = [] {
        if (Abbruch_Moeglich() && Abbruch_MitDialog()) Abbruch_Ausfuehren(ABBRUCH_PROZEDUR);
    };
    EXPECT_EQ(0, Ausf_CmdDatei(u"k.cmd"));
    EXPECT_EQ((Zeilen{{1, u"VAR(1)"}, {1, u"WAIT(2)"}}), kdoprotokoll);
    EXPECT_EQ(1, host.pumpCount);
    EXPECT_EQ(0, dateiabbruch);
    host.onPump = nullptr;

    // the request was consumed: the next file runs whole
    kdoprotokoll.clear();
    EXPECT_EQ(0, Ausf_CmdDatei(u"k.cmd"));
    EXPECT_EQ(4u, kdoprotokoll.size());
}

// ---- Start-up and shut-down files ----

TEST_F(BefehlsDatei, StartUpAndShutDownFilesRunInTheirOrder) {
    for (const char* verz : {"inst/", "user/"}) {
        SchreibDatei(tmp / (std::string(verz) + "KALINITCMD"), std::string("REMARK 'init ") + verz + "'\n");
        SchreibDatei(tmp / (std::string(verz) + "KALSHUTCMD"), std::string("REMARK 'shut ") + verz + "'\n");
        SchreibDatei(tmp / (std::string(verz) + "KALINIT"), std::string("REMARK 'proc init ") + verz + "'\n");
        SchreibDatei(tmp / (std::string(verz) + "KALSHUT"), std::string("REMARK 'proc shut ") + verz + "'\n");
    }
    aktdoc = Neu(1);
    batchmodus = 5;
    EXPECT_EQ(0, Ausf_InitShutDateien(0));
    EXPECT_EQ((Zeilen{{1, u"REMARK('init inst/')"}, {1, u"REMARK('init user/')"}}), kdoprotokoll);
    EXPECT_EQ(
        (Texte{u"Run_KdoDatei 0 REMARK 'proc init inst/'", u"Run_KdoDatei 0 REMARK 'proc init user/'"}),
        shellseamaufrufe);
    EXPECT_EQ(5, batchmodus);

    kdoprotokoll.clear();
    shellseamaufrufe.clear();
    EXPECT_EQ(4, Ausf_InitShutDateien(2));
    EXPECT_EQ(Zeilen{}, kdoprotokoll);
    EXPECT_EQ(0, Ausf_InitShutDateien(1));
    EXPECT_EQ(
        (Texte{u"Run_KdoDatei 0 REMARK 'proc shut user/'", u"Run_KdoDatei 0 REMARK 'proc shut inst/'"}),
        shellseamaufrufe);
    // The procedure files made area 0 the current one (without windows nobody else does).
    EXPECT_EQ((Zeilen{{0, u"REMARK('shut user/')"}, {0, u"REMARK('shut inst/')"}}), kdoprotokoll);
    EXPECT_EQ(5, batchmodus);
}

TEST_F(BefehlsDatei, OnlyExistingFilesRunOrCount) {
    SchreibDatei(tmp / "user/KALSHUTCMD", "x\n");
    std::filesystem::create_directory(tmp / "inst/KALSHUT"); // a folder is no file
    EXPECT_EQ(1, Ausf_InitShutDateien(2));
    EXPECT_EQ(0, Ausf_InitShutDateien(0));
    EXPECT_EQ(Zeilen{}, kdoprotokoll);
    EXPECT_EQ(Texte{}, shellseamaufrufe);
    // without a user directory nothing is looked for in the current one
    benutzerverz.clear();
    SchreibDatei(tmp / "KALSHUTCMD", "x\n");
    EXPECT_EQ(0, Ausf_InitShutDateien(2));
}

TEST_F(BefehlsDatei, ResultsOfTheRunsAreCombined) {
    SchreibDatei(tmp / "inst/KALINITCMD", "VAR X\n");
    // a file that exists but cannot be read fails to open
    SchreibDatei(tmp / "user/KALINITCMD", "y\n");
    std::filesystem::permissions(tmp / "user/KALINITCMD", std::filesystem::perms::none);
    Als_Benutzer(tmp.pfad, [&] {
        EXPECT_EQ(1, Ausf_InitShutDateien(0));
        EXPECT_EQ((Zeilen{{0, u"VAR(X)"}}), kdoprotokoll);
        EXPECT_EQ(Texte{Meldung3050(U(tmp / "user/KALINITCMD"))}, Boxen());
    });
}

} // namespace
