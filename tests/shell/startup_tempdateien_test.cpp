// Clean-up of the temporary and batch files of instances.
// - At start: the files of ended instances go; those of a running instance, those
//   someone holds a lock on, other names and links stay.
// - A configured temporary directory is cleaned instead of the private folder.
// - At the end: this instance's own files go, nobody else's.
// - A file that cannot be deleted is reported.
#include "startup_fixture.h"

#include "core/autosave.h"
#include "core/meldung.h"
#include "platform/sperre.h"
#include "platform/tempverz.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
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
    const std::string eigen = tmp / "eigen";
    ASSERT_EQ(0, ::mkdir(eigen.c_str(), 0700));
    const std::string name = "KALW_0999999991_@101.TMP";
    SchreibDatei(eigen + "/" + name, "x");
    SchreibDatei(privat + "/" + name, "x");
    tdir = U(eigen);
    Loesche_TempDateien(TEMPMUSTER_TMP);
    EXPECT_FALSE(std::filesystem::exists(eigen + "/" + name));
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

TEST_F(TempDateien, AFileThatCannotBeDeletedIsReported) {
    if (::geteuid() == 0) GTEST_SKIP() << "root deletes in a read-only folder";
    const std::string eigen = tmp / "nurlesen";
    ASSERT_EQ(0, ::mkdir(eigen.c_str(), 0700));
    const std::string name = "KALW_0999999991_@101.TMP";
    SchreibDatei(eigen + "/" + name, "x");
    ASSERT_EQ(0, ::chmod(eigen.c_str(), 0500));
    tdir = U(eigen);
    dmsflag = 0;
    Loesche_TempDateien(TEMPMUSTER_TMP);
    EXPECT_TRUE(std::filesystem::exists(eigen + "/" + name));
    ASSERT_EQ(1u, Boxen().size());
    EXPECT_NE(std::u16string::npos, Boxen()[0].find(U(eigen + "/" + name)));
    EXPECT_EQ(1, dmsflag);
}

} // namespace
