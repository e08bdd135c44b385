// Recent files and idle work, in process with the main window of a run without a
// display and real files:
// - the last-used-files list: newest first, no duplicates, its limit, nothing
//   added while a procedure or command file runs; the nine menu items;
//   opening an entry (into the first empty area, moved to the head, the READ in
//   the command memory), entries past the end; names kept absolute, so an entry
//   opens from any folder; autosave copies never listed; a failed entry leaves
//   no area behind;
// - the idle work: the pending window arrangement applied once, areas flagged for
//   closing closed when empty and kept (flag cleared) when not, nothing while a
//   procedure runs, the status line of the focus view, deferred tree changes.
#include "startup_fixture.h"

#include "core/autosave.h"
#include "core/inispeicher.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "fileio/letztedateien.h"
#include "interp/arbfenster.h"
#include "interp/dateihilfen.h"
#include "interp/kdomem.h"
#include "shell/hauptfenster.h"
#include "shell/leerlauf.h"
#include "shell/programminfo.h"
#include "shell/zuletzt.h"
#include "view/kalview.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace starttest;

namespace {

using Warteliste = std::list<std::u16string>;
int* zaehler = nullptr; // counts the further-files dialogs

class Zuletzt : public StartFixture {
  protected:
    HauptFensterStumm fenster;

