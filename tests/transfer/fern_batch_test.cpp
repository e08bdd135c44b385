// The remote file operation without a transfer profile: a batch file of the
// profile's name runs through the operation's own script, with its values in
// the environment and its parameters as arguments, so no name is ever read as
// shell text.
#include "interp/proc_fixture.h"
#include "tempverz.h"

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftvariablen.h"

#include <cstdlib>

namespace {

namespace fs = std::filesystem;
using kalw::Utf8ToU16;

class FernBatch : public proctest::ProzTest {
  protected:
    TempVerz daten;

    void SetUp() override {
        ProzTest::SetUp();
        ::setenv("DEREDIDI", (std::string(KALW_TEST_DATA) + "/fern").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("DEREDIDI");
        ProzTest::TearDown();
    }
    // Files left by the operation in the temporary folder.
    std::vector<std::string> TempReste() {
        std::vector<std::string> v;
        for (const auto& e : fs::recursive_directory_iterator(verz))
            if (e.is_regular_file() && e.path().filename().string().rfind("KALW_", 0) == 0 &&
                e.path().extension() == ".BAT")
                v.push_back(e.path().string());
        return v;
    }
};

TEST_F(FernBatch, CopiesTheFileBothWays) {
    SchreibDatei(daten / "quelle.txt", "eins\nzwei\n");
    ASSERT_EQ(0, Kdo(1, Utf8ToU16("READ 'KOPIE R=" + (daten / "quelle.txt") + "'"))) << Protokoll();
    EXPECT_EQ("eins\nzwei", Bild(1));
    EXPECT_EQ(u"KOPIE", Arb(1)->m_fernprofil);
    Fuelle(1, {u"drei"}, 30000);
    ASSERT_EQ(0, Kdo(1, Utf8ToU16("WRITE 'KOPIE R=" + (daten / "ziel.txt") + "'"))) << Protokoll();
    EXPECT_EQ("eins\nzwei\ndrei\n", LiesDatei(daten / "ziel.txt"));
    ASSERT_EQ(0, Kdo(1, Utf8ToU16("ERASE 'KOPIE R=" + (daten / "ziel.txt") + "'"))) << Protokoll();
    EXPECT_FALSE(fs::exists(daten / "ziel.txt"));
    EXPECT_TRUE(TempReste().empty());
}

TEST_F(FernBatch, NeitherProfileNorBatchFile) {
    EXPECT_NE(0, Kdo(1, u"READ 'GIBTESNICHT R=x'"));
    EXPECT_NE(std::string::npos, Boxen().find("GIBTESNICHT")) << Boxen();
    EXPECT_NE(std::string::npos, Boxen().find("Batch-Datei")) << Boxen();
}

// Names full of shell characters reach the batch file as data: it writes back
// what it got, and nothing the characters could start has run.
TEST_F(FernBatch, ShellCharactersInNamesAreData) {
    const std::string spur = daten / "SPUR";
    const struct {
        std::string operand; // behind "ECHO R="
        std::string name;    // what the batch file must get
    } faelle[] = {
        {"\"a $(touch " + spur + ") b\"", "a $(touch " + spur + ") b"},
        {"x`touch" + spur + "`y", "x`touch" + spur + "`y"},
        {"p;touch${IFS}" + spur, "p;touch${IFS}" + spur},
        {"it's'$HOME'", "it's'$HOME'"},
        {"q\"u\"o", "q\"u\"o"},
        {"\"$(id) & | > <\"", "$(id) & | > <"},
    };
    int n = 1;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.operand);
        // The text operand doubles its quote character inside.
        std::string operand;
        for (char c : f.operand)
            operand += c == '\'' ? std::string("''") : std::string(1, c);
        ASSERT_EQ(0, Kdo(n, Utf8ToU16("READ 'ECHO R=" + operand + "'"))) << Protokoll();
        EXPECT_EQ(f.name + "\nCall=R", Bild(n));
        EXPECT_FALSE(fs::exists(spur));
        ++n;
    }
    // A line end inside the name, and parameter words with shell characters:
    // each word one argument.
    CKalDoc* d = Arb(12);
    const std::u16string op = u"ECHO R=zeile1\nzeile2 $(touch " + Utf8ToU16(spur) + u") ;x";
    ASSERT_EQ(0, FernCall(d, View(12), u"READ", op.c_str(), static_cast<int>(op.size()), u'M', 0, 0, 0))
        << Protokoll();
    EXPECT_EQ("zeile1\nzeile2\nCall=R\nArg=$(touch\nArg=" + spur + ")\nArg=;x", Bild(12));
    EXPECT_FALSE(fs::exists(spur));
    EXPECT_TRUE(TempReste().empty());
}

TEST_F(FernBatch, PasswordsReachTheBatchFileOnlyThroughItsEnvironment) {
    // A batch file that copies its password into the received file shows it got it;
    // the generated script on disk never held it.
    SchreibDatei(daten / "PASS.BAT", "printf '%s|%s\\n' \"$LPass\" \"$FPass\" > \"$LocFile\"\n");
    ::setenv("DEREDIDI", daten.pfad.c_str(), 1);
    ASSERT_EQ(0, Kdo(1, u"READ 'PASS R=x LP=\"Lo gon\" FP=\"da tei\"'")) << Protokoll();
    EXPECT_EQ("Lo gon|'da tei'", Bild(1));
    EXPECT_EQ(std::string::npos, Protokoll().find("Lo gon"));
    EXPECT_TRUE(TempReste().empty());
}

