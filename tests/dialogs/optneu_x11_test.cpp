// The options sheet in the real program under Xvfb, driven by real X events
// (xdotool): Optionen > Einstellungen... opens it, the title list shows
// "Schrift Fenster", "Fett" is ticked and OK (Return) pressed: the open area
// repaints in the bold face. Pictures of three pages and of the window before
// and after go to the build folder's screenshots/.
#include "x11test.h"

namespace {

using namespace x11test;

// Dark pixels of the data rows 1..3 of a view picture: a bold face has more.
int Dunkel(const QImage& b, QSize zelle) {
    int n = 0;
    for (int y = zelle.height(); y < 4 * zelle.height() && y < b.height(); ++y)
        for (int x = 9 * zelle.width(); x < 40 * zelle.width() && x < b.width(); ++x)
            if (qGray(b.pixel(x, y)) < 96) ++n;
    return n;
}

TEST_F(BildschirmX11, TheOptionsSheetSetsABoldWindowFont) {
    const std::string datei = verz.pfad + "/fett.txt";
    std::ofstream(datei) << "MMMM WWWW 0000 mmmm\nMMMM WWWW 0000 mmmm\nMMMM WWWW 0000 mmmm\n";
    const std::string id = Starte_Kalw({datei}, "fett.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    const QImage vorher = Gemalte_Ansicht(id, "optionen-vorher.png");
    ASSERT_FALSE(vorher.isNull());
    const QSize z = Zelle(vorher);
    const int duenn = Dunkel(vorher, z);
    ASSERT_GT(duenn, 0);
    const auto warte = [&](const std::function<bool()>& bis) {
        for (const auto ende = Uhr::now() + std::chrono::seconds(20); Uhr::now() < ende;) {
            if (bis()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    };

    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "--delay", "100", "alt+o", "e"});
    std::string blatt;
    ASSERT_TRUE(warte([&] { return !(blatt = Fenster("Optionen - Einstellungen")).empty(); }))
        << "the sheet did not open";
    Frage({xdotool, "windowfocus", "--sync", blatt});
    Bild(blatt, "optionen-bearbeiten.png");
    // The title list has the focus: five rows down is "Farben", one up "Schrift
    // Fenster"; Tab goes through its font list and size to "Fett".
    Frage({xdotool, "key", "--delay", "100", "Down", "Down", "Down", "Down", "Down"});
    Bild(blatt, "optionen-farben.png");
    Frage({xdotool, "key", "--delay", "100", "Up", "Tab", "Tab", "Tab", "space"});
    Bild(blatt, "optionen-schrift-fett.png");
    Frage({xdotool, "key", "Return"});
    ASSERT_TRUE(warte([&] { return Fenster("Optionen - Einstellungen").empty(); }))
        << "the sheet stayed open";
    QImage nachher;
    EXPECT_TRUE(warte([&] {
        nachher = Ansicht(id, "optionen-nachher.png");
        return !nachher.isNull() && Dunkel(nachher, Zelle(nachher)) > duenn * 115 / 100;
    })) << "the area was not repainted in bold";
}

} // namespace
