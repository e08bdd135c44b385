// Clean-up of the temporary files of instances.
// - At start: the files of ended instances go; those of a running instance, those
//   someone holds a lock on, other names and links stay.
// - A configured temporary directory: its private folder is cleaned instead.
// - At the end: this instance's own files go, nobody else's.
// - A file that cannot be deleted is reported.
// - What killed runs left: temporary files beside their targets (found through
//   the journals of ended runs; a running one's stay), staging folders of ZIP
//   elements, lock files of instances, the settings writer's temporary files;
//   each only when nobody holds it.
#include "startup_fixture.h"
#include "alsbenutzer.h"

#include "core/autosave.h"
#include "core/inispeicher.h"
#include "core/meldung.h"
#include "platform/sicherspeichern.h"
#include "platform/sperre.h"
#include "platform/tempjournal.h"
#include "platform/tempverz.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace starttest;

namespace {

class TempDateien : public StartFixture {
  protected:
    std::string privat;

    void SetUp() override {
        StartFixture::SetUp();
        std::u16string p;
        ASSERT_EQ(0, kalw::Temp_GetPrivatVerz(p));
        privat = kalw::U16ToUtf8(p);
        tdir.clear();
    }
    void TearDown() override {
        tdir.clear();
        StartFixture::TearDown();
    }
    static std::string Eigene(const std::string& rest) {
        char id[16];
        std::snprintf(id, sizeof id, "%.10d", prozessnr);
        return "KALW_" + std::string(id) + rest;
    }
    // Which of the names exist in verz.
    static std::map<std::string, bool> Da(const std::string& verz, std::initializer_list<std::string> namen) {
        std::map<std::string, bool> da;
        for (const std::string& n : namen)
            da[n] = std::filesystem::exists(std::filesystem::symlink_status(verz + "/" + n));
        return da;
    }
};

TEST_F(TempDateien, FilesOfEndedInstancesGoAndEverythingElseStays) {
    const std::string weg1 = "KALW_0999999991_@101.TMP", weg2 = "KALW_0999999992_@2ab.BAT01";
    const std::string gesperrt = "KALW_0999999993_@101.TMP", laeuft = "KALW_0000000007_@101.TMP";
    const std::string anders = "KALW_0999999994_@101.TXT", kurz = "KALW_0999_@1.TMP";
    const std::string link = "KALW_0999999995_@101.TMP";
    for (const std::string& n : {weg1, weg2, gesperrt, laeuft, anders, kurz})
        SchreibDatei(privat + "/" + n, "x");
    SchreibDatei(tmp / "ziel.txt", "bleibt");
    ASSERT_EQ(0, ::symlink((tmp / "ziel.txt").c_str(), (privat + "/" + link).c_str()));
    // someone uses this file now
    kalw::Sperre benutzt;
    ASSERT_EQ(0, benutzt.Lock(U(privat + "/" + gesperrt)));
    // instance 7 runs
    std::u16string lauf;
    ASSERT_EQ(0, kalw::Sperre_GetLaufzeitVerz(lauf));
    kalw::Sperre instanz;
    ASSERT_EQ(0, instanz.Lock(lauf + u"/KALW_0000000007_STANDARD.lock"));

    Loesche_TempDateien(TEMPMUSTER_TMP);
    Loesche_TempDateien(TEMPMUSTER_BAT);

    const std::map<std::string, bool> erwartet{{weg1, false},  {weg2, false},  {gesperrt, true},
                                               {laeuft, true}, {anders, true}, {kurz, true},
                                               {link, true}};
    EXPECT_EQ(erwartet, Da(privat, {weg1, weg2, gesperrt, laeuft, anders, kurz, link}));
    EXPECT_EQ("bleibt", LiesDatei(tmp / "ziel.txt"));
    EXPECT_TRUE(Boxen().empty());
}

TEST_F(TempDateien, AConfiguredTemporaryDirectoryIsCleanedInstead) {
    const std::string eigen = tmp / "eigen", eigenprivat = eigen + "/kalw-" + std::to_string(::geteuid());
    ASSERT_EQ(0, ::mkdir(eigen.c_str(), 0755));
    ASSERT_EQ(0, ::mkdir(eigenprivat.c_str(), 0700));
    const std::string name = "KALW_0999999991_@101.TMP";
    SchreibDatei(eigenprivat + "/" + name, "x");
    SchreibDatei(eigen + "/" + name, "x"); // not ours to take: the folder is shared
    SchreibDatei(privat + "/" + name, "x");
    tdir = U(eigen);
    Loesche_TempDateien(TEMPMUSTER_TMP);
    EXPECT_FALSE(std::filesystem::exists(eigenprivat + "/" + name));
    EXPECT_TRUE(std::filesystem::exists(eigen + "/" + name));
    EXPECT_TRUE(std::filesystem::exists(privat + "/" + name));
}

TEST_F(TempDateien, TheEndDeletesThisInstancesOwnFilesOnly) {
    const std::string tmpdatei = Eigene("_@2ab.TMP"), batdatei = Eigene("_@4ab.BAT");
    const std::string fremd = "KALW_0999999991_@101.TMP";
    for (const std::string& n : {tmpdatei, batdatei, fremd})
        SchreibDatei(privat + "/" + n, "x");
    Loesche_EigTempDateien();
    const std::map<std::string, bool> erwartet{{tmpdatei, false}, {batdatei, false}, {fremd, true}};
    EXPECT_EQ(erwartet, Da(privat, {tmpdatei, batdatei, fremd}));
}

// Root deletes in a read-only folder: a run as root checks this as an ordinary user.
TEST_F(TempDateien, AFileThatCannotBeDeletedIsReported) {
    Als_Benutzer(tmp.pfad, [&] {
        const std::string basis = tmp / "basis", eigen = basis + "/kalw-" + std::to_string(::geteuid());
        ASSERT_EQ(0, ::mkdir(basis.c_str(), 0700));
        ASSERT_EQ(0, ::mkdir(eigen.c_str(), 0700));
        const std::string name = "KALW_0999999991_@101.TMP";
        SchreibDatei(eigen + "/" + name, "x");
        ASSERT_EQ(0, ::chmod(eigen.c_str(), 0500));
        tdir = U(basis);
        dmsflag = 0;
        Loesche_TempDateien(TEMPMUSTER_TMP);
        EXPECT_TRUE(std::filesystem::exists(eigen + "/" + name));
        ASSERT_EQ(1u, Boxen().size());
        EXPECT_NE(std::u16string::npos, Boxen()[0].find(U(eigen + "/" + name)));
        EXPECT_EQ(1, dmsflag);
    });
}

// The temporary files of saves beside their targets, as killed runs leave them.
class Hinterlassen : public TempDateien {
  protected:
    void TearDown() override {
        kalw::TempJournal_Schliessen();
        TempDateien::TearDown();
    }
    // A run of its own that begins a save of ziel and is then killed; with a pipe
    // halt it lives on (holding its journal) until the pipe is closed.
    pid_t Speichernder_Lauf(const std::string& ziel, int bereit[2], const int* halt = nullptr) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (halt) ::close(halt[1]);
            const int warten = halt ? halt[0] : -1;
            if (kalw::TempJournal_Oeffnen(U(privat), ::getpid()) != 0) ::_exit(1);
            auto* s = new kalw::SicherSpeichern;
            if (s->Begin(U(ziel)) != 0 || s->GetDatei().Write("halb", 4) != 0) ::_exit(2);
            (void)::write(bereit[1], "x", 1);
            char c;
            if (warten >= 0) (void)::read(warten, &c, 1);
            ::_exit(0); // no destructor runs: the temporary file stays, as after a kill
        }
        char c;
        EXPECT_EQ(1, ::read(bereit[0], &c, 1));
        return pid;
    }
    std::vector<std::string> Temps(const std::string& ziel) const {
        std::vector<std::string> t;
        const std::string name = std::filesystem::path(ziel).filename().string() + ".";
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(ziel).parent_path())) {
            const std::string n = e.path().filename().string();
            if (n.rfind(name, 0) == 0 && n.size() > 9 && n.compare(n.size() - 9, 9, ".kalw.tmp") == 0)
                t.push_back(e.path().string());
        }
        return t;
    }
    static int Ende(pid_t pid) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(Hinterlassen, TheStartRemovesTheTempFilesOfKilledSavesAndKeepsRunningOnes) {
    const std::string tot = tmp / "tot.txt", lebt = tmp / "lebt.txt";
    SchreibDatei(tot, "alt");
    SchreibDatei(lebt, "alt");
    int bereit[2], halt[2];
    ASSERT_EQ(0, ::pipe(bereit));
    ASSERT_EQ(0, ::pipe(halt));
    const pid_t gestorben = Speichernder_Lauf(tot, bereit);
    EXPECT_EQ(0, Ende(gestorben));
    const pid_t laeuft = Speichernder_Lauf(lebt, bereit, halt);
    ASSERT_EQ(1u, Temps(tot).size());
    ASSERT_EQ(1u, Temps(lebt).size());

    Loesche_Hinterlassenes();
    EXPECT_TRUE(Temps(tot).empty());
    EXPECT_EQ(1u, Temps(lebt).size()); // its run still holds it
    EXPECT_EQ("alt", LiesDatei(tot));

    ::close(halt[1]); // now that run ends too
    EXPECT_EQ(0, Ende(laeuft));
    Loesche_Hinterlassenes();
    EXPECT_TRUE(Temps(lebt).empty());
    EXPECT_EQ("alt", LiesDatei(lebt));
    for (int fd : {bereit[0], bereit[1], halt[0]})
        ::close(fd);
    // What is left in the private folder is this run's own journal only.
    std::vector<std::string> rest;
    for (const auto& e : std::filesystem::directory_iterator(privat))
        rest.push_back(e.path().filename().string());
    char eigenes[40];
    std::snprintf(eigenes, sizeof eigenes, "KALW_%.10d.journal", prozessnr);
    EXPECT_EQ(std::vector<std::string>{eigenes}, rest);
    EXPECT_TRUE(Boxen().empty());
}

