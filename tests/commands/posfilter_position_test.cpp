// Hit positioning and + - ++ --: marked-record searches with the FindPosition
// offset, paging, the prefixed forms that move the insertion line, the current
// file of multi-file areas and the rows a record takes.
#include "core/dateidienst.h"
#include "interp/proc_fixture.h"

#include "commands/positionierung.h"
#include "core/codetab.h"
#include "core/optionen.h"
#include "interp/kdohandler.h"

namespace {

using proctest::ProzTest;
using proctest::U8;

class Position : public ProzTest {
  protected:
    CKalDoc* d = nullptr;
    CKalView* v = nullptr;

    void SetUp() override {
        ProzTest::SetUp();
        letztetaste = 0;
        seqmodus = 0;
        findposition = 0;
    }
    void TearDown() override {
        letztetaste = 0;
        seqmodus = 0;
        findposition = 0;
        ProzTest::TearDown();
    }
    // Area 1 with n records "r1".."rn" at line numbers 1..n; a view of 10 rows.
    void Mache(int n) {
        std::vector<std::u16string> z;
        for (int i = 1; i <= n; ++i)
            z.push_back(u"r" + kalw::AsciiToU16(std::to_string(i)));
        Fuelle(1, z);
        d = doktab[1];
        v = View(1);
        v->m_raster.bildsaetze = v->m_raster.datenzeilen = 10;
        v->m_raster.datenspalten = 80;
        v->Set_TopSatz(d->m_liste.erstsatz, 0);
    }
    FarRef Satz(int zeile) { return Find_SatzZeilnum(d, zeile * 10000, 0, 0); }
    // Line number (whole) of the view's top record, 0 for none.
    int Top() {
        const SatzKopf* k = Get_Satz(v->m_topsatz, d);
        return k ? k->zeilnum / 10000 : 0;
    }
    void Treffer(int zeile) { Get_Satz(Satz(zeile), d)->markbits |= v->m_viewbit; }
    int Taste(int taste, KdoFunktion kdo) {
        letztetaste = taste;
        char16_t leer[1] = {};
        const int erg = Kdo_Aufruf(kdo, d, v, u"", leer, 0);
        letztetaste = 0;
        return erg;
    }
};

TEST_F(Position, MarkedRecordsAreVisitedWithTheFindPositionOffset) {
    Mache(20);
    findposition = 3;
    Treffer(5);
    Treffer(12);
    Get_Satz(Satz(12), d)->markbits = 0x02; // another view's hit does not count
    Treffer(14);
    char16_t mark[] = u"17,S,'look here'";
    ASSERT_EQ(0, Kdo_Aufruf(Kdo_Mark, d, v, u"MARK", mark, 16));

    struct Schritt {
        int taste;
        int top; // top record afterwards
        int findposanz;
    };
    const Schritt schritte[] = {
        {TASTE_F3, 2, 3},      {TASTE_F3, 11, 3},
        {TASTE_F3, 14, 3},     {TASTE_F3, 14, 3}, // on the last marked record the view stays
        {TASTE_F4, 11, 3},     {TASTE_F4, 2, 3},
        {TASTE_F4, 2, 3},      {TASTE_SHIFTF3, 14, 3}, // the last marked record of the area
        {TASTE_SHIFTF4, 2, 3},                         // the first
    };
    for (const Schritt& s : schritte) {
        const bool plus = s.taste == TASTE_F3 || s.taste == TASTE_SHIFTF3;
        const bool doppelt = s.taste == TASTE_SHIFTF3 || s.taste == TASTE_SHIFTF4;
        EXPECT_EQ(0, Taste(s.taste,
                           doppelt ? (plus ? Kdo_PlusPlus : Kdo_MinusMinus) : (plus ? Kdo_Plus : Kdo_Minus)));
        EXPECT_EQ(s.top, Top()) << std::hex << s.taste;
        EXPECT_EQ(s.findposanz, v->m_findposanz) << std::hex << s.taste;
    }
    // The marker's note reached the status line (behind the time).
    EXPECT_TRUE(host.statusText.ends_with(u"LOOK HERE")) << kalw::U16ToUtf8(host.statusText);
    EXPECT_EQ("", Boxen());
}

TEST_F(Position, FindPositionIsBoundByTheRecordsOnScreen) {
    struct Fall {
        int findposition, bildsaetze, treffer, top, anz;
    };
    const Fall faelle[] = {
        {3, 10, 8, 5, 3}, // the hit on the fourth row
        {3, 4, 8, 6, 2},  // only 2 records kept above it with 4 on screen
        {3, 10, 2, 1, 1}, // not before the first record
        {0, 10, 8, 8, 0}, {3, 2, 8, 8, 0}, {3, 1, 8, 8, 0},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Mache(10);
        findposition = static_cast<short>(f.findposition);
        v->m_raster.bildsaetze = f.bildsaetze;
        v->m_findposanz = 7; // left from before: replaced
        FarRef r = Satz(f.treffer);
        Set_FindPos(d, v, &r);
        EXPECT_EQ(f.top, Get_Satz(r, d)->zeilnum / 10000) << f.findposition << "/" << f.bildsaetze;
        EXPECT_EQ(f.anz, v->m_findposanz) << f.findposition << "/" << f.bildsaetze;
        Reset_FindPos(d, v, &r);
        EXPECT_EQ(f.treffer, Get_Satz(r, d)->zeilnum / 10000);
        EXPECT_EQ(0, v->m_findposanz);
    }
}

TEST_F(Position, LongRecordDisplayCountsRowsForFindPosition) {
    Mache(10);
    v->m_schalter.lang = 1;
    v->m_raster.datenzeilen = 10;
    v->m_raster.datenspalten = 10;
    findposition = 5;
    std::u16string lang(45, u'x'); // (45 + 2) / 10 rounded up: 5 rows
    ASSERT_EQ(0, Einf_SatzMitNummer(60000, lang.data(), 45, d, 0, nullptr, 0, nullptr));
    FarRef r = Satz(8);
    Set_FindPos(d, v, &r);
    // 7 takes 1 + 1 rows, 6 would take 5 + 1 of the 6 left: stop before it
    EXPECT_EQ(7, Get_Satz(r, d)->zeilnum / 10000);
    EXPECT_EQ(1, v->m_findposanz);
}

TEST_F(Position, PlusPAndPagingAndRowCounts) {
    Mache(30);
    Treffer(3);
    Treffer(12);
    Treffer(25);
    findposition = 2;
    EXPECT_EQ(0, Kdo(1, u"+ P")); // the first marked record below the ten rows
    EXPECT_EQ(10, Top());
    EXPECT_EQ(2, v->m_findposanz);
    EXPECT_EQ(0, Taste(TASTE_F3, Kdo_Plus));
    EXPECT_EQ(23, Top());

    v->Set_TopSatz(Satz(1), 0);
    EXPECT_EQ(0, Kdo(1, u"+"));
    EXPECT_EQ(11, Top());
    EXPECT_EQ(0, Kdo(1, u"+ 3"));
    EXPECT_EQ(14, Top());
    EXPECT_EQ(0, Kdo(1, u"- 2"));
    EXPECT_EQ(12, Top());
    EXPECT_EQ(0, Kdo(1, u"-")); // a page up: the ten records shown
    EXPECT_EQ(2, Top());
    host.boxesShown.clear();
    for (const char16_t* falsch : {u"+ 0", u"+ x", u"- 0", u"+ 3x", u"- P", u"+ -2"}) {
        EXPECT_EQ(1, Kdo(1, falsch)) << U8(falsch);
        EXPECT_EQ(2, Top()) << U8(falsch);
    }
    EXPECT_EQ("Ungültige oder fehlende Parameter|Ungültige oder fehlende Parameter|Ungültige oder fehlende "
              "Parameter|Ungültige oder fehlende Parameter|Ungültige oder fehlende Parameter|Ungültige oder "
              "fehlende Parameter",
              Boxen());
}

TEST_F(Position, PlusPlusShowsTheLastRecordAtTheBottomAndMinusMinusTheFirst) {
    Mache(20);
    v->m_raster.bildsaetze = 5;
    v->m_langversatz = 30;
    EXPECT_EQ(0, Kdo(1, u"++"));
    EXPECT_EQ(17, Top()); // 17..20 fill the 4 rows above the command line
    EXPECT_EQ(0, v->m_langversatz);
    v->Set_TopSatz(v->m_topsatz, 16); // record 17, counted
    EXPECT_EQ(0, Kdo(1, u"--"));
    EXPECT_EQ(1, Top());
    EXPECT_EQ(0, v->m_topnummer);
    Neustart();
    Arb(2);
    EXPECT_EQ(0, Kdo(2, u"++")); // an empty area: nothing
    EXPECT_EQ(0, Kdo(2, u"--"));
    EXPECT_EQ(0, Kdo(2, u"+"));
    EXPECT_EQ("", Boxen());
}

TEST_F(Position, PrefixedFormsMoveTheInsertionLine) {
    struct Fall {
        int32_t akt, schritt;
        unsigned char seq;
        const char16_t* kdo;
        short erg;
        int32_t neu;
    };
    // records at 1, 2, 3, 5 (units of 10000)
    const Fall faelle[] = {
        {10000, 5000, 0, u"@+", 0, 15000},
        {10000, 50000, 0, u"@+", 0, 60000},
        {10000, 50000, 1, u"@+", 0, 20000}, // at a record: the next one bounds
        {35000, 50000, 1, u"@+", 0, 50000}, // between records: the next higher one
        {60000, 10000, 1, u"@+", 0, 70000}, // nothing above
        {50000, 30000, 1, u"@-", 0, 30000}, // at a record: the previous one bounds
        {45000, 30000, 1, u"@-", 0, 30000}, // between: the next lower one
        {45000, 30000, 0, u"@-", 0, 15000},
        {5000, 10000, 0, u"@-", 1, 5000},         // below 0.0001
        {99990000, 20000, 0, u"@+", 1, 99990000}, // above 9999.9999
        {99990000, 9999, 0, u"@+", 0, 99999999},
        {10000, 10000, 0, u"@+x", 1, 10000}, // an operand must begin with ':'
    };
    for (const Fall& f : faelle) {
        Neustart();
        Fuelle(1, {u"a", u"b", u"c"});
        Fuelle(1, {u"e"}, 50000);
        d = doktab[1];
        d->m_format.zeilschritt[0] = f.akt;
        d->m_format.zeilschritt[1] = f.schritt;
        seqmodus = f.seq;
        EXPECT_EQ(f.erg, Kdo(1, f.kdo)) << U8(f.kdo) << " " << f.akt;
        EXPECT_EQ(f.neu, d->m_format.zeilschritt[0]) << U8(f.kdo) << " " << f.akt;
        EXPECT_EQ(f.schritt, d->m_format.zeilschritt[1]);
    }
}

TEST_F(Position, RowsOfARecord) {
    Mache(3);
    const std::u16string lang(250, u'y');
    ASSERT_EQ(0, Einf_SatzMitNummer(40000, lang.data(), 250, d, 0, nullptr, 0, nullptr));
    const std::u16string tabs = u"\tA\tB"; // 8 + 1 + 7 + 1 = 17 display columns
    ASSERT_EQ(0, Einf_SatzMitNummer(50000, tabs.data(), 4, d, 0, nullptr, 0, nullptr));
    ASSERT_EQ(0, Einf_SatzMitNummer(60000, u"", 0, d, 0, nullptr, 0, nullptr));
    EXPECT_EQ(1, Get_SatzZeilen(Satz(4), v, d)); // not long-record display
    v->m_schalter.lang = 1;
    EXPECT_EQ(4, Get_SatzZeilen(Satz(4), v, d)); // 250 characters in 80 columns
    EXPECT_EQ(1, Get_SatzZeilen(Satz(6), v, d));
    v->m_raster.datenspalten = 10;
    EXPECT_EQ(2, Get_SatzZeilen(Satz(5), v, d));
    v->m_erstespalte = 10;
    EXPECT_EQ(1, Get_SatzZeilen(Satz(5), v, d));
    v->m_schalter.hexa = 1;
    EXPECT_EQ(4, Get_SatzZeilen(Satz(4), v, d));
    d->m_format.code = codeunicode;
    EXPECT_EQ(6, Get_SatzZeilen(Satz(4), v, d));
}

TEST_F(Position, QuestionHitIsBroughtIntoView) {
    Mache(40);
    const std::u16string lang = std::u16string(100, u'.') + u"HIT";
    ASSERT_EQ(0, Einf_SatzMitNummer(250000, lang.data(), 103, d, 0, nullptr, 0, nullptr));
    // on screen: the top stays
    Set_TrefferPos(d, v, Satz(5), 1, 1, 1);
    EXPECT_EQ(1, Top());
    EXPECT_EQ(1, v->m_anztrefferspalte);
    EXPECT_EQ(1, v->m_anztrefferlaenge);
    // below the window and right of it: the hit becomes the top record, the columns follow
    Set_TrefferPos(d, v, Satz(25), 2, 100, 3);
    EXPECT_EQ(25, Top());
    EXPECT_EQ(23, v->m_erstespalte); // 100 + 3 - 80
    Set_TrefferPos(d, v, Satz(25), 1, 5, 1);
    EXPECT_EQ(5, v->m_erstespalte);
    Set_TrefferPos(d, v, Satz(30), 0, 0, 0);
    EXPECT_EQ(-1, v->m_anztrefferspalte);
    EXPECT_EQ(-1, v->m_anztrefferlaenge);

    // long-record display: the hit's row in the middle of the window
    v->m_schalter.lang = 1;
    v->m_erstespalte = 0;
    v->m_raster.datenspalten = 10;
    v->m_raster.datenzeilen = 10;
    Set_TrefferPos(d, v, Satz(25), 1, 100, 3); // row 10 of the record, half is 5
    EXPECT_EQ(25, Top());
    EXPECT_EQ(50, v->m_langversatz);
    Set_TrefferPos(d, v, Satz(25), 1, 12, 2); // row 1: 4 rows of the records before
    EXPECT_EQ(21, Top());
    EXPECT_EQ(0, v->m_langversatz);
    findposition = 2;
    Set_TrefferPos(d, v, Satz(30), 0, 0, 0);
    EXPECT_EQ(28, Top());
}

class MultiDatei : public Position {
  protected:
    static std::u16string Kopf(bool ende, const std::u16string& name) {
        return ende ? u"$$$END###>>>--->>>--- " + name + u" size=3 date=01.01.2020 ---<<<---<<<###END$$$"
                    : u"$$$BEG###>>>--->>>--- " + name + u" size=3 date=01.01.2020 ---<<<---<<<###BEG$$$";
    }
    void Mache_Multi() {
        Fuelle(1, {Kopf(false, u"/d/a.txt"), u"a1", u"a2", Kopf(true, u"/d/a.txt"),
                   Kopf(false, u"/d/b c.txt"), u"b1", u"b2", Kopf(true, u"/d/b c.txt")});
        d = doktab[1];
        v = View(1);
        v->m_raster.bildsaetze = v->m_raster.datenzeilen = 3;
        v->Set_TopSatz(d->m_liste.erstsatz, 0);
    }
};

TEST_F(MultiDatei, OpenHeaderNamesAndTheirResults) {
    Mache_Multi();
    Fuelle(1, {u"$$$BEG###>>>--->>>--- /d/x.txt size=3 no closing marker at the end at all"}, 85000);
    Fuelle(1, {Kopf(true, u"/d/x.txt")}, 86000); // keeps the area a multi-file area
    char16_t name[AKTDATEI_LEN];
    struct Fall {
        int zeile;
        int erg;
        const char* name;
    };
    const Fall faelle[] = {
        {1, 1, "/d/a.txt"}, {4, 2, "/d/a.txt"}, {5, 1, "/d/b c.txt"}, {2, 13, ""}, {7, 13, ""},
    };
    for (const Fall& f : faelle) {
        name[0] = 0;
        EXPECT_EQ(f.erg, Get_OpenHeaderName(d, Satz(f.zeile), name)) << f.zeile;
        EXPECT_EQ(f.name, U8(name)) << f.zeile;
    }
    EXPECT_EQ(16, Get_OpenHeaderName(d, Find_SatzZeilnum(d, 85000, 0, 0), name));
    EXPECT_EQ(11, Get_OpenHeaderName(d, nullref, name));
    EXPECT_EQ(0, Get_OpenHeaderName(d, Satz(5), nullptr));
    EXPECT_EQ(u"/d/b c.txt", d->m_aktdateiname);
    EXPECT_TRUE(host.statusText.ends_with(u"  /d/b c.txt")) << kalw::U16ToUtf8(host.statusText);

    Neustart();
    Fuelle(1, {Kopf(false, u"/d/a.txt"), u"plain"}); // no end header last: no multi-file area
    d = doktab[1];
    EXPECT_EQ(14, Get_OpenHeaderName(d, d->m_liste.erstsatz, name));
    Get_AktDateiName(d, name);
    EXPECT_EQ("", U8(name));
    Set_AktDateiName(d, u"/n.txt");
    EXPECT_TRUE(d->m_aktdateiname.empty());
}

TEST_F(MultiDatei, CurrentFileFollowsTheRecordsPassed) {
    Mache_Multi();
    char16_t name[AKTDATEI_LEN];
    EXPECT_EQ(0, Kdo(1, u"++"));
    EXPECT_EQ(7, Top());
    Get_AktDateiName(d, name);
    EXPECT_EQ("/d/b c.txt", U8(name));
    EXPECT_EQ(0, Kdo(1, u"--"));
    Get_AktDateiName(d, name);
    EXPECT_EQ("/d/a.txt", U8(name));

    // F3 walks into the second file; a search that finds nothing restores the name
    Treffer(6);
    EXPECT_EQ(0, Taste(TASTE_F3, Kdo_Plus));
    EXPECT_EQ(6, Top());
    EXPECT_EQ(u"/d/b c.txt", d->m_aktdateiname);
    Set_AktDateiName(d, u"/d/a.txt");
    v->Set_TopSatz(Satz(1), 0);
    Get_Satz(Satz(6), d)->markbits = 0;
    EXPECT_EQ(0, Taste(TASTE_F3, Kdo_Plus));
    EXPECT_EQ(1, Top());
    EXPECT_EQ(u"/d/a.txt", d->m_aktdateiname);
}

} // namespace
