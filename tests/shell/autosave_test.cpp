// Autosave, recovery and the one-second tick, with real files, in process.
// - The countdown writes a modified area's copy after autosavetime + 1 ticks,
//   private (folder 0700, files 0600), with its info file; again only after a
//   further change; a save deletes the copy; areas in the page file are copied too.
// - Every rule that holds the countdown back, as a table.
// - Recovery at the next start of copies a killed instance left: the areas come
//   back modified, under their own file names, the old copies replaced by this
//   instance's; declining deletes them; a copy older than its file's last save
//   is asked about with both times; copies of running instances stay.
// - Recovery in another folder than the killed instance ran in: the info file
//   names the file absolutely, a save writes the user's file, the copy's read
//   reaches neither the command memory nor the recent files; an older copy's
//   relative name is taken only where its file carries the recorded time.
// - The info file's temporary name: a FIFO or link planted there is replaced,
//   never opened.
// - A copy is one state of its area: a command arriving while it is written
//   (through the pump, as typed or handed-over ones do) changes nothing of it,
//   and DROP does not pull the area from under it.
// - An autosave folder that is not the user's own is refused with its reason and
//   autosave is off for the run; copies whose instance holds its lock stay.
// - The WAIT countdown and the changed-on-disk countdown.
#include "startup_fixture.h"

#include "commands/fenster.h"
#include "fileio/sichern.h"
#include "core/autosave.h"
#include "dialogs/dialoghost.h"
#include "core/inispeicher.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "core/textschreiber.h"
#include "fileio/kdoread.h"
#include "interp/kdomem.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "view/kalview.h"
#include "shell/hauptfenster.h"
#include "platform/format.h"
#include "shell/takt.h"
#include "fortschritt_sofort.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <filesystem>
#include <functional>
#include <string>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>
#include <vector>

using namespace starttest;

namespace {

// The request of the close question's Yes: the area to its own file.
SichernAuftrag Eigene_Sichern() {
    SichernAuftrag a;
    a.herkunft = SichernHerkunft::Eigene;
    return a;
}

using Liste = std::vector<std::u16string>;

class Autosave : public StartFixture {
  protected:
    HauptFensterStumm fenster;

    std::filesystem::path startordner; // the test program's folder, given back at the end

