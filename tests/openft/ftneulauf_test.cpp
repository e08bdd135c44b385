// The openFT run: BS2000 name qualification, the parameter encoding of remote
// commands, the transfer forms, and whole runs against a recording client
// (operations, several calls of a listing, logon and execute passwords, the
// passwords gone after the run and never in the dump, the warning before a
// password travels in the clear, the results in the area, the cancel entry).
#include "transfer/ftneulauf_fixture.h"

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "dialogs/ftpassdlg.h"
#include "dialogs/kdofragen.h"
#include "interp/msgpump.h"
#include "openft/ftschluessel.h"
#include "openft/sslroutinen.h"
#include "transfer/ftmeldung.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Ft_BS2Name rewrites the name in place. A plain name gets the user id in front, and a leading dot
// is not doubled, so ".x.y" gives "$ABC.x.y". A catalog id stays ahead of the user id, as in
// ":5SH1:$ABC.x", but only when its second colon is there. Names that already start with "$", "/",
// "./" or "|" stay as they are.
TEST(FtBS2Name, QualifiesForTheUserId) {
    const struct {
        const char* name;
        char op;
        bool zulassung, unixpartner;
        // The two flags each switch the qualification off, so "x.y" stays "x.y". The lone "*"
        // shows the order of the cases: it turns into "." only for 'D' with one of the flags set;
        // for 'D' without them it is qualified like any other name.
        const char* aus;
    } faelle[] = {
        {"ABC", 'F', false, false, "$ABC.ABC"},
        {"x.y", 'F', false, false, "$ABC.x.y"},
        {"a_b c", 'T', false, false, "$ABC.a_b c"},
        {".x.y", 'F', false, false, "$ABC.x.y"},
        {":5SH1:x", 'F', false, false, ":5SH1:$ABC.x"},
        {":5SH1:$OTHER.x", 'F', false, false, ":5SH1:$OTHER.x"},
        {":5SH1x", 'F', false, false, ":5SH1x"},
        {"$ABC.x", 'F', false, false, "$ABC.x"},
        {"/home/x", 'F', false, false, "/home/x"},
        {"./rel", 'F', false, false, "./rel"},
        {"|cmd", 'F', false, false, "|cmd"},
        {"x.y", 'F', true, false, "x.y"},
        {"x.y", 'F', false, true, "x.y"},
        {"*", 'D', false, true, "."},
        {"*", 'D', true, false, "."},
        {"*", 'F', false, true, "*"},
        {"*", 'D', false, false, "$ABC.*"},
    };
    for (const auto& f : faelle) {
        std::string n = f.name;
        Ft_BS2Name(n, "ABC", f.op, f.zulassung, f.unixpartner);
        EXPECT_EQ(f.aus, n) << f.name << " " << f.op << f.zulassung << f.unixpartner;
    }
}

