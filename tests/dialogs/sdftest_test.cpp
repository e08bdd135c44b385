// SDFTEST.
// - Call texts: one call without statement blocks (or with the setting off);
//   block texts of ";@SDF" groups closed by "PROG=", a new text (and call)
//   past 270 characters, at most three; quotes doubled inside the literal.
// - Profile names: only the characters of a profile name go into a call.
// - The command on real areas, settings files and the procedure file of
//   tests/data/sdftest (found along DEREDIDI as @INPUT finds files): the
//   refusals and their status texts, the switch to SDF, the profile dialog for
//   a missing default profile, the cancel of the procedure, and the view on the
//   first mark the procedure set.
#include "lang/syhili_fixture.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satzliste.h"
#include "dialogs/dialoghost.h"
#include "dialogs/ftprofdialog.h"
#include "dialogs/kdosdftest.h"
#include "interp/kdotab.h"
#include "interp/msgpump.h"
#include "interp/variablen.h"
#include "platform/format.h"
#include "transfer/ftprofil.h"

#include <source_location>

namespace {

using proctest::U8;

// ---- The call texts ----

const std::u16string KOPF = u"@input'sdftest.zub.proc'(P,!Datanum,!Pid,!Date,!Time";

SdfTestBlock B(const char16_t* prog, int erste, int letzte) {
    const auto nr = [](int n) { return kalw::Str_Format(u"%.4d.00", n); };
    return {prog, nr(erste), nr(letzte)};
}

// n blocks of program prog from line erste on, two lines each.
std::vector<SdfTestBlock> Viele(const char16_t* prog, int n, int erste = 1) {
    std::vector<SdfTestBlock> v;
    for (int i = 0; i < n; ++i)
        v.push_back(B(prog, erste + 2 * i, erste + 2 * i + 1));
    return v;
}

std::u16string Gruppe(const std::vector<SdfTestBlock>& v, size_t von, size_t bis) {
    std::u16string s = u";@SDF";
    for (size_t i = von; i < bis; ++i)
        s += (i > von ? u"," : u"") + v[i].erste + u"-" + v[i].letzte;
    return s;
}

TEST(SdfTestAufrufe, OneCallWithoutStatementBlocks) {
    const std::u16string eins = KOPF + u",Y,KALU,N,sdftest='@SDFTEST')";
    EXPECT_EQ(std::vector<std::u16string>{eins}, SdfTest_Aufrufe(u"P", {}, 1));
    EXPECT_EQ(std::vector<std::u16string>{eins}, SdfTest_Aufrufe(u"P", {B(u"LMS", 3, 4)}, 0));
    EXPECT_EQ(
        std::vector<std::u16string>{u"@input'sdftest.zub.proc'(2PROF,!Datanum,!Pid,!Date,!Time,Y,KALU,N,"
                                    u"sdftest='@SDFTEST')"},
        SdfTest_Aufrufe(u"2PROF", {}, 0));
}

TEST(SdfTestAufrufe, BlockTextsGroupByProgram) {
    struct Fall {
        std::vector<SdfTestBlock> bloecke;
        std::u16string text; // the first call's literal behind "@SDFTEST"
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {{B(u"LMS", 3, 4)}, u";@SDF0003.00-0004.00PROG=LMS"},
        {{B(u"LMS", 3, 4), B(u"LMS", 6, 6)}, u";@SDF0003.00-0004.00,0006.00-0006.00PROG=LMS"},
        {{B(u"LMS", 3, 4), B(u"SIR", 8, 9), B(u"SIR", 11, 12), B(u"LMS", 20, 21)},
         u";@SDF0003.00-0004.00PROG=LMS;@SDF0008.00-0009.00,0011.00-0012.00PROG=SIR;@SDF0020.00-0021.00PROG="
         u"LMS"},
        // a quote in a program name is doubled inside the literal
        {{B(u"O'NEIL", 1, 2)}, u";@SDF0001.00-0002.00PROG=O''NEIL"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(std::vector<std::u16string>{KOPF + u",Y,KALU,N,sdftest='@SDFTEST" + f.text + u"')"},
                  SdfTest_Aufrufe(u"P", f.bloecke, 1))
            << "row at line " << f.wo.line();
    }
}

TEST(SdfTestAufrufe, LongBlockTextsGoIntoFurtherCallsUpToThree) {
    // Each block adds 16 characters to its text (";@SDF" or "," and two line
    // numbers): a text passes 270 characters with its 17th block, and the 18th
    // block closes it and opens the next.
    struct Fall {
        size_t bloecke;
        std::vector<std::pair<size_t, size_t>> texte; // blocks of each text
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {17, {{0, 17}}},
        {18, {{0, 17}, {17, 18}}},
        {34, {{0, 17}, {17, 34}}},
        {35, {{0, 17}, {17, 34}, {34, 35}}},
        {51, {{0, 17}, {17, 34}, {34, 51}}},
        {65, {{0, 17}, {17, 34}, {34, 51}}}, // the rest is not sent
    };
    for (const Fall& f : faelle) {
        const std::vector<SdfTestBlock> v = Viele(u"LMS", static_cast<int>(f.bloecke));
        std::vector<std::u16string> erwartet;
        for (size_t t = 0; t < f.texte.size(); ++t) {
            const bool weiter = t + 1 < f.texte.size();
            std::u16string s = KOPF + (t == 0 ? u",Y,KALU" : u",N,KALU") + (weiter ? u",Y" : u",N") +
                               (t == 0 ? u",sdftest='@SDFTEST" : u",sdftest='") +
                               Gruppe(v, f.texte[t].first, f.texte[t].second) + u"PROG=LMS')";
            erwartet.push_back(s);
        }
        EXPECT_EQ(erwartet, SdfTest_Aufrufe(u"P", v, 1)) << "row at line " << f.wo.line();
    }
    // The first call of two, as the procedure receives it.
    EXPECT_TRUE(SdfTest_Aufrufe(u"P", Viele(u"LMS", 18), 1)[0].starts_with(
        KOPF + u",Y,KALU,Y,sdftest='@SDFTEST;@SDF"));
}

TEST(SdfTestAufrufe, AChangeOfProgramAtAFullTextClosesBoth) {
    // Block 18 belongs to another program: the full text is closed with the
    // previous program's name, then with the new one's, as the procedure reads it.
    std::vector<SdfTestBlock> v = Viele(u"LMS", 17);
    v.push_back(B(u"SIR", 100, 101));
    const std::vector<std::u16string> a = SdfTest_Aufrufe(u"P", v, 1);
    ASSERT_EQ(2u, a.size());
    EXPECT_TRUE(a[0].ends_with(u"PROG=LMSPROG=SIR')")) << U8(a[0]);
    EXPECT_EQ(KOPF + u",N,KALU,N,sdftest=';@SDF0100.00-0101.00PROG=SIR')", a[1]);
}

TEST(SdfTestAufrufe, ProfileNamesHoldOnlyTheCharactersOfAName) {
    for (const std::u16string_view n : {u"sdftest", u"2SDFTEST", u"BS2-HOST_1", u"$FT.X", u"\u00c4RGER"})
        EXPECT_TRUE(SdfTest_ProfilNameOk(n)) << U8(n);
    for (const std::u16string_view n :
         {u"", u"x'y)", u"A,B", u"A)", u"A(", u"A B", u"!FILE", u"#S1", u"A;B", u"A\"B", u"A&B"})
        EXPECT_FALSE(SdfTest_ProfilNameOk(n)) << U8(n);
    EXPECT_TRUE(SdfTest_ProfilNameOk(std::u16string(SDFTEST_PROFILMAX, u'A')));
    EXPECT_FALSE(SdfTest_ProfilNameOk(std::u16string(SDFTEST_PROFILMAX + 1, u'A')));
}

// ---- The command ----

// The @INPUT calls as the INPUT handler received them (the real handler runs).
std::vector<std::u16string> inputrufe;
int Input_Spion(KdoZiel& z, const char16_t* w, char16_t* t, int l) {
    inputrufe.emplace_back(t, static_cast<size_t>(l > 0 ? l : 0));
    return Kdo_Input(z, w, t, l);
}
KdoFunktion Input_Wahl(const KdoTabEintrag* zeile) {
    return zeile->funktion == Kdo_Input ? Input_Spion : nullptr;
}

class SdfTestKdo : public shltest::SyhiliTest {
  protected:
    kalw::HeadlessDialogHost dialoge;
    std::string altderedidi;
    bool hatteerdedidi = false;

    void SetUp() override {
        SyhiliTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        kalw::SetDialogs(&dialoge);
        if (const char* d = std::getenv("DEREDIDI")) {
            hatteerdedidi = true;
            altderedidi = d;
        }
        ::setenv("DEREDIDI", (std::string(KALW_TEST_DATA) + "/sdftest").c_str(), 1);
        Datei("inst/kdo.txt", ":ZUB=CMD\nSTART-LMS\n:ZUB=CMD\nREMARK\n");
        Datei("inst/shl/sdf/prog/LMS/stmtlist", "END ADD-ELEMENT\n");
        std::filesystem::create_directories(inst + "shl/sdf/prog/LMS/stmt");
        Definitionen(shltest::Sektion(1, "SDF", "SDF", {"cmd|COMMAND|kdo.txt", "kommentar|COMMENT|"}) +
                     shltest::Sektion(2, "COB", "COB", {"k||"}));
        Syhili_HandleFile(0, 1);
        ASSERT_EQ(1, shlok) << Boxen();
        FtProf_SchluesselLoeschen();
        Profil(u"BS2", FTTYP_OPENFT_BS2);
        Profil(u"UNIX", FTTYP_FTP_UNIX);
        inputrufe.clear();
        kdohandlerwahl = Input_Wahl;
        sdfteststmt = 0;
        findposition = 0;
    }
    void TearDown() override {
        kdohandlerwahl = nullptr;
        if (hatteerdedidi)
            ::setenv("DEREDIDI", altderedidi.c_str(), 1);
        else
            ::unsetenv("DEREDIDI");
        kalw::SetDialogs(nullptr);
        SyhiliTest::TearDown();
    }
    // A complete profile of the type on level 2.
    static void Profil(const char16_t* name, int typ) {
        CFtProf p;
        p.m_profilname = name;
        p.m_proftyp = typ;
        p.m_ftname = u"PCSYSTEM";
        p.m_ftpartner = u"$FJAM";
        p.m_host = u"host";
        p.m_userid = u"user";
        ASSERT_EQ(1, p.SchreibProfil(2));
    }
    // Area 1 with five SDF records in language sprache.
    CKalDoc* Bereich(int sprache) {
        Fuelle(1, {u"/REMARK A", u"/REMARK B", u"/REMARK C", u"/REMARK D", u"/REMARK E"});
        doktab[1]->m_sprache = static_cast<unsigned char>(sprache);
        return doktab[1];
    }
    std::u16string Status() const { return host.statusText; }
    // Whether the status line shows message id (after its time), with name for "%s".
    ::testing::AssertionResult Zeigt(int id, std::u16string_view name = {}) const {
        const std::u16string text =
            name.empty() ? std::u16string(Get_ResString(id)) : kalw::Str_Format(Get_ResString(id), name);
        if (host.statusText.ends_with(text)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "status line \"" << U8(host.statusText) << "\", expected "
                                             << id << " \"" << U8(text) << "\"";
    }
    static std::u16string VarS(int n) {
        std::vector<char16_t> puf(static_cast<size_t>(maxsatzlen) + 1);
        const int len = Get_VarS(n, puf.data(), false);
        return std::u16string(puf.data(), static_cast<size_t>(len > 0 ? len : 0));
    }
    // Marker letters of area 1, one per record ("-" none).
    std::string Marken() {
        std::string s;
        for (FarRef r = doktab[1]->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doktab[1], nullptr))
            if (const SatzKopf* k = Get_Satz(r, doktab[1]); k && k->laenge >= 0)
                s += k->markerbits ? static_cast<char>(k->markerbits) : '-';
        return s;
    }
    // A procedure file of this test in the user folder, found before the fixture's.
    void Eigene_Prozedur(const std::string& text) { Datei("benutzer/sdftest.zub.proc", text); }
};

TEST_F(SdfTestKdo, RefusalsShowTheirStatusTextAndRunNoCall) {
    struct Fall {
        int sprache;
        std::u16string kdo;
        int meldung;
        std::u16string name; // the name in the message
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {2, u"SDFTEST", MELD_3478, u""},                  // COBOL highlighting
        {1, u"SDFTEST P=x'y)", MELD_3479, u"x'y)"},       // would rewrite the call
        {1, u"SDFTEST P=A,B", MELD_3479, u"A,B"},         // the same with a comma
        {1, u"SDFTEST P=UNIX", MELD_3481, u"UNIX"},       // an FTP profile
        {1, u"SDFTEST P=NICHTDA", MELD_3479, u"NICHTDA"}, // missing, not the default
    };
    for (const Fall& f : faelle) {
        Clear_Arb(Arb(1));
        Bereich(f.sprache);
        host.statusText.clear();
        EXPECT_EQ(0, Kdo(1, f.kdo)) << "row at line " << f.wo.line();
        EXPECT_TRUE(Zeigt(f.meldung, f.name)) << "row at line " << f.wo.line();
        EXPECT_TRUE(inputrufe.empty()) << "row at line " << f.wo.line();
        EXPECT_EQ("-----", Marken()) << "row at line " << f.wo.line();
        EXPECT_TRUE(dialoge.shown.empty()) << "row at line " << f.wo.line();
    }
    // An empty area.
    Clear_Arb(Arb(1));
    EXPECT_EQ(0, Kdo(1, u"SDFTEST P=BS2"));
    EXPECT_TRUE(Zeigt(MELD_3476));
    EXPECT_TRUE(inputrufe.empty());
}

TEST_F(SdfTestKdo, ProcedureMarksLeaveTheViewOnTheFirstMark) {
    Bereich(1);
    EXPECT_EQ(0, Kdo(1, u"SDFTEST P=BS2"));
    ASSERT_EQ(1u, inputrufe.size()) << Boxen();
    EXPECT_EQ(u"BS2", VarS(1));
    EXPECT_EQ(u"@SDFTEST", VarS(2));
    EXPECT_EQ(u"Y,KALU,N", VarS(3));
    EXPECT_EQ(u"1", VarS(4)); // !Datanum: the area SDFTEST runs on
    EXPECT_EQ("-E-E-", Marken());
    // The first mark at the top, its note in the status line.
    CKalView* v = View(1);
    EXPECT_EQ(Find_SatzZeilnum(doktab[1], 20000, 0, 0), v->m_topsatz.Ref());
    EXPECT_TRUE(Status().ends_with(u"SDF: FEHLER IN ZEILE 2")) << U8(Status());
    EXPECT_EQ("", Boxen());
}

TEST_F(SdfTestKdo, NoMarksIsSuccess) {
    Eigene_Prozedur(
        "@PARAMS &PROF,&ARB,&PID,&DATUM,&ZEIT,&ERST,&KALU,&WEITER,&sdftest=''\n@SET #S1='&PROF'\n");
    Bereich(1);
    EXPECT_EQ(0, Kdo(1, u"SDFTEST p=BS2"));
    EXPECT_EQ(1u, inputrufe.size());
    EXPECT_EQ(u"BS2", VarS(1));
    EXPECT_TRUE(Zeigt(MELD_3475));
    EXPECT_EQ("-----", Marken());
}

// Regression: the switch ran a command in the view's buffers and so lost the P= argument.
TEST_F(SdfTestKdo, AnAreaWithoutLanguageIsSwitchedToSdf) {
    Bereich(0);
    EXPECT_EQ(0, Kdo(1, u"SDFTEST P=BS2"));
    EXPECT_EQ(1, doktab[1]->m_sprache);
    ASSERT_EQ(1u, inputrufe.size());
    EXPECT_EQ(u"BS2", VarS(1));
    EXPECT_EQ("-E-E-", Marken());
}

TEST_F(SdfTestKdo, TheRemoteProfileOfTheAreaIsUsedWhenItIsAnOpenFtProfile) {
    Bereich(1);
    doktab[1]->m_fernprofil = u"BS2";
    EXPECT_EQ(0, Kdo(1, u"SDFTEST"));
    EXPECT_EQ(u"BS2", VarS(1));
    // An FTP profile is not taken: the default, which does not exist, inside a
    // procedure gives 3479.
    doktab[1]->m_fernprofil = u"UNIX";
    inputrufe.clear();
    Fuelle(5, {u"@SDFTEST"});
    EXPECT_EQ(0, Kdo(1, u"DO 5"));
    EXPECT_TRUE(Zeigt(MELD_3479, u"sdftest"));
    EXPECT_TRUE(inputrufe.empty());
    EXPECT_TRUE(dialoge.shown.empty());
}

TEST_F(SdfTestKdo, AMissingDefaultProfileOpensTheProfileDialogPrefilled) {
    Bereich(1);
    CFtProfDlg gesehen;
    // Cancel: nothing runs.
    dialoge.answers.push_back(
        {kalw::ID_CANCEL, [&](kalw::DialogModel& m) { gesehen = dynamic_cast<CFtProfDlg&>(m); }});
    EXPECT_EQ(0, Kdo(1, u"SDFTEST"));
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::FtProf, dialoge.shown[0].kind);
    EXPECT_EQ(FTPROF_NEU, gesehen.m_modus);
    EXPECT_EQ(2, gesehen.m_ebene);
    EXPECT_EQ(u"sdftest", gesehen.m_profilname);
    EXPECT_EQ(u"PCSYSTEM", gesehen.m_ftname);
    EXPECT_EQ(u"$FJAM", gesehen.m_ftpartner);
    EXPECT_EQ(FTTYP_OPENFT_BS2, gesehen.m_proftyp);
    EXPECT_EQ(static_cast<int>(codeebcdic8), gesehen.m_stdcode);
    ASSERT_FALSE(host.boxesShown.empty());
    EXPECT_EQ(std::u16string(Get_ResString(MELD_3473)), host.boxesShown[0].text);
    EXPECT_TRUE(Zeigt(MELD_3473));
    EXPECT_TRUE(inputrufe.empty());

    // OK with the host filled in writes the profile, and the check runs with it.
    dialoge.answers.push_back({kalw::ID_OK, [](kalw::DialogModel& m) {
                                   auto& d = dynamic_cast<CFtProfDlg&>(m);
                                   d.m_host = u"bs2host";
                                   EXPECT_TRUE(d.OnOK());
                               }});
    EXPECT_EQ(0, Kdo(1, u"SDFTEST"));
    EXPECT_EQ(2u, dialoge.shown.size());
    EXPECT_EQ(1, Get_FtProfil(u"sdftest", nullptr));
    ASSERT_EQ(1u, inputrufe.size());
    EXPECT_EQ(u"SDFTEST", VarS(1)); // the parameter list is read in upper case
    EXPECT_EQ("-E-E-", Marken());
}

TEST_F(SdfTestKdo, StatementBlocksGoToTheProcedure) {
    Fuelle(1, {u"/REMARK X", u"/START-LMS", u"//ADD-ELEMENT A", u"//END", u"/REMARK Y", u"//END"});
    doktab[1]->m_sprache = 1;
    sdfteststmt = 1;
    EXPECT_EQ(0, Kdo(1, u"SDFTEST P=BS2"));
    ASSERT_EQ(1u, inputrufe.size()) << Boxen();
    EXPECT_EQ(u"@SDFTEST;@SDF0003.00-0004.00,0006.00-0006.00PROG=LMS", VarS(2));
}

TEST_F(SdfTestKdo, ACancelledProcedureIsAConnectionError) {
    Eigene_Prozedur("@PARAMS &PROF,&ARB,&PID,&DATUM,&ZEIT,&ERST,&KALU,&WEITER,&sdftest=''\n"
                    "@SET #I1=1\n@SET #I1=2\n@SET #I1=3\n@MARK 2,E,'SPAET',S-I-E\n");
    Bereich(1);
    pumpintervall = 1;
    pumpzaehler = 0;
    host.onPump = [] { Abbruch_Ausfuehren(ABBRUCH_PROZEDUR); };
    EXPECT_EQ(0, Kdo(1, u"SDFTEST P=BS2"));
    host.onPump = nullptr;
    EXPECT_TRUE(Zeigt(MELD_3480, u"BS2"));
    EXPECT_EQ("-----", Marken());
}

} // namespace