    void SetUp() override {
        StartFixture::SetUp();
        hauptfenster = &fenster;
        prvinifile.clear();
        prviniverz.clear();
        theApp.m_cmdzeile = u"-e";
        ASSERT_TRUE(theApp.InitInstance());
        lastrecentfiles = 4;
        Prog_Objekte().letztedateien.clear();
        CmdMem_Leeren();
    }
    void TearDown() override {
        Programm_Beenden();
        hauptfenster = nullptr;
        StartFixture::TearDown();
    }
    std::u16string Datei(const std::string& name, const std::string& inhalt = "x\n") {
        SchreibDatei(tmp / name, inhalt);
        return U(tmp / name);
    }
    static std::vector<std::u16string> Gedaechtnis() {
        std::vector<std::u16string> v;
        for (const char16_t* p = kdomempuf; p && p < kdomemschreib;) {
            const int n = *p;
            v.emplace_back(p + 1, static_cast<size_t>(n));
            p += n + 2;
        }
        return v;
    }
};

TEST_F(Zuletzt, OpenedFilesGoToTheHeadOnceAndTheListKeepsItsLimit) {
    const std::u16string a = Datei("a.txt"), b = Datei("b.txt"), c = Datei("c.txt");
    ASSERT_NE(nullptr, theApp.OpenDocumentFile(a));
    ASSERT_NE(nullptr, theApp.OpenDocumentFile(b));
    ASSERT_NE(nullptr, theApp.OpenDocumentFile(a));
    EXPECT_EQ((Warteliste{a, b}), Prog_Objekte().letztedateien);

    for (const char* n : {"d.txt", "e.txt", "f.txt"})
        theApp.AddToRecentFileList(Datei(n));
    EXPECT_EQ((Warteliste{U(tmp / "f.txt"), U(tmp / "e.txt"), U(tmp / "d.txt"), a}),
              Prog_Objekte().letztedateien);

    // Files opened by procedures and command files stay out of the list.
    const Warteliste vorher = Prog_Objekte().letztedateien;
    prozstufe = 1;
    theApp.AddToRecentFileList(c);
    prozstufe = 0;
    batchmodus = 1;
    ASSERT_NE(nullptr, theApp.OpenDocumentFile(c));
    batchmodus = 0;
    startkdomodus = 1;
    theApp.AddToRecentFileList(c);
    startkdomodus = 0;
    EXPECT_EQ(vorher, Prog_Objekte().letztedateien);

    // READ and WRITE hand their operand over with its quotes; the name counts.
    Add_RecentQuoted(u"'" + c + u"' ,O");
    EXPECT_EQ(c, Prog_Objekte().letztedateien.front());
    Add_RecentQuoted(b);
    EXPECT_EQ(b, Prog_Objekte().letztedateien.front());
}

TEST_F(Zuletzt, TheMenuShowsTheFirstNineEntriesNumbered) {
    EXPECT_TRUE(Zuletzt_MenueEintraege().empty());
    lastrecentfiles = 12;
    for (int i = 12; i >= 1; --i)
        Update_LastUsedFiles((u"/d/" + kalw::AsciiToU16(std::to_string(i))).c_str(), 1);
    const std::vector<ZuletztEintrag> e = Zuletzt_MenueEintraege();
    ASSERT_EQ(9u, e.size());
    EXPECT_EQ(57616, e[0].kdo);
    EXPECT_EQ(u"&1 /d/1", e[0].text);
    EXPECT_EQ(57624, e[8].kdo);
    EXPECT_EQ(u"&9 /d/9", e[8].text);
}

TEST_F(Zuletzt, AnEntryOpensIntoTheFirstEmptyAreaAndMovesToTheHead) {
    const std::u16string a = Datei("a.txt", "eins\n"), b = Datei("b.txt", "zwei\ndrei\n");
    Prog_Objekte().letztedateien = {a, b};
    theApp.Open_NeueArb();
    theApp.Open_NeueArb();
    ASSERT_NE(nullptr, doktab[1]);

    // the command of the second item: b into area 0, the first empty one
    EXPECT_TRUE(Zuletzt_Befehl(57617));
    EXPECT_EQ((std::vector<std::u16string>{u"zwei", u"drei"}), Texte(doktab[0]));
    EXPECT_EQ(b, doktab[0]->m_dateiname);
    EXPECT_EQ((Warteliste{b, a}), Prog_Objekte().letztedateien);
    EXPECT_EQ(std::vector<std::u16string>{u"READ '" + b + u"'"}, Gedaechtnis());
    EXPECT_EQ(-1, vorwahldoknum);

    // then area 1; with no empty area left a new one is made
    EXPECT_EQ(1, theApp.Open_WeitFile(1, 1));
    EXPECT_EQ(a, doktab[1]->m_dateiname);
    EXPECT_EQ(1, theApp.Open_WeitFile(1, 1));
    ASSERT_NE(nullptr, doktab[2]);
    EXPECT_EQ(b, doktab[2]->m_dateiname);

    // nothing for open 0, for an index past the end, or for another command
    EXPECT_EQ(0, theApp.Open_WeitFile(0, 0));
    EXPECT_EQ(0, theApp.Open_WeitFile(1, 2));
    EXPECT_EQ(0, theApp.Open_WeitFile(1, -1));
    EXPECT_FALSE(Zuletzt_Befehl(57615));
    int weitere = 0;
    weiterefilesdialog = [](unsigned char) { ++*zaehler; };
    zaehler = &weitere;
    EXPECT_TRUE(Zuletzt_Befehl(ID_DATEI_WEITERE));
    EXPECT_EQ(1, weitere);
    weiterefilesdialog = nullptr;
    EXPECT_EQ(nullptr, doktab[3]);

    // a file that is gone leaves the list and opens nothing
    std::filesystem::remove(tmp / "a.txt");
    host.boxesShown.clear();
    EXPECT_EQ(0, theApp.Open_WeitFile(1, 1));
    EXPECT_EQ(Warteliste{b}, Prog_Objekte().letztedateien);
    EXPECT_EQ(1u, host.boxesShown.size());
    // and the area made for it goes again
    ASSERT_NE(nullptr, doktab[3]);
    Idle_ArbPflege();
    EXPECT_EQ(nullptr, doktab[3]);
}

// kalw fixed.txt started in the file's folder, the entry chosen from another one.
TEST_F(Zuletzt, EntriesAreAbsoluteSoTheyOpenFromAnyFolder) {
    const std::filesystem::path vorher = std::filesystem::current_path();
    for (const char* v : {"arbeit", "anderswo"})
        ASSERT_EQ(0, ::mkdir((tmp / v).c_str(), 0700));
    const std::u16string datei = Datei("arbeit/fixed.txt", "eins\n"), b = Datei("arbeit/b.txt");
    std::filesystem::current_path(tmp / "arbeit");
    ASSERT_NE(nullptr, theApp.OpenDocumentFile(u"fixed.txt"));
    EXPECT_EQ(datei, Prog_Objekte().letztedateien.front());
    EXPECT_EQ(std::vector<std::u16string>{u"READ '" + datei + u"'"}, Gedaechtnis());
    Add_RecentQuoted(u"'./b.txt'"); // READ './b.txt' typed
    EXPECT_EQ((Warteliste{b, datei}), Prog_Objekte().letztedateien);

    std::filesystem::current_path(tmp / "anderswo");
    host.boxesShown.clear();
    EXPECT_EQ(1, theApp.Open_WeitFile(1, 1));
    std::filesystem::current_path(vorher);
    EXPECT_TRUE(Boxen().empty());
    ASSERT_NE(nullptr, doktab[1]);
    EXPECT_EQ((std::vector<std::u16string>{u"eins"}), Texte(doktab[1]));
    EXPECT_EQ(datei, doktab[1]->m_dateiname);
}

// The recovery reads them; an older settings file may still list one.
TEST_F(Zuletzt, AutosaveCopiesAreNeverListed) {
    const std::u16string a = Datei("a.txt");
    Prog_Objekte().letztedateien = {a};
    const std::u16string kopie = Autosave_Name(1, 0);
    theApp.AddToRecentFileList(kopie);
    Update_LastUsedFiles(kopie.c_str(), 1);
    Add_RecentQuoted(u"'" + kopie + u"'");
    EXPECT_EQ(Warteliste{a}, Prog_Objekte().letztedateien);
    // a file of that name elsewhere is the user's
    const std::u16string anders = Datei(kalw::U16ToUtf8(kopie.substr(kopie.rfind(u'/') + 1)));
    theApp.AddToRecentFileList(anders);
    EXPECT_EQ((Warteliste{anders, a}), Prog_Objekte().letztedateien);
}

using Leerlauf = Zuletzt;

TEST_F(Leerlauf, ThePendingArrangementIsAppliedOnce) {
    anordnungfaellig = u'V';
    EXPECT_FALSE(theApp.OnIdle(0));
    theApp.OnIdle(0);
    EXPECT_EQ(std::vector<kalw::FrameArrangement>{kalw::FrameArrangement::SideBySide}, host.framesArranged);
    EXPECT_EQ(0, anordnungfaellig);
    anordnungfaellig = u'C';
    theApp.OnIdle(0);
    anordnungfaellig = u'X'; // no arrangement: only cleared
    theApp.OnIdle(0);
    EXPECT_EQ((std::vector<kalw::FrameArrangement>{kalw::FrameArrangement::SideBySide,
                                                   kalw::FrameArrangement::Cascaded}),
              host.framesArranged);
    EXPECT_EQ(0, anordnungfaellig);
}

TEST_F(Leerlauf, AreasFlaggedForClosingCloseWhenEmpty) {
    const std::u16string a = Datei("a.txt", "eins\n");
    theApp.Open_NeueArb();
    ASSERT_NE(nullptr, theApp.OpenDocumentFile(a));
    ASSERT_NE(nullptr, doktab[0]);
    theApp.Open_NeueArb();
    ASSERT_NE(nullptr, doktab[1]);
    fensteranordnung = u'H';

    // not while a procedure runs
    doktab[1]->m_schliessen = 1;
    prozstufe = 1;
    theApp.OnIdle(0);
    prozstufe = 0;
    ASSERT_NE(nullptr, doktab[1]);
    EXPECT_EQ(1, doktab[1]->m_schliessen);

    // an empty area goes, and the arrangement is due again; one with records stays
    doktab[0]->m_schliessen = 1;
    Idle_ArbPflege();
    EXPECT_EQ(nullptr, doktab[1]);
    ASSERT_NE(nullptr, doktab[0]);
    EXPECT_EQ(0, doktab[0]->m_schliessen);
    EXPECT_EQ(u'H', anordnungfaellig);
    theApp.OnIdle(0);
    EXPECT_EQ(std::vector<kalw::FrameArrangement>{kalw::FrameArrangement::Stacked}, host.framesArranged);
}

TEST_F(Leerlauf, TheStatusLineOfTheFocusViewIsWritten) {
    theApp.Open_NeueArb();
    ASSERT_NE(nullptr, doktab[0]);
    theApp.OnIdle(0);
    EXPECT_TRUE(host.statusText.empty()) << "no view has had the focus";
    focusview = Get_ErsteView(doktab[0]);
    statustext.clear();
    theApp.OnIdle(0);
    EXPECT_EQ(u"Für Hilfe F1 drücken", host.statusText);
    EXPECT_FALSE(host.statusPanes[1].empty());
    statustext = u"12:00 gelesen";
    theApp.OnIdle(0);
    EXPECT_EQ(u"12:00 gelesen", host.statusText);
    focusview = nullptr;
}

} // namespace

