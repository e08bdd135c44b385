// Window layout (Ini_Bars).
// - Defaults on a 1000 x 800 screen: the main window at 10 % / 90 %, half sizes for
//   SPLIT; stored rectangles "top bottom left right"; a rectangle without four numbers.
// - Without a main frame the values survive writing and reading; hidden bars keep
//   their stored place; a minimised window is written as normal; mode 3.
// - With a main frame: docking, showing, the user toolbar that was not created, the
//   tree mode, the placement (minimised start, embedded mode) and what writing asks.
#include "options_test.h"

#include <source_location>
#include <sstream>

using namespace kalw;

namespace {

// The order is left, top, right, bottom, unlike the files, which store top, bottom, left, right. A
// stored "10 20 30 40" therefore shows up here as "30,10,40,20".
std::string Text(const FensterRechteck& r) {
    std::ostringstream s;
    s << r.links << "," << r.oben << "," << r.rechts << "," << r.unten;
    return s.str();
}

// A main frame that records what it was told and answers from its fields.
class RahmenProtokoll : public RahmenLage {
  public:
    // Only the calls that tell the frame something add a record, in the order they arrive. The
    // calls that ask it something leave no trace, so a comparison of the whole vector checks the
    // commands and their sequence.
    std::vector<std::string> protokoll;
    // This is the result of Userbar_Erstellt. 0 means the toolbar exists and may be shown,
    // anything else that it was not created.
    int userbarfehler = 0;
    int startbefehl = ZEIGE_NORMAL;
    // Entry 1, the top bar, is the one hidden bar. WritingAsksTheMainFrame needs it to show that
    // no rectangle is fetched for such a bar.
    bool sichtbar[BALKEN_ANZ] = {true, false, true, true, true, true, true};
    // The twelve numbers all differ, so a swapped edge or a wrong bar is seen at once. Bar 0 with
    // 1, 2, 3, 4 has to reach the file as "2 4 1 3".
    FensterRechteck dock[DOCKBALKEN_ANZ] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    FensterRechteck normal{11, 22, 333, 444};
    int zeigebefehl = ZEIGE_MINIMIEREN;

    void Setze_DockPos(int b, int seite, const FensterRechteck& r) override {
        protokoll.push_back("dock " + std::to_string(b) + " " + std::to_string(seite) + " " + Text(r));
    }
    // The side is the right one for every bar and so differs from the defaults left and bottom. An
    // "aleftbar" of 4 can then only come from the frame. The index must stay below DOCKBALKEN_ANZ,
    // as it is not checked here.
    int Hole_DockPos(int b, int& seite, FensterRechteck& r) override {
        seite = DOCK_RECHTS;
        r = dock[b];
        return 0;
    }
    void Zeige_Balken(int b, bool zeigen) override {
        protokoll.push_back("zeige " + std::to_string(b) + " " + (zeigen ? "1" : "0"));
    }
    bool Ist_BalkenSichtbar(int b) override { return sichtbar[b]; }
    int Userbar_Erstellt() override { return userbarfehler; }
    void Setze_BaumModus(int modus) override { protokoll.push_back("baum " + std::to_string(modus)); }
    void Setze_BaumSchrift(std::u16string_view name) override {
        protokoll.push_back("schrift " + U16ToUtf8(name));
    }
    int Start_Zeigebefehl() override { return startbefehl; }
    void Setze_Platzierung(const FensterRechteck& r, int befehl) override {
        protokoll.push_back("platz " + Text(r) + " " + std::to_string(befehl));
    }
    int Hole_Platzierung(FensterRechteck& r, int& befehl) override {
        r = normal;
        befehl = zeigebefehl;
        return 0;
    }
};

} // namespace

