// Command line of kalw.
// - Start-up order of the phases (6, 5, 2, 4, 1, 3 with the start-up flag, then 0):
//   a table of command lines and what the scanner asked the application for
//   (files opened, empty work areas) and what it left for the start-up.
// - The command file of -i: its parameter list, and neither it nor its parameters
//   opened as files; options among its parameters still count before phase 3.
// - Each option's value in its phase: limits with clamping, data location,
//   instance name, language, private settings file, start-command file.
// - Errors: unknown option (3124 in phases 3 and 6), missing value, illegal
//   language, values of -c, -i and -p too long for their buffers refused.
// - Arguments joined into one line and split back the same way.
// - Hand-over: the bytes sent, the receiver's three phases, names relative to
//   the sender's folder, -c and -i run.
// The application is a probe that records which work areas the scanner asks
// for; the command-file runner is real up to the DO it starts, which is recorded.
#include <gtest/gtest.h>

#include "core/codetab.h"
#include "core/inispeicher.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "core/strhilf.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "shell/cmdzeile.h"
#include "shell/kalapp.h"
#include "interp/kdodatei.h"
#include "startup_fixture.h"
#include "tempverz.h"
#include "view/kalview.h"

#include <deque>
#include <filesystem>
#include <source_location>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include "testtext.h"

using namespace kalw;

namespace {

using Liste = std::vector<std::u16string>;

std::u16string Meldung3124(std::u16string_view token) {
    return u"Fehlerhafte Option:\n" + std::u16string(token);
}

// The application as the scanner sees it: the work areas asked for are recorded
// with the stand-ins' calls; a file "opens" when it exists (or is standard input),
// into an area numbered by the position of the call in the record.
class AppProbe : public CKalApp {
  public:
    void Open_NeueArb() override { shellseamaufrufe.push_back(u"Open_NeueArb"); }
    CKalDoc* OpenDocumentFile(const std::u16string& pfad) override {
        shellseamaufrufe.push_back(u"OpenDocumentFile " + pfad);
        struct stat st {};
        if (pfad != u"_stdin_" && stat(NameToNative(pfad).c_str(), &st) != 0) return nullptr;
        m_doks.emplace_back().m_doknum = static_cast<short>(shellseamaufrufe.size() - 1);
        return &m_doks.back();
    }

  private:
    std::deque<CKalDoc> m_doks;
};

// The DO the command-file runner starts, recorded with its operand.
int Do_Recorder(KdoZiel&, const char16_t*, char16_t* text, int laenge) {
    shellseamaufrufe.push_back(u"DO " + std::u16string(text, static_cast<size_t>(laenge)));
    return 0;
}

class CmdZeile : public ::testing::Test {
  protected:
    TempVerz tmp;
    HeadlessUiHost host;
    AppProbe app;
    int ergebnis[7] = {}; // result of each phase of the last Starte
    std::string startverz = std::filesystem::current_path().string();

