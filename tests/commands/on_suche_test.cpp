// ON's command text and search: the grammar errors (3021, nothing changed),
// marking with ALL/ONCE/REVERSE/NOT/count and the FindAll setting, case and
// word bounds, column ranges, tab fills, wildcard patterns, string-variable
// ranges, continued records and the results left for procedures.
#include "on_fixture.h"

#include "commands/on.h"
#include "interp/kdohandler.h"
#include "interp/variablen.h"

namespace {

using ontest::OnTest;
using proctest::U8;

class OnSuche : public OnTest {
  protected:
    // The first record of area n continues on the next one.
    void Folgesatz(int n) { Get_Satz(doktab[n]->m_liste.erstsatz, doktab[n])->satzende = SATZEND_CONT; }
};

TEST_F(OnSuche, BadCommandTextsAreRefusedAndChangeNothing) {
    const char16_t* faelle[] = {
        u"ON",                            // empty text
        u"ON & X 'a'",                    // no action letter
        u"ON 7-3 FIND 'a'",               // bad range
        u"ON & FIND MARK RESET",          // the reset form needs RECORDS
        u"ON & FIND",                     // no term
        u"ON & FIND ''",                  // empty term
        u"ON & FIND 'a',0",               // count below 1
        u"ON & CHANGE NOT 'a' TO 'b'",    // NOT with a changing kind
        u"ON & DELETE NOT 'a'",           //
        u"ON & FIND 'a' COPY TO (40)",    // no such target
        u"ON & FIND 'a' COPY TO (1)",     // the area itself
        u"ON & FIND 'a' COPY TO (5) F K", // a position with KEEP
        u"ON & FIND 'a' COPY TO (5) F L", // two positions
        u"ON & FIND 'a' COPY TO (5) A",   // AFTER without a line
        u"ON & FIND LENGTH 5-3",          // m < n
        u"ON & FIND LENGTH 99999999",     // above the maximum record length
        u"ON & FIND PATTERN '**a'",       // two many-wildcards
        u"ON & FIND PATTERN '*/a'",       // many next to single
        u"ON & FIND 'a' XX",              // words the grammar does not allow
        u"ON & FIND * X",                 // no record-end kind
        u"ON & CHANGE 'a' 'b'",           // no TO
        u"ON & CHANGE 'a' TO 'b' X",      // the text must end the command
        u"ON & FIND EMPTY DELETE X",      //
    };
    for (const char16_t* f : faelle) {
        Neustart();
        Standard();
        Fuelle(1, {u"abc", u"xa"});
        EXPECT_EQ(1, Kdo(1, f)) << U8(f);
        EXPECT_EQ(Meldung(3021), Boxen()) << U8(f);
        EXPECT_EQ("abc|xa", Marken(1)) << U8(f);
        EXPECT_EQ(nullptr, doktab[5]) << U8(f); // a refused target is not even made
    }
}

TEST_F(OnSuche, MarkingFollowsAllOnceReverseNotAndCount) {
    struct Fall {
        const char16_t* kdo;
        unsigned char findall;
        const char* marken;
    };
    const Fall faelle[] = {
        {u"ON & FIND 'a'", 1, "*[a]bc[a]bc|*x[a]|yz"},
        {u"ON & FIND 'a'", 0, "*[a]bcabc|*x[a]|yz"},
        {u"ON & FIND ONCE 'a'", 1, "*[a]bcabc|*x[a]|yz"},
        {u"ON & FIND REVERSE 'a'", 1, "*abc[a]bc|*x[a]|yz"},
        {u"ON & FIND ALL ONCE 'a'", 1, "*[a]bcabc|*x[a]|yz"}, // the later one counts
        {u"ON & FIND 'a',2", 1, "*abc[a]bc|xa|yz"},
        {u"ON & FIND ALL 'a',2", 0, "*abc[a]bc|xa|yz"},
        {u"ON & FIND NOT 'a'", 1, "abcabc|xa|*yz"},
        {u"ON & FIND 'bc' MARK", 1, "*a[bc]a[bc]|xa|yz"},
        {u"ON & F A 'bc' M", 0, "*a[bc]a[bc]|xa|yz"},
        {u"ON & FIND ALL 'a'", 0, "*[a]bc[a]bc|*x[a]|yz"},
        {u"ON & FIND 'A'", 1, ""},                      // exact by default
        {u"ON & FIND V'A'", 1, "*[a]bc[a]bc|*x[a]|yz"}, // caseless
        {u"ON & FIND L'bc'", 1, "*a[bc]a[bc]|xa|yz"},   // L'..' is a literal, not LENGTH
        {u"ON &:2-4: FIND 'a'", 1, "*abc[a]bc|*x[a]|yz"},
        {u"ON &:1-1,5-6: FIND 'bc'", 1, "*abca[bc]|xa|yz"},
        {u"ON 2-3 FIND 'a'", 1, "abcabc|*x[a]|yz"},
        {u"ON 1,3 FIND 'y'", 1, "abcabc|xa|*[y]z"},
        {u"ON & FIND FIRST 'a'", 1, "*[a]bc[a]bc|xa|yz"},
        {u"ON 1,2 FIND FIRST 'a'", 1, "*[a]bc[a]bc|*x[a]|yz"}, // the next range is still walked
    };
    for (const Fall& f : faelle) {
        Neustart();
        Standard();
        findall = f.findall;
        Fuelle(1, {u"abcabc", u"xa", u"yz"});
        const short rc = Kdo(1, f.kdo);
        EXPECT_EQ(0, rc) << U8(f.kdo) << Boxen();
        if (!*f.marken) {
            EXPECT_EQ(Meldung(3047), Boxen()) << U8(f.kdo);
            EXPECT_EQ("abcabc|xa|yz", Marken(1)) << U8(f.kdo);
        } else {
            EXPECT_EQ("", Boxen()) << U8(f.kdo);
            EXPECT_EQ(f.marken, Marken(1)) << U8(f.kdo);
            EXPECT_EQ(1, doktab[1]->m_wahr) << U8(f.kdo);
        }
    }
}

// The literal search moves the term by the character under its last one;
// terms with repeated characters, characters that share their low byte and
// hits at both ends must still be found where they begin.
TEST_F(OnSuche, LiteralTermsAreFoundWhereverTheyStand) {
    struct Fall {
        const char16_t* kdo;
        std::vector<std::u16string> saetze;
        const char* marken;
    };
    const Fall faelle[] = {
        {u"ON & FIND 'aab'", {u"aaab", u"aab", u"aba"}, "*a[aab]|*[aab]|aba"},
        {u"ON & FIND 'abab'", {u"abababa"}, "*[abab]aba"},
        {u"ON & FIND 'ab'", {u"abxxab", u"b", u"a"}, "*[ab]xx[ab]|b|a"},
        {u"ON & FIND 'z'", {u"azbz"}, "*a[z]b[z]"},
        {u"ON & FIND 'abcdef'", {u"abc"}, ""},
        {u"ON & FIND 'xA'", {u"x\u0141 xA"}, "*x\u0141 [xA]"}, // U+0141 has the low byte of A
        {u"ON & FIND 'CUSTNO'", {u"MOVE CUSTNO TO CUSTNOX", u"CUSTN"}, "*MOVE [CUSTNO] TO [CUSTNO]X|CUSTN"},
        // a hit refused by the word bound: the search goes on behind it
        {u"ON & FIND \"aa'", {u"baaa aa"}, "*baaa [aa]"},
        {u"ON &:3-6: FIND 'cd'", {u"cdcdcdcd", u"xcdx"}, "*cd[cdcd]cd|xcdx"},
        // records long enough to be searched eight places at a time: hits in the
        // wide part and in the rest, places where only the first and last
        // characters agree, and a range that ends inside a hit
        {u"ON & FIND 'ab'", {u"xxxxxxxxxxxxxxxxabxxxxxxxxxxxxxxxxxxab"}, "*xxxxxxxxxxxxxxxx[ab]xxxxxxxxxxxxxxxxxx[ab]"},
        {u"ON & FIND 'aXb'", {u"aYbaYbaYbaYbaYbaYbaXbq"}, "*aYbaYbaYbaYbaYbaYb[aXb]q"},
        {u"ON & FIND 'PERFORM'", {u"           PERFORM 2100-READ-NEXT THRU PERFORX PERFORM"},
         "*           [PERFORM] 2100-READ-NEXT THRU PERFORX [PERFORM]"},
        {u"ON &:3-20: FIND 'ab'", {u"abxxxxxxxxxxxxxxxababxxxxxxxxxx"}, "*abxxxxxxxxxxxxxxx[ab]abxxxxxxxxxx"},
        {u"ON & FIND 'zz'", {u"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxz"}, ""},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Standard();
        findall = 1;
        Fuelle(1, f.saetze);
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
        if (!*f.marken)
            EXPECT_EQ(Meldung(3047), Boxen()) << U8(f.kdo);
        else
            EXPECT_EQ(f.marken, Marken(1)) << U8(f.kdo);
    }
}

TEST_F(OnSuche, WordBoundsTabFillsAndPatterns) {
    struct Fall {
        const char16_t* kdo;
        std::vector<std::u16string> saetze;
        const char* marken;
    };
    const Fall faelle[] = {
        // opened with the double quote: the hit must start a word
        {u"ON & FIND \"ab'", {u"ab cab xab,ab"}, "*[ab] cab xab,[ab]"},
        {u"ON & FIND 'ab\"", {u"cab abx ab"}, "*c[ab] abx [ab]"},
        {u"ON & FIND \"ab\"", {u"ab abc ab"}, "*[ab] abc [ab]"},
        // a hit must not cover the fill of a tab; the search goes on behind it
        {u"ON & FIND '  '", {u"a\tb  c"}, "*a\tb[  ]c"},
        {u"ON & FIND PATTERN 'a*c'", {u"xabbcd", u"ca"}, "*x[abbc]d|ca"},
        {u"ON & FIND PATTERN 'a/c'", {u"abc abbc", u"ac"}, "*[abc] abbc|ac"},
        {u"ON & FIND PATTERN '*'", {u"abc", u"x"}, "*[abc]|*[x]"},
        {u"ON & FIND ONCE PATTERN 'b*'", {u"abcb"}, "*a[bcb]"},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Standard();
        Fuelle(1, f.saetze);
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
        EXPECT_EQ(f.marken, Marken(1)) << U8(f.kdo) << Boxen();
    }
}

TEST_F(OnSuche, PatternExactAnchorsBothEnds) {
    patternexact = 1;
    Fuelle(1, {u"abc", u"xabc", u"abcx", u"abxc"});
    EXPECT_EQ(0, Kdo(1, u"ON & FIND PATTERN 'a*c'"));
    EXPECT_EQ("*[abc]|xabc|abcx|*[abxc]", Marken(1));
    patternexact = 0;
}

TEST_F(OnSuche, RecordLengthAndRecordEndKinds) {
    struct Fall {
        const char16_t* kdo;
        const char* marken;
    };
    const Fall faelle[] = {
        {u"ON & FIND LENGTH 3", "*abc|ab|abcd|"},
        {u"ON & FIND LENGTH <3", "abc|*ab|abcd|*"},
        {u"ON & FIND LENGTH >3", "abc|ab|*abcd|"},
        {u"ON & FIND LENGTH 2-3", "*abc|*ab|abcd|"},
        {u"ON & FIND NOT LENGTH 2-3", "abc|ab|*abcd|*"},
        {u"ON & FIND * U", "*abc|ab|abcd|"},
        {u"ON & FIND * D", "abc|*ab|abcd|"},
        {u"ON & FIND * N", "abc|ab|*abcd|"},
        {u"ON & FIND * M", "abc|ab|abcd|*"},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Standard();
        Fuelle(1, {u"abc", u"ab", u"abcd", u""});
        CKalDoc* d = doktab[1];
        const uint8_t enden[] = {SATZEND_UNIX, SATZEND_DOS, SATZEND_CONT, SATZEND_MAC};
        int i = 0;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
            Get_Satz(r, d)->satzende = enden[i++];
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
        EXPECT_EQ(f.marken, Marken(1)) << U8(f.kdo);
    }
}

TEST_F(OnSuche, MarkedRecordsAreResetOnlyWithTheRecordsWord) {
    Fuelle(1, {u"abc", u"x", u"ab"});
    ASSERT_EQ(0, Kdo(1, u"ON & FIND 'b'"));
    EXPECT_EQ("*a[b]c|x|*a[b]", Marken(1));
    EXPECT_EQ(1, Kdo(1, u"ON & FIND MARK RESET"));
    EXPECT_EQ("*a[b]c|x|*a[b]", Marken(1));
    host.boxesShown.clear();
    EXPECT_EQ(0, Kdo(1, u"ON 1 FIND MARK RECORDS RESET")) << Boxen();
    EXPECT_EQ("abc|x|*a[b]", Marken(1));
    EXPECT_EQ(0, Kdo(1, u"ON & F M R R"));
    EXPECT_EQ("abc|x|ab", Marken(1));
}

TEST_F(OnSuche, AutoFindResetClearsTheOldMarksOfEachRecordTested) {
    Fuelle(1, {u"ab", u"a", u"b", u"a"});
    ASSERT_EQ(0, Kdo(1, u"ON & FIND 'a'"));
    ASSERT_EQ("*[a]b|*[a]|b|*[a]", Marken(1));
    autofindreset = 1;
    Fuelle(5, {u"@ON 1-3 FIND 'b'"}); // in a procedure: record by record, no DMA first
    ASSERT_EQ(0, Kdo(1, u"DO 5")) << Boxen();
    EXPECT_EQ("*a[b]|a|*[b]|*[a]", Marken(1));
}

TEST_F(OnSuche, StringVariablesAreSearchedAndChanged) {
    Set_VarS(1, u"xx", 2);
    Set_VarS(2, u"abcab", 5);
    Set_VarS(3, u"b", 1);
    Fuelle(1, {u"ab"});
    ASSERT_EQ(0, Kdo(1, u"ON #S01-#S05 FIND 'b'")) << Boxen();
    EXPECT_EQ(2, Get_VarI(99));
    EXPECT_EQ(2, Get_VarI(0));
    EXPECT_EQ(2, Get_VarI(1));
    EXPECT_EQ("ab", Marken(1)); // nothing marked, the area untouched
    ASSERT_EQ(0, Kdo(1, u"ON #S01-#S05 CHANGE ALL 'b' TO 'YY'")) << Boxen();
    char16_t puf[100];
    EXPECT_EQ(u"aYYcaYY", std::u16string(puf, static_cast<size_t>(Get_VarS(2, puf, false))));
    EXPECT_EQ(u"YY", std::u16string(puf, static_cast<size_t>(Get_VarS(3, puf, false))));
    EXPECT_EQ(u"xx", std::u16string(puf, static_cast<size_t>(Get_VarS(1, puf, false))));
}

TEST_F(OnSuche, AHitAcrossAContinuedRecordIsMarkedOnBothSides) {
    Fuelle(1, {u"xxab", u"cdyy", u"abcd"});
    Folgesatz(1);
    ASSERT_EQ(0, Kdo(1, u"ON & FIND 'abcd'")) << Boxen();
    EXPECT_EQ("*xx[ab]|*[cd]yy|*[abcd]", Marken(1));
}

TEST_F(OnSuche, AChangeAcrossAContinuedRecordMovesTheHitFirst) {
    Fuelle(1, {u"xxab", u"cdyy"});
    Folgesatz(1);
    ASSERT_EQ(0, Kdo(1, u"ON & CHANGE 'abcd' TO '#'")) << Boxen();
    EXPECT_EQ("xx#\nyy", Bild(1));
}

TEST_F(OnSuche, KindsThatCannotJoinContinuedRecordsSaySo) {
    Fuelle(1, {u"xxab", u"cdyy"});
    Folgesatz(1);
    ASSERT_EQ(0, Kdo(1, u"ON & FIND 'x' DELETE SUFFIX")) << Boxen();
    EXPECT_EQ(Meldung(3242), Boxen());
}

TEST_F(OnSuche, ProceduresGetTheFirstHitInVariables) {
    Fuelle(1, {u"zzz", u"ab\tcab", u"a"});
    Fuelle(5, {u"@ON & FIND 'ca'", u"@ON & FIND 'q'"});
    ASSERT_EQ(0, Kdo(1, u"DO 5")) << Boxen();
    // the second ON found nothing and cleared the flags; the first left its hit
    EXPECT_EQ(0, doktab[1]->m_wahr);
    Neustart();
    Standard();
    Fuelle(1, {u"zzz", u"ab\tcab", u"a"});
    Fuelle(5, {u"@ON & FIND 'ca'"});
    ASSERT_EQ(0, Kdo(1, u"DO 5")) << Boxen();
    EXPECT_EQ(20000, Get_VarL(0));
    // display columns: the tab fills columns 3 to 8
    EXPECT_EQ(9, Get_VarI(0));
    EXPECT_EQ(10, Get_VarI(1));
    EXPECT_EQ(9, doktab[1]->m_on.trefferspalte);
    EXPECT_EQ(10, doktab[1]->m_on.trefferende);
    EXPECT_EQ(1, doktab[1]->m_wahr);
    EXPECT_EQ(1, truefalsewert);
    EXPECT_EQ("", Boxen());
}

TEST_F(OnSuche, NothingFoundIsReportedOnlyInteractively) {
    Fuelle(1, {u"abc"});
    EXPECT_EQ(0, Kdo(1, u"ON & FIND 'q'"));
    EXPECT_EQ(Meldung(3047), Boxen());
    host.boxesShown.clear();
    Fuelle(5, {u"@ON & FIND 'q'"});
    EXPECT_EQ(0, Kdo(1, u"DO 5"));
    EXPECT_EQ("", Boxen());
}

} // namespace

