// The main window on a real X server: kalw started with two files under Xvfb
// shows both in frames of its MDI area; the toolbar's cascade, stacked and side
// by side buttons place the two frames as the arrangements say; Window > Teilen
// splits a frame of a file of a million records into two panes that both show
// readable line numbers; the help window closes with Escape and Ctrl+W, and
// File > Beenden ends the program while it is open. The frames are found in the
// pictures by their views' rulers (pictures in the build folder under screenshots/).
#include "x11test.h"

namespace {

using namespace x11test;

// Centres of the toolbar's arrangement buttons, left to right: the light fill of
// their frame pictures, in the top rows of the window.
std::vector<QPoint> Anordnungsknoepfe(const QImage& b) {
    std::vector<std::pair<int, int>> treffer; // x, y
    for (int y = 0; y < std::min(b.height(), 120); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (Gleich(b.pixel(x, y), 220, 228, 245)) treffer.emplace_back(x, y);
    std::sort(treffer.begin(), treffer.end());
    std::vector<QPoint> knoepfe;
    int x0 = -100, summey = 0, summex = 0, n = 0;
    auto fertig = [&] {
        if (n > 10) knoepfe.emplace_back(summex / n, summey / n);
        summex = summey = n = 0;
    };
    for (const auto& [x, y] : treffer) {
        if (x - x0 > 9) fertig(); // the two halves of one picture lie closer
        summex += x;
        summey += y;
        ++n;
        x0 = x;
    }
    fertig();
    return knoepfe;
}

TEST_F(BildschirmX11, TwoFilesShowInFramesThatTheToolbarArranges) {
    for (const char* n : {"a", "b"}) {
        std::ofstream aus(verz.pfad + "/" + n + ".txt");
        for (int i = 1; i <= 60; ++i)
            aus << "Datei " << n << " Zeile " << i << "\n";
    }
    // The main window's title names the active area: the last file opened.
    const std::string id = Starte_Kalw({verz.pfad + "/a.txt", verz.pfad + "/b.txt"}, "b.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no main window naming b.txt";
    EXPECT_NE(std::string::npos, Titel(id).find("KALW - "));

    // Frames open maximised by default: one view fills the area.
    QImage b;
    for (const auto ende = Uhr::now() + std::chrono::seconds(20); Uhr::now() < ende;) {
        b = Bild(id, "kalw-frames-start.png");
        if (!b.isNull() && !Lineal_Ecken(b).empty()) break;
    }
    ASSERT_EQ(1u, Lineal_Ecken(b).size());
    const std::vector<QPoint> knoepfe = Anordnungsknoepfe(b);
    ASSERT_EQ(3u, knoepfe.size()) << "the arrangement buttons of the main toolbar";

    // Each arrangement: click its button and wait until two views stand as it
    // places them (the views of the arrangement before are two as well).
    auto ordne = [&](size_t knopf, const std::string& name, auto&& steht) {
        Frage({xdotool, "mousemove", "--window", id, std::to_string(knoepfe[knopf].x()),
               std::to_string(knoepfe[knopf].y()), "click", "1"});
        std::vector<QPoint> e;
        for (const auto ende = Uhr::now() + std::chrono::seconds(30); Uhr::now() < ende;) {
            b = Bild(id, name);
            e = b.isNull() ? std::vector<QPoint>{} : Lineal_Ecken(b);
            if (e.size() == 2 && steht(e)) break;
        }
        return e;
    };
    auto kaskade = [](const std::vector<QPoint>& e) { return e[1].x() > e[0].x() && e[1].y() > e[0].y(); };
    auto untereinander = [](const std::vector<QPoint>& e) { return e[0].x() == e[1].x(); };
    auto nebeneinander = [](const std::vector<QPoint>& e) { return e[0].y() == e[1].y(); };

    // Cascaded: the second frame one step down and right of the first.
    std::vector<QPoint> e = ordne(0, "kalw-frames-kaskade.png", kaskade);
    ASSERT_EQ(2u, e.size());
    const int dx = e[1].x() - e[0].x(), dy = e[1].y() - e[0].y();
    EXPECT_GT(dx, 10);
    EXPECT_EQ(dx, dy);

    // Stacked: one below the other, each about half the height.
    e = ordne(1, "kalw-frames-untereinander.png", untereinander);
    ASSERT_EQ(2u, e.size());
    EXPECT_EQ(e[0].x(), e[1].x());
    EXPECT_GT(e[1].y() - e[0].y(), 150);

    // Side by side: the same height, the second one to the right.
    e = ordne(2, "kalw-frames-nebeneinander.png", nebeneinander);
    ASSERT_EQ(2u, e.size());
    EXPECT_EQ(e[0].y(), e[1].y());
    EXPECT_GT(e[1].x() - e[0].x(), 200);
}

// Regression: the pane split off a window of a 2,000,000-record file showed its
// line numbers with two decimals, "0.00" on nine rows in a row.
TEST_F(BildschirmX11, WindowSplitGivesAPaneWithReadableLineNumbers) {
    const std::string datei = verz.pfad + "/million.txt";
    Zahlendatei(datei, 1000000);
    const std::string id = Starte_Kalw({datei}, "million.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no main window naming million.txt";
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-teilen-start.png").isNull());

    // Window > Teilen from the keyboard: the File menu, two menus to the left, T.
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "--delay", "150", "alt+d", "Left", "Left", "t"});
    // While the menu is still open its popup cuts the ruler in two: the panes
    // are there when the second ruler starts below the first.
    QImage b;
    std::vector<QPoint> e;
    const auto geteilt = [&] { return e.size() == 2 && e[0].x() == e[1].x() && e[1].y() > e[0].y(); };
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); !geteilt() && Uhr::now() < ende;) {
        b = Bild(id, "kalw-teilen.png");
        e = b.isNull() ? std::vector<QPoint>{} : Lineal_Ecken(b);
    }
    ASSERT_EQ(2u, e.size()) << "no second pane below the first";
    EXPECT_EQ(e[0].x(), e[1].x());
    EXPECT_GT(e[1].y(), e[0].y());

