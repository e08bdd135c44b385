// The painter draws each run of equal highlighting class in the class's colours
// and font style: a white class background keeps the row's, others fill; a
// selection, a switched-off view, hexadecimal display, command files and
// unsound definitions show the plain colours.
#include "view/ansicht_fixture.h"
#include "sprachbau.h"

#include "core/kalglobals.h"
#include "core/textschreiber.h"
#include "lang/syhili.h"

#include <functional>

using namespace ansichttest;
using namespace sprachtest;

namespace {

// A screen that also keeps each cell's text colour and style.
struct StilCanvas : bildtest::TextCanvas {
    std::vector<std::vector<int>> stile;
    StilCanvas(int s, int z)
        : TextCanvas(s, z), stile(static_cast<size_t>(z), std::vector<int>(static_cast<size_t>(s), 0)) {}
    void Text(int x, int y, std::u16string_view t, Farbe f, int stil, bool zentriert) override {
        TextCanvas::Text(x, y, t, f, stil, zentriert);
        for (size_t i = 0; i < t.size(); ++i)
            if (Drin(y / ZH, x / ZB + static_cast<int>(i))) stile[size_t(y / ZH)][size_t(x / ZB) + i] = stil;
    }
};

class MalenTest : public AnsichtTest {
  protected:
    Testsprachen sprachen;
    void SetUp() override {
        AnsichtTest::SetUp();
        sprachen.Bauen();
    }
    void TearDown() override {
        Testsprachen::Weg();
        batchmodus = 0;
        AnsichtTest::TearDown();
    }
    // Letters per data cell of row zeile: W keyword colour, S string, C comment,
    // . plain text colour; the background: c the comment's, n the row's.
    struct Zeile {
        std::string vorne, hinten, fett;
    };
    Zeile Malen(int zeile) {
        CKalView& v = *View(1);
        TestFenster& f = F(1);
        StilCanvas c(f.breite / ZB, f.hoehe / ZH);
        v.OnEraseBkgnd(c);
        v.OnDraw(c);
        Zeile z;
        for (int s = 9; s < 9 + 24; ++s) {
            const Farbe fg = c.vorne[size_t(zeile)][size_t(s)], bg = c.hinten[size_t(zeile)][size_t(s)];
            z.vorne += fg == FARBE_WORT ? 'W' : fg == FARBE_STRING ? 'S' : fg == FARBE_KOMM ? 'C' : '.';
            z.hinten += bg == FARBE_KOMMGRUND ? 'c' : bg == farben[FARB_BCNOVER] ? 'n' : '?';
            z.fett += (c.stile[size_t(zeile)][size_t(s)] & STIL_FETT) ? 'B' : '.';
        }
        return z;
    }
};

TEST_F(MalenTest, RunsTakeTheClassColoursAndStyle) {
    Fuelle(1, {u"int x = \"s\"; /* c */ if"});
    CKalDoc* d = doktab[1];
    d->m_sprache = CPP;
    Syhili_CppKommentare(d);
    Zeige(1, 40, 4);
    const Zeile z = Malen(0);
    EXPECT_EQ("WWWW.....S...CCCCCCC.WW.", z.vorne);
    EXPECT_EQ("nnnnnnnnnnnnncccccccnnnn", z.hinten);
    EXPECT_EQ("BBBB.................BB.", z.fett);
}

TEST_F(MalenTest, PlainColoursWhereHighlightingDoesNotApply) {
    Fuelle(1, {u"int x = \"s\"; /* c */ if"});
    CKalDoc* d = doktab[1];
    d->m_sprache = CPP;
    Syhili_CppKommentare(d);
    Zeige(1, 40, 4);
    const std::string plain(24, '.');
    struct {
        const char* name;
        std::function<void(CKalView&)> an, aus;
    } faelle[] = {
        {"view switched off", [](CKalView& v) { v.m_schalter.syhili = 0; },
         [](CKalView& v) { v.m_schalter.syhili = 1; }},
        {"command file runs", [](CKalView&) { batchmodus = 1; }, [](CKalView&) { batchmodus = 0; }},
        {"definitions unsound", [](CKalView&) { shlok = 0; }, [](CKalView&) { shlok = 1; }},
        {"no language", [d](CKalView&) { d->m_sprache = 0; }, [d](CKalView&) { d->m_sprache = CPP; }},
        {"record selected",
         [d](CKalView& v) {
             if (SatzKopf* k = Get_Satz(d->m_liste.erstsatz, d))
                 k->selebits = static_cast<uint8_t>(k->selebits | v.m_viewbit);
         },
         [d](CKalView& v) {
             if (SatzKopf* k = Get_Satz(d->m_liste.erstsatz, d))
                 k->selebits = static_cast<uint8_t>(k->selebits & ~v.m_viewbit);
         }},
    };
    for (auto& f : faelle) {
        f.an(*View(1));
        EXPECT_EQ(plain, Malen(0).vorne) << f.name;
        f.aus(*View(1));
        EXPECT_EQ("WWWW.....S...CCCCCCC.WW.", Malen(0).vorne) << f.name;
    }
}

TEST_F(MalenTest, CommentOpenedAboveColoursTheRowsBelowAfterTheRescan) {
    Fuelle(1, {u"int a;", u"int b;", u"int c;"});
    CKalDoc* d = doktab[1];
    d->m_sprache = CPP;
    Syhili_CppKommentare(d);
    Zeige(1, 40, 5);
    EXPECT_EQ("WWWW" + std::string(20, '.'), Malen(1).vorne);
    // The first record now opens a comment: the list is rebuilt (at idle time
    // after editing) and the whole view repaints, the rows below included.
    const std::u16string neu = u"int a; /*";
    ASSERT_EQ(0, Satztext_Ersetzen(d, d->m_liste.erstsatz, neu.data(), static_cast<int>(neu.size()), 0));
    Syhili_CppKommentare(d);
    EXPECT_EQ("CCCCCC" + std::string(18, '.'), Malen(1).vorne);
    EXPECT_EQ("cccccc" + std::string(18, 'n'), Malen(1).hinten);
}

} // namespace
