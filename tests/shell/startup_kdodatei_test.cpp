// The command-file runner (DO recorded).
// - Lines become records 0.0100, 0.0200, ... of area 34 and run as DO 34, with the
//   -i parameters only for the -i file; afterwards area 34 is emptied and marked
//   for closing and the command-file mode ends.
// - Line text: comments, line ends, byte-order mark, UTF-8 and single-byte text,
//   coded files with and without header.
// - Data area: the first file's area, area 0, or a fresh one with -m.
// - Failures: a missing file, no free area, a line too long, parameters too long
//   for the buffer: nothing runs and the program leaves command-file mode.
// - A procedure suspended by DIALOG resumes with mode 1.
#include "startup_fixture.h"

#include "core/codetab.h"
#include "core/inispeicher.h"
#include "core/meldung.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "interp/arbfenster.h"
#include "kalcode/kodedatei.h"
#include "platform/format.h"

#include <source_location>
#include <string>
#include <vector>

using namespace starttest;

namespace {

using Liste = std::vector<std::u16string>;

class KdoDatei : public StartFixture {
  protected:
    static void SetUpTestSuite() {
        codepagefile = U(KALW_BINARY_DIR + "/codepage.txt");
        ASSERT_EQ(0, Get_CodePageFile());
        static const bool puffer = Handle_Areas(1) == 1;
        ASSERT_TRUE(puffer);
    }
    void SetUp() override {
        Reset_ProgKontext();
        StartFixture::SetUp();
        Check_Grenzwerte();
        ohneuebergabe = 1;
        erstdoknum = -1;
        inputparams.clear();
        batchdatei.clear();
        batchmodus = 0;
        dialogmodus = dialogfortsetz = 0;
        focusdoknum = -1;
    }
    void TearDown() override {
        Reset_ProgKontext();
        inputparams.clear();
        batchdatei.clear();
        dialogmodus = dialogfortsetz = 0;
        StartFixture::TearDown();
    }
    // The -i file of the command line as the scanner leaves it.
    void MinusI(const std::string& datei, const std::u16string& params = u"") {
        batchdatei = U(datei);
        inputparams = params;
        batchmodus = 1;
    }
    // The records area 34 held while DO ran, for a file of that content.
    Liste Gelesen(const std::string& inhalt) {
        SchreibDatei(tmp / "k.kal", inhalt);
        Liste t;
        dotut = [&t] { t = Texte(doktab[ARB_KDODATEI]); };
        Run_KdoDatei(0, U(tmp / "k.kal").c_str());
        return t;
    }
};

TEST_F(KdoDatei, LinesBecomeRecordsOfArea34AndRunAsDo34) {
    SchreibDatei(tmp / "job.kal", "A\nB\r\nC");
    MinusI(tmp / "job.kal", u"(a,b)");
    Liste bei;
    int batch = -1, daten = -1;
    dotut = [&] {
        for (const std::u16string& s : Texte(doktab[ARB_KDODATEI]))
            bei.push_back(s);
        batch = batchmodus;
        daten = datastufe;
    };
    EXPECT_EQ(0, Run_KdoDatei(0, nullptr));
    EXPECT_EQ(Liste{u"DO 34(a,b) @0"}, dolaeufe);
    EXPECT_EQ((Liste{u"A", u"B", u"C"}), bei);
    EXPECT_EQ(1, batch);
    EXPECT_EQ(0, daten); // DO opens the data level itself
    EXPECT_EQ(U(tmp / "job.kal"), inputpfadtab[0]);
    // afterwards
    ASSERT_NE(nullptr, doktab[ARB_KDODATEI]);
    EXPECT_EQ(0, doktab[ARB_KDODATEI]->m_liste.satzanz);
    EXPECT_EQ(1, doktab[ARB_KDODATEI]->m_schliessen);
    EXPECT_EQ(0, batchmodus);
    EXPECT_EQ(0, datastufe);
    EXPECT_EQ(u"", inputparams);
    EXPECT_EQ(Liste{}, Boxen());
}

TEST_F(KdoDatei, LinesAreNumberedInStepsOf0100) {
    SchreibDatei(tmp / "job.kal", "A\nB\nC\n");
    MinusI(tmp / "job.kal");
    Liste nummern;
    dotut = [&nummern] {
        CKalDoc* arb = doktab[ARB_KDODATEI];
        for (FarRef r = arb->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, arb, nullptr))
            nummern.push_back(kalw::Str_Format(u"%d", static_cast<int>(Get_Satz(r, arb)->zeilnum)));
    };
    Run_KdoDatei(0, nullptr);
    EXPECT_EQ((Liste{u"100", u"200", u"300"}), nummern);
}

