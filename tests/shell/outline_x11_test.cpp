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
#include <vector>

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
    // The colour of the selected row (a gradient of blue).
    static bool Blau(QRgb p) { return qBlue(p) > 150 && qBlue(p) - qRed(p) > 80; }
    // The height of a row: the selected row (the area's, blue) right above the
    // white viewport found; 0 when it is not there.
    int Zeilenhoehe(const QImage& b) const {
        int h = 0;
        for (int y = baum.top() - 1; y > 0 && Blau(b.pixel(6, y)); --y)
            ++h;
        return h;
    }
    // The lowest line of the viewport that shows anything (inside its frame).
    int Letzte(const QImage& b) const {
        for (int y = baum.bottom() - 3; y >= baum.top(); --y)
            for (int x = 8; x < baum.right(); ++x)
                if (!Gleich(b.pixel(x, y), 255, 255, 255)) return y;
        return baum.top() - 1;
    }
    // The first pixel of the line y from the left that is not white: an item's
    // icon or text (right of the tree's frame).
    int Anfang(const QImage& b, int y) const {
        for (int x = 8; x < baum.right(); ++x)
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

    // The work-area tree: below the area's row (selected) "Outline", the three
    // divisions expanded with PROGRAM-ID, the section and the three paragraphs.
    QImage b;
    int zeile = 0, zeilen = 0;
    ASSERT_TRUE(Warten_Bis([&] {
        b = Jetzt();
        baum = b.isNull() ? QRect() : Baum_Suchen(b);
        zeile = baum.isEmpty() ? 0 : Zeilenhoehe(b);
        zeilen = zeile > 8 ? (Letzte(b) - baum.top() + 1 + zeile / 2) / zeile : 0;
        return zeilen >= 9;
    })) << "the tree shows "
        << zeilen << " rows below the area's, of " << zeile << " pixels";
    EXPECT_EQ(9, zeilen);
    Bild(id, "outline-baum.png");

    // A double click on the last row, Z999-ENDE, on its icon.
    const int y = baum.top() + (zeilen - 1) * zeile + zeile / 2;
    const int x = Anfang(b, y);
    ASSERT_GE(x, 0) << "row " << y << " of " << zeile << " px, tree " << baum.left() << "," << baum.top()
                    << "-" << baum.right() << "," << baum.bottom() << " letzte " << Letzte(b);
    Frage({xdotool, "mousemove", "--window", id, std::to_string(x + 6), std::to_string(y)});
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
