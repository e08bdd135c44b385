// The profile dialog's rules without a form: names, checks, type defaults,
// which controls a type enables, and what OK writes or deletes.
#include "dialogs/ftprofdialog.h"

#include "core/codetab.h"
#include "core/inispeicher.h"
#include "core/meldung.h"
#include "dialogs/ftpassdlg.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "transfer/ftpsshlauf.h"
#include "tempverz.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test works on a real settings file in a temporary directory and on a UI host without
// windows, which records the boxes shown and answers questions from a queue. Dlg builds a dialog,
// the test presses OK, and the result is read from the file text or from the recorded boxes.
struct FtProfDlgTest : ::testing::Test {
    TempVerz tmp;
    std::string std_;
    kalw::HeadlessUiHost ui;
    void SetUp() override {
        ui.echoToStderr = false;
        kalw::SetUi(&ui);
        std_ = tmp / "KALW.INI";
        // The second path is the file of level 2, the level Dlg writes to, so the tests look for
        // their sections in std_.
        Ini_SetzePfade(u"", kalw::NameFromNative(std_), kalw::NameFromNative(tmp / "sys.ini"), u"");
        // With a scrambling key left over, section names would be stored as hexadecimal digits and
        // the searches for "[FT_ABC]" would find nothing.
        FtProf_SchluesselLoeschen();
    }
    void TearDown() override {
        Ini_SetzePfade(u"", u"", u"", u"");
        // The host is a member of this fixture and dies with it, so the global pointer has to be
        // cleared first.
        kalw::SetUi(nullptr);
    }
    // Host, user id and type are filled in so that only the name, the mode or the replacement text
    // can decide what OK does.
    CFtProfDlg Dlg(const char16_t* name, int modus) {
        CFtProfDlg d;
        d.m_profilname = name;
        d.m_modus = modus;
        d.m_ebene = 2;
        d.m_host = u"h";
        d.m_userid = u"u";
        d.m_proftyp = FTTYP_FTP_UNIX;
        return d;
    }
};

TEST_F(FtProfDlgTest, NamesChecksAndExistingProfiles) {
    struct Fall {
        const char16_t* name;
        const char16_t* ersatz;
        bool ok;
        int meldung; // 0 none
    };
    // The order of the rows matters: the row with "4f" stores ABC, and the last row expects
    // refusal as a duplicate because of it.
    const Fall faelle[] = {
        {u"1abc", u"", false, 3200},  {u"", u"", false, 3200},  {u"abc", u"4", false, 3204},
        {u"abc", u"4g", false, 3204}, {u"abc", u"4f", true, 0}, {u"\u00e4rger", u"", true, 0},
        {u"abc", u"", false, 3202}, // written just before
    };
    for (const Fall& f : faelle) {
        // Boxes add up in the host, so without this the count of exactly one box would include
        // those of earlier rows.
        ui.boxesShown.clear();
        CFtProfDlg d = Dlg(f.name, FTPROF_NEU);
        d.m_leerersatz = f.ersatz;
        EXPECT_EQ(f.ok, d.OnOK()) << kalw::U16ToUtf8(f.name);
        if (f.meldung == 0) {
            EXPECT_TRUE(ui.boxesShown.empty()) << kalw::U16ToUtf8(f.name);
            continue;
        }
        ASSERT_EQ(1u, ui.boxesShown.size()) << kalw::U16ToUtf8(f.name);
        std::u16string text = Get_ResString(f.meldung);
        // This message has a place for the name, which is shown in capitals: "abc" was typed and
        // ABC is expected.
        if (f.meldung == 3202) text = kalw::Str_Format(text, u"ABC");
        EXPECT_EQ(text, ui.boxesShown[0].text) << kalw::U16ToUtf8(f.name);
    }
    EXPECT_NE(std::string::npos, LiesDatei(std_).find("[FT_ABC]"));
    // The two bytes are the UTF-8 form of the capital A umlaut, so capitalising must work beyond
    // ASCII too.
    EXPECT_NE(std::string::npos, LiesDatei(std_).find("[FT_\xc3\x84RGER]"));
    // Deleting accepts any name; the question's No keeps the profile.
    CFtProfDlg loe = Dlg(u"1abc", FTPROF_LOESCHEN);
    // The answer has to be queued before OnOK, which asks its question during the call. The name
    // "1abc" was refused above for a new profile but is accepted here.
    ui.boxAnswers.push_back(kalw::ID_YES);
    EXPECT_TRUE(loe.OnOK());
    CFtProfDlg nein = Dlg(u"abc", FTPROF_LOESCHEN);
    ui.boxAnswers.push_back(kalw::ID_NO);
    EXPECT_FALSE(nein.OnOK());
    EXPECT_NE(std::string::npos, LiesDatei(std_).find("[FT_ABC]"));
    CFtProfDlg ja = Dlg(u"abc", FTPROF_LOESCHEN);
    ui.boxAnswers.push_back(kalw::ID_YES);
    EXPECT_TRUE(ja.OnOK());
    EXPECT_EQ(std::string::npos, LiesDatei(std_).find("[FT_ABC]"));
}

