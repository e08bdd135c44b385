// The file-system and environment commands through the real execution entry, on
// real files in a fresh folder: SETENV, CREATE, ERASE/RD, MD, COPYFILE/MOVEFILE,
// CD and SD.
#include "dateikdo_fixture.h"

#include "core/dateidienst.h"
#include "dialogs/kdofragen.h"
#include "interp/variablen.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "platform/verzeichnis.h"

#include <cstdlib>

namespace {

using dateikdotest::DateiKdoTest;
using proctest::U8;
namespace fs = std::filesystem;

// Runs single command lines through Kdo and compares what they leave behind: files in the
// temporary folder, the process environment, the records of an area, the remote directories. The
// tests read the return code (0 done, 1 refused or failed), dmsflag and the boxes collected in
// host.boxesShown. Boxes and flag outlive a command, so they are cleared before a line whose
// result would otherwise mix with an earlier one. Questions are answered in advance through
// host.boxAnswers.
class DateiKdo : public DateiKdoTest {};

// ---- SETENV ----

TEST_F(DateiKdo, SetEnvSetsReplacesAndRemovesAVariable) {
    variablen.push_back("KALWT_TEMPDIR");
    EXPECT_EQ(0, Kdo(0, u"SETENV KALWT_TEMPDIR='/tmp/a b'")) << Boxen();
    ASSERT_NE(nullptr, std::getenv("KALWT_TEMPDIR"));
    EXPECT_STREQ("/tmp/a b", std::getenv("KALWT_TEMPDIR"));
    // The value is a text operand: concatenations and variables count, case stays.
    Set_VarS(3, u"Xy", 2);
    // The literal and #S3 join to preXy. The literal keeps its small letters although the test
    // does not switch LOWER on; CREATE would put it in capitals.
    EXPECT_EQ(0, Kdo(0, u"SETENV KALWT_TEMPDIR='pre'+#S3")) << Boxen();
    EXPECT_STREQ("preXy", std::getenv("KALWT_TEMPDIR"));
    EXPECT_EQ(0, Kdo(0, u"SETENV KALWT_TEMPDIR="));
    EXPECT_EQ(nullptr, std::getenv("KALWT_TEMPDIR"));
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
}

TEST_F(DateiKdo, SetEnvRefusesOperandsWithoutANameOrAReadableValue) {
    variablen.push_back("KALWT_X");
    // The lines lack the equals sign, lack the name, and carry text behind the closing quote. The
    // last one has a readable value, so the null check shows that the rest of the line is examined
    // before the environment changes.
    for (const char16_t* zeile : {u"SETENV KALWT_X", u"SETENV ='a'", u"SETENV KALWT_X='a'junk"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, zeile)) << U8(zeile);
        EXPECT_EQ(Text(3021), LetzteBox()) << U8(zeile);
        EXPECT_EQ(nullptr, std::getenv("KALWT_X")) << U8(zeile);
    }
}

TEST_F(DateiKdo, SetEnvAloneListsTheEnvironmentIntoTheProtocol) {
    SetVar("KALWT_LISTE", "wert 1");
    ASSERT_EQ(0, Kdo(0, u"SETENV"));
    const std::string prot = Protokoll();
    const size_t beg = prot.find("------------ Begin List of Environment-Variables ------------");
    // The line breaks on both sides make sure the entry has a line of its own. The positions
    // compared below then prove that it lies between the two headings.
    const size_t mitte = prot.find("\nKALWT_LISTE=wert 1\n");
    const size_t end = prot.find("------------ End   List of Environment-Variables ------------");
    ASSERT_NE(std::string::npos, beg) << prot;
    ASSERT_NE(std::string::npos, mitte) << prot;
    ASSERT_NE(std::string::npos, end) << prot;
    EXPECT_LT(beg, mitte);
    EXPECT_LT(mitte, end);
}

// ---- CREATE ----

