// Process and file helpers of the interpreter.
// - Shell_Start: a real child gets its argument vector unchanged (no shell reads
//   it), the window is pumped while it waits; without waiting it returns before
//   the child ends; a missing program fails with its error.
// - Loesche_DateiVerz: files, empty and full directories, links, missing names
//   with and without the report flag, the question answered Yes and No.
// - Merke_DateiZeit: the file's time, none during a remote access.
// - FileDialog_DoModal: the last-used directory during the dialog, the old one after.
// - The open of files chosen in a dialog: one becomes the area's document,
//   several a multi-file area in name order; the first failure ends it.
// - Is_FernDatei.
#include "cmdfile_fixture.h"
#include "ziptest.h"

#include "core/meldung.h"
#include "core/optionen.h"
#include "fileio/kdoread.h"
#include "fileio/leser.h"
#include "interp/dateihilfen.h"
#include "interp/prozstart.h"
#include "platform/datei.h"
#include "platform/prozess.h"

#include <cerrno>
#include <chrono>
#include <source_location>
#include <thread>
#include <unistd.h>

using namespace cmdfiletest;

namespace {

class ProzessHilfen : public CmdFileTest {
  protected:
    void SetUp() override {
        CmdFileTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
    }
    // Waits up to 10 s for a file the child writes.
    bool WarteAufDatei(const std::string& pfad) {
        for (int i = 0; i < 1000; ++i) {
            if (std::filesystem::exists(pfad)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
};

// The child waits until the pump has run, so it cannot end before the waiting
// loop pumped; its arguments hold what a shell would have taken apart.
TEST_F(ProzessHilfen, ChildGetsItsArgumentsAndTheWindowIsPumpedWhileItRuns) {
    const std::string los = tmp / "los", aus = tmp / "aus";
    host.onPump = [&] { SchreibDatei(los, ""); };
    const std::u16string arg = u"a b; rm -rf x $(y) 'z'";
    int fehler = -1;
    EXPECT_EQ(0, Shell_Start({u"/bin/sh", u"-c",
                              u"while [ ! -e \"$1\" ]; do sleep 0.01; done; printf %s \"$2\" > \"$3\"", u"sh",
                              U(los), arg, U(aus)},
                             false, u' ', &fehler));
    EXPECT_EQ(0, fehler);
    EXPECT_GE(host.pumpCount, 1);
    EXPECT_EQ(kalw::U16ToUtf8(arg), LiesDatei(aus)); // the child has ended: its output is complete
}

TEST_F(ProzessHilfen, WithoutWaitingItReturnsWhileTheChildRuns) {
    const std::string los = tmp / "los", aus = tmp / "aus";
    EXPECT_EQ(0, Shell_Start({u"/bin/sh", u"-c", u"while [ ! -e \"$1\" ]; do sleep 0.01; done; : > \"$2\"",
                              u"sh", U(los), U(aus)},
                             true, u'I', nullptr));
    EXPECT_EQ(0, host.pumpCount);
    EXPECT_FALSE(std::filesystem::exists(aus));
    SchreibDatei(los, "");
    EXPECT_TRUE(WarteAufDatei(aus));
}

TEST_F(ProzessHilfen, AProgramThatCannotStartFails) {
    int fehler = 0;
    EXPECT_EQ(1, Shell_Start({u"kalw-no-such-program"}, false, u' ', &fehler));
    EXPECT_EQ(ENOENT, fehler);
    EXPECT_EQ(1, Shell_Start({}, false, u' ', &fehler));
    EXPECT_EQ(EINVAL, fehler);
    EXPECT_EQ(Texte{}, Boxen()); // the caller reports
}

TEST_F(ProzessHilfen, DeletingFilesAndDirectories) {
    std::filesystem::create_directories(tmp / "voll/x");
    std::filesystem::create_directory(tmp / "leer");
    std::filesystem::create_directory(tmp / "ziel");
    std::filesystem::create_directory_symlink(tmp / "ziel", tmp / "link");
    SchreibDatei(tmp / "datei", "x");
    const auto meldung3054 = [&](const std::string& n, const char16_t* grund) {
        return u"Die Datei\n" + U(tmp / n) + u"\nkonnte nicht gelöscht werden\n\n" + grund;
    };
    struct Fall {
        std::string name;
        int flags;
        int ergebnis;
        bool gibtes; // the name exists afterwards
        Texte boxen;
        unsigned char dmsflag;
        std::source_location wo = std::source_location::current();
    };
    std::u16string fehltext, vollText;
    Get_SysFehlerText(ENOENT, fehltext);
    Get_SysFehlerText(ENOTEMPTY, vollText);
    const Fall faelle[] = {
        {"datei", LOESCH_MELDEN, 0, false, {}, 0},
        {"leer", LOESCH_MELDEN, 0, false, {}, 0},
        {"link", LOESCH_MELDEN, 0, false, {}, 0}, // the link goes, its target stays
        {"fehlt", LOESCH_MELDEN, 1, false, {}, 0},
        {"fehlt/tiefer", LOESCH_MELDEN, 1, false, {}, 0},
        {"fehlt", 0, 1, false, {}, 0},
        {"fehlt", LOESCH_MELDEN | LOESCH_FEHLTMELDEN, 1, false, {meldung3054("fehlt", fehltext.c_str())}, 1},
        {"voll", 0, 1, true, {}, 0},
        {"voll",
         LOESCH_MELDEN,
         1,
         true,
         {u"Das Verzeichnis\n" + U(tmp / "voll") + u"\nkonnte nicht gelöscht werden\n\n" + vollText},
         1},
    };
    for (const Fall& f : faelle) {
        host.boxesShown.clear();
        dmsflag = 0;
        EXPECT_EQ(f.ergebnis, Loesche_DateiVerz(U(tmp / f.name), f.flags)) << "row at line " << f.wo.line();
        EXPECT_EQ(f.gibtes, std::filesystem::exists(std::filesystem::symlink_status(tmp / f.name)))
            << "row at line " << f.wo.line();
        EXPECT_EQ(f.boxen, Boxen()) << "row at line " << f.wo.line();
        EXPECT_EQ(f.dmsflag, dmsflag) << "row at line " << f.wo.line();
    }
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "ziel"));
}

TEST_F(ProzessHilfen, DeletingAsksFirstWhenTold) {
    SchreibDatei(tmp / "datei", "x");
    std::filesystem::create_directory(tmp / "verz");
    host.boxAnswers = {kalw::ID_NO, kalw::ID_YES, kalw::ID_YES};
    EXPECT_EQ(1, Loesche_DateiVerz(U(tmp / "datei"), LOESCH_FRAGEN));
    EXPECT_TRUE(std::filesystem::exists(tmp / "datei"));
    EXPECT_EQ(0, Loesche_DateiVerz(U(tmp / "datei"), LOESCH_FRAGEN));
    EXPECT_FALSE(std::filesystem::exists(tmp / "datei"));
    EXPECT_EQ(0, Loesche_DateiVerz(U(tmp / "verz"), LOESCH_FRAGEN));
    EXPECT_EQ((Texte{u"Soll die Datei\n" + U(tmp / "datei") + u"\ngelöscht werden?",
                     u"Soll die Datei\n" + U(tmp / "datei") + u"\ngelöscht werden?",
                     u"Soll das Verzeichnis\n" + U(tmp / "verz") + u"\ngelöscht werden?"}),
              Boxen());
    // the question's default is No
    EXPECT_EQ(1, host.boxesShown[0].defaultButton);
}

TEST_F(ProzessHilfen, FileTimeIsRememberedTwice) {
    CKalDoc* doc = Neu(1);
    SchreibDatei(tmp / "datei", "x");
    kalw::DateiInfo info;
    ASSERT_EQ(0, kalw::Datei_GetInfo(U(tmp / "datei"), info));
    EXPECT_EQ(0, Merke_DateiZeit(U(tmp / "datei"), doc));
    EXPECT_EQ(kalw::Zeit_ZuFiletime(info.aenderung), doc->m_dateistand.dateizeit);
    EXPECT_EQ(doc->m_dateistand.dateizeit, doc->m_dateizeitgefragt);
    EXPECT_NE(0, doc->m_dateistand.dateizeit);

    EXPECT_EQ(1, Merke_DateiZeit(U(tmp / "fehlt"), doc));
    EXPECT_EQ(0, doc->m_dateistand.dateizeit);
    EXPECT_EQ(0, doc->m_dateizeitgefragt);

    fernzugriff = 1;
    EXPECT_EQ(1, Merke_DateiZeit(U(tmp / "datei"), doc));
    EXPECT_EQ(0, doc->m_dateistand.dateizeit);
}

// A host that notes where the dialog ran.
class DateiDialogHost : public kalw::HeadlessUiHost {
  public:
    std::u16string verz;
    kalw::FileDialogRequest anfrage;
    std::vector<std::u16string> FileDialog(const kalw::FileDialogRequest& req) override {
        anfrage = req;
        verz = U(std::filesystem::current_path().string());
        return {u"/a/b.txt"};
    }
};

TEST_F(ProzessHilfen, FileDialogRunsInTheLastUsedDirectory) {
    DateiDialogHost dialog;
    kalw::SetUi(&dialog);
    std::filesystem::create_directory(tmp / "zuletzt");
    letztoeffnenverz = U(tmp / "zuletzt");
    EXPECT_EQ(std::vector<std::u16string>{u"/a/b.txt"}, FileDialog_DoModal({}));
    EXPECT_EQ(letztoeffnenverz, dialog.verz);
    EXPECT_EQ(letztoeffnenverz, dialog.anfrage.initialDir);
    EXPECT_EQ(tmp.pfad, std::filesystem::current_path().string());

    kalw::FileDialogRequest eigene;
    eigene.initialDir = u"/eigen";
    FileDialog_DoModal(eigene);
    EXPECT_EQ(u"/eigen", dialog.anfrage.initialDir);
    kalw::SetUi(&host);
}

// A record text shortened for the picture: open-header records by their marker
// and the last component of the file's name.
std::u16string Kurz(const std::u16string& zeile) {
    for (const char16_t* marke : {u"$$$BEG", u"$$$END"}) {
        if (!zeile.starts_with(marke)) continue;
        const std::u16string name = zeile.substr(22, zeile.find(u' ', 22) - 22);
        return std::u16string(marke).substr(3) + u" " + name.substr(name.rfind(u'/') + 1);
    }
    return zeile;
}
std::u16string KurzBild(const std::u16string& bild) {
    std::u16string aus;
    size_t a = 0;
    while (a <= bild.size()) {
        size_t e = bild.find(u'\n', a);
        if (e == std::u16string::npos) e = bild.size();
        aus += (aus.empty() ? u"" : u"|") + Kurz(bild.substr(a, e - a));
        a = e + 1;
    }
    return aus;
}

// One chosen file takes the document's own open: its file time is the baseline of
// the changed-on-disk check, a ZIP element is read as one, and a file that cannot
// be read leaves the last-used list; the area keeps its number throughout.
TEST_F(ProzessHilfen, OneChosenFileIsOpenedAsTheAreasDocument) {
    CKalDoc* doc = Neu(1);
    SchreibDatei(tmp / "eins.txt", "a\nb\n");
    EXPECT_EQ(1, Oeffne_MehrfachDateien({U(tmp / "eins.txt")}, doc, true));
    EXPECT_EQ(u"a\nb", Bild(doc));
    EXPECT_EQ(1, doc->m_dateistand.nurlesen);
    EXPECT_EQ(U(tmp / "eins.txt"), doc->m_dateiname);
    EXPECT_EQ(U(tmp / "eins.txt"), doc->GetPathName());
    EXPECT_NE(0, doc->m_dateistand.dateizeit);
    EXPECT_EQ(doc->m_dateistand.dateizeit, doc->m_dateizeitgefragt);
    EXPECT_EQ(doc, doktab[1]);
    EXPECT_EQ(1, std::count(doktab, doktab + DOKTAB_SLOTS, doc));
    EXPECT_EQ(Texte{}, Boxen());

    CKalDoc* zip = Neu(2);
    ASSERT_TRUE(ziptest::Baue(tmp / "a.zip", {{"innen.txt", "x\ny\n"}}));
    const std::u16string element = U(tmp / "a.zip") + u"(innen.txt)";
    EXPECT_EQ(1, Oeffne_MehrfachDateien({element}, zip, false))
        << kalw::U16ToUtf8(Boxen().empty() ? u"" : Boxen()[0]);
    EXPECT_EQ(u"x\ny", Bild(zip));
    EXPECT_EQ(10, zip->m_arbstand.arbart);
    EXPECT_EQ(element, zip->m_dateiname);
    EXPECT_EQ(zip, doktab[2]);

    CKalDoc* fehlt = Neu(3);
    const std::u16string weg = U(tmp / "fehlt.txt");
    const short laenge = lastrecentfiles;
    lastrecentfiles = 4;
    Prog_Objekte().letztedateien = {weg, U(tmp / "eins.txt")};
    EXPECT_EQ(-1, Oeffne_MehrfachDateien({weg}, fehlt, false));
    lastrecentfiles = laenge;
    EXPECT_EQ(1u, Boxen().size());
    EXPECT_EQ(std::list<std::u16string>{U(tmp / "eins.txt")}, Prog_Objekte().letztedateien);
    EXPECT_EQ(fehlt, doktab[3]);
    EXPECT_EQ(1, std::count(doktab, doktab + DOKTAB_SLOTS, fehlt));
}

TEST_F(ProzessHilfen, SeveralChosenFilesAreReadInNameOrderIntoOneArea) {
    CKalDoc* doc = Neu(1);
    for (const char* n : {"c.txt", "a.txt", "b.txt"})
        SchreibDatei(tmp / n, std::string("in ") + n + "\n");
    EXPECT_EQ(3, Oeffne_MehrfachDateien({U(tmp / "c.txt"), U(tmp / "a.txt"), U(tmp / "b.txt")}, doc, false));
    EXPECT_EQ(u"BEG a.txt|in a.txt|END a.txt|BEG b.txt|in b.txt|END b.txt|BEG c.txt|in c.txt|END c.txt",
              KurzBild(Bild(doc)));
    EXPECT_EQ(0, dateilauf);
    EXPECT_EQ(Texte{}, Boxen());
}

TEST_F(ProzessHilfen, MultiFileOpenStopsAtTheFirstFileThatCannotBeRead) {
    CKalDoc* doc = Neu(1);
    SchreibDatei(tmp / "a.txt", "1\n");
    SchreibDatei(tmp / "c.txt", "3\n");
    EXPECT_EQ(-1, Oeffne_MehrfachDateien({U(tmp / "a.txt"), U(tmp / "b.txt"), U(tmp / "c.txt")}, doc, false));
    EXPECT_EQ(u"BEG a.txt|1|END a.txt", KurzBild(Bild(doc)));
    ASSERT_EQ(1u, Boxen().size());
    EXPECT_NE(std::u16string::npos, Boxen()[0].find(U(tmp / "b.txt")));
    EXPECT_EQ(0, dateilauf);
}

TEST_F(ProzessHilfen, RemoteNames) {
    EXPECT_TRUE(Is_FernDatei(u"'x.txt' R=PROF"));
    EXPECT_TRUE(Is_FernDatei(u"x r=p"));
    EXPECT_FALSE(Is_FernDatei(u"xR=p"));
    EXPECT_FALSE(Is_FernDatei(u"/home/r=x"));
}

} // namespace