// The 10 % and 90 % marks give 100 to 900 across and 80 to 720 down. The window is thus 800 x 640,
// and its halves are the 400 and 320 expected for the split.
TEST_F(Optionen, LayoutDefaultsFollowTheScreen) {
    Ini_Bars(BARS_LESEN);
    EXPECT_EQ("100,80,900,720", Text(fensterlage.hauptfenster));
    EXPECT_EQ(400, uhori);
    EXPECT_EQ(320, uvert);
    EXPECT_EQ(ZEIGE_NORMAL, wintyp);
    EXPECT_EQ(1, uwintyp);
    EXPECT_EQ("0,60,150,560", Text(fensterlage.rechteck[BALKEN_LINKS]));
    EXPECT_EQ("0,0,500,50", Text(fensterlage.rechteck[BALKEN_OBEN]));
    EXPECT_EQ("0,600,500,750", Text(fensterlage.rechteck[BALKEN_UNTEN]));
    EXPECT_EQ(DOCK_LINKS, fensterlage.seite[BALKEN_LINKS]);
    EXPECT_EQ(DOCK_UNTEN, fensterlage.seite[BALKEN_UNTEN]);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 1, 1, 1, 1}),
              (std::vector<int>{fensterlage.sichtbar[0], fensterlage.sichtbar[1], fensterlage.sichtbar[2],
                                fensterlage.sichtbar[3], fensterlage.sichtbar[4], suserbar,
                                fensterlage.sichtbar[6]}));

    // Both horizontal values are 0, so the defaults 100 and 900 return, while 5 and 605 are taken
    // as stored. uvert has no key and is derived from the window actually read: (605 - 5) / 2 =
    // 300.
    SchreibDatei(std_, "[Positions]\nkleft=0\nktop=5\nkright=0\nkbottom=605\nuhori=7\n"
                       "[Bars]\nrleftbar=1 2 3\nrtopbar=10 20 30 40\n");
    Ini_Bars(BARS_LESEN);
    EXPECT_EQ("100,5,900,605", Text(fensterlage.hauptfenster));
    EXPECT_EQ(7, uhori);
    EXPECT_EQ(300, uvert);
    EXPECT_EQ("0,60,150,560", Text(fensterlage.rechteck[BALKEN_LINKS])) << "three numbers: the default";
    EXPECT_EQ("30,10,40,20", Text(fensterlage.rechteck[BALKEN_OBEN])) << "stored top bottom left right";
}

TEST_F(Optionen, LayoutSurvivesWritingAndReadingWithoutAFrame) {
    // All values start in the standard file and are written to the private one, so the text
    // compared below shows exactly which keys a write creates.
    SchreibDatei(std_, "[Bars]\nsleftbar=1\nsbottombar=1\nsuserbar=0\naleftbar=4\nrleftbar=70 570 5 160\n"
                       "rtopbar=9 9 9 9\ntleftbar=3\ntundock=1\n"
                       "[Positions]\nkleft=10\nktop=20\nkright=30\nkbottom=40\nwintyp=6\nuhori=5\nuvert=6\n"
                       "uwintyp=3\n");
    // tundock has a read mode of its own, hence the two calls. The second one must leave the value
    // standing.
    Ini_Bars(BARS_UNDOCK);
    Ini_Bars(BARS_LESEN);
    EXPECT_EQ(1, tundock);
    EXPECT_EQ(3, tleftbar);
    EXPECT_EQ(0, suserbar);
    // Without a frame to ask, the values come from what was read before. The bottom bar had no
    // stored rectangle, so its default 0,600,500,750 is written out as "600 750 0 500".
    Ini_Bars(BARS_SCHREIBEN);
    EXPECT_EQ("[Bars]\nrleftbar=70 570 5 160\naleftbar=4\nrbottombar=600 750 0 500\nabottombar=2\n"
              "sleftbar=1\nstopbar=0\nsbottombar=1\nshauptbar=1\nsansichtbar=1\nsuserbar=0\nsstatusbar=1\n"
              "tleftbar=3\ntundock=1\n\n"
              "[Positions]\nkleft=10\nktop=20\nkright=30\nkbottom=40\nwintyp=1\nuhori=5\nuvert=6\n"
              "uwintyp=3\n",
              LiesDatei(prv))
        << "the hidden top bar keeps its stored place; a minimised window opens normal";

    // With the standard file emptied, the values that follow can come only from the private file
    // just written. The stored side 4 comes back as the right edge.
    SchreibDatei(std_, "");
    Ini_Bars(BARS_LESEN);
    EXPECT_EQ("5,70,160,570", Text(fensterlage.rechteck[BALKEN_LINKS]));
    EXPECT_EQ(DOCK_RECHTS, fensterlage.seite[BALKEN_LINKS]);
    EXPECT_EQ("10,20,30,40", Text(fensterlage.hauptfenster));
    EXPECT_EQ(ZEIGE_NORMAL, wintyp);

    // The private file now says 0 for both keys. After mode 3 only tundock may follow it, and the
    // left bar keeps the 1 from the read before.
    SchreibDatei(prv, "[Bars]\ntundock=0\nsleftbar=0\n");
    Ini_Bars(BARS_UNDOCK);
    EXPECT_EQ(0, tundock);
    EXPECT_EQ(1, fensterlage.sichtbar[BALKEN_LINKS]) << "mode 3 reads only tundock";
}