    // Options compare without case through the case maps of the code tables.
    static void SetUpTestSuite() {
        codepagefile = NameFromNative(KALW_BINARY_DIR + "/codepage.txt");
        ASSERT_EQ(0, Get_CodePageFile());
        // The runner's working buffer comes from the buffer table.
        static const bool puffer = Handle_Areas(1) == 1;
        ASSERT_TRUE(puffer);
    }
    void SetUp() override {
        host.echoToStderr = false;
        SetUi(&host);
        kdodateido = Do_Recorder;
        // Areas the command files make get a view, as the main frame gives them.
        CDocManager& dm = Prog_Objekte().dokumente;
        dm.onNewFrame = [](CDocBase* doc) {
            (new CKalView)->AttachDocument(doc);
            return true;
        };
        dm.onCloseView = [](CViewBase* v) { delete v; };
        Set_ResSprache(SPRACHE_DEU, {});
        Zuruecksetzen();
    }
    // The state of a program that has not seen a command line yet.
    void Zuruecksetzen() {
        host.boxesShown.clear();
        prozstufe = batchmodus = startkdomodus = 0;
        starttest::Ohne_Befehlszeile();
        embeddingmodus = ddestart = haltoffen = 0;
        maxsatzlen = 32767;
        zellmin = 64;
        Check_Grenzwerte();
        stdopenmode = openmode = removepagefile = 1;
        Ini_SetzePfade(u"", U(tmp / "std.ini"), U(tmp / "KALW.INI"), U(tmp / "KALW-ZUB.INI"));
        interrzaehler = 0;
        shellseamaufrufe.clear();
    }
    void TearDown() override {
        // A command file made area 0 for its lines.
        if (doktab[0]) doktab[0]->OnCloseDocument();
        aktdoc = nullptr;
        Reset_ProgKontext(); // the areas the runner made
        kdodateido = Kdo_Do;
        Prog_Objekte().dokumente.onNewFrame = nullptr;
        Prog_Objekte().dokumente.onCloseView = nullptr;
        SetUi(nullptr);
        std::filesystem::current_path(startverz);
        prozstufe = batchmodus = startkdomodus = 0;
        batchindex = 0;
        Ini_SetzePfade(u"", u"", u"", u"");
        maxsatzlen = 1024;
        zellmin = 64;
        Check_Grenzwerte();
    }

    // The phases in the order of the start-up.
    void Starte(std::u16string_view zeile) {
        for (int phase : {6, 5, 2, 4, 1, 3})
            ergebnis[phase] = app.Ausw_CmdZeile(zeile, 1, phase);
        ergebnis[0] = app.Ausw_CmdZeile(zeile, 0, 0);
    }
    Liste Boxen() const {
        Liste texte;
        for (const BoxRequest& b : host.boxesShown)
            texte.push_back(b.text);
        return texte;
    }
};

// ---- The start-up: what the scanner asks for ----

TEST_F(CmdZeile, StartUpOpensFilesAndEmptyAreasAsTheLineSays) {
    const std::u16string a = U(tmp / "a.txt"), b = U(tmp / "b.txt");
    SchreibDatei(tmp / "a.txt", "x\n");
    SchreibDatei(tmp / "b.txt", "y\n");
    struct Fall {
        std::u16string zeile;
        Liste aufrufe;
        short erstdoknum;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"", {u"Open_NeueArb"}, -1},
        {u"   ", {u"Open_NeueArb"}, -1},
        {a + u" " + b, {u"OpenDocumentFile " + a, u"OpenDocumentFile " + b}, 0},
        {u"'" + a + u"'", {u"OpenDocumentFile " + a}, 0},
        // a file that is missing leaves nothing opened: an empty area follows
        {U(tmp / "fehlt.txt"), {u"OpenDocumentFile " + U(tmp / "fehlt.txt"), u"Open_NeueArb"}, -1},
        // a slash starts no option: absolute names open, only the word /dde is kept
        {u"/ddev/x.txt", {u"OpenDocumentFile /ddev/x.txt", u"Open_NeueArb"}, -1},
        {u"/DDE", {}, -1},
        {u"-Embedding", {}, -1},
        {u"-stdin", {u"OpenDocumentFile _stdin_"}, 0},
        {u"-r 4096", {u"Open_NeueArb"}, -1},
        {u"-e", {}, -1},
        {u"-e " + a, {u"OpenDocumentFile " + a}, 0},
        // -m takes no value from the next token, so that token is a file
        {u"-m " + a, {u"OpenDocumentFile " + a}, 0},
        {u"-c start.cmd", {u"Open_NeueArb"}, -1},
        {u"-i cmd.txt", {}, -1},
    };
    for (const Fall& f : faelle) {
        Zuruecksetzen();
        Starte(f.zeile);
        EXPECT_EQ(f.aufrufe, shellseamaufrufe) << "row at line " << f.wo.line();
        EXPECT_EQ(f.erstdoknum, erstdoknum) << "row at line " << f.wo.line();
        EXPECT_EQ(Liste{}, Boxen()) << "row at line " << f.wo.line();
    }
}