// The follow-up command after a write: names the area holds (local and remote
// file, their parts) and the values of the last run reach a real script as
// data, each one word, wherever the command text puts them; nothing they hold
// runs, and a value is never read again as another variable.
TEST_F(FernBatch, FollowUpCommandGetsNamesAsData) {
    const std::string spur = daten / "SPUR";
    const std::string aus = daten / "args.txt";
    SchreibDatei(daten / "folge.sh", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$ZIEL\"\n");
    ::setenv("ZIEL", aus.c_str(), 1);
    const std::string boese = "a $(touch " + spur + ") `touch " + spur + "`;touch " + spur + " 'q\" &LPass";
    // A local name holds no '/' of its own; its parts come from the last one.
    const std::string lokal = "x a $(id>SPUR) `id>SPUR`;id>SPUR 'q\" &LPass";
    CKalDoc* d = Arb(1);
    d->m_dateiname = Utf8ToU16(daten / (lokal + ".txt"));
    d->m_fernname = Utf8ToU16(boese);
    Ft_VarSetzen(u"RemFile", Utf8ToU16(boese + "!File"));
    Ft_VarSetzen(u"LPass", u"geheim");
    const std::u16string kdo = Utf8ToU16("sh '" + (daten / "folge.sh") + "'") +
                               u" !RFile \"in !Name.!Ext\" '!LName' &RemFile pre!RFile \\!File \"$HOME_X\"";
    ASSERT_EQ(0, Run_FolgeKommando(d, kdo));
    ::unsetenv("ZIEL");
    EXPECT_EQ("[" + boese + "]\n[in " + lokal + "txt]\n[" + lokal + ".txt]\n[" + boese + "!File]\n[pre" +
                  boese + "]\n[!File]\n[]\n",
              LiesDatei(aus));
    EXPECT_FALSE(fs::exists(spur));
    EXPECT_FALSE(fs::exists("SPUR"));
}

// A remote listing puts each "*old" version of a library element right behind
// its element (an exact "/*old)" only), whatever the LOWER mode of the view;
// the records keep their line numbers and the listing is unmodified with
// nothing to undo, also when it fills the area the command ran in.
TEST_F(FernBatch, ListingPutsOldVersionsBehindTheirElements) {
    SchreibDatei(daten / "LISTE.BAT", "cp -- \"$RemFile\" \"$LocFile\"\n");
    ::setenv("DEREDIDI", daten.pfad.c_str(), 1);
    SchreibDatei(daten / "liste.txt",
                 "L(B)\nL(A1)\nL(A/*old)\nL(D/*OLD)\nL(A.B)\nL(B/*old)\nL(A)\nL(D)\nL(D1)\n");
    std::string erwartet;
    int zeile = 0;
    for (const char* t :
         {"L(A)", "L(A/*old)", "L(A.B)", "L(A1)", "L(B)", "L(B/*old)", "L(D)", "L(D/*OLD)", "L(D1)"})
        erwartet += (erwartet.empty() ? "" : "\n") + std::to_string(++zeile * 10000) + ":LISTE R=" + t;
    const std::u16string operand = Utf8ToU16("'LISTE R=" + (daten / "liste.txt") + "'");
    for (const unsigned char klein : {1, 0}) {
        SCOPED_TRACE(klein ? "LOWER ON" : "LOWER OFF");
        for (const int n : {1, 2, 9}) {
            ViewSchalter s = View(n)->m_schalter;
            s.klein = klein;
            View(n)->Set_Schalter(s);
        }
        ASSERT_EQ(0, Kdo(1, u"FSTAT " + operand)) << Protokoll() << Boxen();
        EXPECT_EQ(erwartet, Bild(9, true));
        ASSERT_EQ(0, Kdo(2, u"FSTAT " + operand + u" 1")) << Protokoll() << Boxen();
        EXPECT_EQ(erwartet, Bild(2, true));
        for (const int n : {1, 2, 9}) {
            SCOPED_TRACE(n);
            EXPECT_FALSE(Arb(n)->m_geaendert);
            EXPECT_EQ(0, Arb(n)->m_undo.undoanz);
            EXPECT_EQ(0, Arb(n)->m_undo.redoanz);
        }
    }
}

// Operand errors give the message of the operation and change nothing.
TEST_F(FernBatch, MalformedOperands) {
    const struct {
        const char16_t* zeile;
        int meldung;
    } faelle[] = {
        {u"READ 'KOPIE R=x M=Q'", MELD_3059},
        {u"WRITE 'KOPIE R=x CCS=KEINCODE'", MELD_3063},
        {u"ERASE 'KOPIE R=x M=7X'", MELD_3405},
    };
    Fuelle(1, {u"bleibt"});
    for (const auto& f : faelle) {
        SCOPED_TRACE(proctest::U8(f.zeile));
        host.boxesShown.clear();
        EXPECT_NE(0, Kdo(1, f.zeile));
        EXPECT_NE(std::string::npos, Boxen().find(proctest::U8(Get_ResString(f.meldung)).substr(0, 20)))
            << Boxen();
        EXPECT_EQ("bleibt", Bild(1));
    }
}

TEST(FernToken, SplitsAtBlanksOutsideDoubleQuotes) {
    const struct {
        const char16_t* text;
        const char16_t* erstes;
        const char16_t* rest; // null: none
    } faelle[] = {
        {u"PROF R=x", u"PROF", u"R=x"},  {u"R=\"a b\" L=y", u"R=\"a b\"", u"L=y"},
        {u"allein", u"allein", nullptr}, {u"a   b", u"a", u"b"},
        {u"a ", u"a", nullptr},
    };
    for (const auto& f : faelle) {
        std::u16string t(f.text);
        char16_t* rest = Ft_NextToken(t.data());
        EXPECT_EQ(std::u16string(f.erstes), std::u16string(t.c_str()));
        if (f.rest)
            EXPECT_EQ(std::u16string(f.rest), std::u16string(rest ? rest : u""));
        else
            EXPECT_EQ(nullptr, rest);
    }
}

} // namespace
