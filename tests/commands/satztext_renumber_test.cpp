// RENUMBER (start, step, settings, the top line number, placeholders) and CAT.
#include "satztext_fixture.h"

#include "core/optionen.h"
#include "interp/satzhilf.h"

namespace {

using satztexttest::SatztextTest;
using satztexttest::U8;

// Feeds typed command lines to the execution entry and compares what they leave behind: line
// numbers, the area's step fields, text, message boxes and string or integer variables. Line
// numbers are integers with four implied decimals, so 1 is stored as 10000 and 0.0001 as 1.
// Accepted commands return 0. Refused ones return 1, show message 3021 and must leave numbers or
// target variables as they were, which is why the tests fill these with known values first.
class Renumber : public SatztextTest {
  protected:
    // Placeholders appear in Abbild as well, so one left behind would show up here as an extra
    // number.
    std::vector<int32_t> Nummern(int n) {
        std::vector<int32_t> v;
        for (const auto& b : Abbild(n))
            v.push_back(b.zeilnum);
        return v;
    }
};

TEST_F(Renumber, StartAndStep) {
    struct Fall {
        const char16_t* zeile;
        std::vector<int32_t> nummern;
        // The step ends up in zeilschritt[1] and the number after the last record in
        // zeilschritt[0], e.g. 1100000 + 50000 = 1150000.
        int32_t schritt, naechste;
    };
    // Without parentheses the step is one unit of the last decimal typed: 1.5 steps by 0.1 (1000),
    // 10 by 1 (10000), 0.0003 by 0.0001 (1).
    const Fall faelle[] = {
        {u"RENUMBER 100(5)", {1000000, 1050000, 1100000}, 50000, 1150000},
        {u"RENUMBER 1.5", {15000, 16000, 17000}, 1000, 18000},
        {u"REN 10", {100000, 110000, 120000}, 10000, 130000},
        {u"REN 0.0003", {3, 4, 5}, 1, 6},
        {u"REN 2(0.5)", {20000, 25000, 30000}, 5000, 35000},
        {u"RENUMBER", {50000, 70000, 90000}, 20000, 110000},
    };
    for (const Fall& f : faelle) {
        Neustart();
        // These settings differ from the old numbers 70000, 70010, 70020, so the bare RENUMBER
        // case passes only if start and step really come from them.
        renstart = 50000;
        renstep = 20000;
        Fuelle(1, {u"a", u"b", u"c"}, 70000, 10);
        EXPECT_EQ(0, Kdo(1, f.zeile)) << U8(f.zeile) << Boxen();
        EXPECT_EQ(f.nummern, Nummern(1)) << U8(f.zeile);
        EXPECT_EQ(f.schritt, doktab[1]->m_format.zeilschritt[1]) << U8(f.zeile);
        EXPECT_EQ(f.naechste, doktab[1]->m_format.zeilschritt[0]) << U8(f.zeile);
        EXPECT_EQ("a\nb\nc", Bild(1)) << U8(f.zeile);
    }
}

TEST_F(Renumber, OperandErrorsKeepTheNumbers) {
    for (const char16_t* zeile : {u"RENUMBER 0", u"RENUMBER 1(0)", u"RENUMBER X", u"RENUMBER 1(2", u"RENUMBER 1(2)3"}) {
        Neustart();
        host.boxesShown.clear();
        Fuelle(1, {u"a", u"b"});
        EXPECT_EQ(1, Kdo(1, zeile)) << U8(zeile);
        EXPECT_EQ(Fehler3021(), Boxen()) << U8(zeile);
        EXPECT_EQ((std::vector<int32_t>{10000, 20000}), Nummern(1)) << U8(zeile);
    }
    // settings of 0 cannot number either
    Neustart();
    host.boxesShown.clear();
    Fuelle(1, {u"a"});
    const auto altstep = renstep;
    renstep = 0;
    // EXPECT and not ASSERT: a failure must still reach the line that restores the setting.
    EXPECT_EQ(1, Kdo(1, u"RENUMBER"));
    renstep = altstep; // a setting: later tests of this run read it
    EXPECT_EQ(Fehler3021(), Boxen());
}

TEST_F(Renumber, NumbersStopBelowTheTopAndTheRestKeepTheirs) {
    Fuelle(1, {u"a", u"b", u"c", u"d"}, 10000, 10000);
    // The first two records get 99999998 and 99999999. The next step would give 100000000, past
    // the top, so the third and fourth keep 30000 and 40000 and the command still returns 0.
    EXPECT_EQ(0, Kdo(1, u"RENUMBER 9999.9998(0.0001)"));
    EXPECT_EQ((std::vector<int32_t>{99999998, 99999999, 30000, 40000}), Nummern(1));
    EXPECT_EQ(2, doktab[1]->m_leser.nummerstatus);
}

TEST_F(Renumber, PlaceholdersAreRemovedAndAnEmptyAreaIsFine) {
    EXPECT_EQ(0, Kdo(1, u"RENUMBER 5"));
    Fuelle(1, {u"a", u"b"});
    FarRef leer{};
    ASSERT_EQ(0, Einf_LeerSatz(LEERSATZ_NACH, doktab[1], &leer, 10000, nullptr, nullptr));
    ASSERT_EQ(0, Einf_LeerSatz(LEERSATZ_ENDE, doktab[1], &leer, 0, nullptr, nullptr));
    // Two records and two placeholders must be there first, or the removal below would prove
    // nothing.
    ASSERT_EQ(4u, Abbild(1).size());
    EXPECT_EQ(0, Kdo(1, u"RENUMBER 5"));
    EXPECT_EQ((std::vector<int32_t>{50000, 60000}), Nummern(1));
    EXPECT_EQ(2, doktab[1]->m_liste.satzanz);
}

TEST_F(Renumber, InPlugInModeTheHostIsToldToRefreshItsOutline) {
    Fuelle(1, {u"a"});
    embeddingmodus = 1;
    EXPECT_EQ(0, Kdo(1, u"RENUMBER"));
    // Switched back before the ASSERT, which would leave the test early with the global still set.
    embeddingmodus = 0;
    ASSERT_EQ(1u, doktab[1]->m_ereignisse.ereignis2001.size());
    EXPECT_EQ("-255\x1A-255\x1A-255\x1A-255\x1Arefresh outline data",
              U8(doktab[1]->m_ereignisse.ereignis2001[0]));
}

class Cat : public SatztextTest {};

TEST_F(Cat, JoinsVariablesWithTheDelimiter) {
    struct Fall {
        const char16_t* zeile;
        int ziel;
        const char* ergebnis;
        int izahl;
        int64_t anzahl;
    };
    const Fall faelle[] = {
        {u"CAT #S1,3,#S10", 10, "a b c", 0, 3},
        {u"CAT #S1,2,#S11,'-',#I5", 11, "a-b", 5, 2},
        {u"CAT #S2,2,#S12,#I6", 12, "b c", 6, 2},
        {u"CAT #s1,3,#s13,L', '", 13, "a, b, c", 0, 3},
        {u"CAT #S1,3,#S1", 1, "a b c", 0, 3},
    };
    Fuelle(1, {u"x"});
    for (const Fall& f : faelle) {
        // Set again for each case because a target may overwrite a source.
        SetzeVarS(1, u"a");
        SetzeVarS(2, u"b");
        SetzeVarS(3, u"c");
        EXPECT_EQ(0, Kdo(1, f.zeile)) << U8(f.zeile) << Boxen();
        EXPECT_EQ(f.ergebnis, VarS(f.ziel)) << U8(f.zeile);
        EXPECT_EQ(f.anzahl, Get_VarI(f.izahl)) << U8(f.zeile);
    }
}

TEST_F(Cat, OperandErrors) {
    Fuelle(1, {u"x"});
    SetzeVarS(20, u"bleibt");
    for (const char16_t* zeile : {u"CAT #S1,0,#S20", u"CAT #S97,3,#S20", u"CAT #S1,3,#S100", u"CAT #S1,3",
                                  u"CAT #S1,3,#S20,''", u"CAT #S1,3,#S20,#I100", u"CAT #I1,3,#S20",
                                  u"CAT #S1,-2,#S20", u"CAT #S1,3,#S20,' ',#I1,1"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(1, zeile)) << U8(zeile);
        EXPECT_EQ(Fehler3021(), Boxen()) << U8(zeile);
        EXPECT_EQ("bleibt", VarS(20)) << U8(zeile);
    }
}

TEST_F(Cat, StopsBeforeTheMaximumRecordLength) {
    Fuelle(1, {u"x"});
    // Two halves plus the delimiter do not stay below the maximum, so only the first is taken. Its
    // delimiter remains at the end and the count is 1.
    const std::u16string haelfte(static_cast<size_t>(maxsatzlen / 2), u'h');
    SetzeVarS(1, haelfte);
    SetzeVarS(2, haelfte);
    Set_VarI(0, 0);
    EXPECT_EQ(0, Kdo(1, u"CAT #S1,2,#S3"));
    EXPECT_EQ(U8(haelfte) + " ", VarS(3));
    EXPECT_EQ(1, Get_VarI(0));
    // nothing joined: the target stays
    SetzeVarS(4, std::u16string(static_cast<size_t>(maxsatzlen), u'x'));
    SetzeVarS(5, u"bleibt");
    // A single text of exactly maxsatzlen is already too long; the command still returns 0.
    EXPECT_EQ(0, Kdo(1, u"CAT #S4,1,#S5"));
    EXPECT_EQ("bleibt", VarS(5));
}

} // namespace