namespace {

// A main window that counts the splash requests of the start-up.
class SplashFenster : public HauptFensterStumm {
  public:
    int splashe = 0;
    void Splash_Zeigen() override { ++splashe; }
};

class SplashStart : public StartFixture {
  protected:
    SplashFenster fenster;

    void SetUp() override {
        StartFixture::SetUp();
        hauptfenster = &fenster;
        prvinifile.clear();
        prviniverz.clear();
    }
    void TearDown() override {
        Programm_Beenden();
        hauptfenster = nullptr;
        splashein = 0;
        StartFixture::TearDown();
    }
    int Splashe(const std::u16string& zeile) {
        Programm_Beenden();
        Ohne_Befehlszeile();
        fenster.splashe = 0;
        splashein = 0;
        theApp.m_cmdzeile = zeile;
        EXPECT_TRUE(theApp.InitInstance());
        return fenster.splashe;
    }
};

// The start shows the splash unless a command file runs or the setting is off.
TEST_F(SplashStart, NoSplashWithCommandFilesOrTheSettingOff) {
    SchreibDatei(tmp / "leer.cmd", "");
    EXPECT_EQ(1, Splashe(u"-e"));
    EXPECT_EQ(1, splashein);
    EXPECT_EQ(0, Splashe(u"-c " + U(tmp / "leer.cmd")));
    EXPECT_EQ(0, Splashe(u"-e -i " + U(tmp / "leer.cmd")));
    SchreibDatei(tmp / "p.ini", "[Settings]\nSplash=0\n");
    EXPECT_EQ(0, Splashe(u"-e -p " + U(tmp / "p.ini")));
    EXPECT_EQ(0, splashein);
}

} // namespace