// The underscore is the escape sign of the encoding, so a literal one has to be doubled. A blank
// becomes "_0", which also separates command and parameter: "DO X" with "a_b c" gives "DO X",
// "_0", "a", "__", "b", "_0", "c". The listed special characters take "_1" to "_9" and "_A" to
// "_N"; letters, digits, "-" and "." pass unchanged. The blank inside the command itself is not
// encoded.
TEST(FtNeuKdo, EncodesTheParameterText) {
    const struct {
        const char* kdo;
        const char* param;
        const char* aus;
    } faelle[] = {
        {"SHOW-FILE-ATTR", "", "|ftexecsv /SHOW-FILE-ATTR"},
        {"/SHOW-FILE-ATTR", "", "|ftexecsv /SHOW-FILE-ATTR"},
        {"DO X", "a_b c", "|ftexecsv /DO X_0a__b_0c"},
        {"/DO", "__", "|ftexecsv /DO_0____"},
        {"P", "!\"#$%&*()", "|ftexecsv /P_0_1_2_3_4_5_6_7_8_9"},
        {"P", "\\|'`><[]{}?@;=", "|ftexecsv /P_0_A_B_C_D_E_F_G_H_I_J_K_L_M_N"},
        {"P", "A-1.b", "|ftexecsv /P_0A-1.b"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(f.aus, FtNeu_FernKdo(f.kdo, f.param)) << f.kdo << " " << f.param;
    // The replacement contains the search text, so Ft_Ersetze must go on behind what it has
    // inserted, or it would never end. The three X become six.
    std::string t = "aXbXX";
    Ft_Ersetze("X", "XX", t);
    EXPECT_EQ("aXXbXXXX", t);
}

// The mapping does not fully reverse. T/U gives 5 and B/U gives 6, but both come back as U/U, and
// an unknown transfer letter such as X falls to form 5. That is why the table holds the letters
// expected on the way back separately from those put in.
TEST(FtNeuSatzform, BothWays) {
    const struct {
        char ueb, fm;
        int form;
        char16_t zurueckueb, zurueckfm;
    } faelle[] = {
        {'T', 'V', 1, u'T', u'V'}, {'T', 'F', 2, u'T', u'F'}, {'T', 'U', 5, u'U', u'U'},
        {'B', 'V', 3, u'B', u'V'}, {'B', 'F', 4, u'B', u'F'}, {'B', 'U', 6, u'U', u'U'},
        {'X', 'V', 5, u'U', u'U'},
    };
    for (const auto& f : faelle) {
        EXPECT_EQ(f.form, FtNeu_Satzform(f.ueb, f.fm)) << f.ueb << f.fm;
        char16_t u = 0, r = 0;
        FtNeu_SatzformBuchstaben(static_cast<unsigned char>(f.form), u, r);
        EXPECT_EQ(f.zurueckueb, u) << f.form;
        EXPECT_EQ(f.zurueckfm, r) << f.form;
    }
}

using FtNeuLauf = FtNeuLaufTest;

TEST_F(FtNeuLauf, OperationsOpenFTDoesNotCarryAreRefused) {
    Profil(u"OFT");
    // The refusal must come from the run itself: it returns FTNEU_RICHTUNG, logs MELD_3250 and
    // does not reach the client, which the empty call list after the loop shows.
    for (char16_t bst : {u'E', u'N', u'M', u'R'}) {
        EXPECT_EQ(FTNEU_RICHTUNG, Lauf(bst, u"OFT", u"x.y")) << static_cast<char>(bst);
        EXPECT_NE(std::string::npos, Protokoll().find(proctest::U8(Get_ResString(MELD_3250)))) << Protokoll();
    }
    EXPECT_TRUE(rufe.empty());
    const struct {
        char16_t bst;
        int art;
    } arten[] = {{u'F', 1}, {u'X', 2}, {u'T', 3}, {u'D', 4}, {u'S', 5}};
    for (const auto& a : arten) {
        // Clearing the recorded calls in each round lets index 0 and the count of one refer to
        // this operation alone.
        rufe.clear();
        ASSERT_EQ(0, Lauf(a.bst, u"OFT", u"x.y")) << Protokoll();
        ASSERT_EQ(1u, rufe.size());
        EXPECT_EQ(a.art, rufe[0].art);
        EXPECT_EQ("$ABC.x.y", rufe[0].remfilex);
        EXPECT_EQ("$ABC.x.y", rufe[0].remfilep);
        EXPECT_EQ("ABC", rufe[0].userid);
        EXPECT_EQ("127.0.0.1", rufe[0].hostname);
        // The recorded call saw the transfer marked as running, while the counter must be back at
        // 0 once the runs have returned.
        EXPECT_TRUE(rufe[0].laeuft);
    }
    EXPECT_EQ(0, ftneulaeuft);
}

// A transfer admission replaces the whole logon: it travels in the user id field, and the account
// and logon password of the profile are left out although both are set. The file name is then not
// qualified, matching the flag case of Ft_BS2Name.
TEST_F(FtNeuLauf, TransferAdmissionLeavesNamesAndTakesTheUserId) {
    Profil(u"OFT", [](CFtProf& p) {
        p.m_transadm = u"adm12345";
        p.m_logonpass = u"lg";
        p.m_account = u"acc";
    });
    ASSERT_EQ(0, Lauf(u'F', u"OFT", u"x.y"));
    ASSERT_EQ(1u, rufe.size());
    EXPECT_EQ("x.y", rufe[0].remfilex);
    EXPECT_EQ("adm12345", rufe[0].userid);
    EXPECT_EQ("", rufe[0].account);
    EXPECT_EQ("", rufe[0].logonpass);
}

TEST_F(FtNeuLauf, RemoteCommandAndLibraryElement) {
    Profil(u"OFT");
    // The parameter operand passes through the same encoding as FtNeu_FernKdo, and the finished
    // command fills both name fields of the job.
    ASSERT_EQ(0, Lauf(u'F', u"OFT", u"|DO X", [](FtNeuLaufDaten& d) { d.param = u"a_b c"; }));
    EXPECT_EQ("|ftexecsv /DO X_0a__b_0c", rufe.back().remfilex);
    EXPECT_EQ(rufe.back().remfilex, rufe.back().remfilep);

    // The element notation is split at the slashes into type, element and version, and only the
    // library name in front of the parenthesis is qualified with the user id.
    ASSERT_EQ(0, Lauf(u'F', u"OFT", u"LIB(S/ELEM/V1)"));
    EXPECT_EQ("$ABC.LIB", rufe.back().libname);
    EXPECT_EQ("S", rufe.back().eletype);
    EXPECT_EQ("ELEM", rufe.back().elename);
    EXPECT_EQ("V1", rufe.back().elevers);

    // Both names below must be rejected before the client is called. The list is cleared first so
    // that the final check covers these two runs only; the first name lacks its closing
    // parenthesis.
    rufe.clear();
    EXPECT_EQ(FTNEU_NAMEFEHLER, Lauf(u'F', u"OFT", u"LIB(S/ELEM/V1"));
    EXPECT_NE(std::string::npos, Protokoll().find(proctest::U8(Get_ResString(MELD_3249))));
    // A character without an ISO 8859-1 byte would become another name.
    EXPECT_EQ(FTNEU_NAMEFEHLER, Lauf(u'F', u"OFT", u"x\u0141y"));
    EXPECT_TRUE(rufe.empty());
}

// A version of "*" needs two client calls: one with an empty version and, only after a result of
// 0, a second with "*old". When the first call returns 1, the run ends with that 1 and the second
// call is left out.
TEST_F(FtNeuLauf, ListingOfEveryVersionCallsTwiceWhenTheFirstSucceeds) {
    Profil(u"OFT");
    ASSERT_EQ(0, Lauf(u'D', u"OFT", u"LIB(S/ELEM/*)"));
    ASSERT_EQ(2u, rufe.size());
    EXPECT_EQ("", rufe[0].elevers);
    EXPECT_EQ("*old", rufe[1].elevers);

    rufe.clear();
    antwort = [](FtNeuAuftrag&) -> uint16_t { return 1; };
    EXPECT_EQ(1, Lauf(u'D', u"OFT", u"LIB(S/ELEM/*)"));
    EXPECT_EQ(1u, rufe.size());
}

TEST_F(FtNeuLauf, ListingOfAWholeLibraryCallsOncePerType) {
    Profil(u"OFT");
    antwort = [](FtNeuAuftrag& j) -> uint16_t {
        // The call is recorded before the answer runs, so a size of 1 means the first call. That
        // one carries no type and brings back the list of types on which the further calls depend.
        if (rufe.size() == 1) {
            std::memset(j.eletypliste, 0, sizeof j.eletypliste);
            std::memcpy(j.eletypliste, "S", 1);
            // The type list consists of slots of nine bytes, so the entries start at 0, 9 and 18.
            // A type of eight characters such as LONGTYPE still keeps a terminating zero.
            std::memcpy(j.eletypliste + 9, "J", 1);
            std::memcpy(j.eletypliste + 18, "LONGTYPE", 8);
            j.typanzahl = 3;
            j.typlistda = 1;
        }
        // The third call, the one for type J, fails with 2. The run must still list LONGTYPE
        // afterwards, and the later 0 must not hide the 2 in the overall result.
        return rufe.size() == 3 ? 2 : 0;
    };
    EXPECT_EQ(2, Lauf(u'D', u"OFT", u"LIB(*)"));
    ASSERT_EQ(4u, rufe.size());
    EXPECT_EQ("", rufe[0].eletype);
    EXPECT_EQ("S", rufe[1].eletype);
    EXPECT_EQ("J", rufe[2].eletype);
    EXPECT_EQ("LONGTYPE", rufe[3].eletype);
}

// With no answer queued the dialog counts as cancelled. A cancelled question is not remembered, so
// the second run asks again, and neither run reaches the client.
TEST_F(FtNeuLauf, ExecutePasswordCancelledFailsAndIsAskedAgain) {
    Profil(u"OFT", [](CFtProf& p) { p.m_execpass = u"ex"; });
    EXPECT_EQ(FTNEU_EXECPASS, Lauf(u'F', u"OFT", u"x"));
    EXPECT_NE(std::string::npos, Protokoll().find(proctest::U8(Get_ResString(MELD_3251)))) << Protokoll();
    EXPECT_EQ(FTNEU_EXECPASS, Lauf(u'F', u"OFT", u"x"));
    EXPECT_EQ(2u, dialoge.shown.size());
    EXPECT_TRUE(rufe.empty());
    // Confirmed once, the profile is not asked again in this program run.
    dialoge.answers.push_back(
        {kalw::ID_OK, [](kalw::DialogModel& m) { static_cast<CExecPassDlg&>(m).m_passwort = u"ex"; }});
    EXPECT_EQ(0, Lauf(u'F', u"OFT", u"x"));
    EXPECT_EQ(0, Lauf(u'F', u"OFT", u"x"));
    // Four runs led to three dialogs: two cancelled, one confirmed, and none for the last run.
    // Only the two runs after the confirmation called the client.
    EXPECT_EQ(3u, dialoge.shown.size());
    EXPECT_EQ(2u, rufe.size());
}

TEST_F(FtNeuLauf, LogonDialogCancelledOrFilledAndRemembered) {
    // A question mark as logon password in the profile is not a password but the request to ask
    // for one. Cancelling that dialog ends the run with FTNEU_ABGEBROCHEN before any client call.
    Profil(u"OFT", [](CFtProf& p) { p.m_logonpass = u"?"; });
    EXPECT_EQ(FTNEU_ABGEBROCHEN, Lauf(u'F', u"OFT", u"x"));
    EXPECT_TRUE(rufe.empty());
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::LogFilPass, dialoge.shown[0].kind);

    dialoge.answers.push_back({kalw::ID_OK, [](kalw::DialogModel& m) {
                                   static_cast<CLogFilPassDlg&>(m).m_feld[LOGFIL_LOGONPASS] = u"Lo9on";
                               }});
    ASSERT_EQ(0, Lauf(u'F', u"OFT", u"x"));
    ASSERT_EQ(1u, rufe.size());
    EXPECT_EQ("Lo9on", rufe[0].logonpass);
    // The values of this program run serve the next run without a dialog ...
    ASSERT_EQ(0, Lauf(u'F', u"OFT", u"x"));
    EXPECT_EQ("Lo9on", rufe[1].logonpass);
    EXPECT_EQ(2u, dialoge.shown.size());
    // ... unless the operand itself asks.
    EXPECT_EQ(FTNEU_ABGEBROCHEN, Lauf(u'F', u"OFT", u"x", [](FtNeuLaufDaten& d) { d.fp = u"?"; }));
    // The third dialog appears although the logon password is already remembered, because the
    // question mark now stands in the operand of the run.
    EXPECT_EQ(3u, dialoge.shown.size());
}

TEST_F(FtNeuLauf, PasswordsAreWipedAndNeverDumped) {
    Profil(u"OFT", [](CFtProf& p) {
        p.m_logonpass = u"LogonGeheim";
        p.m_filepass = u"DateiGeheim";
    });
    // The trace level is global, so it is saved here and put back after the loop; the level and
    // the switch in debugart have to be on for the dump to be written.
    const int stufe = ftmeldstufe;
    ftmeldstufe = 11;
    debugart[7] = u'1';
    // The passwords must be wiped after a failed transfer just as after a successful one, so both
    // results are run.
    for (uint16_t ergebnis : {0, 5}) {
        antwort = [ergebnis](FtNeuAuftrag&) { return ergebnis; };
        EXPECT_EQ(ergebnis, Lauf(u'T', u"OFT", u"x"));
        // The recorded call shows that the client did receive the passwords, so the zeros found in
        // ftneujob afterwards come from wiping and not from values that were never set.
        EXPECT_EQ("LogonGeheim", rufe.back().logonpass);
        EXPECT_EQ("DateiGeheim", rufe.back().filepass);
        // The whole buffer is checked and not just its first byte, since a shortened string would
        // leave the rest of the password in memory.
        for (char c : ftneujob.logonpass)
            ASSERT_EQ(0, c);
        for (char c : ftneujob.filepass)
            ASSERT_EQ(0, c);
    }
    debugart[7] = u'0';
    ftmeldstufe = stufe;
    std::ifstream f(Ft_DumpName().empty() ? verz + "/tracefile.ftnew.txt" : Ft_DumpName());
    std::stringstream dump;
    dump << f.rdbuf();
    const std::string alles = dump.str() + Protokoll();
    // These two hits prove that the dump was written and that it reached the password field.
    // Without them the search for "Geheim" could succeed on an empty file. That word is part of
    // both passwords, so one search covers the two.
    EXPECT_NE(std::string::npos, alles.find("-- Vor FT --")) << alles;
    EXPECT_NE(std::string::npos, alles.find("logonpass = (gesetzt)")) << alles;
    EXPECT_EQ(std::string::npos, alles.find("Geheim")) << alles;
}

TEST_F(FtNeuLauf, WarnsBeforeAPasswordGoesOutInTheClear) {
    Profil(u"OFFEN", [](CFtProf& p) { p.m_logonpass = u"lp"; });
    Profil(u"OHNE");
    // The profile without a password runs first, so the search of the log cannot meet the warning
    // that the other profile causes.
    ASSERT_EQ(0, Lauf(u'F', u"OHNE", u"x"));
    EXPECT_EQ(std::string::npos, Protokoll().find("unverschlüsselt")) << Protokoll();
    fehlergemeldet = 0;
    ASSERT_EQ(0, Lauf(u'F', u"OFFEN", u"x"));
    EXPECT_EQ(0, fehlergemeldet); // a warning, not a failure
    EXPECT_NE(std::string::npos, Protokoll().find("OFFEN überträgt Passwörter unverschlüsselt"))
        << Protokoll();
    EXPECT_EQ(2u, rufe.size());
}

// The record form returned by the client decides the letters in the area, but a record format
// given in recfm takes precedence: form 1 alone means T/V, and with recfm 'F' it becomes T/F.
TEST_F(FtNeuLauf, ResultsGoBackIntoTheArea) {
    Profil(u"OFT");
    const struct {
        unsigned char satzform;
        char recfm;
        char16_t ueb, fm;
    } faelle[] = {{1, 0, u'T', u'V'}, {2, 0, u'T', u'F'}, {3, 0, u'B', u'V'},
                  {4, 0, u'B', u'F'}, {6, 0, u'U', u'U'}, {1, 'F', u'T', u'F'}};
    for (const auto& f : faelle) {
        antwort = [&f](FtNeuAuftrag& j) -> uint16_t {
            j.satzform = f.satzform;
            j.recfm = static_cast<unsigned char>(f.recfm);
            j.lrecl = 80;
            j.remdatum[0] = 0x7E;
            std::strcpy(j.ccsname, "NICHTDA");
            return 0;
        };
        // The area starts with a known CCS in each round, so the empty value checked below shows
        // that the run cleared it.
        Arb(1)->m_fern.fernccs = u"EDF041";
        ASSERT_EQ(0, Lauf(u'F', u"OFT", u"x"));
        EXPECT_EQ(f.ueb, Arb(1)->m_fernatt.ftdatentyp) << int(f.satzform);
        EXPECT_EQ(f.fm, Arb(1)->m_fernatt.ftsatzformat) << int(f.satzform);
        EXPECT_EQ(80, Arb(1)->m_fernatt.ftsatzlaenge);
        EXPECT_EQ(0x7E, Arb(1)->m_fern.ferndatumgelesen[0]);
        // A CCS the table does not know is dropped from the area.
        EXPECT_EQ(u"", Arb(1)->m_fern.fernccs);
    }
    // The binary transfer of variable records whatever the CCS.
    antwort = nullptr;
    ASSERT_EQ(0, Lauf(u'F', u"OFT", u"x", [](FtNeuLaufDaten& d) {
                  d.uebmodus = u'B';
                  d.satzformat = u'V';
                  d.ccsindex = 17;
              }));
    // B with V gives form 3, as in FtNeu_Satzform, and the CCS chosen by its index still goes to
    // the client by name.
    EXPECT_EQ(3, rufe.back().satzform);
    EXPECT_EQ("UTF8", rufe.back().ccsname);
    // The host refused the file password.
    antwort = [](FtNeuAuftrag& j) -> uint16_t {
        // This mark in the job turns the client's plain result 1 into the more specific
        // FTNEU_DATEIPASS.
        j.datei0d10 = 1;
        return 1;
    };
    EXPECT_EQ(FTNEU_DATEIPASS, Lauf(u'F', u"OFT", u"x"));
}

TEST_F(FtNeuLauf, ConvertedTextTakesTheCodeThatCorrespondsToTheHostsSet) {
    // The test depends on the code page table of the installation, so it is skipped when EDF041 is
    // not in it.
    const int ebcdic = Get_CodeIndex(u"EDF041");
    if (ebcdic < 0) GTEST_SKIP() << "no code page file with EDF041";
    const int latin = Get_CodeTab()[ebcdic].korrespnr;
    ASSERT_NE(255, latin);
    Profil(u"OFT");
    // Text forms 1, 2 and 5 arrive converted, so the area takes the corresponding code. Binary
    // forms 3 and 4, and text marked as not converted, still hold the host's bytes and keep the
    // EBCDIC code.
    const struct {
        unsigned char satzform, ohnewandlung;
        int code;
    } faelle[] = {{1, 0, latin},  {2, 0, latin},  {5, 0, latin},
                  {3, 0, ebcdic}, {4, 0, ebcdic}, {1, 1, ebcdic}};
    for (const auto& f : faelle) {
        antwort = [&f](FtNeuAuftrag& j) -> uint16_t {
            j.satzform = f.satzform;
            j.ohnewandlung = f.ohnewandlung;
            std::strcpy(j.ccsname, "EDF041");
            return 0;
        };
        ASSERT_EQ(0, Lauf(u'F', u"OFT", u"x"));
        EXPECT_EQ(f.code, Arb(1)->m_format.code) << int(f.satzform) << " " << int(f.ohnewandlung);
        // The area keeps the host's own set name in every case; only the code used for the local
        // data differs.
        EXPECT_EQ(u"EDF041", Arb(1)->m_fern.fernccs);
    }
}

TEST_F(FtNeuLauf, ATreesOpenInTheOtherModeSwapsTextAndBinary) {
    Profil(u"OFT");
    auto satzform = [&](unsigned char art) {
        // The open mode is a global that the run reads, so it is set just before the run and put
        // back to 0 to keep it from affecting later ones.
        treeoeffnart = art;
        EXPECT_EQ(0, Lauf(u'F', u"OFT", u"x", [](FtNeuLaufDaten& d) { d.satzformat = u'V'; })) << Protokoll();
        treeoeffnart = 0;
        // If the run failed before the client there is no recorded call, and back() on an empty
        // list would be undefined.
        return rufe.empty() ? 0 : rufe.back().satzform;
    };
    EXPECT_EQ(1, satzform(0)) << "text by the profile";
    // The same operands give T/V, form 1, without the tree's mode and B/V, form 3, with it; the
    // record format V is kept.
    EXPECT_EQ(3, satzform(3)) << "binary: the other mode";
}

// The cancel entry counts a running transfer and, without a procedure and so
// without its dialog, asks it to stop; the dialog offers "Fstat / Read abbrechen".
TEST_F(FtNeuLauf, CancelEntryStopsTheRunningTransfer) {
    Profil(u"OFT");
    EXPECT_FALSE(Abbruch_Moeglich());
    bool moeglich = false, frei = false;
    // The answer runs inside the client call, which is the only moment in this test when a
    // transfer is under way, so the state is read there and checked after the run.
    antwort = [&](FtNeuAuftrag&) -> uint16_t {
        moeglich = Abbruch_Moeglich();
        CPrWaAbr dlg;
        dlg.Init();
        frei = dlg.m_dateifrei;
        Abbruch_OhneDialog();
        return ftneuabbruch ? 1 : 0;
    };
    EXPECT_EQ(1, Lauf(u'F', u"OFT", u"x"));
    EXPECT_TRUE(moeglich);
    EXPECT_TRUE(frei);
    EXPECT_EQ(0, ftneulaeuft);
    // The flag has to be cleared with the end of the run, or the next transfer would be cancelled
    // at its start.
    EXPECT_EQ(0, ftneuabbruch);
    EXPECT_FALSE(Abbruch_Moeglich());
    // The dialog's "Fstat / Read abbrechen" does the same.
    antwort = [](FtNeuAuftrag&) -> uint16_t {
        Abbruch_Ausfuehren(ABBRUCH_DATEIEN);
        return ftneuabbruch ? 1 : 0;
    };
    EXPECT_EQ(1, Lauf(u'F', u"OFT", u"x"));
    // Nothing runs: the request has nothing to stop and is not left lying.
    Abbruch_Ausfuehren(ABBRUCH_DATEIEN);
    EXPECT_EQ(0, ftneuabbruch);
}

} // namespace

