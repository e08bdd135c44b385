// The user toolbar without a window:
// - loading: the levels in the order 1, 2, 3 with a marker each, the limits of 32
//   command buttons and 64 buttons (no later marker), the faults 3 to 6 with their
//   protocol line, "*EXE" icons;
// - remote extensions and the argument vector of an external button (a file name
//   with blanks, quotes and $(...) reaches a real program as one argument);
// - running a button: "*EXE" saves first and a failed save starts nothing, an
//   internal button runs its line on the view and does nothing under INPUT;
// - the dialog's model: selection, New, Up/Down at markers, kinds, Übernehmen,
//   Abbrechen, OK with a level of separators, the limit of New;
// - a save killed with SIGKILL never leaves a level without its buttons.
#include "startup_fixture.h"

#include "core/inispeicher.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/format.h"
#include "shell/custowa.h"
#include "shell/usertoolbar.h"
#include "view/kalview.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <source_location>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace starttest;

namespace {

std::string Lies(const std::string& pfad) {
    std::ifstream in(pfad);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The table as one line: a marker "N1", other entries kind letter and name.
std::string Bild(const std::vector<UserToolEintrag>& tab) {
    std::string s;
    for (const UserToolEintrag& e : tab) {
        if (!s.empty()) s += ' ';
        s += static_cast<char>(e.m_typ);
        s += e.m_typ == u'N' ? std::to_string(e.m_ebene) : kalw::U16ToUtf8(e.m_name);
    }
    return s;
}

// A section of n entries: "E:name" an external, "I:name" an internal, "S" a separator.
std::string Sektion(const std::vector<std::string>& eintraege) {
    std::string s = "[ToolBarUser]\n";
    int n = 0;
    for (const std::string& e : eintraege) {
        const std::string nr = std::to_string(++n);
        s += "Typ" + nr + "=" + e.substr(0, 1) + "\n";
        if (e.size() > 2) {
            s += "Action" + nr + "=prog" + nr + "\nIcon" + nr + "=*EXE,0\nName" + nr + "=" + e.substr(2) +
                 "\n";
        }
    }
    return s;
}

std::vector<std::string> Viele(int n, const std::string& art) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i)
        v.push_back(art == "S" ? "S" : art + ":" + std::to_string(i + 1));
    return v;
}

// The program started on a file, with the three levels' files in the test folder.
class UserToolbar : public StartFixture {
  protected:
    HauptFensterStumm haupt;
    CKalDoc* doc = nullptr;
    CKalView* view = nullptr;
    std::string priv, stand, sys;

    void SetUp() override {
        StartFixture::SetUp();
        hauptfenster = &haupt;
        SchreibDatei(tmp / "a.txt", "eins\nzwei\ndrei\n");
        theApp.m_cmdzeile = U(tmp / "a.txt");
        ASSERT_TRUE(theApp.InitInstance());
        doc = doktab[0];
        ASSERT_NE(nullptr, doc);
        view = Get_ErsteView(doc);
        ASSERT_NE(nullptr, view);
        priv = tmp / "priv.ini";
        stand = tmp / "std.ini";
        sys = tmp / "sys.ini";
        Ini_SetzePfade(U(priv), U(stand), U(sys), U(tmp / "zub.ini"));
        if (utbtab) utbtab->clear();
        utbanz = 0;
    }
    void TearDown() override {
        Programm_Beenden();
        hauptfenster = nullptr;
        StartFixture::TearDown();
    }
    int Laden(const std::string& p, const std::string& s, const std::string& y) {
        for (const auto& [datei, inhalt] : {std::pair{priv, p}, {stand, s}, {sys, y}})
            SchreibDatei(datei, inhalt);
        return Laden_ToolBarUser(nullptr, 0);
    }
    // A command entry of the table, for a button to run.
    void Knopf(char16_t typ, const std::u16string& aktion, const std::u16string& param = {}) {
        UserToolEintrag m, e;
        m.m_ebene = e.m_ebene = INI_STANDARD;
        e.m_typ = typ;
        e.m_aktion = e.m_name = aktion;
        e.m_param = param;
        Utb_Tabelle() = {m, e};
        Laden_ToolBarUser(nullptr, 1);
    }
};

