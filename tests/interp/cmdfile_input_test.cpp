// INPUT.
// - Plain and coded procedure files (coded by the kalcode program without and
//   with a password, and with a header built from the shared source) give the
//   same INPUT area; the lines are numbered 0.0100, 0.0200 ...; the coded area
//   is marked while DO runs; the key tables of the setting KalCodeKeys decode.
// - The first byte decides: a file beginning with another byte is plain from
//   byte 0; a coded CR is dropped; a long line continues as the next record.
// - What DO gets: the INPUT area's number, the parameter list, P for PRINT
//   (inherited by a nested level, never for coded files); the state while it
//   runs and after it (level, path, batchmodus, the area emptied or kept).
// - Nesting limit of 16, the errors (missing file, a failed read, follow-up,
//   DIALOG), the INDEX forms, PROMPT.
#include "cmdfile_fixture.h"

#include "core/optionen.h"
#include "core/inispeicher.h"
#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "interp/kdoinput.h"
#include "interp/prozedur.h"
#include "interp/prozstart.h"
#include "kalcode/kodedatei.h"
#include "platform/datei.h"
#include "platform/fehler.h"

#include <set>
#include <source_location>

// The DO runs INPUT started, seen from the procedure's commands (the test handler
// logs them): the data area they ran in and "34" or "34P" (the procedure area and
// whether it prints its lines); and what a test lets a run do meanwhile.
inline std::vector<std::pair<short, std::u16string>> dolaeufe;
inline std::function<int(CKalDoc*, CKalView*, std::u16string_view)> dohaken;

using namespace cmdfiletest;

namespace {

// A procedure with what reading must handle: line ends, comments, quotes, an 8-bit character.
const std::string PROZEDUR = "@PARAMS &A\r\n"
                             "data ;;comment\r\n"
                             "@ON '%;;x' C\n"
                             "\n"
                             "\xE4ndern\n"
                             "last";
const std::u16string PROZEDUR_BILD = u"@PARAMS &A\ndata \n@ON '%;;x' C\n\n\u00E4ndern\nlast";

// What DO saw of INPUT while it ran.
struct DoSicht {
    std::u16string bild;
    int32_t ersteNummer = 0, zweiteNummer = 0;
    unsigned char kodiert = 0, inputstufe = 0;
    short batchmodus = 0;
    std::u16string pfad;
};

class Input : public CmdFileTest {
  protected:
    CKalDoc* doc = nullptr;
    DoSicht sicht;
    static inline std::set<CKalDoc*> gesehen; // procedure areas of the runs seen so far
    unsigned char silentalt = inputsilentmode;

    void SetUp() override {
        CmdFileTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        dolaeufe.clear();
        doc = Neu(1);
        ASSERT_NE(nullptr, doc);
        kdohandlerwahl = Log_Wahl;
        kdoverhalten = [this](CKalDoc* d, std::u16string_view, std::u16string_view) {
            if (!gesehen.insert(laufprozarb).second) return 0;
            std::u16string lauf = kalw::AsciiToU16(std::to_string(laufprozarb ? laufprozarb->m_doknum : -1));
            // the actual parameter list as the procedure got it
            if (laufprozarb && laufprozarb->m_proz.hilfspuf && laufprozarb->m_proz.hilfspuf->werte[0] != 0)
                lauf += u"(" + std::u16string(laufprozarb->m_proz.hilfspuf->werte.c_str()) + u")";
            if (laufprozarb && laufprozarb->m_proz.prozdruck) lauf += u'P';
            dolaeufe.emplace_back(d ? d->m_doknum : short{-1}, lauf);
            return dohaken ? dohaken(d, nullptr, lauf) : 0;
        };
        dohaken = [this](CKalDoc*, CKalView*, std::u16string_view) {
            CKalDoc* inarb = doktab[ARB_INPUTERST + inputstufe - 1];
            sicht.bild = Bild(inarb);
            SatzKopf* k = Get_Satz(inarb->m_liste.erstsatz, inarb);
            sicht.ersteNummer = k ? k->zeilnum : 0;
            k = k ? Get_Satz(k->naechster, inarb) : nullptr;
            sicht.zweiteNummer = k ? k->zeilnum : 0;
            sicht.kodiert = inarb->m_kodiert;
            sicht.inputstufe = inputstufe;
            sicht.batchmodus = batchmodus;
            sicht.pfad = inputpfadtab[inputstufe - 1];
            return 0;
        };
    }
    void TearDown() override {
        dohaken = nullptr;
        inputsilentmode = silentalt;
        std::string fehler;
        Kod_SetzeSchluessel(u"", fehler);
        CmdFileTest::TearDown();
    }

