// CUT and DEBUG through the execution entry.
// - CUT: blank/TAB runs or given delimiters, first field, count, the #I
//   results, at most 100 fields, operand errors (3021) that store nothing.
// - DEBUG: breakpoint kinds with their position value, the current-line mark
//   moving between records and centred in the view, R=0, errors, and a
//   remembered record that was deleted meanwhile.
#include "copydel_fixture.h"

#include "interp/variablen.h"

namespace {

using copydeltest::CopyDelTest;
using copydeltest::U8;

std::string VarS(int n) {
    std::u16string t(256, u' ');
    t.resize(static_cast<size_t>(Get_VarS(n, t.data(), false)));
    return U8(t);
}

class Cut : public CopyDelTest {};

TEST_F(Cut, SplitsIntoFields) {
    struct Fall {
        const char16_t* quelle;
        const char16_t* kdo;
        const char* felder;        // #S10.. #S14 joined by '|'
        int gespeichert, gefunden; // #I00, #I01 unless named
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"a  b c", u"CUT #S01,3,#S10", "a|b|c|-|-", 3, 3},
        {u"a  b c", u"CUT #S01,3,#S10,,' '", "a||b|-|-", 3, 4},
        {u"  a\t\tb  ", u"CUT #S01,5,#S10", "a|b|-|-|-", 2, 2},
        {u"a b c d", u"CUT #S01,2,#S10,2", "b|c|-|-|-", 2, 4},
        {u"a b c d", u"CUT #S01,5,#S10,4,", "d|-|-|-|-", 1, 4},
        {u"a b", u"CUT #S01,2,#S10,3", "-|-|-|-|-", 0, 2},
        {u"x;y,z;", u"CUT #S01,5,#S10,,';,'", "x|y|z||-", 4, 4},
        {u"AxbXc", u"cut #s01,3,#s10,,'x'", "A|bXc|-|-|-", 2, 2}, // the delimiter keeps its case
        {u"", u"CUT #S01,2,#S10", "-|-|-|-|-", 0, 0},
        {u"a b c", u"CUT #S01,3,#S01", "-|-|-|-|-", 3, 3}, // target over the source
    };
    for (const Fall& f : faelle) {
        host.boxesShown.clear();
        for (int i = 0; i < 15; ++i)
            Set_VarS(10 + i, u"-", 1);
        Set_VarI(0, -1);
        Set_VarI(1, -1);
        Set_VarS(1, f.quelle, static_cast<int>(std::u16string_view(f.quelle).size()));
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << " " << Boxen() << " line " << f.wo.line();
        std::string felder;
        for (int i = 10; i < 15; ++i)
            felder += (i > 10 ? "|" : "") + VarS(i);
        EXPECT_EQ(f.felder, felder) << U8(f.kdo) << " line " << f.wo.line();
        EXPECT_EQ(f.gespeichert, Get_VarI(0)) << U8(f.kdo) << " line " << f.wo.line();
        EXPECT_EQ(f.gefunden, Get_VarI(1)) << U8(f.kdo) << " line " << f.wo.line();
    }
    EXPECT_EQ("a", VarS(1)); // the last row split #S01 into itself
}

TEST_F(Cut, ResultVariablesAndTheFieldLimit) {
    std::u16string viele;
    for (int i = 0; i < 150; ++i)
        viele += u"f ";
    Set_VarS(1, viele.data(), static_cast<int>(viele.size()));
    EXPECT_EQ(0, Kdo(1, u"CUT #S01,2,#S20,,,#I07,#I08"));
    EXPECT_EQ(2, Get_VarI(7));
    EXPECT_EQ(100, Get_VarI(8));
    EXPECT_EQ("f", VarS(21));
}

TEST_F(Cut, BadOperandsStoreNothing) {
    const char16_t* faelle[] = {
        u"CUT",
        u"CUT #S01",
        u"CUT #S01,3",
        u"CUT #S01,0,#S10",
        u"CUT #S01,3,#S97", // m + count must stay below 100
        u"CUT #S05,3,#S03", // the targets would reach the source from below
        u"CUT #S100,1,#S10",
        u"CUT #I01,1,#S10",
        u"CUT #S01,3,#S10,0",
        u"CUT #S01,3,#S10,,''",   // an empty delimiter text
        u"CUT #S01,3,#S10,,X'4'", // half a byte
        u"CUT #S01,3,#S10,,,#S02",
        u"CUT #S01,3,#S10,,,#I01,#I02,#I03",
        u"CUT #S01,3,#S10,1,' ',#I100",
    };
    for (const char16_t* kdo : faelle) {
        host.boxesShown.clear();
        Set_VarS(1, u"a b", 3);
        Set_VarS(10, u"-", 1);
        Set_VarI(0, -1);
        EXPECT_EQ(1, Kdo(1, kdo)) << U8(kdo);
        EXPECT_EQ(Meldung(3021), Boxen()) << U8(kdo);
        EXPECT_EQ("-", VarS(10)) << U8(kdo);
        EXPECT_EQ(-1, Get_VarI(0)) << U8(kdo);
    }
    // Below the source is fine when the targets end before it.
    EXPECT_EQ(0, Kdo(1, u"CUT #S05,1,#S03"));
}

