// The mouse on a real X server: kalw started with a file under Xvfb; pointer
// moves and button presses sent by xdotool (the XTEST extension, as a mouse
// sends them) drag a selection over the text and over the ruler (a column
// selection), a right click opens the context menu, and a right double click on
// a line of a compare listing brings the compared area forward at that line
// rather than opening the menu. The window is grabbed
// as a picture (kept in the build folder under screenshots/) and its pixels
// are read. Skipped where Xvfb, xdotool or ImageMagick's import are missing.
#include "x11test.h"

namespace {

using namespace x11test;

// The selection's background (BCDatSel) and the ruler's over selected columns (BCScaleSel).
bool Sele(QRgb p) {
    return Gleich(p, 63, 63, 63);
}

TEST_F(BildschirmX11, TheMouseDragsSelectionsAndOpensTheContextMenu) {
    const std::string datei = verz.pfad + "/maus.txt";
    {
        std::ofstream aus(datei);
        for (int i = 1; i <= 30; ++i)
            aus << "Zeile " << i << " ABCDEFGHIJKLMNOP\n";
    }
    const std::string id = Starte_Kalw({datei}, "maus.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    QImage b = Gemalte_Ansicht(id, "kalw-maus.png");
    ASSERT_FALSE(b.isNull());
    const QSize zelle = Zelle(b);
    const int zb = zelle.width(), zh = zelle.height();
    ASSERT_GT(zb, 4);
    ASSERT_GT(zh, 8);
    const int datenx = 9 * zb;
    // Window pixels of data column c in screen row r (row 0 is the ruler).
    auto wx = [&](int c) { return std::to_string(ecke.x() + datenx + c * zb + zb / 2); };
    auto wy = [&](int r) { return std::to_string(ecke.y() + r * zh + zh / 2); };
    auto maus = [&](const std::vector<std::string>& schritte) {
        std::vector<std::string> argv = {xdotool};
        argv.insert(argv.end(), schritte.begin(), schritte.end());
        Frage(argv);
    };
    // Waits (bounded) for a picture in which test holds.
    auto warte = [&](const std::string& name, const std::function<bool(const QImage&)>& test) {
        QImage bild;
        for (const auto ende = Uhr::now() + std::chrono::seconds(15); Uhr::now() < ende;) {
            bild = Ansicht(id, name);
            if (!bild.isNull() && test(bild)) return bild;
        }
        return bild;
    };
    Frage({xdotool, "windowfocus", "--sync", id});
    // A click first: the click that brings the focus only activates.
    maus({"mousemove", "--window", id, wx(1), wy(3), "click", "1"});

    // Text: from column 2 of the second record to column 8 of the fourth.
    maus({"mousemove", "--window", id, wx(2), wy(2), "mousedown", "1"});
    maus({"mousemove", "--window", id, wx(5), wy(3)});
    maus({"mousemove", "--window", id, wx(8), wy(4), "mouseup", "1"});
    auto strom = [&](const QImage& p) {
        // The top line of a cell holds no glyph.
        const int y2 = 2 * zh + 1, y3 = 3 * zh + 1, y4 = 4 * zh + 1;
        return Sele(p.pixel(datenx + 3 * zb, y2)) && !Sele(p.pixel(datenx + zb, y2)) &&
               Sele(p.pixel(datenx + zb, y3)) && Sele(p.pixel(datenx + 7 * zb, y4)) &&
               !Sele(p.pixel(datenx + 9 * zb, y4));
    };
    b = warte("kalw-maus-strom.png", strom);
    EXPECT_TRUE(strom(b)) << "the drag did not select the stream (screenshots/kalw-maus-strom.png)";

    // The ruler: columns 3 to 7 of every record.
    maus({"mousemove", "--window", id, wx(3), wy(0), "mousedown", "1"});
    maus({"mousemove", "--window", id, wx(5), wy(0)});
    maus({"mousemove", "--window", id, wx(7), wy(0), "mouseup", "1"});
    auto spalten = [&](const QImage& p) {
        for (int r = 1; r <= 6; ++r) {
            const int y = r * zh + 1;
            if (!Sele(p.pixel(datenx + 4 * zb, y)) || Sele(p.pixel(datenx + 1 * zb, y)) ||
                Sele(p.pixel(datenx + 9 * zb, y)))
                return false;
        }
        return true;
    };
    b = warte("kalw-maus-spalten.png", spalten);
    EXPECT_TRUE(spalten(b)) << "no column selection (screenshots/kalw-maus-spalten.png)";

    // A right click on the text opens the context menu: a further window of kalw.
    const std::string vorher =
        Frage({xdotool, "search", "--onlyvisible", "--pid", std::to_string(kpid), ".*"});
    maus({"mousemove", "--window", id, wx(12), wy(8), "click", "3"});
    std::string menue;
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); menue.empty() && Uhr::now() < ende;) {
        std::istringstream jetzt(
            Frage({xdotool, "search", "--onlyvisible", "--pid", std::to_string(kpid), ".*"}));
        for (std::string w; std::getline(jetzt, w);)
            if (!w.empty() && vorher.find(w) == std::string::npos) menue = w;
    }
    ASSERT_FALSE(menue.empty()) << "no context menu appeared";
    const QImage m = Bild(menue, "kalw-maus-kontextmenue.png");
    Frage({import, "-display", anzeige, "-window", "root",
           (fs::path(KALW_BINARY_DIR) / "screenshots" / "kalw-maus-kontext-schirm.png").string()});
    EXPECT_GT(m.height(), 8 * zh) << "the menu shows its rows";
    maus({"key", "Escape"});
}

