// The editor on a real X server: kalw started with a file under Xvfb shows it in
// a frame of its main window: the ruler, the mark column, line numbers, the record
// texts and the command row, in the colours of the settings; a Page Down key
// sent to the window scrolls it, and so does the wheel. The window is grabbed as
// a picture and its pixels are read (the pictures stay in the build folder under
// screenshots/). Keys typed on the X server edit a record and write the file
// through a command typed into the command field; D typed into the mark column
// of a file's only record deletes it and the file stays the window's (Save
// writes it empty, Undo and Save write it back); ON & FIND puts the window on
// its first hit; text put on the clipboard by another program pastes with
// Ctrl+V as records; the font keys (Ctrl+numeric +, Ctrl+Shift+B) change the cells
// and the strokes, and F1 opens the help window. Skipped where Xvfb, xdotool or
// ImageMagick's import are not installed.
#include "x11test.h"

namespace {

using namespace x11test;

TEST_F(BildschirmX11, TheFileAppearsWithRulerLineNumbersTextAndCommandRowAndScrolls) {
    const std::string datei = verz.pfad + "/probe.txt";
    {
        std::ofstream aus(datei);
        for (int i = 1; i <= 200; ++i)
            aus << "Zeile " << i << " KALW zeigt Saetze\n";
    }
    const std::string id = Starte_Kalw({datei}, "probe.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";

    QImage b = Gemalte_Ansicht(id, "kalw-probe.png");
    ASSERT_FALSE(b.isNull());
    ASSERT_TRUE(Gleich(b.pixel(1, 1), 128, 128, 128)) << "the ruler (BCScale) is not in the top-left cell";

    // The cell height: where the mark column turns from the ruler's grey to white.
    int zh = 0;
    while (zh < b.height() && Gleich(b.pixel(1, zh), 128, 128, 128))
        ++zh;
    ASSERT_GT(zh, 8);
    ASSERT_TRUE(Gleich(b.pixel(1, zh + 1), 255, 255, 255)) << "mark column (BCMarkOv)";
    // The cell width: where the mark column meets the line number's dark grey.
    const int y1 = zh + zh / 2;
    int zb = 0;
    while (zb < b.width() && Gleich(b.pixel(zb, zh + 1), 255, 255, 255))
        ++zb;
    ASSERT_GT(zb, 4);
    const int datenx = 9 * zb;
    EXPECT_GT(Anteil(b, zh + 1, zb, datenx - zb, 96, 96, 96), 0.9) << "line numbers (BCRecNum)";
    bool ziffer = false, text = false;
    for (int y = zh; y < 2 * zh; ++y) {
        ziffer = ziffer || Anteil(b, y, zb, datenx, 255, 255, 255) > 0;
        text = text || Anteil(b, y, datenx, datenx + 10 * zb, 0, 0, 0) > 0;
    }
    EXPECT_TRUE(ziffer) << "no digits drawn in the line number";
    EXPECT_TRUE(text) << "no record text drawn";
    EXPECT_GT(Anteil(b, y1, datenx, datenx + 30 * zb, 192, 192, 192), 0.5) << "record text area (BCNOver)";

    // The command row: the field's light grey at the left below the data rows
    // (its first cells may hold the caret).
    int kdo = -1;
    for (int y = zh; y < b.height() && kdo < 0; ++y)
        if (Gleich(b.pixel(2 * zb + 1, y), 216, 216, 216)) kdo = y;
    ASSERT_GT(kdo, 5 * zh) << "no command field (BCCmdLine)";
    EXPECT_GT(Anteil(b, kdo + 1, zb, 20 * zb, 216, 216, 216), 0.9);

    // Page Down moves the first record out of the window.
    const QImage vorher = b.copy(0, zh, datenx, zh);
    Frage({xdotool, "key", "--window", id, "Next"});
    bool bewegt = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(10); !bewegt && Uhr::now() < ende;) {
        b = Ansicht(id, "kalw-probe-seite.png");
        bewegt = !b.isNull() && b.copy(0, zh, datenx, zh) != vorher;
    }
    EXPECT_TRUE(bewegt) << "Page Down did not scroll";

    // Two notches of the wheel up (button 4) move the rows down again.
    const QImage seite = b.copy(0, zh, datenx, zh);
    Frage({xdotool, "mousemove", "--window", id, std::to_string(ecke.x() + datenx + 5 * zb),
           std::to_string(ecke.y() + 5 * zh), "click", "4", "click", "4"});
    bewegt = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(10); !bewegt && Uhr::now() < ende;) {
        b = Ansicht(id, "kalw-probe-rad.png");
        bewegt = !b.isNull() && b.copy(0, zh, datenx, zh) != seite && b.copy(0, zh, datenx, zh) != vorher;
    }
    EXPECT_TRUE(bewegt) << "the wheel did not scroll";
}

