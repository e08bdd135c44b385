// The maintenance passwords without a form: the panel grants the levels whose
// password was typed exactly, asks before going on with some wrong, refuses
// with 3165 when none is right; the editor checks, stores, removes and re-stores
// the level's profiles; the settings menu and the profile of a protected level
// go through the panel. No typed password stays in a model after use.
#include "dialogs/ftwartpan.h"

#include "core/inispeicher.h"
#include "core/meldung.h"
#include "dialogs/filetrans.h"
#include "dialogs/ftprofdialog.h"
#include "platform/ustring.h"
#include "transfer/ftprofil.h"
#include "ftebenen.h"
#include "tempverz.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct FtWartTest : FtEbenenTest {
    kalw::HeadlessUiHost ui;
    kalw::HeadlessDialogHost dialoge;
    void SetUp() override {
        ui.echoToStderr = false;
        kalw::SetUi(&ui);
        kalw::SetDialogs(&dialoge);
        FtEbenenTest::SetUp();
    }
    void TearDown() override {
        FtEbenenTest::TearDown();
        kalw::SetDialogs(nullptr);
        kalw::SetUi(nullptr);
    }
    static void Setze(int ebene, std::u16string pass) { FtProf_WartPass(1, pass, ebene); }
    // A scripted panel answer: OK with these entries of levels 1 to 3.
    void PanelOk(std::u16string e1, std::u16string e2, std::u16string e3) {
        dialoge.answers.push_back({kalw::ID_OK, [=](kalw::DialogModel& m) {
                                       auto& p = static_cast<CFtWartPan&>(m);
                                       p.m_pass[1] = e1;
                                       p.m_pass[2] = e2;
                                       p.m_pass[3] = e3;
                                   }});
    }
    int Gezeigt(kalw::DialogKind k) const {
        int n = 0;
        for (const auto& s : dialoge.shown)
            n += s.kind == k;
        return n;
    }
};

// The rule of each level: exact, case counts, at most 40 characters; a level
// without a password takes only an empty entry; level 1 only with its file.
TEST_F(FtWartTest, PanelGrantsTheLevelsWhosePasswordWasGiven) {
    const std::u16string lang(41, u'x');
    Setze(2, u"Zwei");
    Setze(3, lang.substr(0, 40));
    struct Fall {
        std::u16string e1, e2, e3;
        bool ok, r1, r2, r3;
        int fehlfrage; // CFtPwFehl asked (answered Fortsetzen)
    };
    const Fall faelle[] = {
        {u"", u"Zwei", lang.substr(0, 40), true, true, true, true, 0},
        {u"", u"zwei", lang.substr(0, 40), true, true, false, true, 1},
        {u"x", u"Zwei", lang, true, false, true, false, 1},
        {u"", u"Zwei ", u"", true, true, false, false, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.e2));
        dialoge.shown.clear();
        dialoge.answers.push_back({kalw::ID_OK, nullptr}); // Fortsetzen
        CFtWartPan pan;
        for (int e = 1; e <= 3; ++e)
            pan.m_pfad[e] = FtWart_Pfad(e);
        pan.m_pass[1] = f.e1;
        pan.m_pass[2] = f.e2;
        pan.m_pass[3] = f.e3;
        EXPECT_EQ(f.ok, pan.OnOK());
        EXPECT_EQ(f.fehlfrage, Gezeigt(kalw::DialogKind::FtPwFehl));
        dialoge.answers.clear();
        EXPECT_EQ(f.r1, pan.Erlaubt(1));
        EXPECT_EQ(f.r2, pan.Erlaubt(2));
        EXPECT_EQ(f.r3, pan.Erlaubt(3));
        for (const std::u16string& p : pan.m_pass)
            EXPECT_TRUE(p.empty());
    }
    // Without a private settings file level 1 is never granted.
    Ini_SetzePfade(u"", kalw::NameFromNative(datei[2]), kalw::NameFromNative(datei[3]), u"");
    CFtWartPan pan;
    pan.m_pfad[2] = FtWart_Pfad(2);
    pan.m_pfad[3] = FtWart_Pfad(3);
    pan.m_pass[2] = u"Zwei";
    pan.m_pass[3] = lang.substr(0, 40);
    EXPECT_TRUE(pan.OnOK());
    EXPECT_FALSE(pan.Erlaubt(1));
    EXPECT_TRUE(pan.Erlaubt(2));
}