    void SetUp() override {
        StartFixture::SetUp();
        hauptfenster = &fenster;
        prvinifile.clear();
        prviniverz.clear();
        startordner = std::filesystem::current_path();
    }
    void TearDown() override {
        Ende();
        hauptfenster = nullptr;
        std::filesystem::current_path(startordner);
        StartFixture::TearDown();
    }
    void Ende() {
        Programm_Beenden();
        Ohne_Befehlszeile();
        prvinifile.clear();
        host.boxesShown.clear();
    }
    bool Starte(const std::u16string& zeile) {
        theApp.m_cmdzeile = zeile;
        const bool ok = theApp.InitInstance();
        autosavetime = 2;
        return ok;
    }
    static void Aendern(CKalDoc* doc, std::u16string_view text) {
        ASSERT_EQ(0, Satztext_Ersetzen(doc, doc->m_liste.erstsatz, text.data(), static_cast<int>(text.size()),
                                       SCHREIB_MODIF));
    }
    static std::string Kopie(int pid, int nr) { return kalw::U16ToUtf8(Autosave_Name(pid, nr)); }
    static std::string Info(int pid, int nr) {
        std::string n = Kopie(pid, nr);
        n.back() = 'N';
        return n;
    }
    static bool Da(const std::string& pfad) { return std::filesystem::exists(pfad); }
    static unsigned Modus(const std::string& pfad) {
        struct stat st {};
        return ::stat(pfad.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    // How often each line occurs in text, as "line:count" in order of first
    // appearance: a short picture of a long copy.
    static std::string Zeilenzahl(const std::string& text) {
        std::vector<std::pair<std::string, int>> zahlen;
        for (size_t a = 0, e; (e = text.find('\n', a)) != std::string::npos; a = e + 1) {
            const std::string z = text.substr(a, e - a);
            auto it = std::find_if(zahlen.begin(), zahlen.end(), [&](const auto& p) { return p.first == z; });
            if (it == zahlen.end())
                zahlen.emplace_back(z, 1);
            else
                ++it->second;
        }
        std::string bild;
        for (const auto& [z, n] : zahlen)
            bild += z + ":" + std::to_string(n) + " ";
        return bild;
    }
    static void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            Haupt_Takt();
    }
    // What a killed instance leaves: this instance's copies renamed to a process
    // id that runs nowhere.
    void Verwaisen(int nr) {
        for (const char* endung : {"", "N"}) {
            std::string von = Kopie(prozessnr, nr), nach = Kopie(1, nr);
            if (*endung) von.back() = nach.back() = 'N';
            ASSERT_EQ(0, ::rename(von.c_str(), nach.c_str())) << von;
        }
    }
};

TEST_F(Autosave, ModifiedAreasGetPrivateCopiesWhenTheirCountdownExpires) {
    SchreibDatei(tmp / "a.txt", "eins\nzwei\n");
    SchreibDatei(tmp / "b.txt", "drei\n");
    ASSERT_TRUE(Starte(U(tmp / "a.txt") + u" " + U(tmp / "b.txt")));
    ASSERT_NE(nullptr, doktab[1]);
    Aendern(doktab[0], u"EINS");
    const std::string a = Kopie(prozessnr, 0), ainfo = a.substr(0, a.size() - 1) + "N";
    Ticks(2);
    EXPECT_FALSE(Da(a)); // counted up to autosavetime
    Ticks(1);
    ASSERT_TRUE(Da(a));
    EXPECT_EQ("EINS\nzwei\n", LiesDatei(a)) << "the area's records as a save writes them";
    EXPECT_EQ(tmp / "a.txt\n\n\n" + std::to_string(doktab[0]->m_dateistand.dateizeit) + "\n" +
                  std::to_string(doktab[0]->m_format.code) + "\n0\n",
              LiesDatei(ainfo));
    EXPECT_EQ(0600u, Modus(a));
    EXPECT_EQ(0600u, Modus(ainfo));
    EXPECT_EQ(0700u, Modus(tmp / "state/kalw/autosave"));
    EXPECT_FALSE(Da(Kopie(prozessnr, 1))) << "an unmodified area gets no copy";
    EXPECT_TRUE(doktab[0]->IsModified()) << "the copy leaves the area modified";
    EXPECT_EQ(0, host.waitCursorDepth);

    // No change since the copy: none is written again.
    ASSERT_EQ(0, ::unlink(a.c_str()));
    Ticks(6);
    EXPECT_FALSE(Da(a));
    Aendern(doktab[0], u"ONE");
    Ticks(3);
    EXPECT_EQ("ONE\nzwei\n", LiesDatei(a));
    EXPECT_EQ(0600u, Modus(a)) << "a replaced copy keeps its mode";

    // A save makes the copy needless.
    ASSERT_TRUE(Sichern(doktab[0], Eigene_Sichern()) == 0);
    EXPECT_FALSE(Da(a));
    EXPECT_FALSE(Da(ainfo));
    EXPECT_EQ("ONE\nzwei\n", LiesDatei(tmp / "a.txt"));

    // The normal end removes this instance's copies.
    Aendern(doktab[1], u"DREI");
    Ticks(3);
    EXPECT_TRUE(Da(Kopie(prozessnr, 1)));
    Ende();
    EXPECT_FALSE(Da(Kopie(prozessnr, 1)));
}

TEST_F(Autosave, ACopyThatFailsHalfWayLeavesThePreviousOne) {
    SchreibDatei(tmp / "a.txt", "eins\nzwei\n");
    ASSERT_TRUE(Starte(U(tmp / "a.txt")));
    Aendern(doktab[0], u"kurz");
    Ticks(3);
    const std::string a = Kopie(prozessnr, 0);
    ASSERT_EQ("kurz\nzwei\n", LiesDatei(a));
    Aendern(doktab[0], std::u16string(20000, u'x'));
    // The disk refuses everything beyond 4 KB from now on.
    rlimit alt{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &alt));
    const auto altsignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit eng = alt;
    eng.rlim_cur = 4096;
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &eng));
    host.boxesShown.clear();
    Ticks(3);
    ::setrlimit(RLIMIT_FSIZE, &alt);
    std::signal(SIGXFSZ, altsignal);
    EXPECT_EQ("kurz\nzwei\n", LiesDatei(a)) << "the previous copy is whole";
    ASSERT_FALSE(host.boxesShown.empty());
    EXPECT_EQ(kalw::Str_Format(Get_ResString(MELD_3117), U(a)), host.boxesShown.back().text);
    std::vector<std::string> reste;
    for (const auto& e : std::filesystem::directory_iterator(tmp / "state/kalw/autosave"))
        if (e.path().extension() != ".ASL") reste.push_back(e.path().filename().string());
    EXPECT_EQ(2u, reste.size()) << "no temporary file is left beside the copy";
    // The next change is copied again.
    Aendern(doktab[0], u"wieder");
    Ticks(3);
    EXPECT_EQ("wieder\nzwei\n", LiesDatei(a));
}