TEST_F(Hinterlassen, StagingFoldersAndLockFilesOfEndedInstances) {
    const std::string tot = privat + "/KALW_0999999991_@Zabcdef",
                      laeuft = privat + "/KALW_0000000007_@Zabcdef";
    for (const std::string& o : {tot, laeuft}) {
        ASSERT_EQ(0, ::mkdir(o.c_str(), 0700));
        ASSERT_EQ(0, ::mkdir((o + "/sub").c_str(), 0700));
        SchreibDatei(o + "/sub/e.txt", "element");
    }
    ASSERT_EQ(0, ::symlink((tmp / "home").c_str(), (tot + "/link").c_str()));
    kalw::TempOrdner gehalten;
    ASSERT_EQ(0, gehalten.Anlegen(U(privat), u"KALW_0999999992_@Z??????"));
    SchreibDatei(kalw::NameToNative(gehalten.Name()) + "/e.txt", "in Arbeit");
    std::u16string lauf;
    ASSERT_EQ(0, kalw::Sperre_GetLaufzeitVerz(lauf));
    const std::string sperren = kalw::NameToNative(lauf);
    kalw::Sperre instanz, andere;
    ASSERT_EQ(0, instanz.Lock(lauf + u"/KALW_0000000007_STANDARD.lock"));
    ASSERT_EQ(0, andere.Lock(lauf + u"/KALW_0000000008_ZWEI.lock"));
    SchreibDatei(sperren + "/KALW_0999999993_STANDARD.lock", "");

    Loesche_Hinterlassenes();

    EXPECT_FALSE(std::filesystem::exists(tot));
    EXPECT_TRUE(std::filesystem::exists(tmp / "home")); // a link inside is removed, never followed
    EXPECT_EQ("element", LiesDatei(laeuft + "/sub/e.txt"));
    EXPECT_EQ("in Arbeit", LiesDatei(kalw::NameToNative(gehalten.Name()) + "/e.txt"));
    EXPECT_FALSE(std::filesystem::exists(sperren + "/KALW_0999999993_STANDARD.lock"));
    EXPECT_TRUE(std::filesystem::exists(sperren + "/KALW_0000000007_STANDARD.lock"));
    EXPECT_TRUE(std::filesystem::exists(sperren + "/KALW_0000000008_ZWEI.lock"));
    gehalten.Entfernen();
    EXPECT_TRUE(Boxen().empty());
}

