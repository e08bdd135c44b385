// Text operands.
//  - literals: plain, V'/A', L', X', U', doubled quotes, unclosed, raw refusals,
//    the second quote character and what it leaves in opquoteart
//  - the case rules: LOWER, case-sensitive searching, hexadecimal display,
//    concatenations that mix mapped and kept literals; an area without a view
//    takes the LOWER default of a new view
//  - string variables with index arithmetic and its range errors
//  - column selections, repetition, concatenation and the maximum record length
//  - the result in the area's code; special variables inside literals
#include <gtest/gtest.h>

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "interp/textoperand.h"
#include "interp/variablen.h"
#include "view/kalview.h"

#include <source_location>
#include <string>
#include <vector>

namespace {

struct Auswertung {
    short rc = 0;
    std::u16string text;
    std::u16string rest; // what follows the operand
};

Auswertung Werte(const std::u16string& operand, CKalDoc* doc = nullptr, unsigned char roh = 0,
                 unsigned char codemodus = 0) {
    std::vector<char16_t> aus(static_cast<size_t>(maxsatzlen) + 1, u'?');
    short len = -1;
    const char16_t* ende = nullptr;
    Auswertung a;
    a.rc = Ausw_TextOperand(operand.c_str(), aus.data(), &len, &ende, doc, roh, codemodus);
    if (a.rc < 0) return a;
    EXPECT_EQ(0, aus[static_cast<size_t>(len)]) << "terminator";
    a.text.assign(aus.data(), static_cast<size_t>(len));
    a.rest = ende;
    return a;
}

class OperandText : public ::testing::Test {
  protected:
    CKalDoc doc;
    CKalView view;

    void SetUp() override {
        casesensitive = 1;
        doppelquote = 0;
        stringsubston = 0;
        doc.m_format.code = codeunicode;
        view.AttachDocument(&doc);
        for (int n = 0; n < VARI_ANZ; ++n) {
            Set_VarS(n, u"", 0);
            Set_VarI(n, 0);
        }
    }
    void TearDown() override {
        casesensitive = 1;
        doppelquote = 0;
        stringsubston = 0;
        maxsatzlen = 1024;
    }
};

struct TextFall {
    std::u16string operand;
    short rc;
    std::u16string text;
    std::u16string rest = u"";
    std::source_location ort = std::source_location::current();
};

void Pruefe(const std::vector<TextFall>& faelle, CKalDoc* doc, unsigned char roh = 0) {
    for (const TextFall& f : faelle) {
        const Auswertung a = Werte(f.operand, doc, roh);
        EXPECT_EQ(f.rc, a.rc) << "line " << f.ort.line();
        if (f.rc < 0 || a.rc < 0) continue;
        EXPECT_EQ(f.text, a.text) << "line " << f.ort.line();
        EXPECT_EQ(f.rest, a.rest) << "line " << f.ort.line();
    }
}

TEST_F(OperandText, LiteralsWithoutArea) {
    // Without an area LOWER counts as on: plain literals keep their case.
    Pruefe(
        {
            {u"'abc'", TEXTART_WIE, u"abc"},
            {u"'it''s'", TEXTART_WIE, u"it's"},
            {u"'abc", TEXTART_WIE, u"abc"},
            {u"''", TEXTART_WIE, u""},
            {u"'AB' rest", TEXTART_WIE, u"AB", u" rest"},
            {u"L'abc'", TEXTART_WIE, u"abc"},
            {u"V'abc'", TEXTART_GROSS, u"ABC"},
            {u"a'abc'", TEXTART_GROSS, u"ABC"},
            {u"X'4142'", TEXTART_HEX, u"AB"},
            {u"x'4a6b'", TEXTART_HEX, u"Jk"},
            {u"X'414'", -1, u""},
            {u"X'41G2'", -1, u""},
            {u"U'00E4'", TEXTART_UNI, u"\u00e4"},
            {u"U'00E'", -1, u""},
            {u"abc", -1, u""},
            {u"Q'abc'", -1, u""},
            {u"", -1, u""},
        },
        nullptr);
}

TEST_F(OperandText, CaseRulesFollowLowerAndCaseSensitivity) {
    view.m_schalter.klein = 0; // LOWER OFF
    Pruefe(
        {
            {u"'abc'", TEXTART_WIE, u"ABC"},
            {u"L'abc'", TEXTART_WIE, u"abc"},
            {u"'ab'+L'cd'", TEXTART_GROSS, u"ABCD"}, // a mapped literal upper-cases the whole
            {u"L'ab'+L'cd'", TEXTART_WIE, u"abcd"},
        },
        &doc);
    view.m_schalter.klein = 1;
    Pruefe({{u"'abc'", TEXTART_WIE, u"abc"}, {u"V'abc'", TEXTART_GROSS, u"ABC"}}, &doc);
    casesensitive = 0;
    Pruefe({{u"'abc'", TEXTART_GROSS, u"ABC"}, {u"L'abc'", TEXTART_WIE, u"abc"}}, &doc);
    // Raw evaluation: no case conversion, and the case prefixes are refused.
    Pruefe({{u"'abc'", TEXTART_WIE, u"abc"},
            {u"X'41'", TEXTART_HEX, u"A"},
            {u"V'a'", -1, u""},
            {u"L'a'", -1, u""}},
           &doc, 1);
}

// Incident: a command file kept lower case in an area without a view while a new
// view (LowMode 0) upper-cased it: the same file gave two results.
TEST_F(OperandText, AnAreaWithoutAViewReadsAsANewViewOfItWould) {
    const unsigned char alt = lowmode;
    for (const unsigned char lower : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "LowMode=" << int(lower));
        lowmode = lower;
        CKalDoc ohne, neu;
        ohne.m_format.code = neu.m_format.code = codeunicode;
        CKalView v;
        v.AttachDocument(&neu);
        v.OnInitialUpdate();
        const std::u16string erwartet = lower ? u"ab" : u"AB";
        EXPECT_EQ(erwartet, Werte(u"'ab'", &neu).text);
        EXPECT_EQ(erwartet, Werte(u"'ab'", &ohne).text);
        EXPECT_EQ(u"ab", Werte(u"'ab'").text) << "without an area LOWER stays on";
    }
    lowmode = alt;
}

