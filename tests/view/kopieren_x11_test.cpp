// Copying on a real X server: kalw started with a small file under Xvfb; Shift+
// Down typed in the mark column selects two whole records and Ctrl+C copies
// them. Another program (xclip) then reads the clipboard in the private format,
// byte for byte, and as text with LF line ends, and the primary selection
// holds the same text. Skipped where Xvfb, xdotool, import or xclip are not
// installed.
#include "x11test.h"

namespace {

using namespace x11test;

TEST_F(BildschirmX11, CtrlCPutsTheSelectedRecordsOnTheClipboardAndThePrimarySelection) {
    const std::string xclip = Suche_Programm("xclip");
    const std::string zeitgrenze = Suche_Programm("timeout");
    if (xclip.empty() || zeitgrenze.empty()) GTEST_SKIP() << "xclip or timeout is not installed";
    const std::string datei = verz.pfad + "/kopie.txt";
    std::ofstream(datei) << "eins\nzwei\ndrei\n";
    const std::string id = Starte_Kalw({datei}, "kopie.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-kopie.png").isNull());

    // What xclip reads, bounded in time: an owner that never answers must not
    // hang the test.
    auto lies = [&](const std::vector<std::string>& wahl) {
        std::vector<std::string> argv = {zeitgrenze, "10", xclip, "-o"};
        argv.insert(argv.end(), wahl.begin(), wahl.end());
        return Frage(argv);
    };
    // Waits (bounded) until the clipboard's text is what a copy of the two records gives.
    const std::string text = "eins\nzwei\n";
    std::string gelesen;
    Frage({xdotool, "windowfocus", "--sync", id});
    // Tab goes to the first record's text, Left into its mark column; Shift and
    // Down twice select the first two records.
    Frage({xdotool, "key", "--delay", "50", "Tab", "Left"});
    Frage({xdotool, "keydown", "shift", "key", "--delay", "50", "Down", "Down", "keyup", "shift"});
    Frage({xdotool, "key", "ctrl+c"});
    for (const auto ende = Uhr::now() + std::chrono::seconds(20); gelesen != text && Uhr::now() < ende;) {
        gelesen = lies({"-selection", "clipboard"});
        if (gelesen != text) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Bild(id, "kalw-kopie-selektiert.png");
    EXPECT_EQ(text, gelesen);

    // Each record: 8 bytes not read, the line number (1 and 2 in 1/10000), its
    // length, its record-end type (LF) and the area's code (ANSI, number 0 of
    // the shipped code table), then its text in UTF-16LE; the end entry last.
    using namespace std::string_literals;
    const std::string strom = "\0\0\0\0\0\0\0\0"s
                              "\x10\x27\0\0"s
                              "\4\0"s
                              "\3\0"s
                              "e\0i\0n\0s\0"s
                              "\0\0\0\0\0\0\0\0"s
                              "\x20\x4e\0\0"s
                              "\4\0"s
                              "\3\0"s
                              "z\0w\0e\0i\0"s
                              "\0\0\0\0\0\0\0\0"s
                              "\0\0\0\0"s
                              "\0\0"s
                              "\0\0"s;
    const std::string privat = lies({"-selection", "clipboard", "-t", "application/x-kalw-zeilen"});
    EXPECT_EQ(strom, privat) << "got " << privat.size() << " bytes";
    EXPECT_EQ(text, lies({"-selection", "primary"}));
    const std::string formate = lies({"-selection", "clipboard", "-t", "TARGETS"});
    EXPECT_NE(std::string::npos, formate.find("application/x-kalw-zeilen")) << formate;
    EXPECT_EQ(std::string::npos, formate.find("application/x-kalw-spalten")) << formate;
}

} // namespace