TEST_F(Autosave, ACopyNeverLosesCharactersItsEncodingCannotHold) {
    SchreibDatei(tmp / "a.txt", "eins\nzwei\n");
    ASSERT_TRUE(Starte(U(tmp / "a.txt")));
    const unsigned char code = doktab[0]->m_format.code;
    const std::u16string text = u"\u20AC und \u03A9, \u00E4 \u0080";
    Aendern(doktab[0], text);
    host.boxesShown.clear();
    Ticks(3);
    const std::string kopie = LiesDatei(Kopie(prozessnr, 0));
    EXPECT_EQ("\xEF\xBB\xBF\xE2\x82\xAC und \xCE\xA9", kopie.substr(0, 13)) << "UTF-8 with its header";
    EXPECT_TRUE(host.boxesShown.empty()) << "no lost-character message for a copy";
    EXPECT_EQ(0, doktab[0]->m_dateiatt.m_header) << "the area keeps the encoding it asked for";
    EXPECT_EQ(code, doktab[0]->m_format.code);
    // Read back after a kill, the area holds the same units in its own code.
    Verwaisen(0);
    Ende();
    ASSERT_TRUE(Starte(u"-e"));
    ASSERT_NE(nullptr, doktab[0]);
    EXPECT_EQ((Liste{text, u"zwei"}), Texte(doktab[0]));
    EXPECT_EQ(code, doktab[0]->m_format.code);
}

TEST_F(Autosave, AreasInThePageFileAreCopiedToo) {
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "zeile " + std::to_string(i) + "\n";
    SchreibDatei(tmp / "p.txt", text);
    ASSERT_TRUE(Starte(u"-d 2 " + U(tmp / "p.txt")));
    CKalDoc* doc = doktab[0];
    ASSERT_NE(nullptr, doc);
    ASSERT_EQ(DATENORT_P, doc->m_datenort);
    // The counts of paged headers and cells are what the countdown looks at.
    if (doc->m_pagsatzanz == 0) doc->m_pagsatzanz = 1;
    if (doc->m_pagzellanz == 0) doc->m_pagzellanz = 1;
    Aendern(doc, u"erste");
    Ticks(3);
    std::string erwartet = text;
    erwartet.replace(0, erwartet.find('\n'), "erste");
    EXPECT_EQ(erwartet, LiesDatei(Kopie(prozessnr, 0)));
}

TEST_F(Autosave, TheCountdownWaitsWhileWorkRunsOrAutosaveIsOff) {
    SchreibDatei(tmp / "a.txt", "eins\n");
    ASSERT_TRUE(Starte(U(tmp / "a.txt")));
    CKalDoc* doc = doktab[0];
    struct Fall {
        const char* name;
        std::function<void(bool)> setze; // true: the state that holds the countdown back
    };
    const auto flag = [](auto& wert) { return [&wert](bool an) { wert = an ? 1 : 0; }; };
    const std::vector<Fall> faelle = {
        {"batchmodus", flag(batchmodus)},
        {"prozstufe", flag(prozstufe)},
        {"embeddingmodus", flag(embeddingmodus)},
        {"autosavetime 0", [](bool an) { autosavetime = an ? 0 : 2; }},
        {"leseaktiv", flag(leseaktiv)},
        {"kdolaeuft", flag(kdolaeuft)},
        {"m_liest", flag(doc->m_liest)},
        {"m_schreibt", flag(doc->m_schreibt)},
        {"m_alsproz", flag(doc->m_proz.alsproz)},
        {"m_alsdaten", flag(doc->m_proz.alsdaten)},
    };
    const std::string a = Kopie(prozessnr, 0);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Aendern(doc, u"neu");
        doc->m_autosavezaehler = 0;
        f.setze(true);
        Ticks(5);
        EXPECT_EQ(0, doc->m_autosavezaehler);
        f.setze(false);
        EXPECT_FALSE(Da(a));
        // the same tick goes on once the state is over
        Ticks(3);
        EXPECT_TRUE(Da(a));
        ::unlink(a.c_str());
    }
    // An area without records is not counted.
    theApp.Open_NeueArb();
    ASSERT_NE(nullptr, doktab[1]);
    Ticks(3);
    EXPECT_EQ(0, doktab[1]->m_autosavezaehler);
    // With no autosave folder nothing is written.
    adir.clear();
    Aendern(doc, u"ohne");
    Ticks(3);
    EXPECT_FALSE(Da(a));
}

