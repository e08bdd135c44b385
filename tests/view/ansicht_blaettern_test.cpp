// Scrolling: the limits of Scroll_Win in every direction, pixels shifted for
// short moves and repainted for long ones, page up and down (also through a
// record longer than the window), the scroll bars on their 0..20000 scale, the
// wheel with its notches, parts of notches added up and Ctrl pages, and the
// scroll boxes left alone while a procedure runs.
#include "ansicht_fixture.h"

#include "core/kalglobals.h"
#include "core/optionen.h"

#include <string>

namespace {

using ansichttest::AnsichtTest;
using bildtest::ZB;
using bildtest::ZH;
using proctest::U8;

class Blaettern : public AnsichtTest {
  protected:
    // Area 1 with n records "1", "2", ... in a window of 20 x (zeilen + 1) cells.
    CKalView* Bereit(int n, int zeilen = 4) {
        std::vector<std::u16string> t;
        for (int i = 1; i <= n; ++i)
            t.push_back(kalw::AsciiToU16(std::to_string(i)));
        Fuelle(1, t);
        Zeige(1, 20, zeilen + 1);
        return View(1);
    }
    // Text of the top record.
    std::string Oben() {
        const SatzKopf* k = Get_Satz(View(1)->m_topsatz, doktab[1]);
        if (!k || k->laenge <= 0) return "";
        std::u16string t(static_cast<size_t>(k->laenge), u' ');
        Get_SatzText(View(1)->m_topsatz, doktab[1], t.data());
        return U8(t);
    }
};

TEST_F(Blaettern, ScrollWinStopsAtEveryEnd) {
    CKalView* v = Bereit(10);
    struct Fall {
        int richtung, n;
        const char* oben; // top record afterwards
        int topnummer, erstespalte;
    };
    const Fall faelle[] = {
        {3, 1, "1", 0, 0},                             // up at the first record: nothing
        {4, 3, "4", 3, 0},       {4, 100, "10", 9, 0}, // down stops with the last record at the top
        {4, 1, "10", 9, 0},      {3, 2, "8", 7, 0},    {6, 2, "3", 2, 0}, // to a position
        {6, 99, "10", 9, 0},     {2, 5, "10", 9, 5},                      // right by columns
        {1, 9, "10", 9, 0},                                               // left stops at column 0
        {5, 7, "10", 9, 7},                                               // to a column
        {2, 100000, "10", 9, 0},
    };
    for (const Fall& f : faelle) {
        if (f.richtung == 2 && f.n == 100000) {
            v->m_erstespalte = maxsatzlen - 3;
            v->Scroll_Win(2, f.n, 0);
            EXPECT_EQ(maxsatzlen - 2, v->m_erstespalte);
            v->Scroll_Win(2, 1, 0);
            EXPECT_EQ(maxsatzlen - 2, v->m_erstespalte); // stops below maxsatzlen - 1
            continue;
        }
        const int vorher = v->m_topnummer, spalte = v->m_erstespalte;
        v->m_cursor.caretsperre = 0;
        v->Scroll_Win(f.richtung, f.n, 0);
        EXPECT_EQ(f.oben, Oben()) << f.richtung << " " << f.n;
        EXPECT_EQ(f.topnummer, v->m_topnummer) << f.richtung << " " << f.n;
        EXPECT_EQ(f.erstespalte, v->m_erstespalte) << f.richtung << " " << f.n;
        // A move holds the caret until the next paint; no move, no hold.
        EXPECT_EQ(vorher != v->m_topnummer || spalte != v->m_erstespalte, v->m_cursor.caretsperre != 0);
    }
}

TEST_F(Blaettern, ShortMovesShiftPixelsAndLongOnesRepaint) {
    CKalView* v = Bereit(20);
    struct Fall {
        int richtung, n;
        unsigned char lang, skala;
        int dx, dy;
        Rechteck r;
    };
    const int breite = 20 * ZB;
    const Fall faelle[] = {
        {4, 2, 0, 0, 0, -2 * ZH, {0, 0, breite, 4 * ZH}},
        {3, 1, 0, 1, 0, ZH, {0, ZH, breite, 3 * ZH}}, // below the ruler
        {2, 3, 0, 0, -3 * ZB, 0, {9 * ZB, 0, 11 * ZB, 4 * ZH}},
        {1, 3, 0, 0, 3 * ZB, 0, {9 * ZB, 0, 11 * ZB, 4 * ZH}},
        {4, 4, 0, 0, 0, 0, {}}, // a whole window: repainted
        {4, 1, 1, 0, 0, 0, {}}, // long-record mode: repainted
    };
    for (const Fall& f : faelle) {
        v->m_schalter.lang = f.lang;
        v->m_schalter.skala = f.skala;
        F(1).Vergessen();
        v->Scroll_Win(f.richtung, f.n, 0);
        if (f.r.Leer()) {
            EXPECT_TRUE(F(1).schuebe.empty()) << f.richtung;
            EXPECT_EQ(1u, F(1).ungueltig.size()) << f.richtung;
            continue;
        }
        ASSERT_EQ(1u, F(1).schuebe.size()) << f.richtung;
        EXPECT_EQ(f.dx, F(1).schuebe[0].dx);
        EXPECT_EQ(f.dy, F(1).schuebe[0].dy);
        EXPECT_EQ(f.r, F(1).schuebe[0].r) << f.richtung;
    }
}

TEST_F(Blaettern, PagesMoveByTheRecordsShown) {
    CKalView* v = Bereit(20);
    v->Scroll_SeiteRunter();
    EXPECT_EQ("5", Oben());
    Male(1);
    v->Scroll_SeiteRunter();
    EXPECT_EQ("9", Oben());
    Male(1);
    v->Scroll_SeiteHoch();
    EXPECT_EQ("5", Oben());
    Male(1);
    v->Scroll_SeiteHoch();
    v->Scroll_SeiteHoch();
    EXPECT_EQ("1", Oben());
    EXPECT_EQ(0, v->m_topnummer);
}

TEST_F(Blaettern, PageDownGoesThroughARecordLongerThanTheWindow) {
    Fuelle(1, {std::u16string(100, u'a'), u"b"});
    CKalView* v = View(1);
    v->m_schalter.lang = 1;
    Zeige(1, 20, 4); // 3 rows of 11 columns: the first record needs 10
    EXPECT_EQ(1, v->m_raster.weiterunten);
    v->Scroll_SeiteRunter();
    EXPECT_EQ(33, v->m_langversatz);
    EXPECT_EQ(doktab[1]->m_liste.erstsatz, v->m_topsatz);
    Male(1);
    v->Scroll_SeiteRunter();
    EXPECT_EQ(66, v->m_langversatz);
    Male(1);
    v->Scroll_SeiteHoch();
    EXPECT_EQ(33, v->m_langversatz);
    // A line down within the top record, one with a single row left moves on.
    Male(1);
    v->Scroll_Win(8, 1, 0);
    EXPECT_EQ(44, v->m_langversatz);
    v->m_langversatz = 99;
    Male(1); // the top shows its last row only
    v->Scroll_Win(8, 1, 0);
    EXPECT_EQ(0, v->m_langversatz);
    EXPECT_EQ(1, v->m_topnummer);
}

TEST_F(Blaettern, TheScrollBarsWorkOnTheirScale) {
    CKalView* v = Bereit(100);
    EXPECT_TRUE(F(1).barh);
    EXPECT_TRUE(F(1).barv);
    v->OnVScroll(SB_ENDE, 0);
    EXPECT_EQ("100", Oben());
    Male(1);
    EXPECT_EQ(SCROLL_SKALA * 99 / 100, F(1).scrollv);
    v->OnVScroll(SB_ZIEHEN, SCROLL_SKALA / 2);
    EXPECT_EQ("51", Oben());
    v->OnVScroll(SB_ZIEHEN, SCROLL_SKALA);
    EXPECT_EQ("100", Oben()); // thumb at the bottom: the last record at the top
    v->OnVScroll(SB_ANFANG, 0);
    EXPECT_EQ("1", Oben());
    v->OnVScroll(SB_SEITERUNTER, 0);
    EXPECT_EQ("5", Oben());
    EXPECT_EQ(1, v->m_cursor.imkdofeld);
    v->OnVScroll(SB_ZEILERUNTER, 0);
    EXPECT_EQ("6", Oben());

    // Horizontal: the longest record gives the scale.
    Fuelle(1, {std::u16string(200, u'x')}, 2000000);
    v->OnHScroll(SB_ZIEHEN, SCROLL_SKALA / 4);
    EXPECT_EQ(50, v->m_erstespalte);
    v->OnHScroll(SB_ENDE, 0);
    EXPECT_EQ(199, v->m_erstespalte);
    v->OnHScroll(SB_SEITEHOCH, 0);
    EXPECT_EQ(199 - v->m_raster.hschritt, v->m_erstespalte);
    Male(1);
    EXPECT_EQ(SCROLL_SKALA * (199 - v->m_raster.hschritt) / 200, F(1).scrollh);

    // During a procedure the boxes stay where they are.
    F(1).scrollv = -7;
    prozstufe = 1;
    v->Set_ScrollPos(1);
    prozstufe = 0;
    EXPECT_EQ(-7, F(1).scrollv);
}

TEST_F(Blaettern, TheTopRecordsPositionIsCountedExactlyFromEitherEnd) {
    CKalView* v = Bereit(100);
    v->OnVScroll(SB_ENDE, 0);
    Male(1); // placeholders now follow the last record
    const int platzhalter = v->m_raster.bildsaetze - 1;
    ASSERT_GT(platzhalter, 0);
    for (int pos : {0, 1, 37, 50, 62, 98, 99, 101}) {
        FarRef r = doktab[1]->m_liste.erstsatz;
        for (int i = 0; i < pos; ++i)
            r = Get_NextSatz(r, doktab[1], nullptr);
        v->Set_TopSatz(r, 0); // not counted
        doktab[1]->m_neumessen = 1;
        v->Set_ScrollPos(0);
        doktab[1]->m_neumessen = 0;
        EXPECT_EQ(pos, v->m_topnummer) << pos;
        // A jump to a position lands on the record of that position.
        v->Scroll_Win(6, 20, 0);
        EXPECT_EQ("21", Oben()) << pos;
        EXPECT_EQ(20, v->m_topnummer);
    }
}

TEST_F(Blaettern, TheWheelScrollsByNotchesAndAddsUpSmallDeltas) {
    CKalView* v = Bereit(100);
    struct Fall {
        bool umschalt, strg;
        int delta;
        const char* oben;
        int erstespalte;
    };
    const Fall faelle[] = {
        {false, false, -120, "4", 0}, // one notch down: three records
        {false, false, -240, "10", 0}, {false, false, 120, "7", 0},
        {false, false, -40, "7", 0},                                 // a third of a notch: nothing yet ...
        {false, false, -40, "7", 0},   {false, false, -40, "10", 0}, // ... three of them make a notch
        {false, false, -60, "10", 0},  {false, false, 60, "10", 0},  // the other way drops the half notch
        {false, false, 60, "7", 0},    {true, false, -120, "7", 3},  // Shift: sideways
        {true, false, 120, "7", 0},    {false, true, -120, "11", 0}, // Ctrl: a page
    };
    for (const Fall& f : faelle) {
        F(1).Vergessen();
        v->Scroll_Rad(f.umschalt, f.strg, f.delta);
        EXPECT_EQ(f.oben, Oben()) << f.delta;
        EXPECT_EQ(f.erstespalte, v->m_erstespalte) << f.delta;
        EXPECT_FALSE(F(1).ungueltig.empty()) << f.delta; // repainted even without a notch
        Male(1);
    }
}

} // namespace
