// SET and the line symbols through the real execution entry: arithmetic from
// left to right, texts, conversions, formatted numbers and floats, dates and
// times, line numbers, record targets, columns, and the refusals.
#include "interp/proc_fixture.h"

#include "commands/kdoset.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "interp/variablen.h"

#include <cstdio>
#include <ctime>

namespace {

using proctest::ProzTest;
using proctest::U8;

// One table row: the lines run in order, then variable nr of kind art (I, L, F or S) must read as
// erwartet. Comparing text lets one table mix numbers, floats and strings.
struct Fall {
    std::vector<const char16_t*> zeilen; // run in area 0, each must succeed
    char art;
    int nr;
    std::string erwartet;
};

class Set : public ProzTest {
  protected:
    // TZ is fixed to UTC, and tzset makes the C library take it over, so that date literals give
    // the same seconds on every machine. SETCOMPVAR feeds the cases that substitute %SETCOMPVAR%.
    void SetUp() override {
        ProzTest::SetUp();
        ::setenv("TZ", "UTC", 1);
        ::setenv("SETCOMPVAR", "abc", 1);
        ::tzset();
        Vorbereiten();
    }
    // The environment belongs to the whole process and would otherwise reach the tests that run
    // after this one.
    void TearDown() override {
        ::unsetenv("TZ");
        ::unsetenv("SETCOMPVAR");
        ::tzset();
        ProzTest::TearDown();
    }
    // Kept apart from SetUp because Pruefe has to repeat it after each Neustart.
    void Vorbereiten() {
        // Line numbers are stored times 10000, so these records carry 10000 to 40000. The results
        // for $ and R and the refusal of 4+1L rest on there being exactly four.
        Fuelle(0, {u"aa", u"bb", u"cc", u"dd"}); // lines 1..4
        View(0)->m_schalter.klein = 1;           // LOWER ON: literals keep their case
        dategerman = 1;
    }
    // A variable as text: I and L as numbers, F with %g, S as its text.
    static std::string Wert(char art, int nr) {
        // An L value comes out in its stored unit, ten-thousandths of a line: 2.5 reads as 25000.
        switch (art) {
        case 'I':
            return std::to_string(Get_VarI(nr));
        case 'L':
            return std::to_string(Get_VarL(nr));
        case 'F': {
            char p[64];
            std::snprintf(p, sizeof p, "%g", Get_VarF(nr));
            return p;
        }
        default: {
            // The buffer has room for a record of maximum length plus one character; the length
            // returned by Get_VarS then cuts off the unused blanks.
            std::u16string t(static_cast<size_t>(maxsatzlen) + 1, u' ');
            t.resize(static_cast<size_t>(Get_VarS(nr, t.data(), false)));
            return U8(t);
        }
        }
    }
    // Each case in a fresh context: its lines, then the variable's value.
    void Pruefe(const std::vector<Fall>& faelle) {
        for (const Fall& f : faelle) {
            // Without the restart a variable left by one case could make the next one pass.
            Neustart();
            Vorbereiten();
            host.boxesShown.clear();
            std::string name;
            for (const char16_t* z : f.zeilen) {
                // The line is added before it runs, so a failure message ends with the line that
                // failed.
                name += U8(z) + "; ";
                EXPECT_EQ(0, Kdo(0, z)) << name << Boxen();
            }
            EXPECT_EQ(f.erwartet, Wert(f.art, f.nr)) << name << Boxen();
        }
    }
};

// There is no operator precedence: 7+3*2 is (7+3)*2 = 20. Division or remainder by zero leaves the
// left operand, so 7/0 is 7. The smallest 64-bit integer divided by -1 stays as it is, since 2^63
// does not fit.
TEST_F(Set, NumbersAreComputedFromLeftToRight) {
    const std::vector<Fall> faelle = {
        {{u"SET #I1=7+3*2"}, 'I', 1, "20"},
        {{u"SET #I1=7/0"}, 'I', 1, "7"},
        {{u"SET #I1=7%0"}, 'I', 1, "7"},
        {{u"SET #I1=17%5"}, 'I', 1, "2"},
        {{u"SET #I1 = -5 - 3"}, 'I', 1, "-8"},
        {{u"SET #I2=4", u"SET #I1=#I2*#I2-1"}, 'I', 1, "15"},
        {{u"SET #I1=-9223372036854775807-1", u"SET #I1=#I1/-1"}, 'I', 1, "-9223372036854775808"},
        {{u"SET #F1=1.5*4"}, 'F', 1, "6"},
        {{u"SET #F1=1/0"}, 'F', 1, "1"},
        {{u"SET #F1=S' 1,5 '"}, 'F', 1, "1.5"},
        {{u"SET #I1=S' 1 234'"}, 'I', 1, "1234"},
        {{u"SET #I1=L'abcd'"}, 'I', 1, "4"},
        {{u"SET #I1=LENGTH 'abcd'"}, 'I', 1, "4"},
        {{u"SET #I1=R"}, 'I', 1, "4"},
        {{u"SET #L3=2.5", u"SET #I1=#L3"}, 'I', 1, "25000"},
        {{u"#I7=5"}, 'I', 7, "5"},
    };
    Pruefe(faelle);
}

// The widths follow from the parts: C gives a sign place and 10 digits, CL a sign place and 20,
// and K adds the dots, so CK has 1+10+3 = 14 characters and CLK 1+20+6 = 27. V drops the padding.
// STR packs 'AB' at the low end (0x4142 = 16706), STL at the high end.
TEST_F(Set, TextsConversionsAndFormattedNumbers) {
    const std::vector<Fall> faelle = {
        {{u"SET #S1='Abc'"}, 'S', 1, "Abc"},
        {{u"SET #S3=CONVX'414243'"}, 'S', 3, "ABC"},
        {{u"SET #S3=CONVXU'00410042'"}, 'S', 3, "AB"},
        {{u"SET #S4=CONVC'AB'"}, 'S', 4, "4142"},
        {{u"SET #S4=CONVCU'A'"}, 'S', 4, "0041"},
        {{u"SET #I1=42", u"SET #S2=C#I1"}, 'S', 2, " 0000000042"},
        {{u"SET #I1=-42", u"SET #S2=CHAR #I1"}, 'S', 2, "-0000000042"},
        {{u"SET #I1=42", u"SET #S2=CL#I1"}, 'S', 2, " 00000000000000000042"},
        {{u"SET #I1=1234567", u"SET #S2=CK#I1"}, 'S', 2, "     1.234.567"},
        {{u"SET #I1=1234567", u"SET #S2=CLK#I1"}, 'S', 2, "                  1.234.567"},
        {{u"SET #I1=1234567", u"#S2=CLK#I1"}, 'S', 2, "                  1.234.567"},
        {{u"SET #I1=7", u"#S2=CL#I1"}, 'S', 2, " 00000000000000000007"},
        {{u"SET #I1=-42", u"SET #S2=V#I1"}, 'S', 2, "-42"},
        {{u"SET #I1=1234567", u"SET #S2=VK#I1"}, 'S', 2, "1.234.567"},
        {{u"SET #S2=C#S7"}, 'S', 2, "#S07"},
        {{u"SET #S2='v=!%SETCOMPVAR%'", u"SET #S1=V#S2"}, 'S', 1, "v=abc"},
        {{u"SET #S2='v=!%SETCOMPVAR%'", u"SET #S1=VARSUBST #S2"}, 'S', 1, "v=abc"},
        {{u"SET #S2=I#S5"}, 'S', 2, "#S05"},
        {{u"SET #S2=C5"}, 'S', 2, "   5.0000"},
        {{u"SET #I1=-123456789", u"SET #S1=I#I1", u"SET #I2=ST#S1"}, 'I', 2, "-123456789"},
        {{u"SET #S1=I12.5", u"SET #L2=STRING #S1"}, 'L', 2, "125000"},
        {{u"SET #I1=STR'AB'"}, 'I', 1, "16706"},
        {{u"SET #I1=STL'AB'"}, 'I', 1, std::to_string(int64_t{0x4142} << 48)},
        {{u"SET #S1='abcdef'", u"SET #S1,3='XY'"}, 'S', 1, "abXYef"},
        {{u"SET #S1='ab'", u"SET #S1,5='Z'"}, 'S', 1, "ab  Z"},
        {{u"SET #I1=3", u"SET #S2+#I1='q'"}, 'S', 5, "q"},
        {{u"SET #F1=6", u"SET #S1=F2,3#F1"}, 'S', 1, " 06,000"},
        {{u"SET #F1=6", u"SET #S1=FB2,3#F1"}, 'S', 1, "  6,000"},
        {{u"SET #F1=-1.5", u"SET #S1=FC4.C3#F1"}, 'S', 1, "-1.5"},
        {{u"SET #F1=6", u"SET #S1=F2.B3#F1"}, 'S', 1, " 06.   "},
        {{u"SET #F1=6", u"SET #S1=E.3#F1"}, 'S', 1, " 6.000E+00"},
    };
    Pruefe(faelle);
}

// A date becomes the seconds from 1970 to its midnight, a time alone the seconds since midnight:
// 12*3600 + 34*60 + 56 = 45296.
TEST_F(Set, DatesAndTimes) {
    // 15 March 2024 (a leap year: day 75), local time is UTC here.
    const std::vector<Fall> faelle = {
        {{u"SET #I1=T'15.03.2024'"}, 'I', 1, "1710460800"},
        {{u"SET #I1=T15.03.24"}, 'I', 1, "1710460800"},
        {{u"SET #I1=T03/15/2024"}, 'I', 1, "1710460800"},
        {{u"SET #I1=T03/15/24"}, 'I', 1, "1710460800"},
        {{u"SET #I1=T2024-03-15"}, 'I', 1, "1710460800"},
        {{u"SET #I1=T24-03-15"}, 'I', 1, "1710460800"},
        {{u"SET #I1=T12:34:56"}, 'I', 1, "45296"},
        {{u"SET #I1=TIME 123456"}, 'I', 1, "45296"},
        {{u"SET #I2=T15.03.2024", u"SET #I1=D#I2"}, 'I', 1, "75"},
        {{u"SET #I2=T15.03.2024", u"SET #S1=DI4#I2"}, 'S', 1, "2024-03-15"},
        {{u"SET #I2=T15.03.2024", u"SET #S1=DATE ISO 4 #I2"}, 'S', 1, "2024-03-15"},
        {{u"SET #I2=T15.03.2024", u"SET #S1=DG#I2"}, 'S', 1, "15.03.24"},
        {{u"SET #I2=T15.03.1999", u"SET #S1=DG#I2"}, 'S', 1, "15.03.99"},
        {{u"SET #I2=T15.03.2024", u"SET #S1=DE4#I2"}, 'S', 1, "03/15/2024"},
        {{u"SET #I2=T12:34:56", u"SET #S1=TG#I2"}, 'S', 1, "12:34:56"},
        {{u"SET #I2=T12:34:56", u"SET #S1=TE#I2"}, 'S', 1, "123456"},
    };
    Pruefe(faelle);

    // With DateGerman off the day of the year follows every date.
    Neustart();
    Vorbereiten();
    // This must come after Vorbereiten, which switches dategerman on again.
    dategerman = 0;
    ASSERT_EQ(0, Kdo(0, u"SET #I2=T15.03.2024"));
    ASSERT_EQ(0, Kdo(0, u"SET #S1=DI4#I2"));
    // Day 31+29+15 = 75 is appended as three digits with no separator.
    EXPECT_EQ("2024-03-15075", Wert('S', 1));
    ASSERT_EQ(0, Kdo(0, u"SET #S1=D#I2"));
    EXPECT_EQ("03/15/24075", Wert('S', 1));
    EXPECT_EQ(60, Get_JahresTag(29, 2, 2100));
    // 2023 has no 29 February; a day that does not exist gives 0.
    EXPECT_EQ(0, Get_JahresTag(29, 2, 2023));

    // CLOCK and TIME of now are positive: no error flag.
    fehlerflag = 0;
    ASSERT_EQ(0, Kdo(0, u"SET #I1=C"));
    ASSERT_EQ(0, Kdo(0, u"SET #I2=T"));
    EXPECT_GT(Get_VarI(1), 0);
    // The bound lies in November 2023. A mere time of day, below 86400, would fail here.
    EXPECT_GT(Get_VarI(2), 1700000000);
    EXPECT_EQ(0, fehlerflag);
}

TEST_F(Set, LineNumbersAndRecordTargets) {
    const std::vector<Fall> faelle = {
        {{u"SET #L1=3"}, 'L', 1, "30000"},
        {{u"SET #L1=1+2L"}, 'L', 1, "30000"},
        {{u"SET #I2=2", u"SET #L1=1+#I2"}, 'L', 1, "30000"},
        {{u"SET #I2=1", u"SET #L1=4-#I2"}, 'L', 1, "30000"},
        {{u"SET #L1=2+1.5"}, 'L', 1, "35000"},
        {{u"SET #L1=$"}, 'L', 1, "40000"},
        {{u"SET #L1=S'   5.0000'"}, 'L', 1, "50000"},
        {{u"SET #I1=70000", u"SET #L1=#I1"}, 'L', 1, "70000"},
    };
    Pruefe(faelle);

    // Records: replaced without a column, kept and padded with one, inserted when missing.
    Neustart();
    Vorbereiten();
    ASSERT_EQ(0, Kdo(0, u"SET #I1=42"));
    // The right-hand side decides what #L1 means: a number sets the variable, a text is written to
    // the record whose line number the variable holds. Each write below therefore needs its line
    // set first.
    ASSERT_EQ(0, Kdo(0, u"SET #L1=2"));
    // "bb" is padded with one blank up to column 4, where the 11 characters of " 0000000042"
    // begin; hence the two blanks in the result.
    EXPECT_EQ(0, Kdo(0, u"SET #L1,4=C#I1")) << Boxen();
    ASSERT_EQ(0, Kdo(0, u"SET #L1=3"));
    EXPECT_EQ(0, Kdo(0, u"SET #L1=V#I1")) << Boxen();
    ASSERT_EQ(0, Kdo(0, u"SET #L1=2.5"));
    EXPECT_EQ(0, Kdo(0, u"SET #L1=C#S3")) << Boxen();
    EXPECT_EQ("10000:aa\n20000:bb  0000000042\n25000:#S03\n30000:42\n40000:dd", Bild(0, true));
    EXPECT_EQ(5, doktab[0]->m_liste.satzanz);
}

TEST_F(Set, ARecordTargetIsOneUndoStep) {
    Vorbereiten();
    ASSERT_EQ(0, Kdo(0, u"SET #L1=2"));
    ASSERT_EQ(0, Kdo(0, u"SET #I1=42"));
    EXPECT_EQ(0, Kdo(0, u"SET #L1=V#I1")) << Boxen();
    EXPECT_EQ("aa\n42\ncc\ndd", Bild(0));
    // A single UNDO must bring back the whole old text, and REDO the whole new one.
    EXPECT_EQ(0, Kdo(0, u"UNDO")) << Boxen();
    EXPECT_EQ("aa\nbb\ncc\ndd", Bild(0));
    EXPECT_EQ(0, Kdo(0, u"REDO")) << Boxen();
    EXPECT_EQ("aa\n42\ncc\ndd", Bild(0));
}

TEST_F(Set, RefusalsChangeNothing) {
    struct Fehl {
        const char16_t* zeile;
        int meldung;
    };
    // In this table 3021 goes with lines that cannot be read, including an impossible date, 3022
    // with line sums that reach no valid line, and 3023 with values that do not convert or fit. A
    // 0 marks a line that must succeed.
    const Fehl faelle[] = {
        {u"SET", 3021},
        {u"SET #X1=5", 3021},
        {u"SET #I1", 3021},
        {u"SET #I100=5", 3021},
        {u"SET #I1=5+", 3021},
        {u"SET #I1=abc", 3021},
        {u"SET #I1,3=5", 3021},
        {u"SET #S1,0='a'", 3021},
        {u"SET #S1=CONVX'414'", 3023},
        {u"SET #S1=CONVX'41GG'", 3023},
        {u"SET #I1=S'12x'", 3023},
        {u"SET #L1=#I9", 3023},
        {u"SET #L1=1+#I8", 3022},
        {u"SET #L1=4+1L", 3022},
        {u"SET #L1=9999+1", 3022},
        {u"SET #I1=T32.01.2024", 3021},
        {u"SET #S1=DX#I1", 3021},
        {u"SET #S1=F0#F1", 3021},
        {u"SET #S1=F2,3", 3021},
        {u"SET #I8=200", 0},
        {u"SET #S1+#I8='x'", 3023},
    };
    // There is no restart between cases, so the variables checked afterwards get known values each
    // time. The 200 in #I8 pushes both the line sum and the index of #S1+#I8 out of range.
    for (const Fehl& f : faelle) {
        Set_VarI(1, 11);
        Set_VarI(8, 200);
        Set_VarS(1, u"keep", 4);
        host.boxesShown.clear();
        if (!f.meldung) {
            EXPECT_EQ(0, Kdo(0, f.zeile));
            continue;
        }
        EXPECT_EQ(1, Kdo(0, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(U8(Get_ResString(f.meldung)), Boxen()) << U8(f.zeile);
        EXPECT_EQ(11, Get_VarI(1)) << U8(f.zeile);
        EXPECT_EQ("keep", Wert('S', 1)) << U8(f.zeile);
    }
    // One check after the loop is enough: nothing refills the area, so a record changed by any
    // case would still show.
    EXPECT_EQ("aa\nbb\ncc\ndd", Bild(0));
}

TEST_F(Set, LineSymbolsPositionAssignAndRecall) {
    CKalView* v = View(0);
    CKalDoc* d = doktab[0];
    // Line-number commands with the symbols and through SET.
    EXPECT_EQ(0, Kdo(0, u"$"));
    // zeilschritt[0] holds the current line in ten-thousandths; $ goes to the last record and % to
    // the first.
    EXPECT_EQ(40000, d->m_format.zeilschritt[0]);
    EXPECT_EQ(0, Kdo(0, u"%"));
    EXPECT_EQ(10000, d->m_format.zeilschritt[0]);
    EXPECT_EQ(0, Kdo(0, u"SET 3"));
    EXPECT_EQ(30000, d->m_format.zeilschritt[0]);
    Set_VarL(4, 20000);
    EXPECT_EQ(0, Kdo(0, u"#L4"));
    EXPECT_EQ(20000, d->m_format.zeilschritt[0]);

    // # with a line number: the first row of the view, the current line stays.
    EXPECT_EQ(0, Kdo(0, u"#2.5"));
    // Stops the test here, because the next line dereferences the record.
    ASSERT_NE(nullptr, Get_Satz(v->m_topsatz, d));
    EXPECT_EQ(30000, Get_Satz(v->m_topsatz, d)->zeilnum);
    EXPECT_EQ(2, v->m_topnummer);
    EXPECT_EQ(20000, d->m_format.zeilschritt[0]);

    // #Snn runs the variable's text after the line.
    Set_VarS(2, u"SET #I9=77", 10);
    EXPECT_EQ(0, Kdo(0, u"#S2"));
    EXPECT_EQ(77, Get_VarI(9));

    // # alone brings the previous command back into the command field.
    std::fill(std::begin(v->m_kdo.letzt), std::end(v->m_kdo.letzt), u' ');
    // The field is padded with blanks and the nine characters are copied without a terminator, so
    // the check below also reads exactly nine.
    std::copy_n(u"SET #I1=5", 9, v->m_kdo.letzt);
    host.boxesShown.clear();
    Kdo(0, u"#");
    EXPECT_EQ("SET #I1=5", U8(std::u16string(v->m_kdofeld, 9)));
    EXPECT_EQ("", Boxen());

    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(0, u"#&"));
    EXPECT_EQ(U8(Get_ResString(3021)), Boxen());
}

TEST(SetZahlFeld, FieldWidths) {
    EXPECT_EQ(u" 00000000000000000007", Format_ZahlFeld(7, ZAHLFELD_LANG));
    // The smallest integer has no positive counterpart in 64 bits, so its digits are checked
    // separately: a sign and 19 digits make the 20 characters compared.
    EXPECT_EQ(u"-9223372036854775808", Format_ZahlFeld(INT64_MIN, ZAHLFELD_VARIABEL).substr(0, 20));
    EXPECT_EQ(27u, Format_ZahlFeld(INT64_MIN, ZAHLFELD_LANG | ZAHLFELD_K).size());
    int64_t s = 0;
    EXPECT_EQ(1, Ausw_DatumZeit(u"25:00:00", 8, &s));
    // Four digits are neither a date nor a time. Six are read as hhmmss, so 000001 is one second.
    EXPECT_EQ(1, Ausw_DatumZeit(u"1503", 4, &s));
    EXPECT_EQ(0, Ausw_DatumZeit(u"000001", 6, &s));
    EXPECT_EQ(1, s);
}

} // namespace
