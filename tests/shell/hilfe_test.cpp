// Context help without a window: which page or popup a request shows.
// - the generic view context becomes the context of the command word in the
//   command field (a leading blank: the command field), of the mark column (its
//   own for file lists) or of the cursor's segment;
// - popups only with HelpMode, the rest opens pages; contents and help on help;
// - the options sheet's help is the help of the page shown last;
// - F1 swallows the frame's help command that follows it once;
// - the help pages hold a section for every command keyword and view field.
#include "startup_fixture.h"

#include "core/inispeicher.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "dialogs/optneu.h"
#include "interp/arbfenster.h"
#include "interp/kdotab.h"
#include "platform/format.h"
#include "shell/hauptfenster.h"
#include "shell/hilfe.h"
#include "shell/pfade.h"
#include "view/kalview.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace starttest;

namespace {

struct Aufzeichnung : HilfeAnzeige {
    std::vector<std::u16string> seiten, popups;
    void Seite(const std::u16string& s) override { seiten.push_back(s); }
    void Popup(const std::u16string& t) override { popups.push_back(t); }
};

class Hilfe : public StartFixture {
  protected:
    HauptFensterStumm fenster;
    Aufzeichnung anzeige;
    std::u16string verz;

    void SetUp() override {
        StartFixture::SetUp();
        hauptfenster = &fenster;
        prvinifile.clear();
        prviniverz.clear();
        theApp.m_cmdzeile = u"-e";
        ASSERT_TRUE(theApp.InitInstance());
        Set_HilfeAnzeige(&anzeige);
        verz = standardhelpfile.substr(0, standardhelpfile.rfind(u'/') + 1);
        helpmode = 1;
    }
    void TearDown() override {
        Set_HilfeAnzeige(nullptr);
        focusview = nullptr;
        Programm_Beenden();
        hauptfenster = nullptr;
        StartFixture::TearDown();
    }
    std::u16string Letzte() {
        return anzeige.seiten.empty() ? u"" : anzeige.seiten.back().substr(verz.size());
    }
    CKalView* View() {
        theApp.Open_NeueArb();
        CKalView* v = Get_ErsteView(doktab[0]);
        focusview = v;
        return v;
    }
    static void Feld(CKalView* v, std::u16string_view text) {
        std::fill(std::begin(v->m_kdofeld), std::end(v->m_kdofeld), u' ');
        std::copy(text.begin(), text.end(), v->m_kdofeld);
    }
};

TEST_F(Hilfe, F1InTheCommandFieldShowsTheHelpOfItsCommand) {
    CKalView* v = View();
    ASSERT_NE(nullptr, v);
    const KdoTabEintrag* read = nullptr;
    ASSERT_GT(KdoTab_Suchen(u"READ", &read), 0);
    v->m_cursor.imkdofeld = 1;
    struct Fall {
        std::u16string feld;
        std::u16string seite;
    };
    const Fall faelle[] = {
        {u"read 'a.txt'", kalw::Str_Format(u"kommandos.html#h%x", static_cast<int>(read->hilfeid))},
        {u" READ", u"ansicht.html#h28006"}, // a leading blank: the command field itself
        {u"", u"ansicht.html#h28006"},
        {u"XYZZY", u"ansicht.html#h28006"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.feld));
        Feld(v, f.feld);
        EXPECT_TRUE(Hilfe_Befehl(ID_HILFE_F1));
        EXPECT_EQ(f.seite, Letzte());
    }

    // the mark column, its own for file lists, and the segment of the cursor
    v->m_cursor.imkdofeld = 0;
    v->m_cursor.inmarkspalte = 1;
    theApp.Help_Kontext(HILFE_ANSICHT, HILFE_SEITE);
    EXPECT_EQ(u"ansicht.html#h28002", Letzte());
    doktab[0]->m_arbstand.arbart = 2;
    theApp.Help_Kontext(HILFE_ANSICHT, HILFE_SEITE);
    EXPECT_EQ(u"ansicht.html#h28013", Letzte());
    v->m_cursor.inmarkspalte = 0;
    const std::pair<int, const char16_t*> segmente[] = {
        {SEG_HEX12, u"ansicht.html#h2800a"},   {SEG_HEX8, u"ansicht.html#h2800c"},
        {SEG_HEX4, u"ansicht.html#h28015"},    {SEG_HEX0, u"ansicht.html#h28017"},
        {SEG_HEXTEXT, u"ansicht.html#h2800f"}, {SEG_DATEN, u"ansicht.html#h28004"}};
    for (const auto& [art, seite] : segmente) {
        v->m_cursor.art = static_cast<unsigned char>(art);
        theApp.Help_Kontext(HILFE_ANSICHT, HILFE_SEITE);
        EXPECT_EQ(seite, Letzte());
    }
}