    static int Rufe(CKalDoc* d, const std::u16string& arg) {
        std::vector<char16_t> text(arg.begin(), arg.end());
        text.push_back(0);
        if (inputstufe == 0) gesehen.clear();
        return Kdo_Aufruf(Kdo_InputNew, d, ErsteView(d), u"INPUT", text.data(), static_cast<int>(arg.size()));
    }
    int Rufe(const std::u16string& arg) { return Rufe(doc, arg); }

    // Codes a file with the kalcode program; extra options before the files.
    void Kalcode(const std::vector<std::u16string>& optionen, const std::string& ein,
                 const std::string& aus) {
        std::vector<std::u16string> argumente{U(KALW_BINARY_DIR + "/kalcode")};
        argumente.insert(argumente.end(), optionen.begin(), optionen.end());
        argumente.push_back(U(ein));
        argumente.push_back(U(aus));
        int fehler = 0;
        ASSERT_EQ(0, Shell_Start(argumente, false, u' ', &fehler)) << fehler;
        ASSERT_TRUE(std::filesystem::exists(aus));
    }

    // A coded file built with the shared source: header and data in the standard table.
    static std::string KodiertMitKopf(uint8_t art, std::string_view passwort, std::string daten) {
        int16_t position = 0;
        Kodier_Puffer(reinterpret_cast<uint8_t*>(daten.data()), daten.size(), Kod_Modus(art, true), position);
        return Kod_BaueKopf(art, passwort) + daten;
    }
};

TEST_F(Input, PlainAndCodedFilesGiveTheSameProcedure) {
    SchreibDatei(tmp / "p.proc", PROZEDUR);
    Kalcode({u"-o"}, tmp / "p.proc", tmp / "o.kod");
    Kalcode({u"-p", u"geheimes wort"}, tmp / "p.proc", tmp / "p.kod");
    SchreibDatei(tmp / "k.kod", KodiertMitKopf(KODKOPF_STANDARD, "abcd", PROZEDUR)); // data from byte 6
    struct Fall {
        std::string datei;
        unsigned char kodiert;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {{"p.proc", 0}, {"o.kod", 1}, {"p.kod", 1}, {"k.kod", 1}};
    for (const Fall& f : faelle) {
        sicht = {};
        dolaeufe.clear();
        EXPECT_EQ(0, Rufe(u"'" + U(f.datei) + u"'")) << "row at line " << f.wo.line();
        EXPECT_EQ(PROZEDUR_BILD, sicht.bild) << "row at line " << f.wo.line();
        EXPECT_EQ(100, sicht.ersteNummer) << "row at line " << f.wo.line();
        EXPECT_EQ(200, sicht.zweiteNummer) << "row at line " << f.wo.line();
        EXPECT_EQ(f.kodiert, sicht.kodiert) << "row at line " << f.wo.line();
        EXPECT_EQ(1, sicht.inputstufe) << "row at line " << f.wo.line();
        EXPECT_EQ(2, sicht.batchmodus) << "row at line " << f.wo.line();
        EXPECT_EQ(U(tmp / f.datei), sicht.pfad) << "row at line " << f.wo.line();
        EXPECT_EQ((Zeilen{{1, u"34"}}), dolaeufe) << "row at line " << f.wo.line();
    }
    EXPECT_EQ(Texte{}, Boxen());
    // After the run (InputSilentMode 1): the level is gone and its area emptied.
    EXPECT_EQ(0, inputstufe);
    EXPECT_EQ(0, batchmodus);
    ASSERT_NE(nullptr, doktab[ARB_INPUTERST]);
    EXPECT_EQ(u"", Bild(doktab[ARB_INPUTERST]));
    EXPECT_EQ(1, doktab[ARB_INPUTERST]->m_schliessen);
    EXPECT_EQ(0, doktab[ARB_INPUTERST]->m_kodiert);
}

TEST_F(Input, CodedFilesDecodeWithTheKeyTablesInUse) {
    const std::u16string tabellen = u"7,200,13;99,1";
    SchreibDatei(tmp / "p.proc", PROZEDUR);
    Setze_Umgebung("KALCODE_KEYS", kalw::U16ToUtf8(tabellen));
    Kalcode({u"-p", u"geheimes wort"}, tmp / "p.proc", tmp / "p.kod");
    inputsilentmode = 2;

    // The built-in tables do not decode what other tables coded.
    EXPECT_EQ(0, Rufe(u"'p.kod'"));
    EXPECT_NE(PROZEDUR_BILD, sicht.bild);

    // the tables come from the setting, read at start
    SchreibDatei(tmp / "KALW.INI", "[Settings]\nKalCodeKeys=" + kalw::U16ToUtf8(tabellen) + "\n");
    Ini_SetzePfade(u"", U(tmp / "std.ini"), U(tmp / "KALW.INI"), U(tmp / "KALW-ZUB.INI"));
    Ini_Einstellungen(OPT_START);
    Ini_SetzePfade(u"", u"", u"", u"");
    EXPECT_EQ(Texte{}, Boxen());
    EXPECT_EQ(0, Rufe(u"'p.kod'"));
    EXPECT_EQ(PROZEDUR_BILD, sicht.bild);
    // InputSilentMode 2 keeps the procedure in its area
    EXPECT_EQ(PROZEDUR_BILD, Bild(doktab[ARB_INPUTERST]));
}

TEST_F(Input, TheFirstByteDecidesAndLinesAreSplitAsStored) {
    struct Fall {
        std::string inhalt;
        std::u16string bild;
        std::source_location wo = std::source_location::current();
    };
    const std::string lang(static_cast<size_t>(maxsatzlen) + 3, 'y');
    const Fall faelle[] = {
        // byte 3 is no header: the file is plain from its first byte
        {"\x03"
         "abc\nd",
         u"\x03"
         "abc\nd"},
        {KodiertMitKopf(KODKOPF_OHNEPASSWORT, "", "a\rb\r\nc"), u"ab\nc"},
        {KodiertMitKopf(KODKOPF_OHNEPASSWORT, "", lang + "\nz"),
         std::u16string(static_cast<size_t>(maxsatzlen), u'y') + u"\nyyy\nz"},
        // a plain line of the longest length keeps its CR LF out of the next record
        {std::string(static_cast<size_t>(maxsatzlen), 'w') + "\r\nv",
         std::u16string(static_cast<size_t>(maxsatzlen), u'w') + u"\nv"},
        {"", u""},
        // a header that ends before its password: nothing to decode
        {std::string("\x01\x09"
                     "ab",
                     4),
         u""},
    };
    // the area is kept after the run, so the records read can be looked at
    inputsilentmode = 2;
    int n = 0;
    for (const Fall& f : faelle) {
        const std::string name = "f" + std::to_string(n++);
        SchreibDatei(tmp / name, f.inhalt);
        EXPECT_EQ(0, Rufe(u"'" + U(name) + u"'")) << "row at line " << f.wo.line();
        ASSERT_NE(nullptr, doktab[ARB_INPUTERST]);
        EXPECT_EQ(f.bild, Bild(doktab[ARB_INPUTERST])) << "row at line " << f.wo.line();
    }
}

TEST_F(Input, ParametersAndPrintingReachDo) {
    SchreibDatei(tmp / "p.proc", PROZEDUR);
    SchreibDatei(tmp / "k.kod", KodiertMitKopf(KODKOPF_OHNEPASSWORT, "", PROZEDUR));
    SchreibDatei(tmp / "mit (klammer).proc", PROZEDUR);
    struct Fall {
        std::u16string arg;
        std::u16string dotext;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"'p.proc'", u"34"},
        {u"'p.proc'('a b')", u"34(a b)"}, // the value as the procedure gets it, unquoted
        {u"'p.proc'(')')print", u"34())P"},
        {u"'p.proc'PRINT", u"34P"},
        {u"'k.kod'(1)PRINT", u"34(1)"}, // coded lines are never printed
        {u"'mit (klammer).proc'(2)", u"34(2)"},
    };
    for (const Fall& f : faelle) {
        dolaeufe.clear();
        EXPECT_EQ(0, Rufe(f.arg)) << "row at line " << f.wo.line();
        EXPECT_EQ((Zeilen{{1, f.dotext}}), dolaeufe) << "row at line " << f.wo.line();
    }
    EXPECT_EQ(Texte{}, Boxen());
}

TEST_F(Input, NestedLevelsInheritPrintingUpToSixteen) {
    SchreibDatei(tmp / "p.proc", PROZEDUR);
    int tiefste = 0;
    dohaken = [&](CKalDoc*, CKalView*, std::u16string_view text) {
        tiefste = std::max<int>(tiefste, inputstufe);
        // DO switches printing on for a text ending in P; the next level is run from here.
        doktab[ARB_INPUTERST + inputstufe - 1]->m_proz.prozdruck = text.back() == u'P';
        return Rufe(doktab[ARB_INPUTERST + inputstufe - 1], u"'p.proc'");
    };
    EXPECT_EQ(0, Rufe(u"'p.proc'PRINT"));
    EXPECT_EQ(16, tiefste);
    ASSERT_EQ(16u, dolaeufe.size());
    EXPECT_EQ(u"34P", dolaeufe[0].second);
    EXPECT_EQ(u"35P", dolaeufe[1].second);
    EXPECT_EQ(u"49P", dolaeufe[15].second);
    EXPECT_EQ(1, dolaeufe[0].first);
    EXPECT_EQ(34, dolaeufe[1].first); // each level runs against the area that issued it
    // the 17th was refused inside the run, so its message went to the protocol
    EXPECT_NE(std::u16string::npos, Bild(doktab[ARB_PROTOKOLL]).find(u"ERR: Too many nested input-commands"));
    EXPECT_EQ(0, inputstufe);
    EXPECT_EQ(0, batchmodus);
}

TEST_F(Input, ErrorsEndBeforeAnythingRuns) {
    SchreibDatei(tmp / "p.proc", PROZEDUR);
    struct Fall {
        std::u16string arg;
        unsigned char folgeaktion, dialogmodus;
        Texte boxen;
        unsigned char dmsflag;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"'fehlt.proc'", 0, 0, {u"Fehler beim Öffnen der Datei\nfehlt.proc"}, 1},
        {u"'p.proc'",
         1,
         0,
         {u"Das Kommando INPUT ist als Folgeaktion nach Doppelpunkt\ninnerhalb des Kommandos IF oder SET "
          u"nicht erlaubt"},
         0},
        {u"'p.proc'", 0, 1, {u"Kommando ist nicht in Prozeduren erlaubt"}, 0},
    };
    for (const Fall& f : faelle) {
        host.boxesShown.clear();
        dmsflag = 0;
        folgeaktion = f.folgeaktion;
        dialogmodus = f.dialogmodus;
        EXPECT_EQ(1, Rufe(f.arg)) << "row at line " << f.wo.line();
        EXPECT_EQ(f.boxen, Boxen()) << "row at line " << f.wo.line();
        EXPECT_EQ(f.dmsflag, dmsflag) << "row at line " << f.wo.line();
        EXPECT_EQ(Zeilen{}, dolaeufe) << "row at line " << f.wo.line();
        EXPECT_EQ(nullptr, doktab[ARB_INPUTERST]) << "row at line " << f.wo.line();
    }
    folgeaktion = dialogmodus = 0;
}