// Real X key events (the XTEST extension, as a keyboard sends them) edit a
// record and type a WRITE into the command field; the file on disk holds the edit.
TEST_F(BildschirmX11, KeysTypedOnTheXServerEditARecordAndWriteTheFile) {
    const std::string datei = verz.pfad + "/tippen.txt";
    {
        std::ofstream aus(datei);
        aus << "alpha\nbeta\ngamma\n";
    }
    const std::string id = Starte_Kalw({datei}, "tippen.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-tippen.png").isNull());

    // The keyboard goes to the window; the keys come from the X server itself.
    Frage({xdotool, "windowfocus", "--sync", id});
    // F2 opens the records for input, Tab goes to the first record's text.
    Frage({xdotool, "key", "--delay", "50", "F2", "Tab"});
    Frage({xdotool, "type", "--delay", "30", "XY"});
    Frage({xdotool, "key", "--delay", "50", "Escape"});
    const std::string ziel = verz.pfad + "/out.txt";
    Frage({xdotool, "type", "--delay", "30", "WRITE '" + ziel + "'"});
    Bild(id, "kalw-tippen-kdo.png");
    Frage({xdotool, "key", "Return"});
    std::string inhalt;
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); Uhr::now() < ende;) {
        inhalt = Lies(ziel);
        if (inhalt.find("gamma") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Bild(id, "kalw-tippen-fertig.png");
    EXPECT_EQ("XYalpha\nbeta\ngamma\n", inhalt);
}

// Text another program put on the clipboard (LF line ends, as Linux programs
// write it) pastes with Ctrl+V as separate records, the record at the cursor
// split around them.
TEST_F(BildschirmX11, CtrlVPastesClipboardTextOfAnotherProgramAsRecords) {
    const std::string datei = verz.pfad + "/einf.txt";
    std::ofstream(datei) << "alpha\nbeta\n";
    const std::string text = verz.pfad + "/ablage.txt";
    std::ofstream(text) << "eins\nzwei\ndrei\n";
    const std::string id = Starte_Kalw({datei}, "einf.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-einf.png").isNull());
    // xclip stays as the clipboard's owner until the server ends.
    Frage({"/bin/sh", "-c", "xclip -i -selection clipboard '" + text + "' >/dev/null 2>&1"});
    Frage({xdotool, "windowfocus", "--sync", id});
    // Tab goes to the first record's text; Ctrl+V pastes there, Ctrl+S saves.
    Frage({xdotool, "key", "--delay", "50", "Tab", "ctrl+v"});
    std::string titel;
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); Uhr::now() < ende;) {
        titel = Titel(id);
        if (titel.find("einf.txt *]") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Bild(id, "kalw-einf-fertig.png");
    Frage({xdotool, "key", "ctrl+s"});
    std::string inhalt;
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); Uhr::now() < ende;) {
        inhalt = Lies(datei);
        if (inhalt.find("eins") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ("eins\nzwei\ndrei\nalpha\nbeta\n", inhalt);
}

// Regression: D on a file's only record left the area as "DATEI.000" without the
// modified mark; Undo brought the record back as line 0.0100 and Save no longer
// wrote the file.
TEST_F(BildschirmX11, DeletingTheOnlyRecordKeepsTheFileForSaveAndUndo) {
    const std::string datei = verz.pfad + "/one.txt";
    std::ofstream(datei) << "eins\n";
    const std::string id = Starte_Kalw({datei}, "one.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-eins.png").isNull());
    // Waits (bounded) until the title and the file on disk are as expected.
    auto warte = [&](const std::string& titel, const std::string& inhalt) {
        std::string t, i;
        for (const auto ende = Uhr::now() + std::chrono::seconds(15); Uhr::now() < ende;) {
            t = Titel(id);
            i = Lies(datei);
            if (t.find(titel) != std::string::npos && i == inhalt) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        EXPECT_NE(std::string::npos, t.find(titel)) << t;
        EXPECT_EQ(inhalt, i);
    };
    Frage({xdotool, "windowfocus", "--sync", id});
    // Tab goes to the first record's text, Left into its mark column.
    Frage({xdotool, "key", "--delay", "50", "Tab", "Left", "d", "Return"});
    warte("one.txt *]", "eins\n");
    Bild(id, "kalw-eins-weg.png");
    Frage({xdotool, "key", "ctrl+s"});
    warte("one.txt]", "");
    Frage({xdotool, "key", "--delay", "50", "ctrl+z"});
    warte("one.txt *]", "");
    Bild(id, "kalw-eins-zurueck.png");
    Frage({xdotool, "key", "ctrl+s"});
    warte("one.txt]", "eins\n");
}

// The first row (0 the ruler) that holds a pixel of the hit colour (BCFind), -1 for none.
int Trefferzeile(const QImage& b, int zh) {
    for (int y = 0; y < b.height(); ++y)
        if (Anteil(b, y, 0, b.width(), 255, 0, 0) > 0) return y / zh;
    return -1;
}

// Regression: ON & FIND on a large file marked its hit and left the window at the
// top; only F3 went there. With FindPosition 4 the hit stands on the fifth data row.
TEST_F(BildschirmX11, OnFindPutsTheWindowOnItsFirstHit) {
    const std::string datei = verz.pfad + "/gross.txt";
    Zahlendatei(datei, 300000);
    const std::string id = Starte_Kalw({datei}, "gross.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    QImage b = Gemalte_Ansicht(id, "kalw-on-start.png");
    ASSERT_FALSE(b.isNull());
    const QSize z = Zelle(b);
    ASSERT_GT(z.height(), 8);
    EXPECT_EQ(-1, Trefferzeile(b, z.height()));

    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "type", "--delay", "30", "ON & FIND '0250000'"});
    Frage({xdotool, "key", "Return"});
    int zeile = -1;
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); zeile < 0 && Uhr::now() < ende;) {
        b = Ansicht(id, "kalw-on-treffer.png");
        if (!b.isNull()) zeile = Trefferzeile(b, z.height());
    }
    EXPECT_EQ(5, zeile) << "the hit is not on the fifth data row below the ruler";
}