// Found under X: the first press of the double click opened the context menu and
// the second press only closed it, so the listing's line never took effect.
TEST_F(BildschirmX11, ARightDoubleClickOnACompareLineBringsTheComparedAreaForward) {
    const std::string eins = verz.pfad + "/eins.txt", zwei = verz.pfad + "/zwei.txt";
    {
        std::ofstream a(eins), b(zwei);
        for (int i = 0; i < 40; ++i) {
            a << "R" << i << "\n";
            b << (i == 29 ? std::string("anders") : "R" + std::to_string(i)) << "\n";
        }
    }
    const std::string id = Starte_Kalw({eins, zwei}, "zwei.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-vergleich-start.png").isNull());
    const auto titel_mit = [&](const std::string& teil) {
        std::string t;
        for (const auto ende = Uhr::now() + std::chrono::seconds(15); Uhr::now() < ende;) {
            t = Titel(id);
            if (t.find(teil) != std::string::npos) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return t;
    };
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "type", "--delay", "30", "COMPARE 0 WITH 1"});
    Frage({xdotool, "key", "Return"});
    ASSERT_NE(std::string::npos, titel_mit("DATEI.009").find("DATEI.009")) << "no compare listing";
    const QImage b = Gemalte_Ansicht(id, "kalw-vergleich-liste.png");
    ASSERT_FALSE(b.isNull());
    const QSize zelle = Zelle(b);
    // Row 4: the listing's line of the first area ("0030.0000 ... R29") under
    // the two name lines and the dashes.
    const std::string x = std::to_string(ecke.x() + 12 * zelle.width());
    const std::string y = std::to_string(ecke.y() + 4 * zelle.height() + zelle.height() / 2);
    const std::string fenster =
        Frage({xdotool, "search", "--onlyvisible", "--pid", std::to_string(kpid), ".*"});
    Frage({xdotool, "mousemove", "--window", id, x, y, "click", "--repeat", "2", "--delay", "80", "3"});
    const std::string t = titel_mit("eins.txt");
    Bild(id, "kalw-vergleich-doppelklick.png");
    EXPECT_NE(std::string::npos, t.find("eins.txt")) << "the compared area did not come forward: " << t;
    EXPECT_EQ(fenster, Frage({xdotool, "search", "--onlyvisible", "--pid", std::to_string(kpid), ".*"}))
        << "a further window (the context menu) is open";
}

} // namespace
