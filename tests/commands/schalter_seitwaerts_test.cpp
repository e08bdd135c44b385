// Sideways scrolling: << < > and the forms of >>, with the view 40 data columns
// wide and 5 data rows high.
#include "schalter_fixture.h"

#include "core/kalglobals.h"
#include "interp/variablen.h"

#include <string>

namespace {

using schaltertest::SchalterTest;
using schaltertest::U8;

class Seitwaerts : public SchalterTest {
  protected:
    static constexpr int BREITE = 40;
    CKalView* Fenster(int erstespalte) {
        CKalView* v = View(1);
        v->m_raster.datenspalten = BREITE;
        v->m_raster.datenzeilen = 5;
        v->m_erstespalte = erstespalte;
        return v;
    }
};

TEST_F(Seitwaerts, StepsStopAtColumnZeroAndAtTheRightLimit) {
    const int grenze = maxsatzlen - BREITE + 5;
    struct Fall {
        const char16_t* zeile;
        int vorher, nachher;
    };
    const Fall faelle[] = {
        {u"<<", 500, 0},
        {u"<", 100, 100 - (BREITE - 5)}, // without operand: data width less 5
        {u"< 0", 100, 100 - (BREITE - 5)},
        {u"< X", 100, 100 - (BREITE - 5)},
        {u"< 10", 100, 90},
        {u"< 500", 100, 0},
        {u">", 100, 100 + BREITE - 5},
        {u"> 7", 0, 7},
        {u"> 999999", 10, grenze},
        {u"> 5", grenze - 2, grenze},
        {u"> #I5", 0, 12},
        {u"< -5", 3, 2}, // a step below 1 moves by one column
        {u"> -50", 20, 21},
    };
    Set_VarI(5, 12);
    Fuelle(1, {u"x"});
    for (const Fall& f : faelle) {
        CKalView* v = Fenster(f.vorher);
        Merk(1)->hints.clear();
        EXPECT_EQ(0, Kdo(1, f.zeile)) << U8(f.zeile) << Boxen();
        EXPECT_EQ(f.nachher, v->m_erstespalte) << U8(f.zeile);
        EXPECT_EQ(f.vorher != f.nachher, !Merk(1)->hints.empty()) << U8(f.zeile);
    }
}

TEST_F(Seitwaerts, ANarrowWindowStillMovesByOneColumn) {
    Fuelle(1, {u"x"});
    CKalView* v = Fenster(10);
    v->m_raster.datenspalten = 3; // the default step would be negative
    EXPECT_EQ(0, Kdo(1, u"<"));
    EXPECT_EQ(9, v->m_erstespalte);
    EXPECT_EQ(0, Kdo(1, u">"));
    EXPECT_EQ(10, v->m_erstespalte);
}

TEST_F(Seitwaerts, RightMaxShowsTheEndOfTheLongestRecordOnScreen) {
    const int halb = BREITE / 2;
    // Lengths 30, 70, 50 on screen; the 200 of the sixth record lies below it.
    Fuelle(1, {std::u16string(30, u'a'), std::u16string(70, u'b'), std::u16string(50, u'c'), u"d", u"e",
               std::u16string(200, u'f')});
    CKalView* v = Fenster(0);
    v->Set_TopSatz(doktab[1]->m_liste.erstsatz, 0);
    EXPECT_EQ(0, Kdo(1, u">>"));
    EXPECT_EQ(70 - halb, v->m_erstespalte);

    // With the ruler one row fewer shows; from the second record on: still 70.
    v->m_schalter.skala = 1;
    v->m_erstespalte = 0;
    v->Set_TopSatz(Get_NextSatz(doktab[1]->m_liste.erstsatz, doktab[1], nullptr), 1);
    EXPECT_EQ(0, Kdo(1, u">>"));
    EXPECT_EQ(70 - halb, v->m_erstespalte);

    // Records shorter than half the width leave the column alone.
    v->Set_TopSatz(Get_NextSatz(Get_NextSatz(v->m_topsatz, doktab[1], nullptr), doktab[1], nullptr), 3);
    v->m_raster.datenzeilen = 3; // ruler, "d", "e"; the 200 lies below the rows
    v->m_erstespalte = 9;
    EXPECT_EQ(0, Kdo(1, u">>"));
    EXPECT_EQ(9, v->m_erstespalte);
}

TEST_F(Seitwaerts, TripleFormsUseTheLongestRecordOfTheArea) {
    const int halb = BREITE / 2;
    const int grenze = maxsatzlen - halb + 5;
    Fuelle(1, {u"a", std::u16string(300, u'z'), u"b", u"c"});
    CKalView* v = Fenster(0);
    v->Set_TopSatz(doktab[1]->m_liste.erstsatz, 0);
    const FarRef laengster = Get_NextSatz(doktab[1]->m_liste.erstsatz, doktab[1], nullptr);

    EXPECT_EQ(0, Kdo(1, u">>>"));
    EXPECT_EQ(300 - halb, v->m_erstespalte);
    EXPECT_TRUE(doktab[1]->m_liste.erstsatz == v->m_topsatz); // >>> does not move the top

    v->m_erstespalte = 0;
    Merk(1)->hints.clear();
    EXPECT_EQ(0, Kdo(1, u">>>p"));
    EXPECT_EQ(300 - halb, v->m_erstespalte);
    EXPECT_TRUE(laengster == v->m_topsatz);
    EXPECT_EQ(1, v->m_topnummer);
    EXPECT_FALSE(Merk(1)->hints.empty());

    EXPECT_EQ(0, Kdo(1, u">>>>"));
    EXPECT_EQ(grenze, v->m_erstespalte);

    host.boxesShown.clear();
    v->m_erstespalte = 4;
    EXPECT_EQ(1, Kdo(1, u">>X"));
    EXPECT_EQ(4, v->m_erstespalte);
    EXPECT_EQ(Fehlertext(), Boxen());
}

TEST_F(Seitwaerts, TripleFormOnAnEmptyAreaChangesNothing) {
    CKalView* v = Fenster(6);
    EXPECT_EQ(0, Kdo(1, u">>>P"));
    EXPECT_EQ(6, v->m_erstespalte);
    EXPECT_TRUE(Ref_Null(v->m_topsatz));
}

} // namespace