// The font keys of the view act on the real window: Ctrl+numeric + makes the cells
// larger, Ctrl+Shift+B draws the text bold; F1 opens the help window.
TEST_F(BildschirmX11, FontKeysChangeTheCellsAndTheStrokesAndF1OpensTheHelp) {
    const std::string datei = verz.pfad + "/schrift.txt";
    {
        std::ofstream aus(datei);
        for (int i = 1; i <= 40; ++i)
            aus << "MMMMMMMMMMMMMMMM WWWWWWWWWWWWWWWW " << i << "\n";
    }
    const std::string id = Starte_Kalw({datei}, "schrift.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    QImage b = Gemalte_Ansicht(id, "kalw-schrift-start.png");
    ASSERT_FALSE(b.isNull());
    const QSize vorher = Zelle(b);
    ASSERT_GT(vorher.height(), 8);
    Frage({xdotool, "windowfocus", "--sync", id});

    Frage({xdotool, "key", "ctrl+KP_Add"});
    QSize nachher = vorher;
    for (const auto ende = Uhr::now() + std::chrono::seconds(10); nachher == vorher && Uhr::now() < ende;) {
        b = Ansicht(id, "kalw-schrift-groesser.png");
        if (!b.isNull()) nachher = Zelle(b);
    }
    EXPECT_GT(nachher.height(), vorher.height()) << "Ctrl+numeric + left the cells as they were";

    // Black text pixels on the first data row, before and after Ctrl+Shift+B.
    auto schwarz = [](const QImage& bild, QSize zelle) {
        int n = 0;
        for (int y = zelle.height(); y < 2 * zelle.height(); ++y)
            for (int x = 9 * zelle.width(); x < 40 * zelle.width() && x < bild.width(); ++x)
                n += Gleich(bild.pixel(x, y), 0, 0, 0) ? 1 : 0;
        return n;
    };
    const int duenn = schwarz(b, nachher);
    ASSERT_GT(duenn, 0);
    Frage({xdotool, "key", "ctrl+shift+b"});
    int fett = duenn;
    for (const auto ende = Uhr::now() + std::chrono::seconds(10); fett <= duenn && Uhr::now() < ende;) {
        b = Ansicht(id, "kalw-schrift-fett.png");
        if (!b.isNull()) fett = schwarz(b, Zelle(b));
    }
    EXPECT_GT(fett, duenn) << "Ctrl+Shift+B did not draw the text bold";

    // Regression: F1 reaching the main window while it is not the active one did
    // nothing: the view took the key (typed commands worked, Qt's shortcuts need the
    // active window). Here the X focus goes to the root window and the keys are
    // sent to the main window; F1 after the command VIEW shows that command's help.
    const std::string wurzel = [&] {
        std::string w = Frage({xdotool, "search", "--maxdepth", "0", ""});
        return w.substr(0, w.find('\n'));
    }();
    ASSERT_FALSE(wurzel.empty());
    Frage({xdotool, "windowfocus", "--sync", wurzel});
    Frage({xdotool, "type", "--window", id, "--delay", "30", "VIEW"});
    Frage({xdotool, "key", "--window", id, "F1"});
    std::string hilfe;
    for (const auto ende = Uhr::now() + std::chrono::seconds(10); hilfe.empty() && Uhr::now() < ende;)
        hilfe = Fenster("KALW Hilfe");
    EXPECT_FALSE(hilfe.empty()) << "F1 opened no help window";
    if (!hilfe.empty()) Bild(hilfe, "kalw-hilfe-f1.png");
}

} // namespace