// A file that opens but cannot be read: nothing of it runs.
TEST_F(Input, AFailedReadRunsNothing) {
    kalw::Datei probe;
    size_t n = 0;
    char c;
    if (probe.Open(u"/proc/self/mem", kalw::DM_LESEN) != 0 || probe.Read(&c, 1, n) == 0)
        GTEST_SKIP() << "/proc/self/mem does not refuse reading here";
    const int fehler = kalw::Fehler_GetLetzter();
    std::u16string systext;
    Get_SysFehlerText(fehler, systext);
    EXPECT_EQ(1, Rufe(u"'/proc/self/mem'"));
    EXPECT_EQ(Texte{u"Fehler beim Lesen der Datei\n/proc/self/mem\n\n" + systext}, Boxen());
    EXPECT_EQ(1, dmsflag);
    EXPECT_EQ(Zeilen{}, dolaeufe);
    EXPECT_EQ(0, inputstufe);
    EXPECT_EQ(0, batchmodus);
}

TEST_F(Input, WithoutAFileOperandItIsIndex) {
    struct Fall {
        std::u16string arg;
        int ergebnis;
        int zeilnrmodus; // of the view afterwards
    };
    const Fall faelle[] = {
        {u"", 0, 1}, {u"8", 0, 2}, {u"6", 0, 1}, {u"#S100", 1, 1}, {u"fehlt.proc", 1, 1},
    };
    for (const Fall& f : faelle) {
        host.boxesShown.clear();
        EXPECT_EQ(f.ergebnis, Rufe(f.arg)) << kalw::U16ToUtf8(f.arg);
        EXPECT_EQ(f.ergebnis ? Texte{Get_ResString(3021)} : Texte{}, Boxen()) << kalw::U16ToUtf8(f.arg);
        EXPECT_EQ(f.zeilnrmodus, ErsteView(doc)->m_schalter.zeilnrmodus) << kalw::U16ToUtf8(f.arg);
    }
    EXPECT_EQ(Zeilen{}, dolaeufe);
}