TEST_F(CmdZeile, EmbeddingWithAHostNameListensOnlyForASafeName) {
    struct Fall {
        std::u16string zeile;
        std::u16string name; // the socket's name, empty: no socket
        bool fehler;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"-Embedding", u"", false},
        {u"-Embedding=IDE-1.x_y", u"IDE-1.x_y", false},
        {u"-embedding=ide", u"ide", false},
        {u"-Embedding=" + std::u16string(64, u'a'), std::u16string(64, u'a'), false},
        {u"-Embedding=" + std::u16string(65, u'a'), u"", true},
        {u"-Embedding=", u"", true},
        {u"-Embedding=.x", u"", true},
        {u"-Embedding=../x", u"", true},
        {u"-Embedding=a/b", u"", true},
        {u"-Embedding=\u00E4", u"", true},
    };
    for (const Fall& f : faelle) {
        Zuruecksetzen();
        pluginname.clear();
        Starte(f.zeile);
        EXPECT_EQ(1, embeddingmodus) << "row at line " << f.wo.line();
        EXPECT_EQ(f.name, pluginname) << "row at line " << f.wo.line();
        EXPECT_EQ(f.fehler ? 1u : 0u, Boxen().size()) << "row at line " << f.wo.line();
        // Nothing is opened: the host's area comes with the host.
        EXPECT_EQ(Liste{}, shellseamaufrufe) << "row at line " << f.wo.line();
    }
    pluginname.clear();
}

TEST_F(CmdZeile, ResultsOfThePhases) {
    Starte(u"-L eng -m -r 2000 -c x.cmd -p p.ini");
    EXPECT_EQ(3, ergebnis[6]);
    EXPECT_EQ(3, ergebnis[5]);
    EXPECT_EQ(3, ergebnis[2]);
    EXPECT_EQ(3, ergebnis[4]);
    EXPECT_EQ(0, ergebnis[1]);
    EXPECT_EQ(3, ergebnis[3]);
    EXPECT_EQ(0, ergebnis[0]);
    EXPECT_EQ(0, geoeffnet);
    Starte(u"-e");
    EXPECT_EQ(0, ergebnis[1]); // started, not evaluated
    EXPECT_EQ(1, geoeffnet);
    Zuruecksetzen();
    Starte(U(tmp / "fehlt.txt"));
    EXPECT_EQ(1, ergebnis[0]);
}

// ---- The command file of -i ----

TEST_F(CmdZeile, CommandFileGetsItsParametersAndNothingOfItIsOpened) {
    // Files of those names exist, so opening one would show.
    for (const char* n : {"cmd.txt", "a", "b", "c d", "x.txt"})
        SchreibDatei(tmp / n, "1\n");
    ASSERT_EQ(0, chdir(tmp.pfad.c_str()));
    struct Fall {
        std::u16string zeile;
        std::u16string params;
        Liste geoeffnet;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"-i cmd.txt a b 'c d'", u"(a,b,'c d')", {}},
        {u"-i cmd.txt (1,2)", u"(1,2)", {}},
        {u"-i cmd.txt (1, 2) c", u"(1, 2) c", {}},
        {u"-icmd.txt a", u"(a)", {}},
        {u"-i cmd.txt", u"", {}},
        {u"-i cmd.txt a    b", u"(a,b)", {}},
        {u"-i cmd.txt \"it's a\" b", u"(\"it's a\",b)", {}},
        {u"-i 'cmd.txt' a", u"(a)", {}},
        {u"x.txt -i cmd.txt a", u"(a)", {u"OpenDocumentFile x.txt"}},
        // options behind the name belong to the command file
        {u"-i cmd.txt -x a.txt", u"(-x,a.txt)", {}},
    };
    for (const Fall& f : faelle) {
        Zuruecksetzen();
        Starte(f.zeile);
        EXPECT_EQ(u"cmd.txt", batchdatei) << "row at line " << f.wo.line();
        EXPECT_EQ(1, batchmodus) << "row at line " << f.wo.line();
        EXPECT_EQ(f.params, inputparams) << "row at line " << f.wo.line();
        EXPECT_EQ(f.geoeffnet, shellseamaufrufe) << "row at line " << f.wo.line();
        Ausf_StartDateien();
        EXPECT_EQ(u"DO 34" + f.params, shellseamaufrufe.back())
            << "row at line " << f.wo.line();
    }
}

