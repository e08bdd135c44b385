// SYSTEM and the operating-system command row with real child processes run by
// /bin/sh: the generated script, its options, substituted text reaching the
// shell as data, the failures, and cancel while waiting; the script only in a
// private folder below a shared TempDir, whatever is planted there, and an
// unsafe private folder passed over, said once and cleaned at the end; SPLIT's
// window requests.
#include "proc_fixture.h"

#include "core/autosave.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "shell/kalapp.h"
#include "tempverz.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using proctest::ProzTest;
using proctest::U8;
namespace fs = std::filesystem;

class SystemTest : public ProzTest {
  protected:
    void SetUp() override {
        ProzTest::SetUp();
        syscommand = u"/bin/sh";
        syscommandparam = u"-c ";
    }
    std::string Lies(const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<fs::path> Skripte() {
        std::vector<fs::path> v;
        for (const auto& e : fs::recursive_directory_iterator(verz))
            if (e.path().extension() == ".BAT") v.push_back(e.path());
        return v;
    }
    std::u16string P(const std::string& name) { return kalw::Utf8ToU16(verz + "/" + name); }
};

TEST_F(SystemTest, SkriptMitPauseImTempVerzeichnis) {
    Arb(3);
    ASSERT_EQ(0, Kdo(3, u"SYSTEM 'echo hallo >" + P("aus") + u"',W")) << Boxen();
    EXPECT_EQ("hallo\n", Lies(verz + "/aus"));
    const auto skripte = Skripte();
    ASSERT_EQ(1u, skripte.size());
    EXPECT_NE(std::string::npos, skripte[0].filename().string().find("@403.BAT")) << skripte[0];
    // Interactive default: a pause line follows the command.
    EXPECT_EQ("echo hallo >" + verz + "/aus\nread -r _\n", Lies(skripte[0]));
}

TEST_F(SystemTest, InBefehlsdateiOhnePauseUndMitWarten) {
    batchmodus = 1;
    const short rc = Kdo(0, u"SYSTEM 'echo still >" + P("aus") + u"'");
    batchmodus = 0;
    ASSERT_EQ(0, rc) << Boxen();
    EXPECT_EQ("still\n", Lies(verz + "/aus")); // waited for without being asked
    ASSERT_EQ(1u, Skripte().size());
    EXPECT_EQ("echo still >" + verz + "/aus\n", Lies(Skripte()[0]));
}

TEST_F(SystemTest, KommandozeileNimmtDenRestWoertlich) {
    // The row quotes the text itself; a closing quote lets options follow.
    ASSERT_EQ(0, Kdo(0, u"! echo a  b >" + P("aus") + u"',NP,W")) << Boxen();
    EXPECT_EQ("a b\n", Lies(verz + "/aus"));
    ASSERT_EQ(1u, Skripte().size());
    EXPECT_EQ("echo a  b >" + verz + "/aus\n", Lies(Skripte()[0]));
}

TEST_F(SystemTest, OhneSkriptDirektGestartet) {
    ASSERT_EQ(0, Kdo(0, u"SYSTEM 'echo direkt >" + P("aus") + u"',NC,W")) << Boxen();
    EXPECT_EQ("direkt\n", Lies(verz + "/aus"));
    EXPECT_TRUE(Skripte().empty());
}

TEST_F(SystemTest, ErsetzterTextBleibtDaten) {
    const std::string boese = verz + "/x;touch " + verz + "/boese;$(touch " + verz + "/boese2)'q";
    Arb(0)->SetPathName(kalw::Utf8ToU16(boese));
    Arb(0)->m_dateiname = kalw::Utf8ToU16(boese);
    const unsigned char alt = stringsubston;
    stringsubston = 1;
    const short rc = Kdo(0, u"SYSTEM 'printf %s !File >" + P("aus") + u"',W");
    stringsubston = alt;
    ASSERT_EQ(0, rc) << Boxen();
    EXPECT_EQ(boese, Lies(verz + "/aus"));
    EXPECT_FALSE(fs::exists(verz + "/boese"));
    EXPECT_FALSE(fs::exists(verz + "/boese2"));
}

TEST_F(SystemTest, Fehler) {
    const std::u16string param[] = {u"SYSTEM 'echo',UNSINN", u"SYSTEM ''", u"SYSTEM 'echo',W,X"};
    for (const std::u16string& z : param) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, z)) << U8(z);
        EXPECT_EQ("Ungültige oder fehlende Parameter", Boxen()) << U8(z);
    }
    host.boxesShown.clear();
    syscommand = u"/kalw/gibt/es/nicht";
    EXPECT_EQ(1, Kdo(0, u"SYSTEM 'echo',W"));
    EXPECT_NE(std::string::npos, Boxen().find("beim Starten eines Prozesses")) << Boxen();

    // The script's name is taken by a folder: it cannot be created.
    syscommand = u"/bin/sh";
    host.boxesShown.clear();
    dmsflag = 0;
    ASSERT_EQ(0, Kdo(0, u"SYSTEM 'true',W"));
    const auto skripte = Skripte();
    ASSERT_EQ(1u, skripte.size());
    fs::remove(skripte[0]);
    fs::create_directory(skripte[0]);
    EXPECT_EQ(1, Kdo(0, u"SYSTEM 'true',W"));
    EXPECT_NE(std::string::npos, Boxen().find("Fehler beim Erstellen des Batch-Jobs")) << Boxen();
    EXPECT_EQ(1, dmsflag);
}