TEST_F(Autosave, TheNextStartBringsBackWhatAKilledInstanceLeft) {
    SchreibDatei(tmp / "a.txt", "eins\nzwei\n");
    ASSERT_TRUE(Starte(U(tmp / "a.txt") + u" -e"));
    Aendern(doktab[0], u"GEAENDERT");
    // a new area without a file, numbered 3
    vorwahldoknum = 3;
    theApp.Open_NeueArb();
    vorwahldoknum = -1;
    ASSERT_NE(nullptr, doktab[3]);
    SatzKopf* kopf = nullptr;
    const FarRef satz = Mem_AllocSatz(doktab[3], &kopf);
    ASSERT_NE(nullptr, kopf);
    kopf->laenge = -1;
    Einf_Satz(doktab[3], 5, satz, FarRef{});
    const std::u16string_view text = u"ohne namen";
    ASSERT_EQ(0,
              Satztext_Ersetzen(doktab[3], satz, text.data(), static_cast<int>(text.size()), SCHREIB_MODIF));
    Ticks(3);
    Verwaisen(0);
    Verwaisen(3);
    Ende();

    ASSERT_TRUE(Starte(u"-e"));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(kalw::Str_Format(Get_ResString(MELD_3118), 2), host.boxesShown[0].text);
    CKalDoc* a = doktab[0];
    ASSERT_NE(nullptr, a);
    EXPECT_EQ((Liste{u"GEAENDERT", u"zwei"}), Texte(a));
    EXPECT_EQ(U(tmp / "a.txt"), a->m_dateiname) << "a save goes to the user's file";
    EXPECT_TRUE(a->IsModified());
    EXPECT_NE(std::u16string::npos, a->GetTitle().find(Get_ResString(MELD_3236)));
    CKalDoc* ohne = doktab[3];
    ASSERT_NE(nullptr, ohne);
    EXPECT_EQ((Liste{u"ohne namen"}), Texte(ohne));
    EXPECT_EQ(u"", ohne->m_dateiname);
    EXPECT_EQ(u"DATEI.003", ohne->GetPathName());
    // the dead instance's copies are replaced by this one's
    for (int nr : {0, 3}) {
        EXPECT_FALSE(Da(Kopie(1, nr)));
        EXPECT_TRUE(Da(Kopie(prozessnr, nr)));
    }
    EXPECT_EQ("eins\nzwei\n", LiesDatei(tmp / "a.txt"));
    // Saved, the recovered work reaches the user's own file and the copy goes.
    ASSERT_TRUE(Sichern(a, Eigene_Sichern()) == 0);
    EXPECT_EQ("GEAENDERT\nzwei\n", LiesDatei(tmp / "a.txt"));
    EXPECT_FALSE(Da(Kopie(prozessnr, 0)));
    EXPECT_FALSE(a->IsModified());
}

TEST_F(Autosave, DecliningDeletesTheCopiesAndRunningInstancesKeepTheirs) {
    SchreibDatei(tmp / "a.txt", "eins\n");
    ASSERT_TRUE(Starte(U(tmp / "a.txt")));
    Aendern(doktab[0], u"zwei");
    Ticks(3);
    Verwaisen(0);
    // Without an autosave folder nothing is looked at.
    const std::u16string ordner = adir;
    adir.clear();
    EXPECT_EQ(0, Autosave_Wiederherst());
    EXPECT_TRUE(host.boxesShown.empty());
    adir = ordner;
    Ende();
    host.boxAnswers = {kalw::ID_NO};
    ASSERT_TRUE(Starte(u"-e"));
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(nullptr, doktab[0]);
    EXPECT_FALSE(Da(Kopie(1, 0)));
    EXPECT_FALSE(Da(Kopie(1, 0).substr(0, Kopie(1, 0).size() - 1) + "N"));

    // A copy of a running instance (this one) is neither offered nor touched.
    Ende();
    SchreibDatei(tmp / "a.txt", "eins\n");
    ASSERT_TRUE(Starte(U(tmp / "a.txt")));
    Aendern(doktab[0], u"zwei");
    Ticks(3);
    host.boxesShown.clear();
    EXPECT_EQ(0, Autosave_Wiederherst());
    EXPECT_TRUE(host.boxesShown.empty());
    EXPECT_TRUE(Da(Kopie(prozessnr, 0)));
}

