// Start-up and end of the application, in process, with the main window of a run
// without a display.
// - Order: the limits of the command line after the early settings and before the
//   buffers; the start-up files before the -c file before the -i file; the trace
//   blocks of start and end; an empty line opens one area, -e none.
// - Settings: early keys overridden by the command line, the undo capacity, the
//   end writes the settings only with SaveIniAtEnd.
// - Instances: registered while running; a hand-over with -m ends the start, a
//   hand-over that cannot be delivered leaves the line to this instance.
// - The end: nothing without a completed start; Post_ProgEnde; closing refused
//   while work runs; the exit code of a run without a display.
#include "startup_fixture.h"

#include "core/codetab.h"
#include "core/fensterlage.h"
#include "core/inispeicher.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "interp/arbfenster.h"
#include "interp/kdomem.h"
#include "platform/sperre.h"
#include "shell/hauptfenster.h"
#include "view/kalview.h"
#include "core/instanzen.h"

#include <fcntl.h>
#include <source_location>
#include <unistd.h>
#include <string>
#include <vector>

using namespace starttest;

namespace {

using Liste = std::vector<std::u16string>;

// A main window that takes a hand-over when it is told to.
class TestFenster : public HauptFensterStumm {
  public:
    int uebergabeantwort = ENOSYS;
    std::vector<std::pair<std::u16string, std::string>> uebergaben;
    int Uebergabe_Senden(std::u16string_view ziel, std::string_view daten) override {
        uebergaben.emplace_back(ziel, daten);
        return uebergabeantwort;
    }
};

class Start : public StartFixture {
  protected:
    TestFenster fenster;
    std::string cfgini = tmp / "cfg/ZUB/KALW.INI";