namespace {

using ontest::OnTest;
using proctest::U8;

class OnFilter : public OnTest {};

TEST_F(OnFilter, SearchMarksCopiesAndDeletesWhatPassesTheFilter) {
    struct Fall {
        const char16_t* kdo;
        const char* bild1;
        const char* bild5;
    };
    const Fall faelle[] = {
        {u"ON & SEARCH :2:'b'", "*a[b]|ba|*c[b]c", ""}, // the filter's hit columns are marked
        {u"ON & SEARCH :2:'b' DELETE", "ba", ""},
        {u"ON & SEARCH :2:'b' COPY TO (5)", "ab|ba|cbc", "ab\ncbc"},
        {u"ON & SEARCH NOT :2:'b'", "ab|*ba|cbc", ""},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Standard();
        Fuelle(1, {u"ab", u"ba", u"cbc"});
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
        EXPECT_EQ(f.bild1, Marken(1)) << U8(f.kdo);
        EXPECT_EQ(f.bild5, Bild(5)) << U8(f.kdo);
    }
}

TEST_F(OnFilter, TheSCommandsKeywordReadsNoModifiers) {
    Fuelle(1, {u"ab", u"qa"});
    View(1)->m_schalter.klein = 1;
    char16_t gut[] = u"& F 'a'";
    EXPECT_EQ(0, Kdo_Aufruf(Kdo_On, doktab[1], View(1), u"OS", gut, 7));
    EXPECT_EQ("*[a]b|*q[a]", Marken(1));
    char16_t schlecht[] = u"& F Q 'a'";
    EXPECT_EQ(1, Kdo_Aufruf(Kdo_On, doktab[1], View(1), u"OS", schlecht, 9));
    EXPECT_EQ(Meldung(3021), Boxen());
}

TEST_F(OnFilter, OnlyTheCommandLineAndTheSCommandReportNothingFound) {
    const std::pair<const char16_t*, bool> faelle[] = {
        {u"ON", true}, {u"O", true}, {u"OS", true}, {u"OP", false}, {u"OI", false}};
    for (const auto& [wort, meldung] : faelle) {
        Neustart();
        Standard();
        Fuelle(1, {u"ab"});
        char16_t text[] = u"& F 'q'";
        EXPECT_EQ(0, Kdo_Aufruf(Kdo_On, doktab[1], View(1), wort, text, 7)) << U8(wort);
        EXPECT_EQ(meldung ? Meldung(3047) : "", Boxen()) << U8(wort);
    }
}

TEST_F(OnFilter, InACommandFileFindStopsAtTheFirstHitAndMarksNothing) {
    Fuelle(1, {u"xa", u"a", u"ya"});
    batchmodus = 1;
    EXPECT_EQ(0, Kdo(1, u"ON 1,3 FIND 'a'"));
    batchmodus = 0;
    EXPECT_EQ("xa|a|ya", Marken(1));
    EXPECT_EQ(10000, Get_VarL(0));
    EXPECT_EQ(2, Get_VarI(0));
    EXPECT_EQ(1, truefalsewert);
}

} // namespace
