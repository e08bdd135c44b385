// kalw loads its window part only to open a window. A copy of the program
// without its part beside it, or with a file there that is no such part, says
// so on standard error and ends with 1 instead of crashing.
#include "kalw_prozess.h"

#include <filesystem>

namespace {

TEST_F(Kalw, AMissingOrBrokenWindowPartIsReportedAndTheRunEndsWithOne) {
    const std::string ordner = tmp / "prog";
    ASSERT_EQ(0, ::mkdir(ordner.c_str(), 0700));
    std::filesystem::copy_file(KALW_BINARY_DIR + "/kalw", ordner + "/kalw");
    programm = ordner + "/kalw";
    const std::vector<std::string> anzeige = {"DISPLAY=:97", "QT_QPA_PLATFORM=xcb"};

    Ergebnis e = Starte({"datei.txt"}, anzeige);
    EXPECT_EQ(1, e.rc) << e.fehler;
    EXPECT_TRUE(Enthaelt(e.fehler, "KALW: the window part cannot be loaded: " + ordner + "/kalw-fenster.so"))
        << e.fehler;

    SchreibDatei(ordner + "/kalw-fenster.so", "no module\n");
    e = Starte({"datei.txt"}, anzeige);
    EXPECT_EQ(1, e.rc) << e.fehler;
    EXPECT_TRUE(Enthaelt(e.fehler, "KALW: the window part cannot be loaded: ")) << e.fehler;
}

} // namespace