TEST_F(KdoDatei, AFileGivenByNameRunsWithoutTheParametersOfMinusI) {
    SchreibDatei(tmp / "init.kal", "X\n");
    MinusI(tmp / "job.kal", u"(a,b)");
    EXPECT_EQ(0, Run_KdoDatei(0, U(tmp / "init.kal").c_str()));
    EXPECT_EQ(Liste{u"DO 34 @0"}, dolaeufe);
    // the -i file is still to come
    EXPECT_EQ(1, batchmodus);
    EXPECT_EQ(u"(a,b)", inputparams);
}

TEST_F(KdoDatei, LineTextsAsTheProcedureGetsThem) {
    struct Fall {
        std::string inhalt;
        Liste saetze;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {"X;;comment\n", {u"X"}},
        {"'a;;b';;c\n", {u"'a;;b'"}},
        {";;\nab\n", {u"", u"ab"}},
        {"X\r\n\r\nY\n", {u"X", u"", u"Y"}},
        {"X\n\n", {u"X", u""}},
        {"\xEF\xBB\xBFVAR\n", {u"VAR"}},
        {"ON 'M\xC3\xBCller'\n", {u"ON 'M\u00FCller'"}},
        {"ON 'M\xFCller'\n", {u"ON 'M\u00FCller'"}},
        // byte 2 begins no coded file here
        {"\x02X\n", {u"\x02X"}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.saetze, Gelesen(f.inhalt)) << "row at line " << f.wo.line();
}

TEST_F(KdoDatei, CodedFilesAreDecoded) {
    const auto kodiert = [](std::string kopf, std::string klartext) {
        int16_t pos = 0;
        Kodier_Puffer(reinterpret_cast<uint8_t*>(klartext.data()), klartext.size(), u'v', pos);
        return kopf + klartext;
    };
    const Liste erwartet{u"A", u"B 'x;;y'", u"C"};
    const std::string klar = "A;;c\r\nB 'x;;y'\nC";
    EXPECT_EQ(erwartet, Gelesen(kodiert(std::string(1, '\0'), klar)));
    EXPECT_EQ(erwartet, Gelesen(kodiert(std::string("\x01\x03pwd", 5), klar)));
    // the key position starts afresh for each file
    EXPECT_EQ(erwartet, Gelesen(kodiert(std::string(1, '\0'), klar)));
    // kalcode's own header
    EXPECT_EQ(erwartet, Gelesen(kodiert(Kod_BaueKopf(KODKOPF_STANDARD, "geheim12"), klar)));
}

TEST_F(KdoDatei, TheDataAreaComesFromTheCommandLine) {
    SchreibDatei(tmp / "job.kal", "X\n");
    struct Fall {
        short erst;
        unsigned char ohne;
        std::u16string lauf;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {5, 1, u"DO 34 @5"},  // the first file of the command line
        {-1, 1, u"DO 34 @0"}, // without -m: area 0
        {-1, 0, u"DO 34 @2"}, // with -m: the first free one (0 and 1 are taken)
    };
    for (const Fall& f : faelle) {
        Reset_ProgKontext();
        kdodateido = Do_Recorder; // the reset put the real DO runner back
        ASSERT_EQ(1, Create_Arb(0));
        ASSERT_EQ(1, Create_Arb(1));
        dolaeufe.clear();
        erstdoknum = f.erst;
        ohneuebergabe = f.ohne;
        MinusI(tmp / "job.kal");
        Run_KdoDatei(0, nullptr);
        EXPECT_EQ(Liste{f.lauf}, dolaeufe) << "row at line " << f.wo.line();
    }
}

TEST_F(KdoDatei, AMissingFileIsReportedAndEndsTheCommandFileMode) {
    MinusI(tmp / "fehlt.kal", u"(a)");
    EXPECT_EQ(1, Run_KdoDatei(0, nullptr));
    EXPECT_EQ(Liste{}, dolaeufe);
    EXPECT_NE(std::u16string::npos,
              Protokoll().find(u"ERR: Fehler beim Öffnen der Datei " + U(tmp / "fehlt.kal")))
        << kalw::U16ToUtf8(Protokoll());
    EXPECT_EQ(1, fehlerflag);
    EXPECT_EQ(1, dmsflag);
    EXPECT_EQ(0, batchmodus);
    EXPECT_EQ(u"", inputparams);
    // outside command-file mode the message is a box
    EXPECT_EQ(1, Run_KdoDatei(0, u"nirgends.kal"));
    EXPECT_EQ(Liste{u"Fehler beim Öffnen der Datei\nnirgends.kal"}, Boxen());
}

TEST_F(KdoDatei, WithMinusMAndNoFreeAreaNothingRuns) {
    SchreibDatei(tmp / "job.kal", "X\n");
    for (int n = 0; n < ARB_USERANZ; ++n)
        ASSERT_EQ(1, Create_Arb(n));
    ohneuebergabe = 0;
    MinusI(tmp / "job.kal");
    EXPECT_EQ(1, Run_KdoDatei(0, nullptr));
    EXPECT_EQ(Liste{}, dolaeufe);
    EXPECT_NE(std::u16string::npos, Protokoll().find(u"Kein freie Arbeitsbereichs-Nummer verfügbar"));
    EXPECT_EQ(0, batchmodus);
}

TEST_F(KdoDatei, ALineTooLongForARecordRefusesTheWholeFile) {
    ASSERT_EQ(1024, maxsatzlen);
    const std::string passt(1024, 'x');
    struct Fall {
        std::string inhalt;
        bool laeuft;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {"A\n" + passt + "\nB\n", true},
        {"A\n" + passt + ";;" + std::string(3000, 'c') + "\nB\n", true},
        {"A\n" + passt + "y\nB\n", false},
        // a line without end is never read whole into memory
        {"A\n" + passt + ";;" + std::string(9000, 'c') + "\nB\n", false},
    };
    int nr = 0;
    for (const Fall& f : faelle) {
        dolaeufe.clear();
        const std::string name = tmp / ("lang" + std::to_string(++nr) + ".kal");
        SchreibDatei(name, f.inhalt);
        EXPECT_EQ(f.laeuft ? 0 : 1, Run_KdoDatei(0, U(name).c_str())) << "row at line " << f.wo.line();
        EXPECT_EQ(f.laeuft ? 1u : 0u, dolaeufe.size()) << "row at line " << f.wo.line();
        // the message goes where command files report: the protocol
        EXPECT_EQ(!f.laeuft,
                  Protokoll().find(u"ERR: Datei enthält zu lange Sätze " + U(name)) != std::u16string::npos)
            << "row at line " << f.wo.line();
        EXPECT_EQ(0, doktab[ARB_KDODATEI]->m_liste.satzanz) << "row at line " << f.wo.line();
    }
    EXPECT_EQ(Liste{}, Boxen());
}

TEST_F(KdoDatei, ParametersTooLongForTheWorkingBufferRunNothing) {
    SchreibDatei(tmp / "job.kal", "X\n");
    MinusI(tmp / "job.kal", u"(" + std::u16string(static_cast<size_t>(satzpuflen), u'a') + u")");
    EXPECT_EQ(1, Run_KdoDatei(0, nullptr));
    EXPECT_EQ(Liste{}, dolaeufe);
    EXPECT_NE(std::u16string::npos, Protokoll().find(u"Ungültige oder fehlende Parameter"));
    EXPECT_EQ(0, batchmodus);
    EXPECT_EQ(0, doktab[ARB_KDODATEI]->m_liste.satzanz);
}

TEST_F(KdoDatei, ASuspendedProcedureResumesWithModeOne) {
    SchreibDatei(tmp / "job.kal", "DIALOG\nX\n");
    MinusI(tmp / "job.kal", u"(p)");
    dotut = [] { dialogmodus = 1; };
    Run_KdoDatei(0, nullptr);
    // suspended: the file stays loaded; the command-file mode ends with the run's
    // keyword loading while the dialog waits, and RETURN sets it again
    EXPECT_EQ(2, doktab[ARB_KDODATEI]->m_liste.satzanz);
    EXPECT_EQ(0, batchmodus);
    EXPECT_EQ(u"(p)", inputparams);

    int fortsetz = -1;
    dotut = [&fortsetz] {
        fortsetz = dialogfortsetz;
        dialogmodus = 0;
    };
    EXPECT_EQ(0, Run_KdoDatei(1, nullptr));
    EXPECT_EQ((Liste{u"DO 34(p) @0", u"DO 34(p) @0"}), dolaeufe);
    EXPECT_EQ(1, fortsetz);
    EXPECT_EQ(0, doktab[ARB_KDODATEI]->m_liste.satzanz);
    EXPECT_EQ(0, batchmodus);
    EXPECT_EQ(u"", inputparams);
}

} // namespace
