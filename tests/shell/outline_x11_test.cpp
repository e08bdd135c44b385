// The outline of a COBOL program in the real kalw under Xvfb, as a user meets it:
// opened from the command line, the program's outline shows below its area in
// the work-area tree with the divisions expanded and the paragraphs listed; a
// double click on the last paragraph brings its record, selected, into the middle
// of the view (the data-selection colour on the middle row, where no row showed
// it before). Pictures under screenshots/outline-*.png in the build folder.
// Skipped where Xvfb, xdotool or import are not installed.
#include "x11test.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace x11test;

class OutlineX11 : public BildschirmX11 {
  protected:
    std::string id;
    QRect baum; // the tree's viewport in the window

    static bool Warten_Bis(const std::function<bool()>& bedingung, int sekunden = 30) {
        for (const auto ende = Uhr::now() + std::chrono::seconds(sekunden); Uhr::now() < ende;) {
            if (bedingung()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return bedingung();
    }
    QImage Jetzt(const std::string& name = "outline-jetzt.png") { return Bild(id, name); }
    // The tree: the first white run of at least 100 pixels down the column 6
    // pixels in from the left (left of every expand button), below the menus.
    static QRect Baum_Suchen(const QImage& b) {
        constexpr int X = 6;
        const auto weiss = [&](int x, int y) { return Gleich(b.pixel(x, y), 255, 255, 255); };
        for (int y = 40, lauf = 0; y < b.height(); ++y) {
            lauf = weiss(X, y) ? lauf + 1 : 0;
            if (lauf < 100) continue;
            const int oben = y - lauf + 1;
            int unten = y;
            while (unten + 1 < b.height() && weiss(X, unten + 1))
                ++unten;
            int rechts = X;
            while (rechts + 1 < b.width() && weiss(rechts + 1, unten - 1))
                ++rechts;
            return QRect(QPoint(0, oben), QPoint(rechts - 20, unten)); // without a scroll bar
        }
        return {};
    }
    // The rows of the tree that show something: bands of lines with a pixel
    // that is not white, top to bottom.
    std::vector<std::pair<int, int>> Zeilen(const QImage& b) const {
        std::vector<std::pair<int, int>> z;
        int anf = -1;
        for (int y = baum.top(); y <= baum.bottom() + 1; ++y) {
            bool leer = true;
            for (int x = baum.left() + 1; y <= baum.bottom() && leer && x < baum.right(); ++x)
                leer = Gleich(b.pixel(x, y), 255, 255, 255);
            if (!leer && anf < 0) anf = y;
            if (leer && anf >= 0) {
                z.emplace_back(anf, y - 1);
                anf = -1;
            }
        }
        return z;
    }
    // The first pixel of row z from the left that is not white: the item's icon or text.
    int Zeilen_Anfang(const QImage& b, std::pair<int, int> z) const {
        const int y = (z.first + z.second) / 2;
        for (int x = baum.left() + 1; x < baum.right(); ++x)
            if (!Gleich(b.pixel(x, y), 255, 255, 255)) return x;
        return -1;
    }
};

// The screen row (0: the ruler) of the first line with the data-selection colour
// (BCDatSel), -1 none.
int Auswahlreihe(const QImage& b, int zh) {
    for (int y = 0; y < b.height(); ++y)
        if (Anteil(b, y, 0, b.width(), 63, 63, 63) > 0.05) return y / zh;
    return -1;
}

// The data rows of a view pictured from its ruler: down its line-number column
// (BCRecNum, or BCRecSel on a selected record).
int Datenreihen(const QImage& b, QSize z) {
    int n = 0;
    for (int r = 1; (r + 1) * z.height() <= b.height(); ++r, ++n) {
        const QRgb p = b.pixel(z.width() + 2, r * z.height() + z.height() / 2);
        if (!Gleich(p, 96, 96, 96) && !Gleich(p, 159, 159, 159)) break;
    }
    return n;
}

TEST_F(OutlineX11, TheTreeShowsTheProgramsOutlineAndADoubleClickGoesToAParagraph) {
    if (IsSkipped() || HasFatalFailure()) return;
    std::string quelle = "       IDENTIFICATION DIVISION.\n"
                         "       PROGRAM-ID. BEISPIEL.\n"
                         "       DATA DIVISION.\n"
                         "       WORKING-STORAGE SECTION.\n"
                         "       01  WS-ZAEHLER PIC 9(4).\n"
                         "       PROCEDURE DIVISION.\n"
                         "       A000-START.\n";
    for (int i = 0; i < 300; ++i)
        quelle += "           ADD 1 TO WS-ZAEHLER.\n";
    quelle += "       B100-RECHNEN.\n";
    for (int i = 0; i < 300; ++i)
        quelle += "           DISPLAY WS-ZAEHLER.\n";
    quelle += "       Z999-ENDE.\n";
    for (int i = 0; i < 300; ++i)
        quelle += "           STOP RUN.\n";
    const std::string datei = verz.pfad + "/beispiel.cob";
    SchreibDatei(datei, quelle);
    // A COBOL language chosen by the extension.
    id = Starte_Kalw({datei}, "beispiel.cob",
                     "[SHL1]\nNameShort=COB\nNameLong=COBOL\nType=COB\nFileExtensions=cob\n"
                     "Color1Name=Kommentar\nColor1Type=COMMENT\n[Syntax]\nAutodetect=1\n");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    QImage vorher = Gemalte_Ansicht(id, "outline-start.png");
    ASSERT_FALSE(vorher.isNull());
    const QSize zelle = Zelle(vorher);
    ASSERT_GT(zelle.height(), 8);
    EXPECT_EQ(-1, Auswahlreihe(vorher, zelle.height()));

    // The work-area tree: the area, "Outline", the three divisions expanded with
    // PROGRAM-ID, the section and the three paragraphs below them.
    QImage b;
    std::vector<std::pair<int, int>> zeilen;
    ASSERT_TRUE(Warten_Bis([&] {
        b = Jetzt();
        baum = b.isNull() ? QRect() : Baum_Suchen(b);
        zeilen = baum.isEmpty() ? decltype(zeilen){} : Zeilen(b);
        return zeilen.size() >= 10;
    })) << "the tree shows "
        << zeilen.size() << " rows";
    Bild(id, "outline-baum.png");

    // A double click on the last row, Z999-ENDE, on its icon or text.
    const auto letzte = zeilen.back();
    const int x = Zeilen_Anfang(b, letzte);
    ASSERT_GE(x, 0);
    const int y = (letzte.first + letzte.second) / 2;
    Frage({xdotool, "mousemove", "--window", id, std::to_string(x + 8), std::to_string(y)});
    Frage({xdotool, "click", "--repeat", "2", "--delay", "60", "1"});

    // The paragraph's record is selected in the middle of the view.
    int reihe = -1;
    QImage nachher;
    ASSERT_TRUE(Warten_Bis([&] {
        nachher = Ansicht(id, "outline-doppelklick.png");
        reihe = nachher.isNull() ? -1 : Auswahlreihe(nachher, zelle.height());
        return reihe > 0;
    })) << "no record selected after the double click";
    // The record stands at half of the data rows below the ruler.
    const int datenzeilen = Datenreihen(nachher, zelle);
    ASSERT_GT(datenzeilen, 6);
    EXPECT_NEAR(1 + datenzeilen / 2, reihe, 2)
        << "the record is not in the middle of " << datenzeilen << " rows";
    Bild(id, "outline-ende.png");
}

} // namespace
