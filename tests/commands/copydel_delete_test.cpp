// DELETE through the execution entry.
// - Forms: a lone D is refused, DELETE (or @D) empties the area, ranges,
//   column ranges (with and without DeleteEmptyRecords, tabs kept, their fill
//   no text), MULTIPLE with and without FIRST and with columns.
// - String variables: emptied, or their columns removed; ALL VARIABLES.
// - The view's selection of whole records, walked without starting over.
// - CHECK mode lists shortened records.
// - Notice 3043 when nothing went; 3021 for bad operands, which change nothing.
// - UNDO gives the area back exactly.
#include "copydel_fixture.h"

#include "core/optionen.h"
#include "interp/variablen.h"

namespace {

using copydeltest::CopyDelTest;
using copydeltest::U8;

class Delete : public CopyDelTest {
  protected:
    void TearDown() override {
        deleteemptyrecords = 1;
        CopyDelTest::TearDown();
    }
};

TEST_F(Delete, RangesColumnsAndRuns) {
    struct Fall {
        std::vector<std::u16string> vorher; // numbered 1, 2, 3 ...
        const char16_t* kdo;
        const char* nachher;
        unsigned char leerloeschen = 1; // DeleteEmptyRecords
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {{u"a", u"b", u"c", u"d", u"e"}, u"DELETE 2-3", "1:a|4:d|5:e"},
        {{u"a", u"b", u"c", u"d", u"e"}, u"D 1,4-5", "2:b|3:c"},
        {{u"a", u"b", u"c", u"d", u"e"}, u"del %.$", ""},
        {{u"abcdef", u"abc", u"xy"}, u"DELETE 1-10:1-3:", "1:def"},
        {{u"abcdef", u"abc", u"xy"}, u"DELETE 1-10:1-3:", "1:def|2:|3:", 0},
        {{u"abcdef", u"abc"}, u"DELETE 1:2-2,4-5:", "1:acf|2:abc"},
        {{u"abcdef", u"abc"}, u"DELETE &:3-100:", "1:ab|2:ab"},
        // the fill of a tab is no text, and the tab itself stays
        {{u"a\tb"}, u"DELETE 1:9:", "1:a\t"},
        {{u"a\tb"}, u"DELETE 1:1-9:", "1:\t"},
        {{u"a\tb"}, u"DELETE 1:5-6:", "1:a\tb"},
        {{u"A", u"A", u"A", u"B"}, u"DELETE & MULTIPLE", "1:A|4:B"},
        {{u"A", u"A", u"A", u"B"}, u"DELETE & MULTIPLE FIRST", "3:A|4:B"},
        {{u"A", u"A", u"A", u"B"}, u"DELETE & M L", "1:A|4:B"},
        {{u"A", u"B", u"B", u"A", u"A"}, u"D & M", "1:A|2:B|4:A"},
        {{u"A", u"A", u"A", u"A"}, u"DELETE 2-3 MULTIPLE", "1:A|2:A|4:A"},
        {{u"", u"", u"x"}, u"DELETE & MULTIPLE", "1:|2:|3:x"}, // empty records are never equal
        {{u"AB1", u"AB2", u"AB3", u"CD"}, u"DELETE &:1-2: MULTIPLE", "1:AB1|4:CD"},
        {{u"AB1", u"AB2", u"AB3", u"CD"}, u"DELETE &:1-2: MULTIPLE FIRST", "3:AB3|4:CD"},
        {{u"AB1", u"AB2"}, u"DELETE &:4-5: MULTIPLE", "1:AB1|2:AB2"}, // nothing inside the columns
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        deleteemptyrecords = f.leerloeschen;
        Fuelle(1, f.vorher);
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << " " << Boxen() << " line " << f.wo.line();
        EXPECT_EQ(f.nachher, Zeilen(1)) << U8(f.kdo) << " line " << f.wo.line();
    }
}

TEST_F(Delete, TheWholeAreaAndTheLoneD) {
    Fuelle(1, {u"a", u"b"});
    EXPECT_EQ(1, Kdo(1, u"D"));
    EXPECT_EQ(Meldung(3021), Boxen());
    EXPECT_EQ("1:a|2:b", Zeilen(1));
    EXPECT_EQ(0, Kdo(1, u"@D"));
    EXPECT_EQ("", Zeilen(1));
    Fuelle(1, {u"a", u"b"});
    EXPECT_EQ(0, Kdo(1, u"DELETE"));
    EXPECT_EQ(0, doktab[1]->m_liste.satzanz);
    EXPECT_EQ(0, doktab[1]->m_undo.undoanz); // emptied without undo
    EXPECT_EQ(0, doktab[1]->m_geaendert);
}

TEST_F(Delete, StringVariables) {
    Set_VarS(1, u"abcdef", 6);
    Set_VarS(2, u"xyz", 3);
    Set_VarS(3, u"keep", 4);
    Set_VarI(5, 42);
    Set_VarL(6, 10000);
    Set_VarF(7, 1.5);
    auto s = [](int n) {
        std::u16string t(64, u' ');
        t.resize(static_cast<size_t>(Get_VarS(n, t.data(), false)));
        return U8(t);
    };
    EXPECT_EQ(0, Kdo(1, u"DELETE #S01:2-3:"));
    EXPECT_EQ("adef", s(1));
    EXPECT_EQ(0, Kdo(1, u"DELETE #S01-#S02"));
    EXPECT_EQ("", s(1));
    EXPECT_EQ("", s(2));
    EXPECT_EQ("keep", s(3));
    EXPECT_EQ(0, Kdo(1, u"DELETE ALL VARIABLES"));
    EXPECT_EQ("", s(3));
    EXPECT_EQ(0, Get_VarI(5));
    EXPECT_EQ(0, Get_VarL(6));
    EXPECT_EQ(0.0, Get_VarF(7));
    EXPECT_EQ("", Boxen());
}

TEST_F(Delete, TheSelectionOfWholeRecords) {
    std::vector<std::u16string> zeilen;
    for (int i = 0; i < 2000; ++i)
        zeilen.push_back(i % 3 ? u"x" : u"y");
    Fuelle(1, zeilen);
    CKalView* v = View(1);
    CKalDoc* d = doktab[1];
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
        SatzKopf* k = Get_Satz(r, d);
        if (k->zeilnum % 30000 == 10000) k->selebits |= v->m_viewbit; // the "y" records
    }
    v->m_sele.zeilen = 2;
    EXPECT_EQ(0, Kdo(1, u"DELETE |"));
    EXPECT_EQ(2000 - 667, d->m_liste.satzanz);
    EXPECT_EQ(std::string::npos, Zeilen(1).find('y'));
}