// Saving or deleting a profile in the dialog makes the transfer run forget the
// logon values typed for it in this program run; other profiles keep theirs.
TEST_F(FtProfDlgTest, SavingForgetsRememberedLogonData) {
    CLogFilPassDlg eingabe;
    eingabe.m_feld[LOGFIL_USERID] = u"ich";
    eingabe.m_feld[LOGFIL_LOGONPASS] = u"geheim";
    // The rows build on each other: the first creates the profile, the next changes it, the last
    // deletes it. Three spellings of the name must all reach the one entry MERK.
    const struct {
        int modus;
        const char16_t* name;
    } faelle[] = {{FTPROF_NEU, u"merk"}, {FTPROF_AENDERN, u"Merk"}, {FTPROF_LOESCHEN, u"MERK"}};
    for (const auto& f : faelle) {
        // Every round enters both names again, because the round before made the run forget MERK.
        Eint_PassTab(eingabe, u"MERK");
        Eint_PassTab(eingabe, u"ANDERS");
        CFtProfDlg d = Dlg(f.name, f.modus);
        if (f.modus == FTPROF_LOESCHEN) ui.boxAnswers.push_back(kalw::ID_YES);
        ASSERT_TRUE(d.OnOK()) << f.modus;
        CLogFilPassDlg aus;
        // A result of 2 means no entry was found and 1 means one was found and copied. The empty
        // password has to be checked before the lookup of ANDERS fills the same object.
        EXPECT_EQ(2, Eint_PassTab_Suchen(&aus, u"MERK", PASSTAB_FUELLEN)) << f.modus;
        EXPECT_TRUE(aus.m_feld[LOGFIL_LOGONPASS].empty()) << f.modus;
        EXPECT_EQ(1, Eint_PassTab_Suchen(&aus, u"ANDERS", PASSTAB_FUELLEN)) << f.modus;
        EXPECT_EQ(u"geheim", aus.m_feld[LOGFIL_LOGONPASS]) << f.modus;
    }
}

TEST_F(FtProfDlgTest, TypeDefaultsAndEnabledControls) {
    struct Fall {
        int typ;
        int port, datatype, code;
        bool ftname, account, filepass, ccs, crypt, passiv;
        int sicher; // the safe overwrite the type brings (enabled for every FTP and SFTP type)
    };
    const Fall faelle[] = {
        {FTTYP_OPENFT_BS2, 102, 0, codeebcdic8, true, true, true, true, true, false, 0},
        {FTTYP_OPENFT_UNIX, 1100, 21, -1, true, false, false, false, true, false, 0},
        {FTTYP_FTP_BS2, 21, 0, codeebcdic8, false, true, false, false, true, true, 0},
        {FTTYP_FTP_UNIX, 21, 0, codeunix, false, false, false, false, true, true, 1},
        {FTTYP_FTP_POSIX, 21, 0, codeebcdic8, false, false, false, false, true, true, 0},
        {FTTYP_FTP_MVS, 21, 0, codeebcdic8, false, false, false, false, true, true, 0},
        {FTTYP_FTP_OMVS, 21, 0, codeebcdic8, false, false, false, false, true, true, 0},
        {FTTYP_FTP_SSH, 22, 0, codeunix, false, false, false, false, false, false, 1},
    };
    for (const Fall& f : faelle) {
        CFtProfDlg d;
        // Transfer mode and safe overwrite start at values other than the expected ones, so a
        // match proves that Typ_Waehlen set them. A type expecting 1 for the safe overwrite starts
        // at 0, for example.
        d.m_uebmode = 1;
        d.m_sicherueber = 1 - f.sicher;
        d.Typ_Waehlen(f.typ);
        EXPECT_EQ(f.sicher, d.m_sicherueber) << f.typ;
        // The table has no column for this control: it is free exactly where the openFT name is
        // not, so only the two openFT types lock it.
        EXPECT_EQ(!f.ftname, d.Frei(FTPROF_ID_SICHER)) << f.typ;
        EXPECT_EQ(f.port, d.m_port) << f.typ;
        EXPECT_EQ(f.datatype, d.m_datatype) << f.typ;
        EXPECT_EQ(f.code, d.m_stdcode) << f.typ;
        EXPECT_EQ(0, d.m_uebmode) << f.typ;
        EXPECT_EQ(f.ftname, d.Frei(FTPROF_ID_FTNAME)) << f.typ;
        EXPECT_EQ(f.ftname, d.Frei(FTPROF_ID_PARTNER)) << f.typ;
        EXPECT_EQ(f.account, d.Frei(FTPROF_ID_ACCOUNT)) << f.typ;
        EXPECT_EQ(f.filepass, d.Frei(FTPROF_ID_FILEPASS)) << f.typ;
        EXPECT_EQ(f.ccs, d.Frei(FTPROF_ID_CCS)) << f.typ;
        EXPECT_EQ(f.crypt, d.Frei(FTPROF_ID_CRYPT)) << f.typ;
        EXPECT_EQ(f.passiv, d.Frei(FTPROF_ID_PASSIV)) << f.typ;
        EXPECT_TRUE(d.Frei(FTPROF_ID_HOST)) << f.typ;
    }
    CFtProfDlg d;
    EXPECT_TRUE(d.Frei(FTPROF_ID_NAME));
    // The name finds the stored section, so it is locked while an existing profile is being
    // changed.
    d.m_modus = FTPROF_AENDERN;
    EXPECT_FALSE(d.Frei(FTPROF_ID_NAME));
}

} // namespace