TEST_F(Hilfe, TheOptionsSheetShowsTheHelpOfThePageShownLast) {
    const int alt = optseite;
    for (auto [seite, ziel] : {std::pair{8, u"dialoge.html#h200ac"}, std::pair{1, u"dialoge.html#h2009c"}}) {
        optseite = seite;
        theApp.Help_Kontext(HILFE_OPTIONEN, HILFE_SEITE);
        EXPECT_EQ(ziel, Letzte());
    }
    optseite = alt;
}

TEST_F(Hilfe, PopupsOnlyInHelpModeAndTheMenuCommands) {
    // OK of a dialog: the popup with HelpMode, the page without
    EXPECT_EQ(1, Help_CtrlPopup(1));
    EXPECT_EQ(
        std::vector<std::u16string>{u"Schließt die Dialogbox und übernimmt die vorgenommenen Änderungen."},
        anzeige.popups);
    EXPECT_TRUE(anzeige.seiten.empty());
    helpmode = 0;
    Help_CtrlPopup(1);
    EXPECT_EQ(u"dialoge.html", Letzte());
    EXPECT_EQ(1u, anzeige.popups.size());
    helpmode = 1;

    EXPECT_TRUE(Hilfe_Befehl(ID_HILFE_INHALT));
    EXPECT_EQ(u"index.html", Letzte());
    EXPECT_TRUE(Hilfe_Befehl(ID_HILFE_BENUTZEN));
    EXPECT_EQ(u"hilfe.html", Letzte());

    // F1 swallows the frame's help that follows it, once
    const size_t n = anzeige.seiten.size();
    Hilfe_Befehl(ID_HILFE_F1);
    Hilfe_Befehl(ID_HILFE_RAHMEN);
    EXPECT_EQ(n + 1, anzeige.seiten.size());
    Hilfe_Befehl(ID_HILFE_RAHMEN);
    EXPECT_EQ(n + 2, anzeige.seiten.size());
    EXPECT_EQ(u"index.html", Letzte());
    EXPECT_FALSE(Hilfe_Befehl(32794));
    EXPECT_EQ(1, hilfebenutzt);
}

TEST_F(Hilfe, TheViewFieldTableAndTheHitTest) {
    const std::pair<int, uint32_t> faelle[] = {{1, 0x28002},  {5, 0x28006},  {12, 0x2800D}, {13, 0x28015},
                                               {17, 0x2800E}, {20, 0x28012}, {0, 0x28011},  {'X', 0x28011}};
    for (const auto& [art, id] : faelle)
        EXPECT_EQ(id, Hilfe_FeldKontext(art)) << art;
    CKalView* v = View();
    EXPECT_EQ(0x28011u, Hilfe_HitTest(v, 5, 5)) << "nothing painted, nothing measured";
}

// Every help context the program hands out leads to a section of a page.
TEST_F(Hilfe, EveryCommandAndViewFieldHasItsSection) {
    auto Anker = [&](uint32_t id) {
        const std::u16string seite = Hilfe_Seite(id, HILFE_SEITE);
        const size_t raute = seite.find(u'#');
        if (raute == std::u16string::npos) return std::string();
        const std::string text = LiesDatei(kalw::U16ToUtf8(verz + seite.substr(0, raute)));
        return text.find("name=\"" + kalw::U16ToUtf8(seite.substr(raute + 1)) + "\"") != std::string::npos
                   ? std::string()
                   : kalw::U16ToUtf8(seite);
    };
    std::vector<std::string> fehlt;
    for (const KdoTabEintrag* z = kdotab; z->wort; ++z)
        if (z->hilfeid && !Anker(z->hilfeid).empty()) fehlt.push_back(Anker(z->hilfeid));
    for (int art = 1; art <= 21; ++art)
        if (!Anker(Hilfe_FeldKontext(art)).empty()) fehlt.push_back(Anker(Hilfe_FeldKontext(art)));
    for (uint32_t id : {0x28013u, 0x28014u, HILFE_AENDERFRAGE, HILFE_INFO, 0x1E110u})
        if (!Anker(id).empty()) fehlt.push_back(Anker(id));
    EXPECT_TRUE(fehlt.empty()) << ::testing::PrintToString(fehlt);
    for (const char* s : {"index.html", "hilfe.html", "ansicht.html", "dialoge.html", "menue.html"})
        EXPECT_FALSE(LiesDatei(kalw::U16ToUtf8(verz) + s).empty()) << s;
}

} // namespace