namespace {

// The own key pair is loaded once per key identification (the FT name) while
// the program runs; a pair that can neither be loaded nor made fails the run.
TEST_F(FtNeuLauf, KeyPairLoadedOncePerIdentification) {
    const std::string schluessel = verz + "/schluessel/";
    std::filesystem::create_directories(schluessel);
    FtNeu_SetPfade(kalw::Utf8ToU16(schluessel), kalw::Utf8ToU16(schluessel), u"");
    // Forgetting the identification makes the first run below load or make a pair, whatever was
    // used earlier in this process.
    FtNeu_KennungVergessen();
    // The number of files in the key folder shows whether a run has made a new pair.
    const auto dateien = [&] {
        int n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(schluessel))
            ++n;
        return n;
    };
    Profil(u"EINS", [](CFtProf& p) { p.m_usercrypt = 1; });
    Profil(u"ZWEI", [](CFtProf& p) {
        p.m_usercrypt = 2;
        p.m_ftname = u"anderer";
    });
    ASSERT_EQ(0, Lauf(u'F', u"EINS", u"x")) << Protokoll();
    EXPECT_EQ(1, rufe.back().crypt);
    EXPECT_GT(dateien(), 0);
    // With the folder emptied, a second run under the same identification can only work with the
    // pair in memory. The count must therefore stay 0, as a reload would have had to create files
    // again.
    std::filesystem::remove_all(schluessel);
    std::filesystem::create_directories(schluessel);
    ASSERT_EQ(0, Lauf(u'F', u"EINS", u"x")) << Protokoll();
    EXPECT_EQ(0, dateien());
    // The second profile has another FT name and so another identification, which makes new files
    // appear.
    ASSERT_EQ(0, Lauf(u'F', u"ZWEI", u"x")) << Protokoll();
    EXPECT_EQ(2, rufe.back().crypt);
    EXPECT_GT(dateien(), 0);

    // No folder can hold the pair: the run fails before the client.
    FtNeu_FreiSchluessel();
    FtNeu_KennungVergessen();
    // An ordinary file stands where the folder should be, so keys can neither be read below this
    // path nor written there.
    const std::string datei = verz + "/keinordner";
    std::ofstream(datei) << "x";
    FtNeu_SetPfade(kalw::Utf8ToU16(datei + "/"), kalw::Utf8ToU16(datei + "/"), u"");
    const size_t vorher = rufe.size();
    EXPECT_EQ(FTNEU_NAMEFEHLER, Lauf(u'F', u"EINS", u"x"));
    EXPECT_EQ(vorher, rufe.size());
    EXPECT_NE(std::string::npos, Protokoll().find("Error Generate / Load RSA-Key")) << Protokoll();
    // Keys, identification and paths are kept for the whole process, so they are reset here to
    // keep later tests from meeting the broken path.
    FtNeu_FreiSchluessel();
    FtNeu_KennungVergessen();
    FtNeu_SetPfade(u"", u"", u"");
}

} // namespace