    // The new pane's line numbers (right-aligned in their column, white on dark
    // grey) differ from row to row.
    const QImage p = b.copy(e[1].x(), e[1].y(), b.width() - e[1].x(), b.height() - e[1].y());
    const QSize z = Zelle(p);
    ASSERT_GT(z.height(), 8);
    ASSERT_GT(z.width(), 4);
    // The column ends where its dark grey (BCRecNum) ends on the rows' top lines.
    int ende = z.width();
    for (int x = z.width(); x < p.width(); ++x)
        if (Gleich(p.pixel(x, z.height() + 1), 96, 96, 96)) ende = x + 1;
    std::vector<QImage> nummern;
    for (int zeile = 1; zeile <= 3; ++zeile)
        nummern.push_back(p.copy(z.width(), zeile * z.height(), ende - z.width(), z.height()));
    EXPECT_NE(nummern[0], nummern[1]);
    EXPECT_NE(nummern[1], nummern[2]);
}

// Incident: File > Beenden took the main window away while the help window
// stayed, and the process lived on without a way to end it.
TEST_F(BildschirmX11, EscapeClosesTheHelpWindowAndBeendenEndsTheProgramWithItOpen) {
    const std::string datei = verz.pfad + "/hilfe.txt";
    Zahlendatei(datei, 30);
    const std::string id = Starte_Kalw({datei}, "hilfe.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no main window naming hilfe.txt";
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-hilfe-start.png").isNull());
    // F1 opens the help window; the key sent to the focused window closes it.
    auto oeffne_hilfe = [&](const std::string& bild) {
        Frage({xdotool, "windowfocus", "--sync", id});
        Frage({xdotool, "key", "F1"});
        std::string hilfe;
        for (const auto ende = Uhr::now() + std::chrono::seconds(15); hilfe.empty() && Uhr::now() < ende;)
            hilfe = Fenster("KALW Hilfe");
        if (!hilfe.empty()) Bild(hilfe, bild);
        return hilfe;
    };
    for (const char* taste : {"Escape", "ctrl+w"}) {
        SCOPED_TRACE(taste);
        const std::string hilfe = oeffne_hilfe(std::string("kalw-hilfe-") + taste + ".png");
        ASSERT_FALSE(hilfe.empty()) << "F1 opened no help window";
        Frage({xdotool, "windowfocus", "--sync", hilfe});
        Frage({xdotool, "key", taste});
        bool zu = false;
        for (const auto ende = Uhr::now() + std::chrono::seconds(15); !zu && Uhr::now() < ende;)
            zu = Fenster("KALW Hilfe").empty();
        EXPECT_TRUE(zu) << "the help window stayed open";
    }

    // With the help window open, File > Beenden ends the process.
    ASSERT_FALSE(oeffne_hilfe("kalw-hilfe-offen.png").empty());
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "--delay", "150", "alt+d", "b"});
    int status = 0;
    bool weg = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(30); !weg && Uhr::now() < ende;) {
        weg = ::waitpid(kpid, &status, WNOHANG) == kpid;
        if (!weg) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!weg) {
        const std::string hilfe = Fenster("KALW Hilfe");
        if (!hilfe.empty()) Bild(hilfe, "kalw-hilfe-nach-beenden.png");
    }
    ASSERT_TRUE(weg) << "kalw still runs after File > Beenden";
    kpid = -1;
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(0, WEXITSTATUS(status));
}

} // namespace