TEST_F(CmdZeile, OptionsAmongTheParametersCountInTheEarlierPhases) {
    Starte(u"-i cmd.txt -r 9000 -L ENG");
    EXPECT_EQ(9000, maxsatzlen);
    EXPECT_EQ(1, englisch);
    EXPECT_EQ(u"(-r,9000,-L,ENG)", inputparams);
}

// ---- Option values ----

TEST_F(CmdZeile, LimitsAreClampedAndDerivedFromTheClampedLength) {
    struct Fall {
        std::u16string zeile;
        int maxsatzlen, satzpuflen, zellslotlen;
        short zellmin;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"-r 100", 1024, 1029, 2088, 64},
        {u"-r4096", 4096, 4101, 8232, 64},
        {u"-r 99999999999999", 32767, 32772, 65574, 64},
        {u"-r abc", 1024, 1029, 2088, 64},
        {u"-s 10", 32767, 32772, 65574, 40},
        {u"-s 100", 32767, 32772, 65574, 104},
        {u"-s 99999 -r 1024", 1024, 1029, 2088, 1024},
    };
    for (const Fall& f : faelle) {
        Zuruecksetzen();
        Starte(f.zeile);
        EXPECT_EQ(f.maxsatzlen, maxsatzlen) << "row at line " << f.wo.line();
        EXPECT_EQ(f.satzpuflen, satzpuflen) << "row at line " << f.wo.line();
        EXPECT_EQ(f.zellslotlen, zellslotlen) << "row at line " << f.wo.line();
        EXPECT_EQ(f.zellmin, zellmin) << "row at line " << f.wo.line();
    }
}

TEST_F(CmdZeile, DataLocationAndPageFiles) {
    Starte(u"-d 2");
    EXPECT_EQ(2, stdopenmode);
    EXPECT_EQ(2, openmode);
    EXPECT_EQ(1, removepagefile);
    Starte(u"-d13");
    EXPECT_EQ(3, stdopenmode);
    EXPECT_EQ(3, openmode);
    EXPECT_EQ(0, removepagefile);
}

TEST_F(CmdZeile, InstanceName) {
    Starte(u"-r 2000");
    EXPECT_EQ(u"STANDARD", instanzname);
    EXPECT_EQ(1, ohneuebergabe);
    Starte(u"-m");
    EXPECT_EQ(u"MULTIPLE", instanzname);
    EXPECT_EQ(0, ohneuebergabe);
    Starte(u"-mABCDEFGHIJKLMNOPQR");
    EXPECT_EQ(u"ABCDEFGHIJKLMNOP", instanzname);
}

TEST_F(CmdZeile, Language) {
    struct Fall {
        std::u16string zeile;
        int ergebnis5;
        unsigned char englisch;
        Liste boxen;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"-L eng", 3, 1, {}},
        {u"-LENGLISH", 3, 1, {}},
        {u"-L Deutsch", 3, 0, {}},
        {u"-L FR", 1, 0, {u"Illegal language-parameter\nFR"}},
        {u"-LFR", 1, 0, {u"Illegal language-parameter\n-LFR"}},
        {u"x.txt", 0, 0, {}},
    };
    for (const Fall& f : faelle) {
        Zuruecksetzen();
        ergebnis[5] = app.Ausw_CmdZeile(f.zeile, 1, 5);
        EXPECT_EQ(f.ergebnis5, ergebnis[5]) << "row at line " << f.wo.line();
        EXPECT_EQ(f.englisch, englisch) << "row at line " << f.wo.line();
        EXPECT_EQ(f.boxen, Boxen()) << "row at line " << f.wo.line();
    }
}