TEST_F(DateiKdo, CreateWritesRecordsAndVariables) {
    Fuelle(0, {u"eins", u"zwei"});
    View(0)->m_schalter.klein = 1; // LOWER ON keeps the case of literals
    struct Fall {
        const char16_t* zeile;
        const char* bild; // area 0 afterwards, "line:text"
    } faelle[] = {
        {u"CREATE 1.5:'abc'", "10000:eins\n15000:abc\n20000:zwei"},
        {u"CREATE 2:'neu','+',#S7", "10000:eins\n20000:neu+sieben"},
        {u"CREATE 30 'x'", "10000:eins\n20000:zwei\n300000:x"},
        {u"CREATE 3:''", "10000:eins\n20000:zwei\n30000:"},
    };
    // Line numbers count in units of 1/10000: 1.5 is 15000 and falls between the two records, 2
    // replaces zwei, and 30 goes behind them as 300000. Operands separated by commas join without
    // a gap, so 'neu','+',#S7 gives neu+sieben. The colon may be missing, and an empty text still
    // makes a record.
    for (const Fall& f : faelle) {
        // Each case needs the same two records again, because the line before has added or
        // replaced one. LOWER and #S7 are set after the restart, not before it.
        Neustart();
        Fuelle(0, {u"eins", u"zwei"});
        View(0)->m_schalter.klein = 1;
        Set_VarI(2, 3);
        Set_VarS(7, u"sieben", 6);
        EXPECT_EQ(0, Kdo(0, f.zeile)) << U8(f.zeile) << Boxen();
        EXPECT_EQ(f.bild, Bild(0, true)) << U8(f.zeile);
        EXPECT_TRUE(doktab[0]->m_geaendert) << U8(f.zeile);
    }
    // Without LOWER a plain literal is taken in capitals, as every text operand.
    Neustart();
    EXPECT_EQ(0, Kdo(0, u"CREATE 1:'abc'"));
    EXPECT_EQ("ABC", Bild(0));
    // A line-number variable names a record, not a text target.
    Set_VarL(1, 40000);
    EXPECT_EQ(0, Kdo(0, u"CREATE #L1:'vier'")) << Boxen();
    EXPECT_EQ("10000:ABC\n40000:VIER", Bild(0, true));

    // A string variable, its number moved by #I.
    Set_VarI(2, 3);
    // #I2 is 3, so #S1+#I2 addresses #S4. The two operands join and are put in capitals, giving XY
    // with length 2.
    EXPECT_EQ(0, Kdo(0, u"CREATE #S1+#I2:'x','y'")) << Boxen();
    char16_t puf[16] = {};
    EXPECT_EQ(2, Get_VarS(4, puf, true));
    EXPECT_EQ(u"XY", std::u16string(puf));
    // Here the offset is subtracted: 9 - 3 gives #S6. The L before the quote keeps the literal in
    // small letters without LOWER.
    EXPECT_EQ(0, Kdo(0, u"CREATE #S9-#I2:L'klein'")) << Boxen();
    EXPECT_EQ(5, Get_VarS(6, puf, true));
    EXPECT_EQ(u"klein", std::u16string(puf));
}

TEST_F(DateiKdo, CreateReadAsksAndCancelCreatesNothing) {
    Fuelle(0, {u"eins"});
    kalw::HeadlessDialogHost dialoge;
    kalw::SetDialogs(&dialoge);
    // Two answers are queued for three questions: the first fills in the text and confirms, the
    // second cancels. The third command finds no answer left and must fail as well. The cast is
    // valid only for a CCreafrag, so the first answer has to meet the question of CREATE.
    dialoge.answers = {
        {kalw::ID_OK,
         [](kalw::DialogModel& m) { static_cast<CCreafrag&>(m).m_antwort = u"Antwort des Benutzers"; }},
        {kalw::ID_CANCEL, nullptr}};
    EXPECT_EQ(0, Kdo(0, u"CREATE 5 R 'Name?'")) << Boxen();
    EXPECT_EQ("10000:eins\n50000:Antwort des Benutzers", Bild(0, true));
    EXPECT_EQ(1, Kdo(0, u"CREATE 6 R 'Name?'"));
    EXPECT_EQ(1, Kdo(0, u"CREATE #S2 READ:'x'"));
    EXPECT_EQ("10000:eins\n50000:Antwort des Benutzers", Bild(0, true));
    char16_t puf[8] = {};
    EXPECT_EQ(0, Get_VarS(2, puf, true));
    // dialoge is a local object, so the pointer handed to SetDialogs must be taken back before the
    // test returns.
    kalw::SetDialogs(nullptr);
}