TEST_F(OperandText, StringVariablesAndTheirIndex) {
    Set_VarS(5, u"five", 4);
    Set_VarS(7, u"seven", 5);
    Set_VarS(3, u"three", 5);
    Set_VarS(99, u"last", 4);
    Set_VarI(1, 2);
    Set_VarI(2, 1);
    Pruefe(
        {
            {u"#S05", TEXTART_WIE, u"five"},
            {u"#s5", TEXTART_WIE, u"five"},
            {u"#S05+#I01", TEXTART_WIE, u"seven"},
            {u"#S05-#i01", TEXTART_WIE, u"three"},
            {u"#S05+#S07", TEXTART_WIE, u"fiveseven"}, // '+' before #S concatenates
            {u"#S99", TEXTART_WIE, u"last"},
            {u"#S99+#I02", -1, u""},
            {u"#S01-#I01", -1, u""}, // below variable 0
            {u"#S100", -1, u""},
            {u"#S05+#I100", -1, u""},
            {u"#S", -1, u""},
        },
        nullptr);
    // The case rule upper-cases variables unless LOWER is on and case counts.
    view.m_schalter.klein = 0;
    Pruefe({{u"#S05", TEXTART_WIE, u"FIVE"}}, &doc);
    view.m_schalter.hexa = 1; // hexadecimal display: taken as stored
    Pruefe({{u"#S05", TEXTART_WIE, u"five"}}, &doc);
}

TEST_F(OperandText, ColumnsRepetitionAndConcatenation) {
    Pruefe(
        {
            {u"'AB'+'CD'", TEXTART_WIE, u"ABCD"},
            {u"'AB'++'CD'", TEXTART_WIE, u"ABCD"},
            {u"'AB'+++'CD'", -1, u""},
            {u"'ABCDEF':2-3", TEXTART_WIE, u"BC"},
            {u"'ABCDEF':2-3:+'x'", TEXTART_WIE, u"BCx"},
            {u"'ABCDEF':1,3,5-6:", TEXTART_WIE, u"ACEF"},
            {u"'AB':1-4", TEXTART_WIE, u"AB  "},
            {u"'AB':5", TEXTART_WIE, u" "},
            {u"'AB':0", -1, u""},
            {u"'AB':3-2", -1, u""},
            {u"'AB':1x", -1, u""},
            {u"'AB':1-", -1, u""},
            {u"'AB':@next", TEXTART_WIE, u"AB", u":@next"}, // a command prefix is no column
            {u"'ab'*3", TEXTART_WIE, u"ababab"},
            {u"'ab'*0", TEXTART_WIE, u" "},
            {u"'ab'*1+'c'", TEXTART_WIE, u"abc"},
            {u"'ab'*-1", -1, u""},
        },
        nullptr);
}