TEST_F(Autosave, ACopyOlderThanItsFileIsAskedAboutWithBothTimes) {
    // A killed instance's copy of a.txt, and a.txt saved later elsewhere.
    std::string kopie;
    const auto hinterlassen = [&] {
        SchreibDatei(tmp / "a.txt", "eins\n");
        ASSERT_TRUE(Starte(U(tmp / "a.txt")));
        Aendern(doktab[0], u"alt");
        Ticks(3);
        Verwaisen(0);
        kopie = Kopie(1, 0);
        Ende();
        SchreibDatei(tmp / "a.txt", "gespeichert\n");
        struct stat st {};
        ASSERT_EQ(0, ::stat(kopie.c_str(), &st));
        utimbuf spaeter{st.st_mtime + 60, st.st_mtime + 60};
        ASSERT_EQ(0, ::utime((tmp / "a.txt").c_str(), &spaeter));
    };
    hinterlassen();
    host.boxAnswers = {kalw::ID_YES, kalw::ID_NO};
    ASSERT_TRUE(Starte(u"-e"));
    ASSERT_EQ(2u, host.boxesShown.size());
    const std::u16string frage = host.boxesShown[1].text;
    EXPECT_NE(std::u16string::npos, frage.find(U(tmp / "a.txt"))) << kalw::U16ToUtf8(frage);
    const time_t jetzt = std::time(nullptr);
    std::tm lokal{};
    localtime_r(&jetzt, &lokal);
    const std::u16string jahr = kalw::AsciiToU16(std::to_string(1900 + lokal.tm_year));
    size_t jahre = 0;
    for (size_t p = frage.find(jahr); p != std::u16string::npos; p = frage.find(jahr, p + 1))
        ++jahre;
    EXPECT_GE(jahre, 2u) << "the file's time and the copy's";
    // Declined: the copy goes, the file stays.
    EXPECT_EQ(nullptr, doktab[0]);
    EXPECT_FALSE(Da(kopie));
    EXPECT_EQ("gespeichert\n", LiesDatei(tmp / "a.txt"));

    // Taken: the area comes back, and a save asks before it overwrites the newer file.
    Ende();
    hinterlassen();
    host.boxAnswers = {kalw::ID_YES, kalw::ID_YES};
    ASSERT_TRUE(Starte(u"-e"));
    ASSERT_NE(nullptr, doktab[0]);
    EXPECT_EQ(Liste{u"alt"}, Texte(doktab[0]));
    host.boxesShown.clear();
    EXPECT_FALSE(Sichern(doktab[0], Eigene_Sichern()) == 0)
        << "the newer-file question answers No by default";
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_NE(std::u16string::npos, host.boxesShown[0].text.find(U(tmp / "a.txt")));
    EXPECT_EQ("gespeichert\n", LiesDatei(tmp / "a.txt"));
}

// ---- Recovery in another folder ----

// The tryout of a user: kalw fixed.txt started in the file's folder, killed, and
// recovered by a kalw started elsewhere.
class AutosaveOrdner : public Autosave {
  protected:
    std::string arbeit, anderswo;
    std::string info; // the info file the killed instance left

    void SetUp() override {
        Autosave::SetUp();
        arbeit = tmp / "arbeit";
        anderswo = tmp / "anderswo";
        for (const std::string& v : {arbeit, anderswo})
            ASSERT_EQ(0, ::mkdir(v.c_str(), 0700));
        SchreibDatei(arbeit + "/fixed.txt", "eins\nzwei\n");
    }
    // Runs kalw fixed.txt in its folder, changes the first record to text, lets
    // the autosave copy it and leaves the copy as a killed instance would.
    void Getoetet(std::u16string_view text) {
        std::filesystem::current_path(arbeit);
        ASSERT_TRUE(Starte(u"fixed.txt"));
        Aendern(doktab[0], text);
        Ticks(3);
        ASSERT_TRUE(Da(Info(prozessnr, 0)));
        Verwaisen(0);
        info = Info(1, 0); // named while the settings name the autosave folder
        Ende();
    }
    static std::vector<std::u16string> Gedaechtnis() {
        std::vector<std::u16string> v;
        for (const char16_t* p = kdomempuf; p && p < kdomemschreib; p += *p + 2)
            v.emplace_back(p + 1, static_cast<size_t>(*p));
        return v;
    }
};