TEST_F(DateiKdo, CreateRefusesBadTargetsAndTexts) {
    Fuelle(0, {u"eins"});
    Set_VarI(1, 1);
    // #I1 is 1, so #S99+#I1 means 100 and #S0-#I1 means -1: the computed number is checked just
    // like a written #S100. The other lines have no target, an unreadable one, text behind the
    // literal, a comma without an operand, or a wrong letter before the quote.
    for (const char16_t* zeile :
         {u"CREATE", u"CREATE x:'a'", u"CREATE 5'a'junk", u"CREATE 5:'a',", u"CREATE #S100:'a'",
          u"CREATE #S99+#I1:'a'", u"CREATE #S0-#I1:'a'", u"CREATE #X1:'a'", u"CREATE 5Q'a'"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, zeile)) << U8(zeile);
        EXPECT_EQ(Text(3021), LetzteBox()) << U8(zeile);
        EXPECT_EQ("eins", Bild(0)) << U8(zeile);
    }
}

// ---- ERASE, RD, RMDIR, UNSAVE ----

TEST_F(DateiKdo, EraseDeletesFilesEmptyDirectoriesAndLinksThemselves) {
    SchreibDatei(P("a.txt"), "a");
    SchreibDatei(P("ziel.txt"), "ziel");
    fs::create_directory(P("leer"));
    fs::create_symlink(P("ziel.txt"), P("link"));
    SetVar("KALWT_VERZ", tmp.pfad);
    EXPECT_EQ(0, Kdo(0, u"ERASE " + Q("a.txt"))) << Boxen();
    EXPECT_EQ(0, Kdo(0, u"RD " + Q("leer"))) << Boxen();
    EXPECT_EQ(0, Kdo(0, u"UNSAVE " + Q("link"))) << Boxen();
    EXPECT_FALSE(fs::exists(P("a.txt")));
    EXPECT_FALSE(fs::exists(P("leer")));
    // symlink_status looks at the link itself; plain exists would follow it and answer for
    // ziel.txt.
    EXPECT_FALSE(fs::exists(fs::symlink_status(P("link"))));
    EXPECT_EQ("ziel", LiesDatei(P("ziel.txt")));
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
    EXPECT_EQ(0, dmsflag);
}

TEST_F(DateiKdo, EraseFailuresAreReportedWithTheSystemTextAndSetTheFlag) {
    fs::create_directories(P("voll/kind"));
    const std::string voll = P("voll");
    struct Fall {
        std::u16string zeile;
        std::string meldung; // part of the box
    } faelle[] = {
        {u"ERASE " + Q("fehlt.txt"), "fehlt.txt"},
        {u"RMDIR " + Q("voll"), voll},
    };
    for (const Fall& f : faelle) {
        dmsflag = 0;
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(1, dmsflag) << U8(f.zeile);
        EXPECT_NE(std::string::npos, LetzteBox().find(f.meldung)) << LetzteBox();
    }
    // This reads the box of the last table entry, the RMDIR on a directory with contents, so that
    // entry has to stay last.
    EXPECT_NE(std::string::npos, LetzteBox().find(U8(kalw::Fehler_GetText(ENOTEMPTY)))) << LetzteBox();
    EXPECT_TRUE(fs::exists(P("voll/kind")));
    // An empty or unreadable operand is a parameter error.
    for (const char16_t* zeile : {u"ERASE", u"ERASE ''"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, zeile)) << U8(zeile);
        EXPECT_EQ(Text(3021), LetzteBox()) << U8(zeile);
    }
}

// ---- MD, MKDIR ----

TEST_F(DateiKdo, MkdirCreatesEveryLevelAskingUnlessTold) {
    // C: no question.
    EXPECT_EQ(0, Kdo(0, u"MD " + Q("a/b/c") + u" C")) << Boxen();
    EXPECT_TRUE(fs::is_directory(P("a/b/c")));
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
    // Asked: No keeps the disk as it was and fails.
    host.boxAnswers = {kalw::ID_NO};
    EXPECT_EQ(1, Kdo(0, u"MKDIR " + Q("nein/x")));
    // Two levels are missing, but a single question covers them, and after No neither is made.
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_FALSE(fs::exists(P("nein")));
    EXPECT_EQ(1, dmsflag);
    host.boxAnswers = {kalw::ID_YES};
    EXPECT_EQ(0, Kdo(0, u"MKDIR " + Q("ja/x")));
    EXPECT_TRUE(fs::is_directory(P("ja/x")));
    // A command file asks nobody.
    host.boxesShown.clear();
    // Set only around this one command; left at 1 it would also keep later commands from asking.
    batchmodus = 1;
    EXPECT_EQ(0, Kdo(0, u"MD " + Q("batch")));
    batchmodus = 0;
    EXPECT_TRUE(fs::is_directory(P("batch")));
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
    // An existing directory is no error; %NAME% is expanded.
    SetVar("KALWT_BASIS", tmp.pfad);
    host.boxesShown.clear();
    EXPECT_EQ(0, Kdo(0, u"MD '%KALWT_BASIS%/a/b'C"));
    EXPECT_EQ(0, Kdo(0, u"MD '%KALWT_BASIS%/env'C"));
    // Looking under the real path shows that the name between the percent signs was replaced and
    // not used as a folder name.
    EXPECT_TRUE(fs::is_directory(P("env")));
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
}

