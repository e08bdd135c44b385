// The view's top record and its number after the commands that move the top
// record: the number is the exact position of the top record or 0 (not
// counted), never a stale one, since the painter trusts the pair.
// - each command of the table, from a counted top well inside the area
// - a backward S over a placeholder, which counts as a record in the position
#include "on_fixture.h"

#include "core/optionen.h"
#include "interp/kdohandler.h"

namespace {

using proctest::U8;

class TopSatz : public ontest::OnTest {
  protected:
    // 30 records "r1x" .. "r30x"; a window of 10 rows whose top is record 20, counted.
    CKalView* Mache() {
        std::vector<std::u16string> z;
        for (int i = 1; i <= 30; ++i)
            z.push_back(u"r" + kalw::AsciiToU16(std::to_string(i)) + u"x");
        Fuelle(1, z);
        CKalView* v = View(1);
        v->m_raster.bildsaetze = v->m_raster.datenzeilen = 10;
        v->m_raster.datenspalten = 80;
        v->Set_TopSatz(Find_SatzZeilnum(doktab[1], 200000, 0, 0), 19);
        return v;
    }
    // Whole line number of the top record.
    int Top(CKalView* v) {
        const SatzKopf* k = Get_Satz(v->m_topsatz, doktab[1]);
        return k ? k->zeilnum / 10000 : 0;
    }
};

TEST_F(TopSatz, CommandsThatMoveTheTopLeaveATrueNumber) {
    struct Fall {
        const char16_t* kdo;
        int top; // line of the new top record
    };
    const Fall faelle[] = {
        {u"ON & FIND 'r5x'", 3}, // the hit two records below the top (findposition)
        {u"++", 22},             // the last record at the bottom of 9 rows
        {u"--", 1},
        {u"- 2", 18},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Standard();
        fposein = 1;
        findposition = 2;
        CKalView* v = Mache();
        ASSERT_TRUE(v->TopPaar_Stimmt());
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
        EXPECT_EQ(f.top, Top(v)) << U8(f.kdo);
        EXPECT_TRUE(v->TopPaar_Stimmt()) << U8(f.kdo) << ": top number " << v->m_topnummer;
    }
}

// A placeholder (a record without text) is skipped by the search but has its
// place in the list: the new top's number counts it.
TEST_F(TopSatz, ABackwardSearchCountsThePlaceholdersItPasses) {
    CKalView* v = Mache();
    CKalDoc* d = doktab[1];
    const FarRef leer = Find_SatzZeilnum(d, 180000, 0, 0);
    SatzKopf* k = Get_Satz(leer, d);
    const FarRef text = k->text;
    const int laenge = k->laenge;
    Mem_FreeZellen(text, laenge, d);
    k = Get_Satz(leer, d);
    k->text = nullref;
    k->laenge = LAENGE_OHNETEXT;
    d->m_liste.satzanz--;
    EXPECT_EQ(0, Kdo(1, u"S 3-,x")) << Boxen();
    EXPECT_TRUE(v->TopPaar_Stimmt()) << "top " << Top(v) << ", number " << v->m_topnummer;
}

} // namespace