TEST_F(Optionen, LayoutIsAppliedToTheMainFrame) {
    RahmenProtokoll rahmen;
    // The frame is a local object, so the pointer is good only until the test body ends.
    hauptrahmen = &rahmen;
    SchreibDatei(std_, "[Bars]\nsleftbar=1\nsuserbar=1\ntleftbar=3\n[Positions]\nwintyp=3\n");
    Ini_Bars(BARS_LESEN);
    // The order is part of the check: the three dockable bars come first, top before left before
    // bottom, then the visibility of all seven, the tree mode, and the placement last. The stored
    // tleftbar=3 arrives as tree mode 2.
    EXPECT_EQ(
        (std::vector<std::string>{"dock 1 1 0,0,500,50", "dock 0 3 0,60,150,560", "dock 2 2 0,600,500,750",
                                  "zeige 0 1", "zeige 1 0", "zeige 2 0", "zeige 3 1", "zeige 4 1",
                                  "zeige 5 1", "zeige 6 1", "baum 2", "platz 100,80,900,720 3"}),
        rahmen.protokoll);

    struct Fall {
        int userbarfehler;
        int startbefehl;
        unsigned char eingebettet;
        std::vector<std::string> ende; // the records after the tree mode
        // As a default member initialiser it takes the place where the row is initialised, so a
        // failure names the row and not this line. It has to stay the last member, because the
        // rows leave it out.
        std::source_location wo = std::source_location::current();
    };
    // A start command of any of the three minimised kinds overrides the stored wintyp=3 and
    // becomes 7. The maximised row shows that 3 is back on the next read. In embedded mode the
    // frame gets no placement at all.
    const Fall faelle[] = {
        {0, ZEIGE_MINIMIERT, 0, {"platz 100,80,900,720 7"}},
        {0, ZEIGE_MINIMIEREN, 0, {"platz 100,80,900,720 7"}},
        {0, ZEIGE_MINNICHTAKTIV, 0, {"platz 100,80,900,720 7"}},
        {0, ZEIGE_MAXIMIERT, 0, {"platz 100,80,900,720 3"}},
        {0, ZEIGE_NORMAL, 1, {}},
    };
    for (const Fall& f : faelle) {
        rahmen.protokoll.clear();
        rahmen.startbefehl = f.startbefehl;
        embeddingmodus = f.eingebettet;
        Ini_Bars(BARS_LESEN);
        // Three docking records, seven for visibility and one for the tree mode make 11. What is
        // left is the placement, if there is one. With fewer than 11 records the iterator would be
        // out of range, so a new call ahead of the placement means changing this number.
        const std::vector<std::string> ende(rahmen.protokoll.begin() + 11, rahmen.protokoll.end());
        EXPECT_EQ(f.ende, ende) << "row at line " << f.wo.line();
    }
    embeddingmodus = 0;

    rahmen.protokoll.clear();
    rahmen.userbarfehler = 1;
    Ini_Bars(BARS_LESEN);
    EXPECT_EQ(rahmen.protokoll.end(),
              std::find(rahmen.protokoll.begin(), rahmen.protokoll.end(), "zeige 5 1"))
        << "a user toolbar that was not created is left alone";
}

// Reading first sets the left bar to hidden, but the frame says it is visible. The expected "1"
// for sleftbar proves that the frame's answer wins over the global.
TEST_F(Optionen, WritingAsksTheMainFrame) {
    RahmenProtokoll rahmen;
    hauptrahmen = &rahmen;
    Ini_Bars(BARS_LESEN);
    Ini_Bars(BARS_SCHREIBEN);
    EXPECT_EQ("2 4 1 3", Roh(prv, u"Bars", u"rleftbar")) << "the frame's rectangle, top bottom left right";
    EXPECT_EQ("4", Roh(prv, u"Bars", u"aleftbar"));
    EXPECT_EQ("<fehlt>", Roh(prv, u"Bars", u"rtopbar")) << "hidden bars are not asked";
    EXPECT_EQ("10 12 9 11", Roh(prv, u"Bars", u"rbottombar"));
    EXPECT_EQ("1", Roh(prv, u"Bars", u"sleftbar"));
    EXPECT_EQ("0", Roh(prv, u"Bars", u"stopbar"));
    // The window edges come from the frame's normal rectangle 11, 22, 333, 444, although the frame
    // reports itself as minimised.
    EXPECT_EQ("11", Roh(prv, u"Positions", u"kleft"));
    EXPECT_EQ("444", Roh(prv, u"Positions", u"kbottom"));
    EXPECT_EQ("1", Roh(prv, u"Positions", u"wintyp")) << "minimised is written as normal";
}

TEST_F(Optionen, TheTreeTakesTheScreenFontAfterTheFontKeys) {
    RahmenProtokoll rahmen;
    hauptrahmen = &rahmen;
    SchreibDatei(std_, "[Fonts]\nStdFontScreen=Liberation Mono\n");
    Ini_Einstellungen(OPT_LESEN);
    // The comparison covers the whole record: reading the main options sends the font once and
    // touches neither bars nor placement.
    EXPECT_EQ((std::vector<std::string>{"schrift Liberation Mono"}), rahmen.protokoll);
}