TEST_F(DateiKdo, MkdirFailures) {
    SchreibDatei(P("datei"), "x");
    dmsflag = 0;
    EXPECT_EQ(1, Kdo(0, u"MD " + Q("datei/unter") + u"C"));
    EXPECT_EQ(1, dmsflag);
    EXPECT_NE(std::string::npos, LetzteBox().find(P("datei"))) << LetzteBox();
    EXPECT_EQ("x", LiesDatei(P("datei")));
    dmsflag = 0;
    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(0, u"MD 'verz R=profil'C"));
    EXPECT_EQ(Text(3009), LetzteBox());
    // Q is not a known letter, and CC is one letter too many: a single C is all that may follow.
    for (const char16_t* zeile : {u"MD", u"MD ''", u"MD 'x'Q", u"MD 'x'CC"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, zeile)) << U8(zeile);
        EXPECT_EQ(Text(3021), LetzteBox()) << U8(zeile);
    }
}

// ---- COPYFILE, MOVEFILE ----

TEST_F(DateiKdo, CopyAndMoveFileOverwriteOnlyAsTold) {
    struct Fall {
        const char* bild;
        const char16_t* wort;
        const char16_t* letter; // O, N or none
        int antwort;            // answer to the overwrite question, 0 = none asked
        short ergebnis;
        const char* ziel; // target afterwards
        bool quelleda;    // source still there
    } faelle[] = {
        {"copy O overwrites", u"COPYFILE", u"O", 0, 0, "quelle", true},
        {"copy N keeps", u"COPYFILE", u"N", 0, 1, "alt", true},
        {"copy asks, No", u"COPYFILE", u"", kalw::ID_NO, 1, "alt", true},
        {"copy asks, Yes", u"COPYFILE", u"", kalw::ID_YES, 0, "quelle", true},
        {"move O overwrites", u"MOVEFILE", u"o", 0, 0, "quelle", false},
        {"move N keeps", u"MOVEFILE", u"N", 0, 1, "alt", true},
        {"move asks, Yes", u"MOVEFILE", u"", kalw::ID_YES, 0, "quelle", false},
    };
    // Both files are written anew for each row, because a move takes the source away and a
    // successful copy changes the target. O or o overwrites without asking, N refuses without
    // asking, and no letter leaves the decision to the question.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        SchreibDatei(P("q.txt"), "quelle");
        SchreibDatei(P("z.txt"), "alt");
        host.boxesShown.clear();
        host.boxAnswers.clear();
        if (f.antwort) host.boxAnswers = {f.antwort};
        dmsflag = 0;
        EXPECT_EQ(f.ergebnis,
                  Kdo(0, std::u16string(f.wort) + u" " + Q("q.txt") + u" = " + Q("z.txt") + u" " + f.letter));
        EXPECT_EQ(f.ziel, LiesDatei(P("z.txt")));
        EXPECT_EQ(f.quelleda, fs::exists(P("q.txt")));
        // A question counts as one box whatever the answer, so No gives 1 and not 2. Without a
        // question, a refusal by N shows one error box and a successful overwrite shows none.
        EXPECT_EQ(f.antwort ? 1u : f.ergebnis ? 1u : 0u, host.boxesShown.size()) << Boxen();
        if (f.letter == std::u16string(u"N")) {
            EXPECT_EQ(1, dmsflag);
            EXPECT_EQ(U8(kalw::Fehler_GetText(EEXIST)), LetzteBox());
        }
    }
}