TEST_F(SystemTest, AbbruchBeendetDasWarten) {
    host.onPump = [] { prozabbruch = 1; };
    EXPECT_EQ(0, Kdo(0, u"SYSTEM 'sleep 600; echo zu >" + P("aus") + u"',NC,W"));
    host.onPump = nullptr;
    prozabbruch = 0;
    EXPECT_FALSE(fs::exists(verz + "/aus"));
}

// TempDir names a folder everybody may write. What another user plants there under
// the script's name (a link to a file of ours, or a script of his own) is never
// written through or run: the script goes into our private folder below it.
TEST_F(SystemTest, NothingPlantedInASharedTempDirIsFollowedOrRun) {
    std::u16string skriptname = batvorlage;
    skriptname.replace(18, 2, u"03");
    const struct {
        const char* fall;
        bool link;
    } faelle[] = {{"link to a file of ours", true}, {"script of someone else", false}};
    for (const auto& f : faelle) {
        const std::string geteilt = verz + "/geteilt-" + std::to_string(f.link);
        ASSERT_EQ(0, ::mkdir(geteilt.c_str(), 0777));
        ASSERT_EQ(0, ::chmod(geteilt.c_str(), 01777));
        const std::string gepflanzt = geteilt + "/" + kalw::U16ToUtf8(skriptname), opfer = verz + "/opfer";
        SchreibDatei(opfer, "unberuehrt\n");
        if (f.link)
            ASSERT_EQ(0, ::symlink(opfer.c_str(), gepflanzt.c_str()));
        else
            SchreibDatei(gepflanzt, "echo boese >" + verz + "/boese\n");
        tdir = kalw::NameFromNative(geteilt);
        const short rc = Kdo(3, u"SYSTEM 'echo gut >" + P("aus") + u"',NP,W");
        tdir.clear();
        ASSERT_EQ(0, rc) << f.fall << Boxen();
        EXPECT_EQ("gut\n", Lies(verz + "/aus")) << f.fall;
        EXPECT_EQ("unberuehrt\n", Lies(opfer)) << f.fall;
        EXPECT_FALSE(fs::exists(verz + "/boese")) << f.fall;
        const std::string eigen =
            geteilt + "/kalw-" + std::to_string(::geteuid()) + "/" + kalw::U16ToUtf8(skriptname);
        struct stat st {};
        ASSERT_EQ(0, ::lstat(eigen.c_str(), &st)) << f.fall;
        EXPECT_EQ(0600u, st.st_mode & 0777) << f.fall;
        if (!f.link) {
            EXPECT_EQ("echo boese >" + verz + "/boese\n", Lies(gepflanzt));
        }
    }
}