TEST_F(AutosaveOrdner, ARecoveryElsewhereSavesIntoTheUsersFileAndKeepsItsReadInternal) {
    Getoetet(u"EINS");
    const std::u16string datei = U(arbeit + "/fixed.txt");
    const std::string zeilen = LiesDatei(info);
    EXPECT_EQ(arbeit + "/fixed.txt", zeilen.substr(0, zeilen.find('\n'))) << "the info file names the file absolutely";

    std::filesystem::current_path(anderswo);
    ASSERT_TRUE(Starte(u"-e"));
    CKalDoc* a = doktab[0];
    ASSERT_NE(nullptr, a);
    EXPECT_EQ((Liste{u"EINS", u"zwei"}), Texte(a));
    EXPECT_EQ(datei, a->m_dateiname);
    EXPECT_EQ(datei, a->GetPathName());
    for (const std::u16string& kdo : Gedaechtnis())
        EXPECT_EQ(std::u16string::npos, kdo.find(u".ASV")) << kalw::U16ToUtf8(kdo);
    ASSERT_FALSE(Prog_Objekte().letztedateien.empty());
    EXPECT_EQ(datei, Prog_Objekte().letztedateien.front());
    for (const std::u16string& name : Prog_Objekte().letztedateien)
        EXPECT_EQ(std::u16string::npos, name.find(u".ASV")) << kalw::U16ToUtf8(name);

    // File > Save: no access message, the user's file takes the work, and nothing
    // lands in the folder this run started in.
    host.boxesShown.clear();
    Menue_Sichern(a);
    EXPECT_TRUE(Boxen().empty()) << kalw::U16ToUtf8(Boxen().empty() ? u"" : Boxen()[0]);
    EXPECT_EQ("EINS\nzwei\n", LiesDatei(arbeit + "/fixed.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(anderswo));
    EXPECT_FALSE(a->IsModified());
    Ende();
    const std::string ini = LiesDatei(tmp / "cfg/ZUB/KALW.INI");
    EXPECT_NE(std::string::npos, ini.find("fixed.txt")) << "the settings were written";
    EXPECT_EQ(std::string::npos, ini.find(".ASV")) << ini;
}

// Copies of earlier versions name the file relative to a folder they did not note.
TEST_F(AutosaveOrdner, AnOlderCopysRelativeNameCountsOnlyWhereItsFileCarriesTheRecordedTime) {
    struct Fall {
        const char* ordner;
        bool benannt; // the area comes back under the user's file
    };
    for (const Fall& f : {Fall{"arbeit", true}, Fall{"anderswo", false}}) {
        SCOPED_TRACE(f.ordner);
        Getoetet(u"EINS");
        // the info file as an older version wrote it
        std::string zeilen = LiesDatei(info);
        ASSERT_NE(std::string::npos, zeilen.find('\n'));
        zeilen.replace(0, zeilen.find('\n'), "fixed.txt");
        SchreibDatei(info, zeilen);

        std::filesystem::current_path(tmp / f.ordner);
        ASSERT_TRUE(Starte(u"-e"));
        CKalDoc* a = doktab[0];
        ASSERT_NE(nullptr, a);
        EXPECT_EQ((Liste{u"EINS", u"zwei"}), Texte(a));
        EXPECT_TRUE(a->IsModified());
        if (f.benannt) {
            EXPECT_EQ(U(arbeit + "/fixed.txt"), a->m_dateiname);
        } else {
            // Unnamed: a save asks for a name and proposes the old one.
            EXPECT_EQ(u"", a->m_dateiname);
            EXPECT_EQ(u"DATEI.000", a->GetPathName());
            EXPECT_EQ(u"fixed.txt", a->m_dateiname2);
        }
        EXPECT_TRUE(std::filesystem::is_empty(anderswo));
        Ende();
    }
}

// Found by a probe: CHANGE typed during the copy of a 1,000,000-line area left a
// copy of B and C lines, DELETE & cut it, DROP N crashed the writer.
TEST_F(Autosave, ACopyIsOneStateOfItsAreaWhateverCommandArrivesMeanwhile) {
    const FortschrittSofort sofort;
    std::string text = "A\n";
    for (int i = 0; i < 20000; ++i)
        text += "B\n";
    SchreibDatei(tmp / "b.txt", text);
    struct Fall {
        const char* name;
        const char16_t* kdo;
    };
    for (const Fall& f : {Fall{"change", u"ON & CHANGE 'B' TO 'C'"}, Fall{"delete", u"DELETE &"},
                          Fall{"drop", u"DROP N"}}) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(Starte(U(tmp / "b.txt")));
        CKalDoc* doc = doktab[0];
        ASSERT_NE(nullptr, doc);
        Aendern(doc, u"a");
        std::string erwartet = text;
        erwartet[0] = 'a';
        short rc = -1;
        int gelaufen = 0;
        // Whichever pump the writer hands a turn, the command arrives there once.
        const auto kommando = [&] {
            if (gelaufen++ == 0) rc = Ausf_KdoZeile(*Get_ErsteView(doc), f.kdo, KDOMODUS_INTERN, nullptr);
        };
        host.onPump = kommando;
        host.onPassivePump = kommando;
        host.passivePumpCount = 0;
        Ticks(3);
        host.onPump = nullptr;
        host.onPassivePump = nullptr;
        EXPECT_EQ(Zeilenzahl(erwartet), Zeilenzahl(LiesDatei(Kopie(prozessnr, 0))));
        EXPECT_GE(gelaufen, 1) << "the writer pumped";
        EXPECT_EQ(1, rc) << "the command was refused";
        EXPECT_GT(host.passivePumpCount, 0) << "the window was kept painted";
        EXPECT_EQ(doc, doktab[0]);
        EXPECT_EQ(20001, doc->m_liste.satzanz);
        EXPECT_EQ(0, eingabesperre);
        Ende();
    }
}

// A FIFO there would block the open for good; a link would take the write elsewhere.
TEST_F(Autosave, WhatStandsUnderTheInfoFilesTemporaryNameIsReplacedNeverOpened) {
    SchreibDatei(tmp / "a.txt", "eins\n");
    SchreibDatei(tmp / "fremd.txt", "bleibt\n");
    ASSERT_TRUE(Starte(U(tmp / "a.txt")));
    const std::string temp = Info(prozessnr, 0) + ".tmp";
    struct Fall {
        const char* was;
        std::function<int()> pflanzen;
    };
    const std::vector<Fall> faelle = {
        {"FIFO", [&] { return ::mkfifo(temp.c_str(), 0600); }},
        {"link", [&] { return ::symlink((tmp / "fremd.txt").c_str(), temp.c_str()); }},
        {"file", [&] {
             SchreibDatei(temp, "alt\n");
             return 0;
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        ::unlink(Info(prozessnr, 0).c_str());
        ASSERT_EQ(0, f.pflanzen());
        const std::u16string text = u"neu " + kalw::AsciiToU16(f.was);
        Aendern(doktab[0], text);
        Ticks(3);
        EXPECT_EQ(kalw::U16ToUtf8(text) + "\n", LiesDatei(Kopie(prozessnr, 0)));
        const std::string info = LiesDatei(Info(prozessnr, 0));
        EXPECT_EQ(tmp / "a.txt\n", info.substr(0, info.find('\n') + 1));
        struct stat st {};
        EXPECT_NE(0, ::lstat(temp.c_str(), &st)) << "nothing stays under the temporary name";
        EXPECT_EQ("bleibt\n", LiesDatei(tmp / "fremd.txt"));
        EXPECT_EQ(0600u, Modus(Info(prozessnr, 0)));
    }
}

TEST_F(Autosave, AnAutosaveFolderThatIsNotTheUsersOwnIsRefusedAndAutosaveIsOff) {
    SchreibDatei(tmp / "a.txt", "eins\n");
    ASSERT_EQ(0, ::mkdir((tmp / "cfg/ZUB").c_str(), 0700));
    ASSERT_EQ(0, ::mkdir((tmp / "offen").c_str(), 0700));
    ASSERT_EQ(0, ::chmod((tmp / "offen").c_str(), 0777));
    ASSERT_EQ(0, ::symlink((tmp / "offen").c_str(), (tmp / "verweis").c_str()));
    ASSERT_EQ(0, ::mkdir((tmp / "fremd").c_str(), 0700));
    ASSERT_EQ(0, ::mkdir((tmp / "eigen").c_str(), 0700));
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(0, ::chown((tmp / "fremd").c_str(), 1234, 1234));
    }
    struct Fall {
        std::string verz;
        int grund; // 0: the folder is used
    };
    std::vector<Fall> faelle = {{tmp / "verweis", MELD_3594}, {tmp / "offen", MELD_3597}, {tmp / "eigen", 0}};
    // Another user's folder needs a second user; only root can make one.
    if (root) faelle.push_back({tmp / "fremd", MELD_3596});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.verz);
        SchreibDatei(tmp / "cfg/ZUB/KALW.INI", "[Backup]\nADir=" + f.verz + "/\n");
        host.boxesShown.clear();
        ASSERT_TRUE(Starte(U(tmp / "a.txt")));
        ASSERT_EQ(U(f.verz + "/"), adir) << "the setting itself stays";
        Aendern(doktab[0], u"zwei");
        Ticks(3);
        std::vector<std::string> dateien;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(f.verz, ec))
            if (e.path().extension() == ".ASV") dateien.push_back(e.path().filename());
        if (f.grund == 0) {
            EXPECT_TRUE(host.boxesShown.empty());
            EXPECT_EQ(1u, dateien.size());
        } else {
            ASSERT_EQ(1u, host.boxesShown.size()) << "said once, at the start";
            EXPECT_EQ(kalw::Str_Format(Get_ResString(MELD_3593), U(f.verz), std::u16string(Get_ResString(f.grund))),
                      host.boxesShown[0].text);
            EXPECT_TRUE(dateien.empty()) << "nothing is written into it";
            EXPECT_EQ(0, Autosave_Wiederherst()) << "nor read from it";
            EXPECT_EQ(u"", Autosave_Verz());
        }
        Ende();
    }
    // Nothing was repaired.
    struct stat st {};
    ASSERT_EQ(0, ::stat((tmp / "offen").c_str(), &st));
    EXPECT_EQ(0777u, st.st_mode & 07777);
}