TEST_F(Hinterlassen, TheSettingsWritersTemporaryFilesWhenOldAndUnheld) {
    const std::string cfg = tmp / "cfg/ZUB";
    std::filesystem::create_directories(cfg);
    const std::u16string alt = standardinifile;
    standardinifile = U(cfg + "/KALW.INI");
    SchreibDatei(cfg + "/KALW.INI", "[Settings]\n");
    const std::string weg = ".KALW.INI.Ab3dE9", frisch = ".KALW.INI.fr1sch", gehalten = ".KALW.INI.geh4lt",
                      anders = ".KALW.INI.zu-lang-fuer-das-muster";
    for (const std::string& n : {weg, frisch, gehalten, anders})
        SchreibDatei(cfg + "/" + n, "[Settings]\n");
    const timespec vorher[2] = {{std::time(nullptr) - 600, 0}, {std::time(nullptr) - 600, 0}};
    for (const std::string& n : {weg, gehalten, anders})
        ASSERT_EQ(0, ::utimensat(AT_FDCWD, (cfg + "/" + n).c_str(), vorher, 0));
    kalw::Sperre speichert;
    ASSERT_EQ(0, speichert.Lock(U(cfg + "/" + gehalten)));

    Loesche_Hinterlassenes();
    standardinifile = alt;

    const std::map<std::string, bool> erwartet{
        {weg, false}, {frisch, true}, {gehalten, true}, {anders, true}, {"KALW.INI", true}};
    EXPECT_EQ(erwartet, Da(cfg, {weg, frisch, gehalten, anders, "KALW.INI"}));
}

} // namespace