// A private folder that is refused sends the files to the next candidate: that is
// said once, and the clean-up at the end finds them there.
TEST_F(SystemTest, ARefusedPrivateFolderIsSaidOnceAndCleanedWhereTheFilesWent) {
    const std::string a = verz + "/a", b = verz + "/b", fremd = verz + "/fremd";
    for (const std::string& o : {a, b, fremd})
        ASSERT_EQ(0, ::mkdir(o.c_str(), 0755));
    const std::string uid = std::to_string(::geteuid());
    ASSERT_EQ(0, ::symlink(fremd.c_str(), (a + "/kalw-" + uid).c_str()));
    ::setenv("TMP", a.c_str(), 1);
    ::setenv("TEMP", b.c_str(), 1);
    // The scripts are named for this instance, as the start-up names them.
    const std::u16string vorlage = batvorlage;
    char id[16];
    std::snprintf(id, sizeof id, "%.10d", prozessnr);
    batvorlage.replace(5, 10, kalw::AsciiToU16(id));
    const short rc3 = Kdo(3, u"SYSTEM 'true',NP,W"), rc4 = Kdo(4, u"SYSTEM 'true',NP,W");
    batvorlage = vorlage;
    ASSERT_EQ(0, rc3) << Boxen();
    ASSERT_EQ(0, rc4) << Boxen();
    ASSERT_EQ(1u, host.boxesShown.size()) << Boxen();
    EXPECT_NE(std::string::npos, Boxen().find(b + "/kalw-" + uid)) << Boxen();
    std::vector<fs::path> skripte;
    for (const auto& e : fs::directory_iterator(b + "/kalw-" + uid))
        skripte.push_back(e.path());
    EXPECT_EQ(2u, skripte.size());
    EXPECT_TRUE(fs::is_empty(fremd));
    Loesche_EigTempDateien();
    ::unsetenv("TEMP");
    for (const fs::path& s : skripte)
        EXPECT_FALSE(fs::exists(s)) << s;
}

class SplitTest : public ProzTest {};

TEST_F(SplitTest, ZeigtDreiFensterUndMinimiertDieAnderen) {
    for (int n : {1, 2, 3, 5})
        View(n)->m_viewnr = 1;
    ASSERT_EQ(0, Kdo(1, u"SPLIT 3,5 V")) << Boxen();
    using kalw::FrameArrangement;
    EXPECT_EQ(std::vector{FrameArrangement::SideBySide}, host.framesArranged);
    ASSERT_EQ(4u, host.framesShown.size());
    for (const auto& [v, wie] : host.framesShown) {
        const bool gezeigt = v == View(1) || v == View(3) || v == View(5);
        EXPECT_EQ(gezeigt ? kalw::FrameShow::Normal : kalw::FrameShow::Minimize, wie);
    }
    host.framesArranged.clear();
    ASSERT_EQ(0, Kdo(1, u"SPLIT 2"));
    EXPECT_EQ(std::vector{FrameArrangement::Stacked}, host.framesArranged);
}

TEST_F(SplitTest, Fehler) {
    for (int n : {1, 3})
        View(n)->m_viewnr = 1;
    const std::u16string faelle[] = {u"SPLIT 1",   u"SPLIT 3,3", u"SPLIT 3,1", u"SPLIT 40", u"SPLIT 7",
                                     u"SPLIT 3/2", u"SPLIT x",   u"SPLIT 3,7", u"SPLIT"};
    for (const std::u16string& f : faelle) {
        host.boxesShown.clear();
        host.framesShown.clear();
        EXPECT_EQ(1, Kdo(1, f)) << U8(f);
        EXPECT_EQ("Ungültige oder fehlende Parameter", Boxen()) << U8(f);
        EXPECT_TRUE(host.framesShown.empty()) << U8(f);
    }
}

} // namespace