TEST_F(Autosave, ACopyCountsAsOrphanedOnlyWhenNobodyHoldsItsInstancesLock) {
    SchreibDatei(tmp / "a.txt", "eins\n");
    ASSERT_TRUE(Starte(U(tmp / "a.txt")));
    Aendern(doktab[0], u"zwei");
    Ticks(3);
    const std::string kopie = Kopie(prozessnr, 0);
    ASSERT_TRUE(Da(kopie));
    const std::string sperre = kalw::U16ToUtf8(Autosave_Verz()) + kalw::U16ToUtf8(kalw::Str_Format(
                                   u"KALW_%.10d_%s.ASL", prozessnr, std::u16string(rechnername)));
    ASSERT_TRUE(Da(sperre)) << "the instance holds its lock from its first copy on";
    // Whatever the runtime folder holds, a running instance's copy is not offered.
    Setze("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(0, Autosave_Wiederherst());
    EXPECT_TRUE(host.boxesShown.empty());
    EXPECT_TRUE(Da(kopie));
    EXPECT_TRUE(Da(sperre)) << "a held lock is not cleaned away";
    // A lock file nobody holds (its instance was killed) does not keep a copy alive.
    Verwaisen(0);
    const std::string tote = kalw::U16ToUtf8(Autosave_Verz()) + "KALW_0000000001_" +
                             kalw::U16ToUtf8(std::u16string(rechnername)) + ".ASL";
    SchreibDatei(tote, "");
    host.boxAnswers = {kalw::ID_NO};
    EXPECT_EQ(1, Autosave_Wiederherst());
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_FALSE(Da(Kopie(1, 0)));
    EXPECT_FALSE(Da(tote)) << "the dead instance's lock file is removed";
    // The normal end removes the instance's lock file with its copies.
    Ende();
    EXPECT_FALSE(Da(sperre));
}

// ---- WAIT and the changed-on-disk countdown ----

TEST_F(Autosave, TheWaitCountdownShowsTheSecondsLeftAndEnds) {
    waitlaeuft = 1;
    waitrest = 3;
    waitabbruch = 0;
    const auto endet = [&](const std::string& s) {
        const std::string t = kalw::U16ToUtf8(host.statusText);
        return t.size() >= s.size() && t.compare(t.size() - s.size(), s.size(), s) == 0;
    };
    Haupt_Takt();
    EXPECT_TRUE(endet("WAIT: Noch 2 Sekunden")) << kalw::U16ToUtf8(host.statusText);
    EXPECT_EQ(0, waitabbruch);
    Haupt_Takt();
    EXPECT_TRUE(endet("WAIT: Noch 1 Sekunden")) << kalw::U16ToUtf8(host.statusText);
    EXPECT_EQ(0, waitabbruch);
    Haupt_Takt();
    EXPECT_EQ(u"", host.statusText);
    EXPECT_EQ(1, waitabbruch);
    EXPECT_EQ(1, waittimer) << "WAIT leaves its counting to the tick";
    waitlaeuft = 0;
    waitabbruch = 0;
    waittimer = 0;
}

TEST_F(Autosave, TheChangedFileCheckRunsEveryCheckmodifytimeSeconds) {
    SchreibDatei(tmp / "a.txt", "eins\n");
    ASSERT_TRUE(Starte(U(tmp / "a.txt")));
    SchreibDatei(tmp / "a.txt", "anders\n");
    struct stat st {};
    ASSERT_EQ(0, ::stat((tmp / "a.txt").c_str(), &st));
    utimbuf spaeter{st.st_mtime + 60, st.st_mtime + 60};
    ASSERT_EQ(0, ::utime((tmp / "a.txt").c_str(), &spaeter));
    kalw::HeadlessDialogHost dialoge;
    kalw::SetDialogs(&dialoge);
    checkmodifytime = 2;
    pruefzaehler = 0;
    for (short* halt : {&batchmodus, &prozstufe}) {
        *halt = 1;
        for (int i = 0; i < 5; ++i)
            Pruef_Takt();
        *halt = 0;
    }
    EXPECT_EQ(0, pruefzaehler);
    Pruef_Takt();
    Pruef_Takt();
    EXPECT_TRUE(dialoge.shown.empty());
    EXPECT_EQ(2, pruefzaehler);
    Pruef_Takt();
    EXPECT_EQ(1u, dialoge.shown.size()) << "the file changed on disk is asked about";
    EXPECT_EQ(0, pruefzaehler);
    checkmodifytime = 0;
    Pruef_Takt();
    EXPECT_EQ(0, pruefzaehler);
    checkmodifytime = 60;
    kalw::SetDialogs(nullptr);
}

} // namespace