TEST_F(CmdZeile, PrivateSettingsFile) {
    const std::u16string verz = U(tmp.pfad) + u"/my dir/";
    Starte(u"-p'" + verz + u"x.ini'");
    EXPECT_EQ(verz + u"x.ini", prvinifile);
    EXPECT_EQ(verz, prviniverz);
    Starte(u"-p '" + verz + u"y.ini'");
    EXPECT_EQ(verz + u"y.ini", prvinifile);
    // a bare name lies in the current directory, which is then its folder
    ASSERT_EQ(0, chdir(tmp.pfad.c_str()));
    Starte(u"-p z.ini");
    EXPECT_EQ(U(tmp.pfad) + u"/z.ini", prvinifile);
    EXPECT_EQ(U(tmp.pfad) + u"/", prviniverz);
    EXPECT_EQ(U(tmp / "std.ini"), standardinifile);
}

TEST_F(CmdZeile, StartCommandFile) {
    SchreibDatei(tmp / "start file.cmd", "CODE EBC;;to EBCDIC\n");
    ASSERT_EQ(0, chdir(tmp.pfad.c_str()));
    Starte(u"-c'start file.cmd'");
    EXPECT_EQ(1, startkdomodus);
    EXPECT_EQ(u"start file.cmd", startkdo);
    Ausf_StartDateien();
    EXPECT_EQ(Liste{u"Open_NeueArb"}, shellseamaufrufe);
    // its line ran in work area 0, and the run is over
    ASSERT_NE(nullptr, doktab[0]);
    EXPECT_EQ(Get_CodeIndex(u"EBCDIC"), doktab[0]->m_format.code);
    EXPECT_EQ(0, startkdomodus);
    EXPECT_EQ(Liste{}, Boxen());
}

TEST_F(CmdZeile, MissingStartCommandFileIsReportedAndItsRunEnds) {
    ASSERT_EQ(0, chdir(tmp.pfad.c_str()));
    Starte(u"-c fehlt.cmd");
    Ausf_StartDateien();
    EXPECT_EQ(Liste{u"Fehler beim Öffnen der Datei\nfehlt.cmd"}, Boxen());
    EXPECT_EQ(0, startkdomodus);
}

// ---- Errors ----

TEST_F(CmdZeile, UnknownOptionIsReportedInPhasesThreeAndSix) {
    Starte(u"-x");
    EXPECT_EQ((Liste{Meldung3124(u"-x"), Meldung3124(u"-x")}), Boxen());
    EXPECT_EQ(1, ergebnis[6]);
    EXPECT_EQ(1, ergebnis[3]);
    EXPECT_EQ(0, ergebnis[4]);
    EXPECT_EQ(Liste{u"Open_NeueArb"}, shellseamaufrufe);
}

TEST_F(CmdZeile, MissingValueIsReportedByEveryPhaseThatEndsWaitingForIt) {
    for (std::u16string_view zeile : {u"-p", u"x.txt -r", u"-i"}) {
        Zuruecksetzen();
        for (int phase : {6, 5, 2, 4, 1, 3}) {
            EXPECT_EQ(1, app.Ausw_CmdZeile(zeile, 1, phase) & 1);
            EXPECT_EQ(Liste{u"Missing Parameter for option"}, Boxen());
            host.boxesShown.clear();
        }
    }
    // A value-less option followed by another option never gets its value.
    Starte(u"-p -r 2000");
    EXPECT_EQ(Liste{}, Boxen());
    EXPECT_EQ(2000, maxsatzlen);
    EXPECT_EQ(u"", prvinifile);
}