TEST_F(Input, PromptBuildsTheFormFromTheDeclarationAndRunsNothingUnconfirmed) {
    SchreibDatei(tmp / "p.proc", PROZEDUR);
    SchreibDatei(tmp / "daten.proc", "data first\n@PARAMS &A\n");
    // The form's commands only reach the test handler, so nobody confirms it.
    kdoverhalten = nullptr;
    EXPECT_EQ(0, Rufe(u"'p.proc'('1')prompt"));
    EXPECT_EQ(Texte{}, Boxen());
    EXPECT_EQ((Zeilen{{34, u"VAR(SM='*inputprompt')"},
                      {34, u"WINDEF(CLEAR)"},
                      {34, u"WINDEF(T='p.proc')"},
                      {34, u"WINDEF(#s0='&A')"},
                      {34, u"WINOUT(8/40)"},
                      {34, u"WINDEF(CLEAR)"},
                      {34, u"VAR(LM='*inputprompt')"}}),
              kdoprotokoll);
    // a procedure that begins with a data line is not run, and nothing is said
    kdoprotokoll.clear();
    EXPECT_EQ(0, Rufe(u"'daten.proc'PROMPT"));
    EXPECT_EQ(Texte{}, Boxen());
    EXPECT_EQ(Zeilen{}, kdoprotokoll);
    EXPECT_EQ(Zeilen{}, dolaeufe);
    EXPECT_EQ(0, inputstufe);
    EXPECT_EQ(0, batchmodus);
}

TEST_F(Input, FoundAlongTheSearchPath) {
    std::filesystem::create_directory(tmp / "ded");
    Setze_Umgebung("DEREDIDI", tmp / "ded");
    SchreibDatei(tmp / "ded/weit.proc", "@VAR weit\n");
    EXPECT_EQ(0, Rufe(u"'weit.proc'"));
    EXPECT_EQ(u"@VAR weit", sicht.bild);
    EXPECT_EQ(U(tmp / "ded/weit.proc"), sicht.pfad);
}

} // namespace