TEST_F(UserToolbar, TheLevelsAreReadInOrderEachFromItsOwnFile) {
    struct Fall {
        const char* was;
        std::string priv, stand, sys;
        int rc;
        std::string tabelle;
        int knoepfe, befehle;
    };
    const std::vector<Fall> faelle = {
        {"private two, standard one", Sektion({"E:p1", "I:p2"}), Sektion({"E:s1"}), "", 0,
         "N1 Ep1 Ip2 N2 Es1 N3", 3, 3},
        {"separators count as buttons", "", Sektion({"S", "I:x"}), Sektion({"S"}), 0, "N1 N2 S Ix N3 S", 3,
         1},
        {"no button anywhere", "", "", "[ToolBarUser]\nName1=x\n", UTB_KEINKNOPF, "N1 N2 N3", 0, 0},
        {"32 commands end the reading, level 3 gets no marker", "", Sektion(Viele(33, "E")), Sektion({"I:y"}),
         0, "", 32, 32},
        {"64 buttons end it too", "", Sektion([] {
             auto v = Viele(63, "S");
             v.push_back("E:x");
             v.push_back("E:z");
             return v;
         }()),
         Sektion({"I:y"}), 0, "", 64, 1},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(f.rc, Laden(f.priv, f.stand, f.sys)) << f.was;
        if (!f.tabelle.empty()) {
            EXPECT_EQ(f.tabelle, Bild(*utbtab)) << f.was;
        } else {
            // Full: the last entry read is of level 2 and no marker 3 follows.
            EXPECT_EQ(INI_STANDARD, utbtab->back().m_ebene) << f.was;
            EXPECT_NE(u'N', utbtab->back().m_typ) << f.was;
        }
        EXPECT_EQ(f.knoepfe, utbknoepfe) << f.was;
        EXPECT_EQ(f.befehle, utbbefehle) << f.was;
        EXPECT_EQ(static_cast<int>(utbtab->size()), utbanz) << f.was;
    }
    // Without a private file level 1 is not read at all.
    prvinifile.clear();
    EXPECT_EQ(0, Laden(Sektion({"E:p1"}), Sektion({"E:s1"}), ""));
    EXPECT_EQ("N2 Es1 N3", Bild(*utbtab));
}

