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
    if (!Ablage_Lesbar()) GTEST_SKIP() << "xclip or timeout is not installed";
    const std::string datei = verz.pfad + "/kopie.txt";
    std::ofstream(datei) << "eins\nzwei\ndrei\n";
    const std::string id = Starte_Kalw({datei}, "kopie.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-kopie.png").isNull());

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
        gelesen = Ablage_Lesen({"-selection", "clipboard"});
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
    const std::string privat = Ablage_Lesen({"-selection", "clipboard", "-t", "application/x-kalw-zeilen"});
    EXPECT_EQ(strom, privat) << "got " << privat.size() << " bytes";
    EXPECT_EQ(text, Ablage_Lesen({"-selection", "primary"}));
    const std::string formate = Ablage_Lesen({"-selection", "clipboard", "-t", "TARGETS"});
    EXPECT_NE(std::string::npos, formate.find("application/x-kalw-zeilen")) << formate;
    EXPECT_EQ(std::string::npos, formate.find("application/x-kalw-spalten")) << formate;
}

// Two running editors: records copied in one paste into the other through the
// private format, with their record ends and in their order. The mouse places
// the cursors: a click gives the view the keyboard focus, whatever the window
// did with it while it started.
TEST_F(BildschirmX11, RecordsCopiedInOneRunningKalwPasteIntoAnother) {
    if (!Ablage_Lesbar()) GTEST_SKIP() << "xclip or timeout is not installed";
    const std::string quelle = verz.pfad + "/quelle.txt", ziel = verz.pfad + "/ziel.txt";
    std::ofstream(quelle) << "eins\nzwei\ndrei\n";
    std::ofstream(ziel) << "alpha\nbeta\n";
    // Window pixels of screen cell (cell, row) of the view last pictured (row 0 is the ruler).
    QSize zelle;
    auto wx = [&](int c) { return std::to_string(ecke.x() + c * zelle.width() + zelle.width() / 2); };
    auto wy = [&](int r) { return std::to_string(ecke.y() + r * zelle.height() + zelle.height() / 2); };

    const std::string a = Starte_Kalw({quelle}, "quelle.txt");
    const pid_t apid = kpid;
    ASSERT_FALSE(a.empty()) << "no window with the first file's name";
    QImage bild = Gemalte_Ansicht(a, "kalw-zwei-quelle.png");
    ASSERT_FALSE(bild.isNull());
    zelle = Zelle(bild);
    // A click into the third record's text, then the line numbers of the first
    // two records (the second with Shift) select them; Ctrl+C copies.
    Frage({xdotool, "mousemove", "--window", a, wx(12), wy(3), "click", "1"});
    Frage({xdotool, "mousemove", "--window", a, wx(4), wy(1), "click", "1"});
    Frage({xdotool, "mousemove", "--window", a, wx(4), wy(2), "keydown", "shift", "click", "1", "keyup",
           "shift"});
    Frage({xdotool, "key", "ctrl+c"});
    // The first editor owns the clipboard once another program can read the copy.
    std::string kopie;
    for (const auto ende = Uhr::now() + std::chrono::seconds(20);
         kopie != "eins\nzwei\n" && Uhr::now() < ende;) {
        kopie = Ablage_Lesen({"-selection", "clipboard"});
        if (kopie != "eins\nzwei\n") std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_EQ("eins\nzwei\n", kopie);

    // The second editor is a process of its own (without -m no file goes over
    // to the first); its window takes the paste.
    const std::string b = Starte_Kalw({ziel}, "ziel.txt");
    ASSERT_GT(apid, 0);
    ASSERT_NE(apid, kpid);
    ASSERT_FALSE(b.empty()) << "no window with the second file's name";
    bild = Gemalte_Ansicht(b, "kalw-zwei-ziel.png");
    ASSERT_FALSE(bild.isNull());
    zelle = Zelle(bild);
    // A click into the first record's text, then one into the second record's
    // mark column: Ctrl+V there inserts whole records before it.
    Frage({xdotool, "mousemove", "--window", b, wx(12), wy(1), "click", "1"});
    Frage({xdotool, "mousemove", "--window", b, wx(0), wy(2), "click", "1"});
    Frage({xdotool, "key", "ctrl+v"});
    std::string titel;
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); Uhr::now() < ende;) {
        titel = Titel(b);
        if (titel.find("ziel.txt *]") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Bild(b, "kalw-zwei-eingefuegt.png");
    Frage({xdotool, "key", "ctrl+s"});
    std::string inhalt;
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); Uhr::now() < ende;) {
        inhalt = Lies(ziel);
        if (inhalt.find("eins") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Beende(apid);
    EXPECT_EQ("alpha\neins\nzwei\nbeta\n", inhalt);
}

} // namespace
