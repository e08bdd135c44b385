// The drive tree of the real kalw under Xvfb, as a user meets it: the drive
// tab, the home folder's root (HOME is the test's folder), a double click into
// a folder, "Größe absteigend" from its context menu, a double click on the
// largest file opening it in an area, and "Auswahl ..." opening the selection
// dialog. Rows are found on the screen: the tree's white viewport, and the
// selected row by the colour a click gave the first one.
// Skipped where Xvfb, xdotool or import are not installed.
#include "x11test.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace x11test;

class BaumX11 : public BildschirmX11 {
  protected:
    std::string id;
    QRect baum;    // the tree's viewport in the window
    int zeile = 0; // row height

    static bool Warten_Bis(const std::function<bool()>& bedingung, int sekunden = 30) {
        for (const auto ende = Uhr::now() + std::chrono::seconds(sekunden); Uhr::now() < ende;) {
            if (bedingung()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return bedingung();
    }
    QImage Jetzt() { return Bild(id, "baum_jetzt.png"); }
    void Maus(QPoint p, const std::string& knopf, int mal = 1) {
        Frage({xdotool, "mousemove", "--window", id, std::to_string(p.x()), std::to_string(p.y())});
        Frage({xdotool, "click", "--repeat", std::to_string(mal), "--delay", "60", knopf});
    }
    void Taste(const std::string& taste, int mal = 1) {
        for (int i = 0; i < mal; ++i)
            Frage({xdotool, "key", taste});
    }
    // The tree: the first white run of at least 100 pixels down the column 6
    // pixels in from the left (left of every expand button), below the menus.
    QRect Baum_Suchen(const QImage& b) {
        constexpr int X = 6;
        const auto weiss = [&](int x, int y) { return Gleich(b.pixel(x, y), 255, 255, 255); };
        for (int y = 40, lauf = 0; y < b.height(); ++y) {
            lauf = weiss(X, y) ? lauf + 1 : 0;
            if (lauf < 100) continue;
            const int oben = y - lauf + 1;
            int unten = y;
            while (unten + 1 < b.height() && weiss(X, unten + 1))
                ++unten;
            int links = X, rechts = X;
            while (links > 0 && weiss(links - 1, unten - 1))
                --links;
            while (rechts + 1 < b.width() && weiss(rechts + 1, unten - 1))
                ++rechts;
            return QRect(QPoint(links, oben), QPoint(rechts - 20, unten)); // without a scroll bar
        }
        return {};
    }
    // The colour of the selected row while the tree has the focus (a gradient of blue).
    static bool Blau(QRgb p) { return qBlue(p) > 150 && qBlue(p) - qRed(p) > 80; }
    // Whether line y of the tree is mostly the selection colour (text and icons
    // cover less than half of a selected row).
    bool Blaue_Linie(const QImage& b, int y) const {
        int blau = 0;
        for (int x = baum.left(); x <= baum.right(); ++x)
            blau += Blau(b.pixel(x, y));
        return 2 * blau > baum.width();
    }
    // The selected row; empty when none.
    QRect Gewaehlt(const QImage& b) {
        int oben = -1, unten = -1;
        for (int y = baum.top(); y <= baum.bottom(); ++y)
            if (Blaue_Linie(b, y)) {
                if (oben < 0) oben = y;
                unten = y;
            } else if (oben >= 0) {
                break;
            }
        if (oben < 0) return {};
        return QRect(QPoint(baum.left(), oben), QPoint(baum.right(), unten));
    }
    // The lowest line of the tree that shows anything: a row of text is mostly
    // white, a selected one mostly blue; the grey band of a horizontal scroll bar,
    // which long names bring, is neither.
    int Letzte(const QImage& b) {
        for (int y = baum.bottom(); y >= baum.top(); --y) {
            int weiss = 0;
            for (int x = baum.left(); x <= baum.right(); ++x)
                weiss += Gleich(b.pixel(x, y), 255, 255, 255);
            const int breite = baum.width();
            if (weiss < breite && (2 * weiss > breite || Blaue_Linie(b, y))) return y;
        }
        return baum.top();
    }
    // Waits until the tree shows at least zeilen rows more than down to bis.
    bool Mehr_Zeilen(int bis, int zeilen) {
        return Warten_Bis([&] { return Letzte(Jetzt()) >= bis + zeilen * zeile; });
    }
    // Waits until a menu covers the place right below p, which showed vor.
    bool Menue_Offen(const QImage& vor, QPoint p) {
        return Warten_Bis([&] {
            const QImage j = Jetzt();
            for (int y = p.y() + 4; y < p.y() + 40 && y < j.height(); ++y)
                for (int x = p.x() + 4; x < p.x() + 60 && x < j.width(); ++x)
                    if (j.pixel(x, y) != vor.pixel(x, y)) return true;
            return false;
        });
    }
    // Waits until the selected row is the one below oben.
    bool Gewaehlt_Unter(const QRect& oben, QRect& neu) {
        return Warten_Bis([&] {
            neu = Gewaehlt(Jetzt());
            return !neu.isEmpty() && neu.top() >= oben.bottom() && neu.top() <= oben.bottom() + zeile / 2;
        });
    }
};

TEST_F(BaumX11, DriveTreeOpensSortsAndFilters) {
    if (IsSkipped() || HasFatalFailure()) return;
#if !__has_include("tree/qt/verzleser_qt.h") || !__has_include("tree/qt/dienste_qt.h")
    GTEST_SKIP() << "the drive tree's roots and folder listings are not part of this build";
#endif
    fs::permissions(verz.pfad, fs::perms::owner_all, fs::perm_options::replace);
    fs::create_directories(verz / "0daten");
    SchreibDatei(verz / "0daten/a_klein.txt", "1\n");
    SchreibDatei(verz / "0daten/b_mittel.txt", std::string(500, 'b') + "\n");
    SchreibDatei(verz / "0daten/c_gross.txt", std::string(20000, 'c') + "\n");
    id = Starte_Kalw({}, "KALW");
    ASSERT_FALSE(id.empty()) << "no main window";

    // The left bar's tabs lie below its tree, "Laufwerke" at the right of the upper row.
    QImage b;
    ASSERT_TRUE(Warten_Bis([&] {
        b = Jetzt();
        baum = b.isNull() ? QRect() : Baum_Suchen(b);
        return !baum.isEmpty();
    })) << "no tree window";
    const QImage fenster = b;
    Maus(QPoint(baum.left() + baum.width() * 3 / 4 + 10, baum.bottom() + 10), "1");
    // The drive tree shows its roots.
    ASSERT_TRUE(Warten_Bis([&] {
        b = Jetzt();
        for (int y = baum.top(); y < baum.top() + 20; ++y)
            for (int x = baum.left(); x < baum.right(); ++x)
                if (b.pixel(x, y) != fenster.pixel(x, y)) return Letzte(b) > baum.top() + 4;
        return false;
    })) << "no drive tree";
    // Measured again: a selected row of the work-area tree hid the top row. A
    // row may be selected here too, so the tree's top is where the selection
    // shows after End and Home: the first row's band of the selection colour.
    baum = Baum_Suchen(b);
    ASSERT_FALSE(baum.isEmpty());
    const int rand = baum.right() - 4; // no text reaches here
    Maus(QPoint(baum.left() + 40, baum.bottom() - 10), "1");
    Taste("End");
    QImage ende;
    ASSERT_TRUE(Warten_Bis([&] {
        ende = Jetzt();
        return !Gleich(ende.pixel(rand, Letzte(ende) - 4), 255, 255, 255);
    })) << "no selection at the end";
    Taste("Home");
    int oben = -1, unten = -1;
    ASSERT_TRUE(Warten_Bis([&] {
        b = Jetzt();
        oben = unten = -1;
        for (int y = 40; y < Letzte(ende) && oben < 0; ++y)
            if (b.pixel(rand, y) != ende.pixel(rand, y) && Blaue_Linie(b, y)) oben = y;
        if (oben < 0) return false;
        for (unten = oben; Blaue_Linie(b, unten + 1);)
            ++unten;
        return unten - oben >= 11;
    })) << "no selection at the top";
    zeile = unten - oben + 1;
    baum.setTop(oben);

    // The home folder's root by typing its path, expanded with the right arrow.
    Frage({xdotool, "type", "--delay", "30", verz.pfad});
    QRect heim;
    ASSERT_TRUE(Warten_Bis([&] {
        heim = Gewaehlt(Jetzt());
        return heim.top() > unten;
    })) << "the home folder's root was not selected";
    const int vorAufklappen = Letzte(Jetzt());
    Taste("Right");
    ASSERT_TRUE(Mehr_Zeilen(vorAufklappen, 3)) << "the home folder was not listed";

    // Its first child is the fixture folder; a double click lists it and expands it.
    Taste("Down");
    QRect ordner;
    ASSERT_TRUE(Gewaehlt_Unter(heim, ordner)) << "no first child";
    const int vorOrdner = Letzte(Jetzt());
    Maus(ordner.center(), "1", 2);
    ASSERT_TRUE(Mehr_Zeilen(vorOrdner, 3)) << "the folder was not listed";

    // "Größe absteigend" from the folder's context menu: its eighth entry.
    QImage vor = Jetzt();
    Maus(ordner.center(), "3");
    ASSERT_TRUE(Menue_Offen(vor, ordner.center())) << "no menu";
    Taste("Down", 8);
    Taste("Return");
    QRect erstesKind;
    ASSERT_TRUE(Warten_Bis([&] { return Gewaehlt(Jetzt()) == ordner; }))
        << "the tree did not get the focus back";
    Taste("Down");
    ASSERT_TRUE(Gewaehlt_Unter(ordner, erstesKind));
    // The largest file comes first now: a double click opens it in an area.
    Maus(erstesKind.center(), "1", 2);
    ASSERT_TRUE(Warten_Bis([&] { return !Fenster("c_gross.txt").empty(); })) << "c_gross.txt was not opened";
    Bild(id, "baum_laufwerke.png");

    // "Auswahl ..." (the ninth entry) opens the selection dialog.
    vor = Jetzt();
    Maus(ordner.center(), "3");
    ASSERT_TRUE(Menue_Offen(vor, ordner.center())) << "no menu";
    Taste("Down", 9);
    Taste("Return");
    std::string dialog;
    ASSERT_TRUE(Warten_Bis([&] { return !(dialog = Fenster("Auswahl von Tree-Elementen")).empty(); }))
        << "no selection dialog";
    Bild(dialog, "baum_auswahl.png");
    Taste("Escape");
}

} // namespace