TEST_F(OperandText, MaximumRecordLengthCutsBeforeTheTermThatDoesNotFit) {
    maxsatzlen = 20;
    Pruefe(
        {
            {u"'0123456789'+'0123456789'", TEXTART_WIE, u"01234567890123456789"},
            {u"'0123456789'+'0123456789'+'x'", TEXTART_WIE, u"01234567890123456789"},
            {u"'0123456789'+'01234567890'+'x'", TEXTART_WIE, u"0123456789", u"+'x'"},
            {u"'ab'*30", TEXTART_WIE, u"abababababababababab"},
            {u"'AB':1-15,1-15", TEXTART_WIE, u"AB             AB   "},
            {u"'AB':1-21", -1, u""},
            {u"'012345678901234567'", TEXTART_WIE, u"012345678901234567"},
            {u"'0123456789012345678'", -1, u""},    // more than maxsatzlen - 2 characters
            {u"X'41424344'", TEXTART_HEX, u"ABCD"}, // at most maxsatzlen / 2 - 2 digits
            {u"X'4142434445'", -1, u""},
        },
        nullptr);
}

TEST_F(OperandText, SecondQuoteCharacterWhileOnEvaluates) {
    Pruefe({{u"\"abc\"", -1, u""}}, nullptr);
    doppelquote = 1;
    struct Fall2 {
        std::u16string operand;
        std::u16string text;
        short quoteart;
    };
    const Fall2 faelle[] = {
        {u"\"abc\"", u"abc", 6}, {u"'abc\"", u"abc", 4},    {u"\"abc'", u"abc", 2},
        {u"'abc'", u"abc", 0},   {u"'a\"\"b'", u"a\"b", 0},
    };
    for (const Fall2& f : faelle) {
        const Auswertung a = Werte(f.operand);
        EXPECT_EQ(TEXTART_WIE, a.rc);
        EXPECT_EQ(f.text, a.text);
        EXPECT_EQ(f.quoteart, opquoteart) << std::string(f.operand.begin(), f.operand.end());
    }
    // Raw evaluation knows only the quote character.
    EXPECT_EQ(-1, Werte(u"\"abc\"", nullptr, 1).rc);
}

TEST_F(OperandText, ResultInTheAreasCode) {
    doc.m_format.code = codeebcdic8;
    view.m_schalter.klein = 1;
    const Auswertung a = Werte(u"'A'+X'41'", &doc, 0, 1);
    ASSERT_EQ(TEXTART_HEX, a.rc);
    EXPECT_EQ((std::u16string{0xC1, 0x41}), a.text); // the hex literal is taken as given
    EXPECT_EQ(u"A", Werte(u"'A'", &doc, 0, 0).text); // code mode 0: UNICODE
}

TEST_F(OperandText, SpecialVariablesInLiteralsWhenSwitchedOn) {
    doc.m_dateiname = u"/data/prog.txt";
    view.m_schalter.klein = 1;
    EXPECT_EQ(u"!Name", Werte(u"'!Name'", &doc).text);
    stringsubston = 1;
    EXPECT_EQ(u"progtxt", Werte(u"'!Name.!Ext'", &doc).text);
    EXPECT_EQ(u"prog.txt", Werte(u"'!Name..!Ext'", &doc).text);
    // Upper-cased literals still find their names; the values keep their case.
    view.m_schalter.klein = 0;
    EXPECT_EQ(u"X=prog", Werte(u"'x=!name'", &doc).text);
    EXPECT_EQ(u"!Name", Werte(u"'!Name'", nullptr).text); // no area, nothing to substitute
}

} // namespace