TEST_F(Delete, NothingToDeleteAndBadOperands) {
    struct Fall {
        const char16_t* kdo;
        std::string meldung;
        short ergebnis;
    };
    const std::string param = Meldung(3021);
    const Fall faelle[] = {
        {u"DELETE 7-9", Meldung(3043), 0},
        {u"DELETE 1:9-9:", Meldung(3043), 0},
        {u"DELETE #S01-#S02:1:", Meldung(3043), 0}, // both variables empty
        {u"DELETE x", param, 1},
        {u"DELETE 1 MX", param, 1},
        {u"DELETE #S01 MULTIPLE", param, 1}, // no variables for MULTIPLE
        {u"DELETE 1:0:", param, 1},
        {u"DELETE 3-1", param, 1},
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        Fuelle(1, {u"a", u"b"});
        Set_VarS(1, u"", 0);
        Set_VarS(2, u"", 0);
        const auto vorher = Abbild(1);
        EXPECT_EQ(f.ergebnis, Kdo(1, f.kdo)) << U8(f.kdo);
        EXPECT_EQ(f.meldung, Boxen()) << U8(f.kdo);
        EXPECT_EQ(vorher, Abbild(1)) << U8(f.kdo);
    }
    // An area without records does nothing, quietly.
    host.boxesShown.clear();
    EXPECT_EQ(0, Kdo(4, u"DELETE 1-5"));
    EXPECT_EQ("", Boxen());
}

TEST_F(Delete, CheckModeListsTheShortenedRecords) {
    Fuelle(1, {u"abc", u"x"});
    ASSERT_EQ(0, Kdo(1, u"CHECK ON"));
    EXPECT_EQ(0, Kdo(1, u"DELETE &:1-1:"));
    EXPECT_EQ(0, Kdo(1, u"CHECK OFF"));
    EXPECT_NE(std::string::npos, Protokoll().find("1.0000 (01) bc")) << Protokoll();
    EXPECT_EQ("1:bc", Zeilen(1)); // "x" went as a whole
}

// The marks of the second text count one word a character of the old text:
// kept on a shortened record they would mark other characters.
TEST_F(Delete, AShortenedRecordLosesItsCharacterMarks) {
    Fuelle(1, {u"ABC", u"XYZ"});
    CKalDoc* d = doktab[1];
    const FarRef r = d->m_liste.erstsatz;
    ASSERT_EQ(0, Kdo(1, u"ON & FIND 'C'")) << Boxen();
    ASSERT_FALSE(Ref_Null(Satz_Zusatz(*Get_Satz(r, d)).text2));
    EXPECT_EQ(0, Kdo(1, u"DELETE 1:1-1:")) << Boxen();
    EXPECT_EQ("1:BC|2:XYZ", Zeilen(1));
    EXPECT_TRUE(Ref_Null(Satz_Zusatz(*Get_Satz(r, d)).text2));
}

TEST_F(Delete, UndoGivesTheAreaBackExactly) {
    const char16_t* kommandos[] = {
        u"DELETE 2-3",   u"DELETE 1-10:1-2:", u"DELETE & MULTIPLE", u"DELETE & MULTIPLE FIRST",
        u"DELETE &:1:M", u"DELETE 1,4",       u"DELETE %.$",
    };
    for (const char16_t* kdo : kommandos) {
        Neustart();
        host.boxesShown.clear();
        Fuelle_Enden(1, {{u"aa", SATZEND_DOS}, {u"aa", SATZEND_UNIX}, {u"ab", 0}, {u"b\tc", SATZEND_MAC}});
        const auto vorher = Abbild(1);
        ASSERT_EQ(0, Kdo(1, kdo)) << U8(kdo) << Boxen();
        EXPECT_NE(vorher, Abbild(1)) << U8(kdo);
        EXPECT_EQ(0, Kdo(1, u"UNDO")) << U8(kdo) << Boxen();
        EXPECT_EQ(vorher, Abbild(1)) << U8(kdo);
        EXPECT_EQ(4, doktab[1]->m_liste.satzanz) << U8(kdo);
    }
}

} // namespace