TEST_F(CmdZeile, ValuesTooLongForTheirBuffersAreRefused) {
    const std::u16string lang(CMD_PFADMAX + 1, u'n');
    const std::u16string passt(CMD_PFADMAX, u'k');
    const auto meldung = [&](char16_t opt) {
        return u"Der Wert der Option -" + std::u16string(1, opt) +
               u" ist länger als 255 Zeichen und wird nicht verwendet:\n" + Kuerz_Pfad(lang, 70);
    };
    Starte(u"-c " + lang);
    EXPECT_EQ(0, startkdomodus);
    EXPECT_EQ(u"", startkdo);
    EXPECT_EQ(1, ergebnis[3]);
    EXPECT_EQ(Liste{meldung(u'c')}, Boxen());

    Zuruecksetzen();
    Starte(u"-p'" + lang + u"'");
    EXPECT_EQ(u"", prvinifile);
    EXPECT_EQ(Liste{meldung(u'p')}, Boxen());

    // A refused command file still keeps its parameters from being opened.
    Zuruecksetzen();
    Starte(u"-i " + lang + u" a.txt b.txt");
    EXPECT_EQ(0, batchmodus);
    EXPECT_EQ(u"", inputparams);
    EXPECT_EQ(Liste{u"Open_NeueArb"}, shellseamaufrufe);
    EXPECT_EQ(Liste{meldung(u'i')}, Boxen());
    Ausf_StartDateien();
    EXPECT_EQ(Liste{u"Open_NeueArb"}, shellseamaufrufe);

    Zuruecksetzen();
    Starte(u"-c" + passt + u" -i" + passt);
    EXPECT_EQ(passt, startkdo);
    EXPECT_EQ(passt, batchdatei);
    EXPECT_EQ(Liste{}, Boxen());
}

// ---- Arguments to one line ----

TEST_F(CmdZeile, ArgumentsAreJoinedSoTheScannerSplitsThemAgain) {
    struct Fall {
        std::vector<std::string> args;
        std::u16string zeile;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {{}, u""},
        {{"a.txt", "/home/u/b.txt"}, u"a.txt /home/u/b.txt"},
        {{"my file.txt"}, u"'my file.txt'"},
        {{"it's here.txt"}, u"\"it's here.txt\""},
        {{"it's"}, u"it's"},
        {{"'q"}, u"\"'q\""},
        {{""}, u"''"},
        {{"-p/x y/z.ini"}, u"-p'/x y/z.ini'"},
        {{"-pit's x"}, u"-p\"it's x\""},
        {{"-p'x"}, u"-p\"'x\""},
        {{"-i", "c.cmd", "a b"}, u"-i c.cmd 'a b'"},
        {{"\xFF.txt"}, u"\xDCFF.txt"},
    };
    for (const Fall& f : faelle) {
        std::vector<const char*> argv{"kalw"};
        for (const std::string& a : f.args)
            argv.push_back(a.c_str());
        EXPECT_EQ(f.zeile, Bilde_CmdZeile(static_cast<int>(argv.size()), argv.data()))
            << "row at line " << f.wo.line();
    }
}

TEST_F(CmdZeile, JoinedArgumentsScanBackToTheSameNames) {
    const std::string namen[] = {tmp / "my file.txt", tmp / "it's here.txt", tmp / "'q.txt",
                                 tmp / "plain.txt"};
    std::vector<const char*> argv{"kalw"};
    Liste erwartet;
    for (const std::string& n : namen) {
        SchreibDatei(n, "x\n");
        argv.push_back(n.c_str());
        erwartet.push_back(u"OpenDocumentFile " + U(n));
    }
    const std::string p = "-p" + tmp / "a b.ini";
    argv.push_back(p.c_str());
    Starte(Bilde_CmdZeile(static_cast<int>(argv.size()), argv.data()));
    EXPECT_EQ(erwartet, shellseamaufrufe);
    EXPECT_EQ(U(tmp / "a b.ini"), prvinifile);
}

