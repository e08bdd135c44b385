// Highlighting in a real window: kalw on a real X server opens a COBOL, a C
// and an SDF file with the installed language definitions; the automatic
// choice picks each language by the file's name, and a keyword, a string and
// a comment show
// in three colours that each stand out from the record background (contrast
// ratio 4.5 at least: the installed colours are dark enough for the grey of
// the records and for white). Which rows carry
// which colour proves the language: a "*" in column 7 is a comment only in
// COBOL, "//" and a library function are C's, statements of a program's
// statement list after its start command are SDF's. Pictures in the build folder
// (screenshots/farbe-*.png). Skipped where Xvfb, xdotool or import are not
// installed.
#include "x11test.h"

#include <cmath>

namespace {

using namespace x11test;

struct Rgb {
    int r, g, b;
};
// The installed definitions' colours (the same in every language; SDF shows
// commands as keywords and operand names as functions).
constexpr Rgb WORT{0, 0, 192}, KOMMENTAR{0, 88, 0}, STRING{144, 16, 16}, FUNKTION{0, 80, 112},
    ANWEISUNG{128, 0, 128};

bool Nahe(QRgb p, const Rgb& c) {
    return std::abs(qRed(p) - c.r) <= 24 && std::abs(qGreen(p) - c.g) <= 24 && std::abs(qBlue(p) - c.b) <= 24;
}

// Pixels of the colour in the band of screen row reihe (0: the ruler).
int Pixel_In(const QImage& b, int reihe, int zh, const Rgb& c) {
    int n = 0;
    for (int y = reihe * zh; y < (reihe + 1) * zh && y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            n += Nahe(b.pixel(x, y), c);
    return n;
}

// The colour most pixels of the row's band have: its background.
QRgb Grund(const QImage& b, int reihe, int zh) {
    std::map<QRgb, int> zahl;
    for (int y = reihe * zh; y < (reihe + 1) * zh && y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            ++zahl[b.pixel(x, y) & 0xFFFFFF];
    return std::max_element(zahl.begin(), zahl.end(), [](auto& a, auto& c) { return a.second < c.second; })
        ->first;
}

// The contrast ratio of two colours by their relative luminance (1 to 21).
double Kontrast(const Rgb& a, QRgb g) {
    auto kanal = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    auto lum = [&](int r, int gr, int bl) {
        return 0.2126 * kanal(r) + 0.7152 * kanal(gr) + 0.0722 * kanal(bl);
    };
    const double x = lum(a.r, a.g, a.b), y = lum(qRed(g), qGreen(g), qBlue(g));
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

struct Reihe {
    int nr;                // screen row of the record (1: the first record)
    std::vector<Rgb> mit;  // colours that show on it
    std::vector<Rgb> ohne; // colours that do not
};
struct Datei {
    const char* name;
    const char* inhalt;
    std::vector<Reihe> reihen;
};

using FarbFenster = BildschirmX11;

TEST_F(FarbFenster, CobolCAndSdfShowKeywordsStringsAndCommentsInTheirColours) {
    const Datei dateien[] = {
        {"prog.cob",
         "000100 IDENTIFICATION DIVISION.\n"
         "000200* MOVE IN A COMMENT LINE\n"
         "000300     DISPLAY 'HELLO WORLD'.\n"
         "000400     MOVE 12 TO WS-COUNT.\n",
         {{1, {WORT}, {KOMMENTAR, STRING}},
          {2, {KOMMENTAR}, {WORT, STRING}},
          {3, {WORT, STRING}, {KOMMENTAR}},
          {4, {WORT, STRING}, {KOMMENTAR}}}},
        {"haupt.c",
         "#include <stdio.h>\n"
         "/* a block comment\n"
         "   over two lines */\n"
         "int main(void) {\n"
         "    printf(\"hello world\\n\"); // greet\n"
         "    return 0;\n"
         "}\n",
         {{2, {KOMMENTAR}, {WORT, STRING}},
          {3, {KOMMENTAR}, {WORT, STRING}},
          {4, {WORT}, {KOMMENTAR, STRING}},
          {5, {STRING, KOMMENTAR, FUNKTION}, {}},
          {6, {WORT}, {KOMMENTAR}}}},
        {"proc.sdf",
         "/WRITE-TEXT 'HELLO WORLD'\n"
         "/REMARK A COMMENT LINE\n"
         "/START-PROGRAM FROM-FILE=X\n"
         "/START-LMS\n"
         "//ADD-ELEMENT FROM-FILE=X\n"
         "//END\n",
         {{1, {WORT, STRING}, {KOMMENTAR, ANWEISUNG}},
          {2, {WORT, KOMMENTAR}, {STRING, ANWEISUNG}},
          {3, {WORT, FUNKTION}, {STRING, ANWEISUNG}},
          {4, {WORT}, {ANWEISUNG}},
          {5, {ANWEISUNG, FUNKTION}, {WORT}},
          {6, {ANWEISUNG}, {WORT}}}},
    };
    for (const Datei& d : dateien) {
        SCOPED_TRACE(d.name);
        const std::string pfad = verz.pfad + "/" + d.name;
        std::ofstream(pfad, std::ios::binary) << d.inhalt;
        const std::string id = Starte_Kalw({pfad}, d.name);
        ASSERT_GT(kpid, 0);
        ASSERT_FALSE(id.empty()) << "no window with the file's name";
        const std::string bild = std::string("farbe-") + d.name + ".png";
        // The colours come with the first paint after the language was chosen:
        // wait for the last row's colours, not for time.
        QImage b;
        int zh = 0;
        const Reihe& letzte = d.reihen.back();
        for (const auto ende = Uhr::now() + std::chrono::seconds(30); Uhr::now() < ende;) {
            b = Gemalte_Ansicht(id, bild);
            if (b.isNull()) continue;
            zh = Zelle(b).height();
            if (zh > 8 && Pixel_In(b, letzte.nr, zh, letzte.mit.front()) > 0 &&
                Pixel_In(b, d.reihen.front().nr, zh, d.reihen.front().mit.front()) > 0)
                break;
        }
        ASSERT_FALSE(b.isNull()) << "the view never painted";
        ASSERT_GT(zh, 8);
        for (const Reihe& r : d.reihen) {
            const QRgb grund = Grund(b, r.nr, zh);
            for (const Rgb& c : r.mit) {
                EXPECT_GE(Pixel_In(b, r.nr, zh, c), 3)
                    << "row " << r.nr << " lacks colour " << c.r << " " << c.g << " " << c.b;
                EXPECT_GE(Kontrast(c, grund), 4.5) << "row " << r.nr << ": colour " << c.r << " " << c.g
                                                   << " " << c.b << " on " << std::hex << grund;
            }
            for (const Rgb& c : r.ohne)
                EXPECT_EQ(0, Pixel_In(b, r.nr, zh, c))
                    << "row " << r.nr << " shows colour " << c.r << " " << c.g << " " << c.b;
        }
        Beende(kpid);
        kpid = -1;
    }
}

} // namespace
