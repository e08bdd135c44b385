// Selection filters: definitions compiled into slots and evaluated on texts, with
// the hit columns and lengths the callers take.
#include "interp/proc_fixture.h"

#include "commands/dateiname.h"
#include "commands/selefilter.h"
#include "core/codetab.h"
#include "core/meldung.h"
#include "interp/variablen.h"
#include "platform/format.h"

namespace {

using proctest::ProzTest;
using proctest::U8;

// Stores filter definitions under slot numbers with Save_Sele, then checks texts against those
// slots with Check_Sele. The checks expect -2 for a slot without a filter, -1 for no match, 0 for
// a match that has no hit column, and otherwise the number of hits. Hit columns and lengths come
// back in globals, which Pruefe joins with the result into one string. Slots keep their filter
// between calls, so the tests clear a slot or rely on its earlier content on purpose.
class Selefilter : public ProzTest {
  protected:
    void SetUp() override {
        ProzTest::SetUp();
        // The tables expect caseless plain literals in slots 1 and 2, which needs 0 here; one test
        // sets it to 1 for itself.
        casesensitive = 0;
    }
    // "result col:len col:len ..." of Check_Sele.
    static std::string Pruefe(const char16_t* text, int nr, int allehits) {
        // The call must come before the globals are read, since it fills them. The length is
        // passed explicitly and excludes the terminator.
        const int erg = Check_Sele(text, static_cast<int>(std::char_traits<char16_t>::length(text)), nr, allehits,
                                   codeunicode);
        std::string s = std::to_string(erg);
        // Columns count from 1: 'A'*'B' on xAyB gives "2 2:1 4:1", two hits of length 1 at columns
        // 2 and 4.
        for (int i = 0; i < seletrefferanz; ++i)
            s += " " + std::to_string(seletrefferspalte[i]) + ":" + std::to_string(seletrefferlaenge[i]);
        return s;
    }
};

TEST_F(Selefilter, DefinitionsSelectAndReportTheirHits) {
    struct Fall {
        const char16_t* def;
        int nr;
        const char16_t* text;
        int allehits;
        const char* erwartet;
    };
    // In the column forms, > and < place the hit behind or before the column: >:3:'A' on AAxA
    // skips columns 1 and 2 and hits 4. With * the second pattern must follow the first, with +
    // the order is free. The comma binds weakest, so 'Q','B'+'C' accepts xQ through Q alone.
    // Negation over columns 5-9 still fails on 1234, which has no column 5. In slot 3, ab,Q hits
    // the word with the blank behind it, hence length 3, and fails if x stands in front or nothing
    // follows.
    const Fall faelle[] = {
        // column forms
        {u":5:'A'", 5, u"1234A", 0, "1 5:1"},
        {u":5:'A'", 5, u"A1234", 0, "-1"},
        {u":2-3:'A'", 5, u"xxA", 0, "1 3:1"},
        {u":2-3:'A'", 5, u"xxxA", 0, "-1"},
        {u">:3:'A'", 5, u"AAxA", 0, "1 4:1"},
        {u">:3:'A'", 5, u"AAx", 0, "-1"},
        {u"<:3:'A'", 5, u"xAx", 0, "1 2:1"},
        {u"<:3:'A'", 5, u"xxA", 0, "-1"},
        {u"<:1:'A'", 5, u"Ax", 0, "1 1:1"},
        {u"<:2-4:'A'", 5, u"AAAA", 0, "-1"}, // accepted, never holds
        // negation: passes without a hit column
        {u":5-9:-'X'", 5, u"1234567", 0, "0"},
        {u":5-9:-'X'", 5, u"1234X67", 0, "-1"},
        {u":5-9:-'X'", 5, u"1234", 0, "-1"},
        // comparisons
        {u":1:>'M'", 5, u"Zebra", 0, "1 1:1"},
        {u":1:>'M'", 5, u"Apfel", 0, "-1"},
        {u":1:<'M'", 5, u"Apfel", 0, "1 1:1"},
        {u"='B'", 5, u"aB", 0, "1 2:1"},
        // and, and then, or
        {u"'A'*'B'", 5, u"xAyB", 0, "2 2:1 4:1"},
        {u"'A'*'B'", 5, u"xByA", 0, "-1"},
        {u"'A'+'B'", 5, u"xAyB", 0, "2 2:1 4:1"},
        {u"'A'+'B'", 5, u"xByA", 0, "2 4:1 2:1"},
        {u"'A'  +'B'", 5, u"AB", 0, "2 1:1 2:1"},
        {u"'A'+ B", 5, u"A B", 0, "2 1:1 2:2"}, // a blank after the conjunction belongs to the word
        {u"'AB'*'AB'", 5, u"ABAB", 0, "2 1:2 3:2"},
        {u"'AB'*'AB'", 5, u"ABA", 0, "-1"},
        {u"'A'+-'C'", 5, u"AB", 0, "1 1:1"},
        {u"'Q','B'", 5, u"xB", 0, "1 2:1"},
        {u"'Q',-'B'", 5, u"xy", 0, "0"},
        {u"'Q','B'+'C'", 5, u"BC", 0, "2 1:1 2:1"},
        {u"'Q','B'+'C'", 5, u"xQ", 0, "1 2:1"},
        // all hits: slot 1 collects every alternative, other slots stop at the first with hits
        {u"'A','B'", 1, u"ABAB", 1, "4 1:1 3:1 2:1 4:1"},
        {u"'A','B'", 3, u"ABAB", 1, "2 1:1 3:1"},
        {u"'A','B'", 3, u"xBB", 1, "2 2:1 3:1"},
        {u"'AA'", 5, u"AAAA", 1, "3 1:2 2:2 3:2"},
        {u"'A'", 5, u"AAAA", 0, "1 1:1"},
        // pattern kinds and their case
        {u"X'41'", 5, u"xA", 0, "1 2:1"},
        {u"X'41'", 5, u"xa", 0, "-1"},
        {u"U'20AC'", 5, u"1\u20AC", 0, "1 2:1"},
        {u"V'ab'", 5, u"xAB", 0, "1 2:2"},
        {u"A'ab'", 5, u"xAb", 0, "1 2:2"},
        {u"L'ab'", 5, u"xAB", 0, "-1"},
        {u"C'ab'", 5, u"xab", 0, "1 2:2"},
        {u"'ab'", 1, u"xAB", 0, "1 2:2"},  // slots 1 and 2: caseless
        {u"'ab'", 5, u"xAB", 0, "-1"},     // elsewhere exact
        {u"'it''s'", 5, u"it's", 0, "1 1:4"},
        {u"abc", 3, u"xABC", 0, "1 2:3"},  // a plain word is caseless in slots 3 and 4
        {u"abc", 5, u"xABC", 0, "-1"},
        {u"abc", 5, u"xabc", 0, "1 2:3"},
        {u"ab,cd", 5, u"xcd", 0, "1 2:2"},
        {u"*.txt", 5, u"a.txt", 0, "-1"}, // refused below: the slot stays empty
        {u"ab,Q", 3, u"AB x", 0, "1 1:3"},
        {u"ab,Q", 3, u"xAB x", 0, "-1"},
        {u"ab,Q", 3, u"AB", 0, "-1"},
    };
    for (const Fall& f : faelle) {
        // A refused definition leaves the slot as it was, so without this the filter of the
        // previous row would answer for a refused one.
        Save_Sele(u"", f.nr, codeunicode, nullptr);
        Save_Sele(f.def, f.nr, codeunicode, nullptr);
        // Asked before Pruefe, because each check refills the hit globals that Pruefe reads.
        const int leer = Check_Sele(u"", 0, f.nr, 0, codeunicode) == -2;
        std::string ist = Pruefe(f.text, f.nr, f.allehits);
        // An empty slot answers -2; it is folded into -1 so that the refused *.txt row can share
        // the table.
        if (leer && ist == "-2") ist = "-1";
        EXPECT_EQ(f.erwartet, ist) << U8(f.def) << " on " << U8(f.text);
    }
}

TEST_F(Selefilter, CaseSettingAndStringVariablesShapeThePattern) {
    casesensitive = 1; // plain literals of slots 1 and 2 become exact
    // The mixed case tells exact from caseless: a plain word in slot 3 would also accept xAB, the
    // variable's text must not.
    Set_VarS(7, u"Ab", 2);
    struct Fall {
        const char16_t* def;
        int nr;
        const char16_t* text;
        const char* erwartet;
    };
    // #S7 and #s07 name the same variable. In xAb its text begins at column 2, so the form with
    // :2: hits and the one with :3: does not.
    const Fall faelle[] = {
        {u"'ab'", 1, u"AB", "-1"},      {u"'ab'", 1, u"ab", "1 1:2"},   {u"A'ab'", 1, u"AB", "1 1:2"},
        {u"#S7", 3, u"xAb", "1 2:2"},   {u"#S7", 3, u"xAB", "-1"},      // a variable is exact
        {u":2:#s07", 3, u"xAb", "1 2:2"}, {u":3:#S7", 3, u"xAb", "-1"},
    };
    for (const Fall& f : faelle) {
        // A failed save would leave the filter of the row before in slot 3, so the test stops here
        // instead of checking against it.
        ASSERT_EQ(0, Save_Sele(f.def, f.nr, codeunicode, nullptr)) << U8(f.def);
        EXPECT_EQ(f.erwartet, Pruefe(f.text, f.nr, 0)) << U8(f.def) << " on " << U8(f.text);
    }
}

TEST_F(Selefilter, ErrorsLeaveThePreviousFilterInForce) {
    ASSERT_EQ(0, Save_Sele(u"'keep'", 6, codeunicode, nullptr));
    // Malformed literals, a conjunction without a right side, bad columns and incomplete lists. In
    // 'a'' the doubled quote stands for one quote character, so the literal is never closed.
    const char16_t* fehler[] = {
        u"'odd", u"X'4'", u"X'4G'", u"X''", u"U'41'", u"''", u"'a'+", u"*x", u":0:'a'", u":3-2:'a'",
        u":5'a'", u":99999:'a'", u"'a''", u"L'abc", u"(", u"()",
    };
    for (const char16_t* d : fehler) {
        EXPECT_EQ(1, Save_Sele(d, 6, codeunicode, nullptr)) << U8(d);
        EXPECT_EQ("1 1:4", Pruefe(u"keep", 6, 0)) << U8(d);
    }
    // Slot 1000 is accepted in the next test, so 1001 is the first number too high. Checking a
    // slot outside the range gives -1, not the -2 of an empty slot.
    EXPECT_EQ(1, Save_Sele(u"'a'", 1001, codeunicode, nullptr));
    EXPECT_EQ(-1, Check_Sele(u"a", 1, 1001, 0, codeunicode));
    EXPECT_EQ(-1, Check_Sele(u"a", 1, -1, 0, codeunicode));
}

TEST_F(Selefilter, EmptyDefinitionEmptiesTheSlotAndEndPositionIsReported) {
    ASSERT_EQ(0, Save_Sele(u"'a'", 1000, codeunicode, nullptr));
    EXPECT_EQ(1, Check_Sele(u"a", 1, 1000, 0, codeunicode));
    // A leading blank ends the definition at once: the save succeeds, but the slot that held 'a'
    // is now empty.
    EXPECT_EQ(0, Save_Sele(u" 'a'", 1000, codeunicode, nullptr));
    EXPECT_EQ(-2, Check_Sele(u"a", 1, 1000, 0, codeunicode));
    EXPECT_EQ(0, Save_Sele(u"", 1000, codeunicode, nullptr));
    EXPECT_EQ(-2, Check_Sele(u"a", 1, 1000, 0, codeunicode));

    const char16_t* def = u"'a','b'  ;rest";
    const char16_t* ende = nullptr;
    // Parsing stops at the semicolon after skipping the blanks before it, and ende receives that
    // position for the caller to go on from.
    ASSERT_EQ(0, Save_Sele(def, 0, codeunicode, &ende));
    EXPECT_EQ(u";rest", std::u16string(ende));
    EXPECT_EQ(1, Check_Sele(u"b", 1, 0, 0, codeunicode));
}

TEST_F(Selefilter, TooManyConditionsAreRefused) {
    std::u16string viele;
    // The first entry gets no comma, so the loop yields exactly 1000 conditions, the most one slot
    // takes.
    for (int i = 0; i < 1000; ++i)
        viele += i ? u",'x'" : u"'x'";
    EXPECT_EQ(0, Save_Sele(viele.c_str(), 7, codeunicode, nullptr));
    viele += u",'y'";
    EXPECT_EQ(1, Save_Sele(viele.c_str(), 7, codeunicode, nullptr));
    // The refused 1001st condition leaves the filter of 1000 in force; with allehits 0 only one
    // hit is counted.
    EXPECT_EQ(1, Check_Sele(u"x", 1, 7, 0, codeunicode));
}

TEST_F(Selefilter, ListFileLinesBecomeAlternatives) {
    const std::string liste = verz + "/list.txt";
    {
        std::ofstream f(liste, std::ios::binary);
        // Binary mode keeps the CR LF as written. The sample mixes both line ends, an empty line
        // and a trailing comma, none of which may become part of a pattern.
        f << "ABC\r\n\nDEF,\n";
    }
    const std::u16string def = u"(" + kalw::Utf8ToU16(liste) + u")";
    ASSERT_EQ(0, Save_Sele(def.c_str(), 5, codeunicode, nullptr));
    EXPECT_EQ("1 2:3", Pruefe(u"xABC", 5, 0));
    EXPECT_EQ("1 1:3", Pruefe(u"DEF", 5, 0));
    EXPECT_EQ("-1", Pruefe(u"AB,", 5, 0));

    // quoted and relative to the current directory
    const std::filesystem::path alt = std::filesystem::current_path();
    std::filesystem::current_path(verz);
    const char16_t* ende = nullptr;
    // EXPECT rather than ASSERT, because leaving the test here would skip the line that restores
    // the current directory.
    EXPECT_EQ(0, Save_Sele(u"('list.txt')x", 6, codeunicode, &ende));
    std::filesystem::current_path(alt);
    EXPECT_EQ(u"x", std::u16string(ende));
    EXPECT_EQ("1 1:3", Pruefe(u"DEF", 6, 0));

    // a missing file: message, file-error switch, result 2, slot unchanged
    dmsflag = 0;
    host.boxesShown.clear();
    const std::u16string fehlt = u"(" + kalw::Utf8ToU16(verz) + u"/none.txt)";
    // Result 2 sets a file error apart from the 1 of a syntax error.
    EXPECT_EQ(2, Save_Sele(fehlt.c_str(), 5, codeunicode, nullptr));
    EXPECT_EQ(1, dmsflag);
    EXPECT_NE(std::string::npos, Boxen().find("none.txt")) << Boxen();
    EXPECT_EQ("1 1:3", Pruefe(u"DEF", 5, 0));
}

TEST_F(Selefilter, LongListFileIsCutWithANotice) {
    const std::string liste = verz + "/lang.txt";
    {
        std::ofstream f(liste, std::ios::binary);
        // 998 letters and a two-digit number make every line exactly 1000 units long.
        const std::string zeile(998, 'a');
        for (int i = 10; i < 100; ++i)
            f << zeile << i << "\n";
    }
    const std::u16string def = u"(" + kalw::Utf8ToU16(liste) + u")";
    host.boxesShown.clear();
    ASSERT_EQ(0, Save_Sele(def.c_str(), 8, codeunicode, nullptr));
    // 79 lines of 1000 and their commas fit into 80,000 units, the 80th does not
    EXPECT_EQ(U8(kalw::Str_Format(Get_ResString(3049), 79)), Boxen());
    // Numbering starts at 10, so the 79th line ends in 88 and is the last one kept; 89 is the
    // first one cut off.
    const std::u16string drin = std::u16string(998, u'a') + u"88", draussen = std::u16string(998, u'a') + u"89";
    EXPECT_EQ(1, Check_Sele(drin.c_str(), 1000, 8, 0, codeunicode));
    EXPECT_EQ(-1, Check_Sele(draussen.c_str(), 1000, 8, 0, codeunicode));
}

} // namespace