    void SetUp() override {
        StartFixture::SetUp();
        hauptfenster = &fenster;
        prvinifile.clear();
        prviniverz.clear();
    }
    void TearDown() override {
        Programm_Beenden();
        hauptfenster = nullptr;
        StartFixture::TearDown();
    }
    bool Starte(const std::u16string& zeile) {
        theApp.m_cmdzeile = zeile;
        return theApp.InitInstance();
    }
    // The program as before its first start, for a second start in one test.
    void Neu() {
        Programm_Beenden();
        Ohne_Befehlszeile();
        prvinifile.clear(); // -p of an earlier start
        shellseamaufrufe.clear();
        dolaeufe.clear();
        host.boxesShown.clear();
    }
    // A private settings file with a trace into trace.txt and further lines.
    std::u16string PrivatIni(const std::string& weitere = "") {
        SchreibDatei(tmp / "p.ini",
                     "[Protocoll]\nDebugWrite=1\nDebugFile=" + tmp / "trace.txt" + "\n" + weitere);
        return U(tmp / "p.ini");
    }
};

TEST_F(Start, StepsRunInTheirOrderAndTheTraceHoldsStartAndEnd) {
    SchreibDatei(tmp / "job.kal", "NOTE\n");
    SchreibDatei(tmp / "start.cmd", "CODE EBC\n");
    const std::u16string zeile = u"-p " + PrivatIni() + u" -e -r 100 -c " + U(tmp / "start.cmd") + u" -i " +
                                 U(tmp / "job.kal") + u" x";
    ASSERT_TRUE(Starte(zeile));
    EXPECT_EQ(1, initfertig);
    EXPECT_EQ(u"KALW", fenster.Titel());
    EXPECT_EQ(1024, bildschirmbreite);
    // -r 100 after the early settings (32767) and before the buffers
    EXPECT_EQ(1024, maxsatzlen);
    EXPECT_EQ(1029, satzpuflen);
    EXPECT_EQ(1024 + 4, pufgroesse1);
    // no start-up procedure file is there: the only DO is the -i file's
    EXPECT_EQ(Liste{u"DO 34(x) @0"}, dolaeufe);
    EXPECT_EQ(U(tmp / "job.kal"), inputpfadtab[0]);
    EXPECT_EQ(0, batchmodus);
    EXPECT_EQ(-1, erstdoknum);
    ASSERT_NE(nullptr, doktab[0]); // the area -c asked for, with its view
    EXPECT_NE(nullptr, Get_ErsteView(doktab[0]));

    exitcode = 3;
    EXPECT_EQ(3, theApp.ExitInstance());
    EXPECT_EQ(0, initfertig);
    const std::string trace = LiesDatei(tmp / "trace.txt");
    const size_t init = trace.find("--- KALW-INIT ---");
    ASSERT_NE(std::string::npos, init) << trace;
    EXPECT_NE(std::string::npos, trace.find("cmdline          : " + kalw::U16ToUtf8(zeile), init)) << trace;
    EXPECT_NE(std::string::npos, trace.find("codepagefile     : " + KALW_BINARY_DIR + "/codepage.txt", init));
    EXPECT_NE(std::string::npos, trace.find("System Version   : Linux ", init)) << trace;
    EXPECT_NE(std::string::npos, trace.find("--- KALW-EXIT --- Code:3", init)) << trace;
}

TEST_F(Start, AnEmptyLineOpensOneEmptyAreaAndMinusEOpensNone) {
    ASSERT_TRUE(Starte(u""));
    ASSERT_NE(nullptr, doktab[0]);
    EXPECT_EQ(nullptr, doktab[1]);
    EXPECT_EQ(0, Get_LeereArb());
    Neu();
    ASSERT_TRUE(Starte(u"-e"));
    EXPECT_EQ(nullptr, doktab[0]);
    EXPECT_EQ(-1, Get_LeereArb());
}

TEST_F(Start, FilesOfTheCommandLineAreReadIntoAreasOfTheirOwn) {
    SchreibDatei(tmp / "a.txt", "eins\n");
    SchreibDatei(tmp / "it's.txt", "zwei\n");
    ASSERT_TRUE(Starte(U(tmp / "a.txt") + u" \"" + U(tmp / "it's.txt") + u"\""));
    EXPECT_EQ(Liste{u"eins"}, Texte(doktab[0]));
    EXPECT_EQ(U(tmp / "a.txt"), doktab[0]->m_dateiname);
    EXPECT_EQ(Liste{u"zwei"}, Texte(doktab[1])); // a quote in the name ends no operand
    EXPECT_EQ(U(tmp / "it's.txt"), doktab[1]->m_dateiname);
    EXPECT_EQ(nullptr, doktab[2]);

    // A preselected area that holds records gives way to the first free one; an
    // empty area is taken before a new one.
    SchreibDatei(tmp / "c.txt", "drei\n");
    vorwahldoknum = 0;
    CKalDoc* c = theApp.OpenDocumentFile(U(tmp / "c.txt"));
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(2, c->m_doknum);
    EXPECT_EQ(-1, vorwahldoknum);
    theApp.Open_NeueArb();
    ASSERT_NE(nullptr, doktab[3]);
    EXPECT_EQ(doktab[3], theApp.OpenDocumentFile(U(tmp / "c.txt")));

    // a file READ cannot open opens nothing
    host.boxesShown.clear();
    EXPECT_EQ(nullptr, theApp.OpenDocumentFile(U(tmp / "fehlt.txt")));
    ASSERT_EQ(1u, Boxen().size());
    EXPECT_NE(std::u16string::npos, Boxen()[0].find(U(tmp / "fehlt.txt")));
}

TEST_F(Start, StandardInputGivesAModifiedAreaWithoutFileName) {
    SchreibDatei(tmp / "ein.txt", "von stdin\n");
    ASSERT_TRUE(Starte(u"-e"));
    const int alt = ::dup(0);
    const int fd = ::open((tmp / "ein.txt").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::dup2(fd, 0);
    CKalDoc* doc = theApp.OpenDocumentFile(u"_stdin_");
    ::dup2(alt, 0);
    ::close(fd);
    ::close(alt);
    ASSERT_NE(nullptr, doc);
    EXPECT_EQ(Liste{u"von stdin"}, Texte(doc));
    EXPECT_EQ(u"DATEI.000", doc->GetPathName());
    EXPECT_TRUE(doc->m_dateiname.empty());
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(Start, AsServerOfAPlugInHostTheStartUpFilesDoNotRun) {
    ASSERT_TRUE(Starte(u"-Embedding"));
    EXPECT_EQ(Liste{}, shellseamaufrufe);
}

TEST_F(Start, TheCommandLineOverridesTheEarlySettingsAndTheMainSettingsFollow) {
    ASSERT_EQ(0, ::mkdir((tmp / "cfg/ZUB").c_str(), 0700));
    SchreibDatei(cfgini, "[Settings]\nStdOpenMode=2\nNumberOfUndos=7\n");
    ASSERT_TRUE(Starte(u"-e -d 13"));
    EXPECT_EQ(3, stdopenmode);
    EXPECT_EQ(3, openmode);
    EXPECT_EQ(0, removepagefile);
    EXPECT_EQ(7, undoanz_aktiv);
    Neu();
    ASSERT_TRUE(Starte(u"-e"));
    EXPECT_EQ(2, stdopenmode);
    EXPECT_EQ(1, removepagefile);
}

TEST_F(Start, TheEndWritesTheSettingsOnlyWhenTheyAreToBeSaved) {
    struct Fall {
        std::string ini;
        bool geschrieben;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {"[Settings]\nSaveIniAtEnd=0\nSaveCmdAtEnd=0\nSaveKeyAtEnd=0\n", false},
        {"[Settings]\nSaveIniAtEnd=1\nSaveCmdAtEnd=0\nSaveKeyAtEnd=0\n", true},
    };
    int nr = 0;
    for (const Fall& f : faelle) {
        Neu();
        // a folder of its own per row, so no row reads what another left
        const std::string cfg = tmp / ("cfg" + std::to_string(++nr));
        ASSERT_EQ(0, ::mkdir(cfg.c_str(), 0700));
        ASSERT_EQ(0, ::mkdir((cfg + "/ZUB").c_str(), 0700));
        Setze("XDG_CONFIG_HOME", cfg);
        SchreibDatei(cfg + "/ZUB/KALW.INI", f.ini);
        ASSERT_TRUE(Starte(u"-e")) << "row at line " << f.wo.line();
        theApp.ExitInstance();
        const std::string danach = LiesDatei(cfg + "/ZUB/KALW.INI");
        EXPECT_EQ(f.geschrieben, danach != f.ini) << "row at line " << f.wo.line() << "\n" << danach;
    }
}

TEST_F(Start, TheEndDoesNothingWithoutACompletedStart) {
    ASSERT_EQ(0, ::mkdir((tmp / "cfg/ZUB").c_str(), 0700));
    SchreibDatei(cfgini, "[Settings]\nSaveIniAtEnd=1\n");
    exitcode = 4;
    EXPECT_EQ(0, theApp.ExitInstance());
    EXPECT_EQ("[Settings]\nSaveIniAtEnd=1\n", LiesDatei(cfgini));
    // a start that ends early (here: no main window) leaves it so
    hauptfenster = nullptr;
    EXPECT_FALSE(Starte(u"-p " + PrivatIni() + u" -e"));
    EXPECT_EQ(0, initfertig);
    EXPECT_EQ(0, theApp.ExitInstance());
    EXPECT_EQ(std::string::npos, LiesDatei(tmp / "trace.txt").find("KALW-EXIT"));
}

TEST_F(Start, TheInstanceCountsWhileItRuns) {
    ASSERT_TRUE(Starte(u"-e -mEINS"));
    EXPECT_EQ(1, Count_Instanzen(1, u"EINS"));
    theApp.ExitInstance();
    EXPECT_EQ(0, Count_Instanzen(1, u"EINS"));
}

TEST_F(Start, WithMinusMTheLineGoesToTheRunningInstanceOfThatName) {
    std::u16string lauf;
    ASSERT_EQ(0, kalw::Sperre_GetLaufzeitVerz(lauf));
    kalw::Sperre andere; // an instance "MULTIPLE" that runs
    ASSERT_EQ(0, andere.Lock(lauf + u"/KALW_0000000001_MULTIPLE.lock"));
    SchreibDatei(tmp / "a.txt", "x\n");
    const std::u16string zeile = u"-m " + U(tmp / "a.txt");

    fenster.uebergabeantwort = 0;
    EXPECT_FALSE(Starte(zeile));
    EXPECT_TRUE(theApp.Uebergeben());
    ASSERT_EQ(1u, fenster.uebergaben.size());
    EXPECT_EQ(lauf + u"/KALW_0000000001_MULTIPLE", fenster.uebergaben[0].first);
    EXPECT_EQ(Bilde_Uebergabe(zeile, startverz), fenster.uebergaben[0].second);
    EXPECT_EQ(nullptr, doktab[0]); // nothing of the line was opened here
    EXPECT_EQ(1, Count_Instanzen(1, u"MULTIPLE"));

    // Without -m nobody is asked; a hand-over that fails leaves the line here.
    for (const std::u16string z : {u"-e", u"-m -e"}) {
        Neu();
        fenster.uebergaben.clear();
        fenster.uebergabeantwort = ENOSYS;
        EXPECT_TRUE(Starte(z));
        EXPECT_FALSE(theApp.Uebergeben());
        EXPECT_EQ(z == u"-e" ? 0u : 1u, fenster.uebergaben.size());
    }
}

TEST_F(Start, PostProgEndeClosesTheMainWindowUnlessAnInternalErrorWaits) {
    ASSERT_TRUE(Starte(u"-e"));
    interrzaehler = 1;
    Post_ProgEnde();
    EXPECT_FALSE(fenster.Schliessen_Angefordert());
    interrzaehler = 0;
    Post_ProgEnde();
    EXPECT_TRUE(fenster.Schliessen_Angefordert());
}

TEST_F(Start, ClosingIsRefusedWhileACommandFileOrProcedureRuns) {
    ASSERT_TRUE(Starte(u"-e"));
    host.boxesShown.clear(); // the directory questions of the start
    shellseamaufrufe.clear();
    const std::u16string meldung = Get_ResString(3336);
    batchmodus = 1;
    EXPECT_FALSE(theApp.Schliesse_Hauptfenster());
    EXPECT_EQ(0, beendenlaeuft);
    batchmodus = 0;
    prozstufe = 1;
    EXPECT_FALSE(theApp.SaveAllModified());
    EXPECT_EQ((Liste{meldung, meldung}), Boxen());
    prozstufe = 0;
    // A shut-down procedure file is counted and then run when closing goes on.
    SchreibDatei(kalw::NameToNative(benutzerverz) + "KALSHUT", "NOTE\n");
    dolaeufe.clear();
    EXPECT_TRUE(theApp.Schliesse_Hauptfenster());
    EXPECT_EQ(1, beendenlaeuft);
    ASSERT_EQ(1u, dolaeufe.size());
    EXPECT_EQ(u"DO 34", dolaeufe[0].substr(0, 5));
}

TEST_F(Start, ARunWithoutDisplayEndsWithTheExitCodeTheCommandFileSet) {
    SchreibDatei(tmp / "job.kal", "HALT 7\n");
    hauptfenster = nullptr;
    dotut = [] {
        exitcode = 7;
        haltoffen = 1;
    };
    theApp.m_cmdzeile = u"-e -i " + U(tmp / "job.kal");
    EXPECT_EQ(7, theApp.Lauf_OhneAnzeige());
    EXPECT_EQ(0, initfertig);
    EXPECT_EQ(Liste{u"DO 34 @0"}, dolaeufe);
    EXPECT_TRUE(Prog_Objekte().dokumente.GetDocuments().empty());

    // A command file that cannot be run is no success.
    Neu();
    exitcode = 0;
    theApp.m_cmdzeile = u"-e -i " + U(tmp / "fehlt.kal");
    EXPECT_EQ(1, theApp.Lauf_OhneAnzeige());
    EXPECT_EQ(Liste{}, dolaeufe);
}

} // namespace