// Some wrong: "Korrigieren" keeps the panel; all wrong: 3165 and it stays.
TEST_F(FtWartTest, PanelStaysOpenToCorrect) {
    Setze(2, u"Zwei");
    Setze(3, u"Drei");
    CFileTrans dlg;
    CFtWartPan pan;
    pan.m_dlg = &dlg;
    for (int e = 1; e <= 3; ++e)
        pan.m_pfad[e] = FtWart_Pfad(e);
    pan.m_pass[2] = u"Zwei";
    pan.m_pass[3] = u"falsch";
    EXPECT_FALSE(pan.OnOK()); // the headless question answers Korrigieren
    EXPECT_EQ(1, Gezeigt(kalw::DialogKind::FtPwFehl));
    EXPECT_TRUE(dlg.m_erlaubt[2]);
    EXPECT_FALSE(dlg.m_erlaubt[3]);
    ui.boxesShown.clear();
    pan.m_pass[1] = u"x";
    pan.m_pass[2] = u"drei";
    EXPECT_FALSE(pan.OnOK());
    ASSERT_EQ(1u, ui.boxesShown.size());
    EXPECT_EQ(Get_ResString(3165), ui.boxesShown[0].text);
    EXPECT_FALSE(dlg.m_erlaubt[1] || dlg.m_erlaubt[2] || dlg.m_erlaubt[3]);
}

// Extras > Filetransfer: without maintenance passwords straight to the
// settings; with one the panel comes first, and its answer decides.
TEST_F(FtWartTest, SettingsMenuAsksThePanelFirst) {
    EXPECT_FALSE(FileTrans_Einstellungen());
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::FileTrans, dialoge.shown[0].kind);

    Setze(2, u"Zwei");
    dialoge.shown.clear();
    EXPECT_FALSE(FileTrans_Einstellungen()); // panel cancelled: nothing more
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::FtWartPan, dialoge.shown[0].kind);
    EXPECT_EQ(std::u16string::npos, dialoge.shown[0].question.find(u"Zwei"));

    bool erlaubt[4] = {};
    const auto merken = [&](kalw::DialogModel& m) {
        const auto& ft = static_cast<CFileTrans&>(m);
        std::copy(std::begin(ft.m_erlaubt), std::end(ft.m_erlaubt), erlaubt);
    };
    struct Fall {
        const char16_t* eingabe;
        bool fortsetzen; // answer of the question after a wrong entry
        bool r2;
    };
    for (const Fall& f : {Fall{u"Zwei", false, true}, Fall{u"zwei", true, false}}) {
        dialoge.shown.clear();
        PanelOk(u"", f.eingabe, u"");
        if (!std::u16string_view(f.eingabe).starts_with(u"Zwei"))
            dialoge.answers.push_back({f.fortsetzen ? kalw::ID_OK : kalw::ID_CANCEL, nullptr});
        dialoge.answers.push_back({kalw::ID_CANCEL, merken});
        EXPECT_FALSE(FileTrans_Einstellungen());
        EXPECT_EQ(1, Gezeigt(kalw::DialogKind::FileTrans));
        EXPECT_TRUE(erlaubt[1]);
        EXPECT_EQ(f.r2, erlaubt[2]);
        EXPECT_TRUE(erlaubt[3]);
    }
}

