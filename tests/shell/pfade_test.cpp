// File locations of the start-up.
// - A program in a build folder: data, settings and help beside it; the user's
//   files in $APPDATA/ZUB, else in the XDG configuration folder, created.
// - An installed program (.../bin/kalw) takes its data from .../share/kalw.
// - The running test program finds the code-page file the build put beside it.
#include <gtest/gtest.h>

#include "core/codetab.h"
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "shell/pfade.h"
#include "platform/testverz.h"
#include "tempverz.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "testtext.h"

using namespace kalw;

namespace {

// Each test works in its own temporary folder: it sets the environment, lets the start-up code
// fill the global path variables from a program path, and compares them as text, so folders must
// end with a slash.
class Pfade : public ::testing::Test {
  protected:
    TempVerz tmp;
    UmgebungsWache umgebung{"APPDATA", "XDG_CONFIG_HOME"};

    void SetUp() override {
        // Without APPDATA the user folder falls back to XDG_CONFIG_HOME, which points into the
        // temporary folder so that no test creates ZUB in the real configuration of whoever runs
        // it.
        unsetenv("APPDATA");
        setenv("XDG_CONFIG_HOME", (tmp / "xdg").c_str(), 1);
    }
    // The paths are globals that outlive the fixture; left set, they would still name this test's
    // folder in the next one.
    void TearDown() override { Ini_SetzePfade(u"", u"", u"", u""); }
};

TEST_F(Pfade, ProgramFolderHoldsDataAndHelp) {
    // XDG_CONFIG_HOME is still set from SetUp, so the Roaming results below also show that APPDATA
    // takes precedence.
    setenv("APPDATA", (tmp / "Roaming").c_str(), 1);
    const std::u16string prog = U(tmp / "prog/");
    Init_PfadeFuer(prog + u"kalw");
    EXPECT_EQ(prog + u"KALW.INI", systeminifile);
    EXPECT_EQ(prog + u"KALW-ZUB.INI", systeminifile_zub);
    EXPECT_EQ(prog + u"codepage.txt", codepagefile);
    EXPECT_EQ(prog, loadpath);
    EXPECT_EQ(U(tmp / "Roaming/ZUB/"), benutzerverz);
    EXPECT_EQ(U(tmp / "Roaming/ZUB/KALW.INI"), standardinifile);
    EXPECT_EQ(prog + u"help/index.html", standardhelpfile);
    EXPECT_EQ(standardhelpfile, helpfilehlp);
    EXPECT_EQ(standardhelpfile, helpfilechm);
    EXPECT_EQ(u"shl.ini", shlinifile);
    // Nothing in the test creates this folder or its parent Roaming, so the call above must have
    // made both.
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "Roaming/ZUB"));
}

TEST_F(Pfade, WithoutAppdataTheUserFilesLiveInTheConfigurationFolder) {
    Init_PfadeFuer(U(tmp / "prog/kalw"));
    EXPECT_EQ(U(tmp / "xdg/ZUB/"), benutzerverz);
    EXPECT_EQ(U(tmp / "xdg/ZUB/KALW.INI"), standardinifile);
    EXPECT_TRUE(std::filesystem::is_directory(tmp / "xdg/ZUB"));
}

TEST_F(Pfade, InstalledProgramTakesItsDataFromShare) {
    const std::u16string bin = U(tmp / "usr/bin/kalw");
    // Asked before share/kalw exists; the same path gives another folder once it does, so the
    // order of these steps matters.
    EXPECT_EQ(U(tmp / "usr/bin/"), Pfad_DatenVerz(bin)); // no share/kalw: beside the program
    std::filesystem::create_directories(tmp / "usr/share/kalw");
    Init_PfadeFuer(bin);
    EXPECT_EQ(U(tmp / "usr/share/kalw/"), loadpath);
    EXPECT_EQ(U(tmp / "usr/share/kalw/codepage.txt"), codepagefile);
    EXPECT_EQ(U(tmp / "usr/share/kalw/KALW.INI"), systeminifile);
    EXPECT_EQ(U(tmp / "usr/share/kalw/help/index.html"), helpfilechm);
}

TEST_F(Pfade, TheWindowPartIsBesideTheProgramOrInLibexecWhenInstalled) {
    EXPECT_EQ(U(tmp / "prog/kalw-fenster.so"), Pfad_FensterTeil(U(tmp / "prog/kalw")));
    const std::u16string bin = U(tmp / "usr/bin/kalw");
    EXPECT_EQ(U(tmp / "usr/bin/kalw-fenster.so"), Pfad_FensterTeil(bin)); // a build folder named bin
    std::filesystem::create_directories(tmp / "usr/libexec/kalw");
    // One byte is enough because only the path is asked for. The temporary stream closes at the
    // end of the statement, so the file is there for the next call.
    std::ofstream(tmp / "usr/libexec/kalw/kalw-fenster.so") << "x";
    EXPECT_EQ(U(tmp / "usr/libexec/kalw/kalw-fenster.so"), Pfad_FensterTeil(bin));
}

TEST_F(Pfade, RunningProgramFindsTheCodePageFileBesideIt) {
    HeadlessUiHost host;
    host.echoToStderr = false;
    SetUi(&host);
    Init_Pfade();
    // The comparison is textual, so links are resolved first; canonical gives no trailing slash
    // for a folder, hence the one added.
    const std::string bin = std::filesystem::canonical(KALW_BINARY_DIR).string() + "/";
    EXPECT_EQ(U(bin), loadpath);
    EXPECT_EQ(U(bin + "codepage.txt"), codepagefile);
    EXPECT_EQ(0, Get_CodePageFile());
    EXPECT_TRUE(host.boxesShown.empty());
    // The host is a local object, so the global pointer to it must be cleared before it goes out
    // of scope.
    SetUi(nullptr);
}

} // namespace
