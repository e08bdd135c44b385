// The user toolbar in a real window: a button the user's KALW.INI defines is
// clicked on the X server, and its command line changes the active area and
// writes it. The button has no image file, so it shows as a grey square, which
// is how the test finds it in the window's picture.
#include "x11test.h"

using namespace x11test;

namespace {

// The centre of the first grey (127, 127, 127) square of at least 10 x 10 pixels; null when none.
QPoint Grauer_Knopf(const QImage& b) {
    const auto grau = [&](int x, int y) { return Gleich(b.pixel(x, y), 127, 127, 127); };
    for (int y = 0; y + 10 < b.height(); ++y)
        for (int x = 0; x + 10 < b.width(); ++x) {
            bool voll = true;
            for (int d = 0; d < 10 && voll; ++d)
                voll = grau(x + d, y) && grau(x, y + d) && grau(x + d, y + d);
            if (voll) return {x + 5, y + 5};
        }
    return {};
}

TEST_F(BildschirmX11, AUserToolbarButtonRunsItsCommandLineOnTheActiveArea) {
    const std::string datei = verz.pfad + "/knopf.txt";
    const std::string ziel = verz.pfad + "/knopf-aus.txt";
    std::ofstream(datei) << "alpha\nbeta\ngamma\n";
    const std::string id = Starte_Kalw({datei}, "knopf.txt",
                                       "[ToolBarUser]\nTyp1=I\nAction1=DELETE 1;WRITE '" + ziel +
                                           "'\nIcon1=" + verz.pfad + "/kein-bild.ico,0\nName1=Erste weg\n");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-usertoolbar.png").isNull());
    QPoint knopf;
    for (const auto ende = Uhr::now() + std::chrono::seconds(20); knopf.isNull() && Uhr::now() < ende;)
        knopf = Grauer_Knopf(Bild(id, "kalw-usertoolbar.png"));
    ASSERT_FALSE(knopf.isNull()) << "no grey button in the window";

    Frage({xdotool, "mousemove", "--window", id, std::to_string(knopf.x()), std::to_string(knopf.y()),
           "click", "1"});
    std::string inhalt;
    for (const auto ende = Uhr::now() + std::chrono::seconds(20); Uhr::now() < ende;) {
        inhalt = Lies(ziel);
        if (inhalt.find("gamma") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Bild(id, "kalw-usertoolbar-fertig.png");
    EXPECT_EQ("beta\ngamma\n", inhalt);
}

} // namespace
