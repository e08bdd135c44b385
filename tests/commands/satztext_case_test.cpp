// LOWER and UPPER: the mode forms of LOWER, case conversion of records in
// display columns (tabs expanded unless the view shows hexadecimal), of byte
// codes, and of string variables.
#include "satztext_fixture.h"

#include "core/codetab.h"

namespace {

using satztexttest::SatztextTest;
using satztexttest::U8;

// Sends UPPER and LOWER as command lines through Kdo and compares the stored text, the string
// variables or the view's switches afterwards. UPPER, and LOWER with a range or variable, convert
// text in place, so each table row starts from a restarted, refilled area. The mode forms of LOWER
// touch only the switches klein and kleinanz. Kdo gives 0 on success and 1 on an operand error,
// which also shows a message box.
class Gross : public SatztextTest {};

TEST_F(Gross, RangesAndColumnsOnTheDisplayedLine) {
    struct Fall {
        const char16_t* zeile;
        const char* bild;
    };
    const Fall faelle[] = {
        {u"UPPER", "ABC DEF\nX\tYZ\nÄÖÜ"},
        {u"UPPER 2", "abc def\nX\tYZ\näöü"},
        {u"UPPER 1:5:", "abc DEF\nx\tyz\näöü"},
        {u"UPPER 1-3:2-3,7:", "aBC deF\nx\tYZ\näÖÜ"},
        {u"UPPER 2:9-9:", "abc def\nx\tYz\näöü"}, // column 9 is the first behind the tab
        {u"UPPER 2:2-8:", "abc def\nx\tyz\näöü"}, // only the tab's fill positions
    };
    for (const Fall& f : faelle) {
        Neustart();
        Fuelle(1, {u"abc def", u"x\tyz", u"äöü"});
        EXPECT_EQ(0, Kdo(1, f.zeile)) << U8(f.zeile) << Boxen();
        EXPECT_EQ(f.bild, Bild(1)) << U8(f.zeile);
    }
    // LOWER back over the whole area
    EXPECT_EQ(0, Kdo(1, u"UPPER"));
    // The range makes this a conversion; LOWER alone would only switch the mode.
    EXPECT_EQ(0, Kdo(1, u"LOWER 1-3"));
    EXPECT_EQ("abc def\nx\tyz\näöü", Bild(1));
}

TEST_F(Gross, HexadecimalDisplayCountsStoredCharacters) {
    Fuelle(1, {u"x\tyz"});
    // The tab now counts as one character, so y is column 3 instead of 9.
    View(1)->m_schalter.hexa = 1;
    EXPECT_EQ(0, Kdo(1, u"UPPER 1:3-3:"));
    EXPECT_EQ("x\tYz", Bild(1));
}

TEST_F(Gross, ByteCodeAreaConvertsInItsCode) {
    CKalDoc* d = Arb(1);
    d->m_format.code = codeebcdic8;
    d->Set_CodeBlank();
    // The case pairs lie 0x40 apart here. Taken as Unicode, C1 would be an accented A and LOWER
    // would give E1, not 81.
    Fuelle(1, {u"\x81\x82\x40\xC1"}); // a b blank A in EBCDIC
    EXPECT_EQ(0, Kdo(1, u"UPPER"));
    EXPECT_EQ(std::u16string(u"\xC1\xC2\x40\xC1"), Abbild(1)[0].text);
    EXPECT_EQ(0, Kdo(1, u"LOWER 1"));
    EXPECT_EQ(std::u16string(u"\x81\x82\x40\x81"), Abbild(1)[0].text);
}

TEST_F(Gross, StringVariablesWithAndWithoutColumns) {
    Fuelle(1, {u"x"});
    SetzeVarS(3, u"abcdef");
    SetzeVarS(4, u"ghi");
    SetzeVarS(5, u"jkl");
    // The second colon closes the column list, so the columns apply to #S3 alone and #S4 is
    // converted whole.
    EXPECT_EQ(0, Kdo(1, u"UPPER #S3:2-3,6:#S4")) << Boxen();
    EXPECT_EQ("aBCdeF", VarS(3));
    EXPECT_EQ("GHI", VarS(4));
    EXPECT_EQ("jkl", VarS(5));
    EXPECT_EQ(0, Kdo(1, u"LOWER #S3"));
    EXPECT_EQ("abcdef", VarS(3));
    EXPECT_EQ("x", Bild(1));
}

TEST_F(Gross, LowerModeForms) {
    struct Fall {
        const char16_t* zeile;
        unsigned char kleinvorher, anzvorher;
        short ergebnis;
        unsigned char klein, anz;
    };
    // OFF alone clears klein and leaves kleinanz, which needs DISP OFF. The last three rows expect
    // both switches unchanged: in OFF,X the valid first part must not take effect before the error
    // is found.
    const Fall faelle[] = {
        {u"LOWER", 0, 0, 0, 1, 1},
        {u"LOWER ON", 0, 0, 0, 1, 1},
        {u"LOWER OFF", 1, 1, 0, 0, 1},
        {u"LOWER OFF,DISP", 1, 0, 0, 0, 1},
        {u"LOWER OFF,DISP OFF", 1, 1, 0, 0, 0},
        {u"LOWER DISP OFF", 1, 1, 0, 1, 0},
        {u"LOWER DISP ON", 1, 0, 0, 1, 1},
        {u"LOWER DISP X", 1, 1, 1, 1, 1},
        {u"LOWER OFF,X", 1, 1, 1, 1, 1},
        {u"LOWER OFF,DISP X", 1, 1, 1, 1, 1},
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        Fuelle(1, {u"ABC"});
        View(1)->m_schalter.klein = f.kleinvorher;
        View(1)->m_schalter.kleinanz = f.anzvorher;
        EXPECT_EQ(f.ergebnis, Kdo(1, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(f.klein, View(1)->m_schalter.klein) << U8(f.zeile);
        EXPECT_EQ(f.anz, View(1)->m_schalter.kleinanz) << U8(f.zeile);
        EXPECT_EQ(f.ergebnis ? Fehler3021() : "", Boxen()) << U8(f.zeile);
        EXPECT_EQ("ABC", Bild(1)) << U8(f.zeile);
    }
}

TEST_F(Gross, LowerModeKeepsLowerCaseInTextOperands) {
    Fuelle(1, {u"x"});
    // With LOWER off the operand is upper-cased before use, so 'ab' arrives as AB; after LOWER,
    // 'cd' stays as typed.
    EXPECT_EQ(0, Kdo(1, u"SUFFIX 1 WITH 'ab'"));
    EXPECT_EQ("xAB", Bild(1));
    EXPECT_EQ(0, Kdo(1, u"LOWER"));
    EXPECT_EQ(0, Kdo(1, u"SUFFIX 1 WITH 'cd'"));
    EXPECT_EQ("xABcd", Bild(1));
}

TEST_F(Gross, RangeErrors) {
    Fuelle(1, {u"abc"});
    // Columns count from 1, so 0 is refused.
    EXPECT_EQ(1, Kdo(1, u"UPPER 1:0:"));
    EXPECT_EQ(Fehler3021(), Boxen());
    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(1, u"UPPER |"));
    EXPECT_EQ(U8(Get_ResString(3169)), Boxen());
    EXPECT_EQ("abc", Bild(1));
}

} // namespace