TEST_F(UserToolbar, AFaultySectionGivesItsFaultAndAProtocolLine) {
    struct Fall {
        const char* section;
        int rc;
        const char16_t* zeile;
    };
    const Fall faelle[] = {
        {"[ToolBarUser]\nTyp1=X\n", UTB_ARTFALSCH, u"entry 1: Typ1 \"X\" is not E, I or S"},
        {"[ToolBarUser]\nTyp1=E\nIcon1=a,1\nName1=n\n", UTB_OHNEACTION, u"entry 1: Action1 missing"},
        {"[ToolBarUser]\nTyp1=S\nTyp2=I\nAction2=@\nName2=n\n", UTB_OHNEICON, u"entry 2: Icon2 missing"},
        {"[ToolBarUser]\nTyp1=E\nAction1=p\nIcon1=*EXE\n", UTB_OHNENAME, u"entry 1: Name1 missing"},
        // Several faults: the last one found counts.
        {"[ToolBarUser]\nTyp1=Q\nTyp2=I\nAction2=@\nIcon2=x,0\n", UTB_OHNENAME, u"level 2, entry 1"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(f.rc, Laden("", f.section, "")) << f.section;
        EXPECT_NE(std::u16string::npos, Protokoll().find(f.zeile)) << f.section;
    }
}

TEST_F(UserToolbar, TheIconsOfExeAndOwnFile) {
    ASSERT_EQ(0, Laden("",
                       "[ToolBarUser]\nTyp1=E\nAction1=gimp\nIcon1=*EXE,3\nName1=g\n"
                       "Typ2=I\nAction2=@\nIcon2=*EXE,3\nName2=i\n"
                       "Typ3=E\nAction3=gimp\nIcon3=/bilder/x.ico,7\nName3=b\nParam3=-x\n",
                       ""));
    const auto& t = *utbtab;
    EXPECT_EQ(u"gimp", t[2].m_iconfile);
    EXPECT_EQ(3, t[2].m_iconindex);
    EXPECT_EQ(programmdatei, t[3].m_iconfile);
    EXPECT_EQ(3, t[3].m_iconindex);
    EXPECT_EQ(u"/bilder/x.ico", t[4].m_iconfile);
    EXPECT_EQ(7, t[4].m_iconindex);
    EXPECT_EQ(u"-x", t[4].m_param);
    // The editor's own images stand for the program files; a picture file is its own.
    EXPECT_TRUE(Utb_Knopf(t[2]).eigenes);
    EXPECT_TRUE(Utb_Knopf(t[3]).eigenes);
    EXPECT_FALSE(Utb_Knopf(t[4]).eigenes);
    EXPECT_EQ(u"/bilder/x.ico", Utb_Knopf(t[4]).iconfile);
}

TEST(UserToolbarFern, TheExtensionOfARemoteName) {
    const std::pair<const char16_t*, const char16_t*> faelle[] = {
        {u"LIB(ELEM.COB)", u".COB"}, {u"LIB(ELEM/1.0/X.COB)", u".0"}, {u"A.B.C", u".C"},
        {u"A.B", nullptr},           {u"LIB(E.LONGEXT)", nullptr},    {u"LIB(ELEM.COB", nullptr},
        {u"LIB(ELEM)", nullptr},     {u"$U.X.TEXT", u".TEXT"},
    };
    for (const auto& [name, erwartet] : faelle) {
        std::u16string ext;
        EXPECT_EQ(erwartet != nullptr, Get_FernExtension(name, ext)) << kalw::U16ToUtf8(name);
        EXPECT_EQ(erwartet ? erwartet : u"", ext) << kalw::U16ToUtf8(name);
    }
}

TEST_F(UserToolbar, ATemporaryCopyOfARemoteElementTakesItsExtension) {
    const std::string temp = tmp / "KALW_0000000042_@1ab.TMP";
    SchreibDatei(temp, "x\n");
    doc->m_dateiname = U(temp);
    doc->m_fernname = u"$USER.LIB(ELEM.COB)";
    EXPECT_EQ(1, Umbenennen_TempDatei(doc));
    EXPECT_EQ(U(temp + ".COB"), doc->m_dateiname);
    EXPECT_TRUE(std::ifstream(temp + ".COB").good());
    // Not a temporary copy, or no extension: left alone.
    doc->m_dateiname = U(tmp / "a.txt");
    EXPECT_EQ(0, Umbenennen_TempDatei(doc));
    doc->m_dateiname = U(temp + ".COB");
    doc->m_fernname = u"A.B";
    EXPECT_EQ(0, Umbenennen_TempDatei(doc));
}

TEST_F(UserToolbar, TheArgumentsOfAnExternalButton) {
    doc->m_dateiname = u"/d/my file \"q\" $(touch x).txt";
    const std::u16string f = doc->m_dateiname;
    struct Fall {
        const char16_t* param;
        std::vector<std::u16string> argv;
    };
    const Fall faelle[] = {
        {u"", {u"/p/prog", f}},
        {u"*EXE &File", {u"/p/prog", f}},
        {u"-x", {u"/p/prog", u"-x"}},
        {u"*EXE", {u"/p/prog"}},
        {u"-o \"a b\"  &File", {u"/p/prog", u"-o", u"a b", f}},
    };
    for (const Fall& c : faelle) {
        UserToolEintrag e;
        e.m_typ = u'E';
        e.m_aktion = u"/p/prog";
        e.m_param = c.param;
        EXPECT_EQ(c.argv, UserToolbar_Argumente(e, doc)) << kalw::U16ToUtf8(c.param);
    }
}

// Waits up to 20 seconds for a file to hold a complete last line.
std::string Warte_Datei(const std::string& pfad) {
    for (const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(20);
         std::chrono::steady_clock::now() < ende;) {
        std::ifstream in(pfad);
        const std::string s((std::istreambuf_iterator<char>(in)), {});
        if (s.ends_with("END\n")) return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
}

TEST_F(UserToolbar, AnExternalButtonSavesFirstAndPassesTheFileAsOneArgument) {
    const std::string prog = tmp / "zeige.sh";
    const std::string aus = tmp / "argv.txt";
    SchreibDatei(prog, "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > " + aus +
                           ".neu\necho END >> " + aus + ".neu\nmv " + aus + ".neu " + aus + "\n");
    ASSERT_EQ(0, ::chmod(prog.c_str(), 0700));
    // The area's file under a name a shell would split and run; its time stays the area's.
    const std::string datei = tmp / "my file \"q\" $(touch HACK).txt";
    ASSERT_EQ(0, ::rename((tmp / "a.txt").c_str(), datei.c_str()));
    doc->m_dateiname = U(datei);
    Knopf(u'E', U(prog), u"*EXE &File");
    // Modified: saved before the program starts.
    Ausf_KdoZeile(*view, u"DELETE 1", KDOMODUS_INTERN, nullptr);
    ASSERT_TRUE(doc->IsModified());
    EXPECT_EQ(0, UserToolbar_Ausfuehren(*view, UTB_ERSTER_BEFEHL));
    EXPECT_EQ("[" + datei + "]\nEND\n", Warte_Datei(aus));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ("zwei\ndrei\n", Lies(datei));
    EXPECT_FALSE(std::ifstream(tmp / "HACK").good());

    // A save that fails starts nothing.
    ::unlink(aus.c_str());
    Ausf_KdoZeile(*view, u"DELETE 2", KDOMODUS_INTERN, nullptr);
    doc->m_dateiname = U(prog + "/b.txt"); // below a file: not even root writes there
    ASSERT_TRUE(doc->IsModified());
    EXPECT_EQ(1, UserToolbar_Ausfuehren(*view, UTB_ERSTER_BEFEHL));
    Knopf(u'E', U(prog), u"-x");
    doc->m_dateiname = U(datei);
    doc->SetModifiedFlag(false);
    // The next program's run proves the first one never came.
    EXPECT_EQ(0, UserToolbar_Ausfuehren(*view, UTB_ERSTER_BEFEHL));
    EXPECT_EQ("[-x]\nEND\n", Warte_Datei(aus));
}

TEST_F(UserToolbar, AProgramThatCannotStartIsReported) {
    Knopf(u'E', U(tmp / "gibtsnicht"), u"-x");
    host.boxesShown.clear();
    EXPECT_EQ(1, UserToolbar_Ausfuehren(*view, UTB_ERSTER_BEFEHL));
    ASSERT_FALSE(host.boxesShown.empty());
    EXPECT_NE(std::u16string::npos, host.boxesShown.back().text.find(u"gibtsnicht"));
}

TEST_F(UserToolbar, AnInternalButtonRunsItsLineOnTheView) {
    Knopf(u'I', u"DELETE 2");
    inputstufe = 1;
    EXPECT_EQ(1, UserToolbar_Ausfuehren(*view, UTB_ERSTER_BEFEHL));
    EXPECT_EQ((std::vector<std::u16string>{u"eins", u"zwei", u"drei"}), Texte(doc));
    inputstufe = 0;
    EXPECT_EQ(0, UserToolbar_Ausfuehren(*view, UTB_ERSTER_BEFEHL));
    EXPECT_EQ((std::vector<std::u16string>{u"eins", u"drei"}), Texte(doc));
    // The cursor's place reaches the line through &ActCol: the command field's column + 1.
    view->m_cursor.imkdofeld = 1;
    view->m_cursor.kdospalte = 2;
    Knopf(u'I', u"DELETE &ActCol");
    EXPECT_EQ(0, UserToolbar_Ausfuehren(*view, UTB_ERSTER_BEFEHL));
    EXPECT_EQ(3, aktspalte);
    EXPECT_EQ((std::vector<std::u16string>{u"eins"}), Texte(doc));
    // A number past the buttons does nothing.
    EXPECT_EQ(1, UserToolbar_Ausfuehren(*view, UTB_ERSTER_BEFEHL + 1));
}

// ---- the dialog's model ----

class UserDialog : public UserToolbar {
  protected:
    void SetUp() override {
        UserToolbar::SetUp();
        ASSERT_EQ(0, Laden(Sektion({"E:p1", "I:p2"}), Sektion({"E:s1"}), ""));
    }
    // The list as the form fills it when the dialog opens: lines, selection, its entry shown.
    static std::string Liste(Custowa& d) {
        std::string s;
        for (const std::u16string& z : d.Liste_Fuellen())
            s += (s.empty() ? "" : "|") + kalw::U16ToUtf8(z);
        d.Eintrag_Zeigen();
        return s;
    }
};

TEST_F(UserDialog, TheListAndTheFirstSelection) {
    Custowa d;
    EXPECT_EQ(" > 1: " + priv + "|p1|p2| > 2: " + stand + "|s1| > 3: " + sys, Liste(d));
    EXPECT_EQ(1, d.m_auswahl); // the first command entry, not the marker
    d.Eintrag_Zeigen();
    EXPECT_EQ(1, d.m_typ);
    EXPECT_EQ(u"prog1", d.m_programmfeld);
    EXPECT_EQ(u"Programm", d.Beschriftung());
    const Custowa::Freigabe f = d.Freigaben();
    EXPECT_TRUE(f.param && f.durchsuchen && f.auf);
    d.Auswahl_Wechsel(3);
    EXPECT_FALSE(d.Freigaben().loeschen); // a marker
    EXPECT_TRUE(d.Freigaben().neu);
}

TEST_F(UserDialog, NewUpDownAndTheKinds) {
    Custowa d;
    Liste(d);
    // New on a marker: the first entry of its level.
    d.Auswahl_Wechsel(3);
    d.Neu();
    EXPECT_EQ("N1 Ep1 Ip2 N2 EExtern Es1 N3", Bild(d.Arbeit()));
    EXPECT_EQ(4, d.m_auswahl);
    EXPECT_EQ(u"?", d.Arbeit()[4].m_aktion);
    EXPECT_EQ(programmdatei, d.Arbeit()[4].m_iconfile);
    EXPECT_EQ(2, d.Arbeit()[4].m_iconindex);
    EXPECT_EQ(INI_STANDARD, d.Arbeit()[4].m_ebene);
    // Up across the marker is refused; down within the level moves.
    d.Auf();
    EXPECT_EQ(4, d.m_auswahl);
    d.Ab();
    EXPECT_EQ("N1 Ep1 Ip2 N2 Es1 EExtern N3", Bild(d.Arbeit()));
    d.Ab();
    EXPECT_EQ(5, d.m_auswahl);
    d.Auswahl_Wechsel(2);
    d.Ab();
    EXPECT_EQ("N1 Ep1 Ip2 N2 Es1 EExtern N3", Bild(d.Arbeit()));
    // Extern to Intern: name, statement and image reset.
    d.Auswahl_Wechsel(1);
    d.m_namefeld = u"umbenannt";
    d.Name_Geaendert();
    d.Art_Setzen(2);
    const UserToolEintrag& e = d.Arbeit()[1];
    EXPECT_EQ(u'I', e.m_typ);
    EXPECT_EQ(u"Intern", e.m_name);
    EXPECT_EQ(u"@", e.m_aktion);
    EXPECT_EQ(programmdatei, e.m_iconfile);
    EXPECT_EQ(0, e.m_iconindex);
    EXPECT_EQ(u"Statement", d.Beschriftung());
    EXPECT_TRUE(d.m_geaendert[1] && d.m_geaendert[2] && !d.m_geaendert[3]);
}

TEST_F(UserDialog, AbbrechenAfterUebernehmenBringsBackTheToolbar) {
    const std::vector<UserToolEintrag> vorher = *utbtab;
    Custowa d;
    Liste(d);
    d.Art_Setzen(0);
    d.Uebernehmen();
    EXPECT_EQ("N1 S--------- Ip2 N2 Es1 N3", Bild(*utbtab));
    EXPECT_EQ(2, utbbefehle);
    d.Abbrechen();
    EXPECT_EQ(vorher, *utbtab);
    EXPECT_EQ(3, utbbefehle);
    EXPECT_EQ(Lies(priv), Sektion({"E:p1", "I:p2"}));
}

TEST_F(UserDialog, OKSavesTheChangedLevelsAndRefusesSeparatorsAlone) {
    Custowa d;
    Liste(d);
    // Level 2 becomes two separators; level 1 gets a "?" entry.
    d.Auswahl_Wechsel(4);
    d.Art_Setzen(0);
    d.Neu();
    d.Art_Setzen(0);
    d.Auswahl_Wechsel(2);
    d.Art_Setzen(1);
    host.boxesShown.clear();
    EXPECT_FALSE(d.OK());
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(Get_ResString(MELD_3464), host.boxesShown[0].text);
    EXPECT_EQ(Lies(stand), Sektion({"E:s1"})); // refused: untouched
    // The other changed level is written anew, "?" with the editor's file and index 2.
    const std::string p = kalw::U16ToUtf8(programmdatei);
    EXPECT_EQ("[ToolBarUser]\nTyp1=E\nName1=p1\nParam1=\nAction1=prog1\nIcon1=*EXE,0\n"
              "Typ2=E\nName2=Extern\nParam2=\nAction2=?\nIcon2=" +
                  p + ",2\n",
              Lies(priv));
    EXPECT_EQ(0, Laden_ToolBarUser(nullptr, 0));
    EXPECT_EQ("N1 Ep1 EExtern N2 Es1 N3", Bild(*utbtab));
}

TEST_F(UserToolbar, WithoutATableTheDialogOffersTheLevels) {
    prvinifile.clear();
    Custowa d;
    d.Liste_Fuellen();
    d.Eintrag_Zeigen();
    EXPECT_EQ("N2 N3", Bild(d.Arbeit()));
    d.Neu();
    EXPECT_EQ("N2 EExtern N3", Bild(d.Arbeit()));
}

TEST_F(UserDialog, NewIsRefusedAtThirtyTwoEntries) {
    Custowa d;
    Liste(d);
    host.boxesShown.clear();
    while (d.Arbeit().size() < 32)
        d.Neu();
    EXPECT_TRUE(host.boxesShown.empty());
    d.Neu();
    EXPECT_EQ(32u, d.Arbeit().size());
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(Get_ResString(MELD_3455), host.boxesShown[0].text);
}

// A second instance saving the toolbar in a loop is killed at varying points:
// the level's file holds one of the two tables whole each time.
TEST_F(UserDialog, AKilledSaveNeverLeavesALevelWithoutItsButtons) {
    const std::vector<UserToolEintrag> zwei = *utbtab;
    std::vector<UserToolEintrag> fuenf = zwei;
    for (int i = 0; i < 3; ++i) {
        UserToolEintrag e = fuenf[1];
        e.m_name = u"neu";
        fuenf.insert(fuenf.begin() + 2, e);
    }
    for (int runde = 0; runde < 12; ++runde) {
        int rohr[2];
        ASSERT_EQ(0, ::pipe(rohr));
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            ::close(rohr[0]);
            Custowa d;
            for (int n = 0;; ++n) {
                Utb_Tabelle() = n % 2 ? zwei : fuenf;
                d.m_geaendert[INI_PRIVAT] = true;
                d.Speichern_ToolBarUser(0);
                if (::write(rohr[1], "x", 1) != 1) ::_exit(1);
            }
        }
        ::close(rohr[1]);
        // Let it finish some saves, then kill it wherever it stands.
        char c;
        for (int i = 0; i < runde % 4 + 1; ++i)
            ASSERT_EQ(1, ::read(rohr[0], &c, 1));
        ::kill(kind, SIGKILL);
        int status = 0;
        ::waitpid(kind, &status, 0);
        ::close(rohr[0]);
        EXPECT_EQ(0, Laden_ToolBarUser(nullptr, 0)) << "round " << runde;
        const std::string bild = Bild(*utbtab);
        EXPECT_TRUE(bild == "N1 Ep1 Ip2 N2 Es1 N3" || bild == "N1 Ep1 Eneu Eneu Eneu Ip2 N2 Es1 N3")
            << "round " << runde << ": " << bild;
    }
}

} // namespace