// ---- Hand-over ----

TEST_F(CmdZeile, HandOverBytesAreTheLineAndTheFolderInUtf16) {
    const std::string daten = Bilde_Uebergabe(u"a\u00E4", u"/d");
    EXPECT_EQ(std::string("a\0\xE4\0\0\0/\0d\0\0\0", 12), daten);
}

TEST_F(CmdZeile, ReceiverScansThreePhasesAndRunsTheCommandFiles) {
    const std::string sender = tmp / "sender";
    ASSERT_EQ(0, mkdir(sender.c_str(), 0700));
    SchreibDatei(sender + "/rel.txt", "x\n");
    SchreibDatei(sender + "/da.cmd", "CODE EBC;;comment\n");
    // Not in the sender's folder: the name stays for the runner's search.
    SchreibDatei(tmp / "anders.cmd", "x\n");
    ASSERT_EQ(0, chdir(tmp.pfad.c_str()));
    erstdoknum = 5;
    const std::u16string zeile = u"rel.txt -r 5000 -m -L ENG -e -p p.ini -c da.cmd -i anders.cmd a 'b c'";
    EXPECT_EQ(0, app.Empf_Uebergabe(Bilde_Uebergabe(zeile, U(sender))));
    EXPECT_EQ((Liste{u"OpenDocumentFile " + U(sender) + u"/rel.txt", u"Open_NeueArb",
                     u"DO 34(a,'b c')"}),
              shellseamaufrufe);
    EXPECT_EQ(U(tmp / "anders.cmd"), inputpfadtab[0]);
    // the -c file, found in the sender's folder, ran its line in work area 0
    ASSERT_NE(nullptr, doktab[0]);
    EXPECT_EQ(Get_CodeIndex(u"EBCDIC"), doktab[0]->m_format.code);
    // phases 5, 2, 4 and 1 are not evaluated in a hand-over
    EXPECT_EQ(32767, maxsatzlen);
    EXPECT_EQ(u"STANDARD", instanzname);
    EXPECT_EQ(0, englisch);
    EXPECT_EQ(U(sender) + u"/p.ini", prvinifile);
    EXPECT_EQ(-1, erstdoknum);
    EXPECT_EQ(u"", cmdbasisverz);
    EXPECT_EQ(Liste{}, Boxen());
}

TEST_F(CmdZeile, ReceiverReportsUnknownOptionsTwice) {
    SchreibDatei(tmp / "k.cmd", "x\n");
    ASSERT_EQ(0, chdir(tmp.pfad.c_str()));
    EXPECT_EQ(0, app.Empf_Uebergabe(Bilde_Uebergabe(u"-x -i k.cmd", u"/")));
    EXPECT_EQ((Liste{Meldung3124(u"-x"), Meldung3124(u"-x")}), Boxen());
    EXPECT_EQ((Liste{u"DO 34"}), shellseamaufrufe);
}

TEST_F(CmdZeile, ReceiverTakesMalformedBytesWithoutHarm) {
    geoeffnet = 1; // an instance that runs has opened something
    for (const std::string& daten : {std::string(), std::string("a"), std::string("a\0b", 3),
                                     std::string("x", 1) + '\0', Bilde_Uebergabe(u"y", u"rel")})
        EXPECT_EQ(0, app.Empf_Uebergabe(daten));
    // an empty line asks for an empty area; a relative folder anchors nothing
    EXPECT_EQ((Liste{u"Open_NeueArb", u"Open_NeueArb", u"OpenDocumentFile a", u"OpenDocumentFile x",
                     u"OpenDocumentFile y"}),
              shellseamaufrufe);
}

} // namespace