// A profile of a protected level opens the panel instead of the profile dialog.
TEST_F(FtWartTest, ProtectedLevelProfileShowsThePanelOnly) {
    CFtProf prof;
    prof.m_profilname = u"P";
    prof.m_host = u"h";
    ASSERT_NE(0, prof.SchreibProfil(3));
    EXPECT_FALSE(FtProf_EbeneDialog(u"P", 3));
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::FtProf, dialoge.shown[0].kind);
    Setze(3, u"Drei");
    dialoge.shown.clear();
    PanelOk(u"", u"", u"Drei");
    EXPECT_FALSE(FtProf_EbeneDialog(u"P", 3));
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::FtWartPan, dialoge.shown[0].kind);
    EXPECT_EQ(FtWart_Pfad(3), dialoge.shown[0].question.substr(dialoge.shown[0].question.rfind(u'\n') + 1));
}

// The editor: 3225 for a wrong present password, 3226 for a short or unequal
// new one; a change re-stores the level's profiles under it, a removal plain.
TEST_F(FtWartTest, EditorChangesAndRemovesThePassword) {
    CFtProf prof;
    prof.m_profilname = u"EINS";
    prof.m_host = u"host1";
    prof.m_logonpass = u"lp";
    ASSERT_NE(0, prof.SchreibProfil(2));
    CFileTrans dlg;
    dlg.OnInitDialog();
    for (size_t i = 0; i < dlg.m_versteckt.size(); ++i)
        if (dlg.m_versteckt[i].find(u"EINS") != std::u16string::npos) dlg.m_auswahl = static_cast<int>(i);
    ASSERT_EQ(2, dlg.Ebene());
    struct Fall {
        const char16_t *alt, *neu, *wdh;
        bool ok;
        int meldung;
    };
    const Fall faelle[] = {
        {u"x", u"abcd", u"abcd", false, 3225}, {u"", u"abc", u"abc", false, 3226},
        {u"", u"abcd", u"abce", false, 3226},  {u"", u"", u"", true, 0},
        {u"", u"abcd", u"abcd", true, 0},      {u"abcd", u"Neu-5", u"Neu-5", true, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.neu));
        ui.boxesShown.clear();
        CFtWartPass ed;
        ed.m_sichtbar = &dlg.m_sichtbar;
        ed.m_versteckt = &dlg.m_versteckt;
        ed.m_auswahl = dlg.m_auswahl;
        ed.m_alt = f.alt;
        ed.m_neu = f.neu;
        ed.m_wdh = f.wdh;
        EXPECT_EQ(f.ok, ed.OnOK());
        EXPECT_TRUE(ed.m_alt.empty() && ed.m_neu.empty() && ed.m_wdh.empty());
        if (f.meldung) {
            ASSERT_EQ(1u, ui.boxesShown.size());
            EXPECT_EQ(Get_ResString(f.meldung), ui.boxesShown[0].text);
        }
        dlg.OnInitDialog();
        for (size_t i = 0; i < dlg.m_versteckt.size(); ++i)
            if (dlg.m_versteckt[i].find(u"EINS") != std::u16string::npos) dlg.m_auswahl = static_cast<int>(i);
    }
    std::u16string pass;
    FtProf_WartPass(0, pass, 2);
    EXPECT_EQ(u"Neu-5", pass);
    EXPECT_EQ(std::string::npos, LiesDatei(datei[2]).find("[FT_EINS]"));
    CFtProf q;
    q.m_profilname = u"EINS";
    q.LeseProfil(2);
    EXPECT_EQ(u"host1", q.m_host);
    EXPECT_EQ(u"lp", q.m_logonpass);
    // "Löschen" asks 3232 first; Yes removes it and the profile is plain again.
    CFtWartPass ed;
    ed.m_versteckt = &dlg.m_versteckt;
    ed.m_auswahl = dlg.m_auswahl;
    ed.m_alt = u"Neu-5";
    ui.boxAnswers.push_back(kalw::ID_YES);
    EXPECT_TRUE(ed.Loeschen());
    FtProf_WartPass(0, pass, 2);
    EXPECT_TRUE(pass.empty());
    EXPECT_NE(std::string::npos, LiesDatei(datei[2]).find("[FT_EINS]"));
}

} // namespace
