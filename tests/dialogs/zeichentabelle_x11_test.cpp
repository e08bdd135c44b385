// The character table in the real program under Xvfb, driven by real X events
// (xdotool): after a click into a record, Funktionen > Einfügen Sonderzeichen
// (Alt+F, Z) or the context menu's entry opens the table, a click picks ß and
// Return presses its default button Einfügen: the character goes into the
// record at the cursor as a typed key does (a record opened for input takes it
// and the area is marked modified, one that is not takes neither), and WRITE
// stores it. Pictures of the table and the window go to the
// build folder's screenshots/.
#include "x11test.h"

namespace {

using namespace x11test;

// The grid of a picture of the table: its top-left corner and cell edge, from
// the black frame around it (the first row of at least 200 black pixels).
bool Gitter(const QImage& b, QPoint& ecke, int& zelle) {
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) {
            int lauf = 0;
            while (x + lauf < b.width() && Gleich(b.pixel(x + lauf, y), 0, 0, 0))
                ++lauf;
            if (lauf >= 200) {
                ecke = {x, y};
                zelle = lauf / 16;
                return true;
            }
            x += lauf;
        }
    return false;
}

TEST_F(BildschirmX11, TheCharacterTableTypesTheChosenCharacterIntoTheRecord) {
    const std::string datei = verz.pfad + "/zeichen.txt";
    std::ofstream(datei) << "alpha\nbeta\ngamma\n";
    const std::string id = Starte_Kalw({datei}, "zeichen.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    const QImage ansicht = Gemalte_Ansicht(id, "zeichen-start.png");
    ASSERT_FALSE(ansicht.isNull());
    const QSize z = Zelle(ansicht);
    // Window pixels of data column c in screen row r (row 0 is the ruler).
    auto wx = [&](int c) { return std::to_string(ecke.x() + 9 * z.width() + c * z.width() + z.width() / 2); };
    auto wy = [&](int r) { return std::to_string(ecke.y() + r * z.height() + z.height() / 2); };
    const auto warte = [&](const std::function<bool()>& bis) {
        for (const auto ende = Uhr::now() + std::chrono::seconds(15); Uhr::now() < ende;) {
            if (bis()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };
    // Picks ß in the open table and presses Einfügen with Return; false when
    // the table did not show.
    const auto einfuegen = [&](const std::string& bild) {
        std::string tabelle;
        warte([&] { return !(tabelle = Fenster("Zeichensatz-Auswahl")).empty(); });
        if (tabelle.empty()) return false;
        QImage b;
        QPoint g;
        int zelle = 0;
        warte([&] { return Gitter(b = Bild(tabelle, bild), g, zelle); });
        if (zelle <= 0) return false;
        // The window font (DejaVu Sans Mono) has glyphs from U+0020 to U+007E and
        // from U+00A0 on: ß (U+00DF) is glyph 95 + 63, row 9, column 15.
        Frage({xdotool, "mousemove", "--window", tabelle, std::to_string(g.x() + 15 * zelle + zelle / 2),
               std::to_string(g.y() + 9 * zelle + zelle / 2), "click", "1"});
        Frage({xdotool, "windowfocus", "--sync", tabelle});
        Frage({xdotool, "key", "Return"});
        return true;
    };

    Frage({xdotool, "windowfocus", "--sync", id});
    // A record not opened for input takes neither a typed key nor the table's
    // character (both only beep): the file written at the end shows it.
    Frage({xdotool, "mousemove", "--window", id, wx(0), wy(1), "click", "1"});
    Frage({xdotool, "type", "x"});
    Frage({xdotool, "key", "--delay", "100", "alt+f", "z"});
    ASSERT_TRUE(einfuegen("zeichen-tabelle-geschuetzt.png")) << "the table did not open from the menu";
    Frage({xdotool, "key", "Escape"}); // Schließen

    // F2 opens the records for input; a click puts the cursor into the second
    // record at column 1.
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "F2"});
    Frage({xdotool, "mousemove", "--window", id, wx(0), wy(2), "click", "1"});
    Frage({xdotool, "key", "--delay", "100", "alt+f", "z"});
    ASSERT_TRUE(einfuegen("zeichen-tabelle.png")) << "the table did not open from the menu";
    const auto titel = [&] { return Titel(id); };
    EXPECT_TRUE(warte([&] { return titel().find(" *") != std::string::npos; }))
        << "the area was not marked modified: " << titel();
    Frage({xdotool, "key", "Escape"}); // Schließen

    // The context menu of the third record: its last entry.
    Frage({xdotool, "windowfocus", "--sync", id});
    const auto fenster = [&] {
        return Frage({xdotool, "search", "--onlyvisible", "--pid", std::to_string(kpid), ".*"});
    };
    const std::string vorher = fenster();
    Frage({xdotool, "mousemove", "--window", id, wx(0), wy(3), "click", "3"});
    ASSERT_TRUE(warte([&] { return fenster() != vorher; })) << "no context menu";
    Frage({xdotool, "key", "--delay", "100", "Up", "Return"});
    ASSERT_TRUE(einfuegen("zeichen-tabelle-kontext.png")) << "the table did not open from the context menu";
    Frage({xdotool, "key", "Escape"});
    Bild(id, "zeichen-eingefuegt.png");

    // The command field writes the area.
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "Escape"});
    const std::string ziel = verz.pfad + "/aus.txt";
    Frage({xdotool, "type", "--delay", "30", "WRITE '" + ziel + "'"});
    Frage({xdotool, "key", "Return"});
    std::string inhalt;
    warte([&] { return (inhalt = Lies(ziel)).find("gamma") != std::string::npos; });
    EXPECT_EQ("alpha\n\xdf"
              "beta\n\xdf"
              "gamma\n",
              inhalt);
}

} // namespace