class Debug : public CopyDelTest {
  protected:
    void SetUp() override {
        CopyDelTest::SetUp();
        Fuelle(1, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"});
        View(1)->m_raster.datenzeilen = 4;
    }
    // Breakpoint kind, current-line kind and position of each record.
    std::string Marken() {
        std::string s;
        CKalDoc* d = doktab[1];
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            if (!s.empty()) s += ' ';
            const SatzZusatz& z = Satz_Zusatz(*k);
            s += std::to_string(z.debughalt) + std::to_string(z.debugzeile);
            if (z.debughalt) s += "@" + std::to_string(z.debugpos);
        }
        return s;
    }
};

TEST_F(Debug, BreakpointsCarryTheirPosition) {
    EXPECT_EQ(0, Kdo(1, u"DEBUG R=5,B1"));
    EXPECT_EQ(0, Kdo(1, u"DEBUG 2,B3"));
    EXPECT_EQ(0, Kdo(1, u"debug 7,b4,'any text'"));
    EXPECT_EQ("00 30@2 00 00 10@5 00 40@7 00", Marken());
    EXPECT_EQ(0, Kdo(1, u"DEBUG 2,B0"));
    EXPECT_EQ(0, Kdo(1, u"DEBUG 2.5,B2")); // no such line: nothing
    EXPECT_EQ(0, Kdo(1, u"DEBUG R=99,B2"));
    EXPECT_EQ("00 00 00 00 10@5 00 40@7 00", Marken());
    EXPECT_EQ("", Boxen());
}

TEST_F(Debug, TheCurrentLineMarkMovesAndIsCentred) {
    CKalView* v = View(1);
    EXPECT_EQ(0, Kdo(1, u"DEBUG R=6,C1"));
    EXPECT_EQ("00 00 00 00 00 01 00 00", Marken());
    EXPECT_EQ(Find_SatzZeilnum(doktab[1], 40000, 0, 0), v->m_topsatz); // two rows above line 6
    EXPECT_EQ(3, v->m_topnummer);
    EXPECT_EQ(0, Kdo(1, u"DEBUG 2,C2"));
    EXPECT_EQ("00 02 00 00 00 00 00 00", Marken());
    EXPECT_EQ(doktab[1]->m_liste.erstsatz, v->m_topsatz); // only one record above
    EXPECT_EQ(0, v->m_topnummer);
    EXPECT_EQ(0, Kdo(1, u"DEBUG R=0,C0"));
    EXPECT_EQ("00 00 00 00 00 00 00 00", Marken());
    EXPECT_EQ(0, Kdo(1, u"DEBUG R=0,C3")); // the record is still remembered
    EXPECT_EQ("00 03 00 00 00 00 00 00", Marken());
    // Kind 0 on another record leaves the remembered one, without the mark.
    EXPECT_EQ(0, Kdo(1, u"DEBUG 4,C0"));
    EXPECT_EQ("00 00 00 00 00 00 00 00", Marken());
}

TEST_F(Debug, ADeletedCurrentLineIsNotWrittenTo) {
    EXPECT_EQ(0, Kdo(1, u"DEBUG 3,C1"));
    EXPECT_EQ(0, Kdo(1, u"DELETE 3"));
    EXPECT_EQ(0, Kdo(1, u"DEBUG R=0,C2"));
    EXPECT_EQ("00 00 00 00 00 00 00", Marken());
    EXPECT_EQ(0, Kdo(1, u"UNDO")); // comes back from undo without its mark
    EXPECT_EQ(0, Kdo(1, u"DEBUG 3,C1"));
    EXPECT_EQ("00 00 01 00 00 00 00 00", Marken());
}

TEST_F(Debug, TheWalkKeepsTheCurrentFileOfAMultiFileArea) {
    auto kopf = [](const char* art, const std::u16string& name) {
        const std::u16string a = kalw::AsciiToU16(art);
        return u"$$$" + a + u"###>>>--->>>--- " + name + u" size=3 date=01.01.2020 ---<<<---<<<###" + a +
               u"$$$";
    };
    Fuelle(2, {kopf("BEG", u"/d/a.txt"), u"a1", kopf("END", u"/d/a.txt"), kopf("BEG", u"/d/b.txt"), u"b1",
               kopf("END", u"/d/b.txt")});
    EXPECT_EQ(0, Kdo(2, u"DEBUG 5,B1"));
    EXPECT_EQ(u"/d/b.txt", doktab[2]->m_aktdateiname);
    EXPECT_EQ(0, Kdo(2, u"DEBUG R=2,C1"));
    EXPECT_EQ(u"/d/a.txt", doktab[2]->m_aktdateiname);
}

TEST_F(Debug, BadOperands) {
    const char16_t* faelle[] = {
        u"DEBUG",           u"DEBUG 2",      u"DEBUG 2,",      u"DEBUG 2,X1",  u"DEBUG 2,B5",
        u"DEBUG 2,B",       u"DEBUG R=0,B1", u"DEBUG R=-1,C1", u"DEBUG R=,C1", u"DEBUG x,B1",
        u"DEBUG 2,B1,X'4'", u"DEBUG 2,B12",  u"DEBUG 2,B1,",
    };
    for (const char16_t* kdo : faelle) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(1, kdo)) << U8(kdo);
        EXPECT_EQ(Meldung(3021), Boxen()) << U8(kdo);
    }
    EXPECT_EQ("00 00 00 00 00 00 00 00", Marken());
}

} // namespace