TEST_F(DateiKdo, CopyFileIntoANewFolderAndNamesTakenAsTheyStand) {
    // Characters a shell would act on are part of the name and nothing more.
    const std::string name = "x; touch pwned $(touch pwned2) `id`";
    SchreibDatei(P(name), "inhalt");
    // A shell would run the touch commands in the current directory. Changing to the temporary
    // folder makes pwned and pwned2 appear where the checks below look for them.
    fs::current_path(tmp.pfad);
    // O settles only the overwriting; the missing folder neu is still asked about. The MOVEFILE
    // afterwards needs no answer, since the folder exists by then.
    host.boxAnswers = {kalw::ID_YES}; // create the missing folder
    EXPECT_EQ(0, Kdo(0, u"COPYFILE " + Q(name) + u"=" + Q("neu/" + name) + u"O")) << Boxen();
    EXPECT_EQ("inhalt", LiesDatei(P("neu/" + name)));
    EXPECT_EQ(0, Kdo(0, u"MOVEFILE " + Q(name) + u"=" + Q("neu/b.txt") + u"O")) << Boxen();
    EXPECT_EQ("inhalt", LiesDatei(P("neu/b.txt")));
    EXPECT_FALSE(fs::exists(P(name)));
    EXPECT_FALSE(fs::exists(P("pwned")));
    EXPECT_FALSE(fs::exists(P("pwned2")));
}

TEST_F(DateiKdo, CopyAndMoveFileFailures) {
    fs::create_directory(P("verz"));
    struct Fall {
        std::u16string zeile;
        std::string box;
    } faelle[] = {
        {u"COPYFILE " + Q("fehlt") + u"=" + Q("z") + u"O", U8(kalw::Fehler_GetText(ENOENT))},
        {u"MOVEFILE " + Q("fehlt") + u"=" + Q("z") + u"O", U8(kalw::Fehler_GetText(ENOENT))},
        {u"COPYFILE " + Q("verz") + u"=" + Q("z") + u"O", Text(3077)},
    };
    // A directory as source gets message 3077, while a missing source is reported with the system
    // text for ENOENT. None of the lines may leave a target z behind.
    for (const Fall& f : faelle) {
        dmsflag = 0;
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(1, dmsflag) << U8(f.zeile);
        EXPECT_EQ(f.box, LetzteBox()) << U8(f.zeile);
        EXPECT_FALSE(fs::exists(P("z")));
    }
    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(0, u"COPYFILE 'q R=profil'=" + Q("z")));
    EXPECT_EQ(Text(3009), LetzteBox());
    // The first literal is wrapped because all elements of the list must have one type. The lines
    // lack paths or the target, have an empty source, an unknown letter, or two letters where one
    // is allowed.
    for (const std::u16string& zeile :
         {std::u16string(u"COPYFILE"), u"COPYFILE " + Q("a"), u"COPYFILE " + Q("a") + u"=",
          u"COPYFILE ''=" + Q("a"), u"COPYFILE " + Q("a") + u"=" + Q("b") + u"X",
          u"MOVEFILE " + Q("a") + u"=" + Q("b") + u"ON"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, zeile)) << U8(zeile);
        EXPECT_EQ(Text(3021), LetzteBox()) << U8(zeile);
    }
}

// ---- CD, CHDIR ----

TEST_F(DateiKdo, ChdirChangesTheLocalDirectoryAndShowsIt) {
    fs::create_directories(P("eins/zwei"));
    // current_path returns a resolved path, so the expected one is resolved too; a symbolic link
    // in the temporary path would otherwise make the comparisons fail.
    const fs::path echt = fs::canonical(tmp.pfad);
    EXPECT_EQ(0, Kdo(0, u"CD " + Q("eins"))) << Boxen();
    EXPECT_EQ(echt / "eins", fs::current_path());
    // Unquoted text is taken as it stands; %NAME% is expanded.
    SetVar("KALWT_CD", (echt / "eins").string());
    EXPECT_EQ(0, Kdo(0, u"CHDIR %KALWT_CD%/zwei")) << Boxen();
    EXPECT_EQ(echt / "eins/zwei", fs::current_path());
    EXPECT_NE(std::u16string::npos, host.statusText.find(kalw::Utf8ToU16((echt / "eins/zwei").string())))
        << U8(host.statusText);
    EXPECT_EQ(0, Kdo(0, u"CD .."));
    EXPECT_EQ(echt / "eins", fs::current_path());

    // A failure keeps the directory and reports with the system's text.
    dmsflag = 0;
    EXPECT_EQ(1, Kdo(0, u"CD " + Q("fehlt")));
    EXPECT_EQ(echt / "eins", fs::current_path());
    EXPECT_EQ(1, dmsflag);
    EXPECT_EQ(0u, LetzteBox().find(Text(3121))) << LetzteBox();
    EXPECT_NE(std::string::npos, LetzteBox().find(U8(kalw::Fehler_GetText(ENOENT)))) << LetzteBox();
    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(0, u"CD ''"));
    // An empty name brings no system text with it: the box is message 3121 alone, and not the
    // parameter error 3021 that ERASE '' and MD '' give.
    EXPECT_EQ(Text(3121), LetzteBox());
}

TEST_F(DateiKdo, ChdirChoosesAndSwitchesRemoteDirectories) {
    Arb(0);
    // Global remote directory.
    EXPECT_EQ(0, Kdo(0, u"CD '/home/u R=prof'")) << Boxen();
    EXPECT_EQ(u"/home/u R=prof", ferndirglobal);
    EXPECT_EQ(1, ferndirglobalein);
    EXPECT_NE(std::u16string::npos, host.statusText.find(u"/home/u R=prof")) << U8(host.statusText);
    // The words change only the switch and may be written small. The name stays, so ON works again
    // without repeating it.
    EXPECT_EQ(0, Kdo(0, u"CD =off"));
    EXPECT_EQ(0, ferndirglobalein);
    EXPECT_EQ(0, Kdo(0, u"CD =ON"));
    EXPECT_EQ(1, ferndirglobalein);
    // The area's own wins while on; area 5 is made when missing.
    EXPECT_EQ(0, Kdo(0, u"CD '/eigen R=p2',C")) << Boxen();
    EXPECT_EQ(u"/eigen R=p2", doktab[0]->m_fern.ferndir);
    EXPECT_EQ(1, doktab[0]->m_fern.ferndirein);
    EXPECT_NE(std::u16string::npos, host.statusText.find(u"/eigen R=p2"));
    EXPECT_EQ(nullptr, doktab[5]);
    EXPECT_EQ(0, Kdo(0, u"CD =ON,5"));
    ASSERT_NE(nullptr, doktab[5]);
    EXPECT_EQ(0, doktab[5]->m_fern.ferndirein); // nothing to switch on
    // CD ? shows all three.
    host.boxesShown.clear();
    EXPECT_EQ(0, Kdo(0, u"CD ?"));
    std::u16string lokal;
    kalw::Verz_GetAktuell(lokal);
    EXPECT_EQ(
        U8(kalw::Str_Format(Get_ResString(3271), u"/home/u R=prof", u"ON", u"/eigen R=p2", u"ON", lokal)),
        LetzteBox());
    // A local directory switches the global and the area's off.
    EXPECT_EQ(0, Kdo(0, u"CD " + Q("")));
    // Only the switches go off; the remembered global name is kept, as the check of ferndirglobal
    // below shows.
    EXPECT_EQ(0, ferndirglobalein);
    EXPECT_EQ(0, doktab[0]->m_fern.ferndirein);
    EXPECT_EQ(u"/home/u R=prof", ferndirglobal);
    // AN is no known word, 32 is not accepted as an area number, and b is neither C nor a number.
    for (const char16_t* zeile : {u"CD =AN", u"CD =ON,32", u"CD 'a',b"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, zeile)) << U8(zeile);
        EXPECT_EQ(Text(3021), LetzteBox()) << U8(zeile);
    }
}

// ---- SD, SHOWDIR ----

TEST_F(DateiKdo, ShowDirAsksTheMainWindowForTheFileListOfAMultiFileArea) {
    Fuelle(0, {u"nur Text"});
    EXPECT_EQ(0, Kdo(0, u"SD"));
    EXPECT_EQ(Text(3079), LetzteBox());
    EXPECT_TRUE(host.mainCommands.empty());
    Fuelle(1, {u"$$$BEG###>>>--->>>--- /a.txt ---<<<---<<<###BEG$$$", u"daten",
               u"$$$END###>>>--->>>--- /a.txt ---<<<---<<<###END$$$"});
    host.boxesShown.clear();
    EXPECT_EQ(0, Kdo(1, u"SHOWDIR"));
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
    // Success means exactly one FileList request to the main window and no box; the refused SD
    // before left the list of requests empty.
    EXPECT_EQ(std::vector{kalw::MainCommandId::FileList}, host.mainCommands);
    EXPECT_EQ(32822, static_cast<int>(host.mainCommands[0])); // the id the main window's menu has
}

} // namespace
