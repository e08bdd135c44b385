// ON's actions on hits: changing, deleting, inserting and the prefix and
// suffix kinds, records emptied by a change, the maximum record length,
// copying to another area with and without a position, KEEP and OLD, the
// record-level kinds, PRINT to the protocol, and undo and redo of a change.
#include "on_fixture.h"

#include "core/dateidienst.h"
#include "core/satztext8.h"
#include "core/undo.h"
#include "interp/variablen.h"
#include "platform/format.h"

#include <algorithm>

namespace {

using ontest::OnTest;
using proctest::U8;

class OnAktion : public OnTest {};

TEST_F(OnAktion, TextChangingKinds) {
    struct Fall {
        const char16_t* kdo;
        const char* bild;
    };
    // records: "a-b-a-b" and "xyz"
    const Fall faelle[] = {
        {u"ON & CHANGE 'a' TO 'Q'", "Q-b-a-b\nxyz"},
        {u"ON & CHANGE ALL 'a' TO 'Q'", "Q-b-Q-b\nxyz"},
        {u"ON & CHANGE ALL 'a' = ''", "-b--b\nxyz"},
        {u"ON & CHANGE REVERSE 'a' TO 'Q'", "a-b-Q-b\nxyz"},
        {u"ON & DELETE ALL '-'", "abab\nxyz"},
        {u"ON & FIND 'b' CHANGE PREFIX '>'", ">b-a-b\nxyz"},
        {u"ON & FIND ALL 'b' CHANGE PREFIX '>'", ">b\nxyz"}, // everything before the last hit
        {u"ON & FIND 'b' CHANGE SUFFIX '<'", "a-b<\nxyz"},
        {u"ON & FIND ALL 'b' CHANGE SUFFIX '<'", "a-b<\nxyz"}, // the text up to the first hit
        {u"ON & FIND 'b' DELETE PREFIX", "b-a-b\nxyz"},
        {u"ON & FIND 'b' DELETE SUFFIX", "a-b\nxyz"},
        {u"ON & FIND ALL 'b' INSERT PREFIX '('", "a-(b-a-(b\nxyz"},
        {u"ON & FIND ALL 'b' INSERT SUFFIX ')'", "a-b)-a-b)\nxyz"},
        {u"ON & FIND 'b' INSERT SUFFIX ')'", "a-b)-a-b\nxyz"},
        {u"ON & FIND 'y' DELETE", "a-b-a-b"},
        {u"ON & FIND NOT 'y' DELETE", "xyz"},
        {u"ON 2 CHANGE 'y' TO #S07", "a-b-a-b\nx<7>z"},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Standard();
        Set_VarS(7, u"<7>", 3);
        Fuelle(1, {u"a-b-a-b", u"xyz"});
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
        EXPECT_EQ(f.bild, Bild(1)) << U8(f.kdo);
        EXPECT_EQ("", Boxen()) << U8(f.kdo);
        EXPECT_TRUE(doktab[1]->m_geaendert) << U8(f.kdo);
    }
}

TEST_F(OnAktion, AChangeThatEmptiesARecordDeletesItOnlyWithDeleteEmptyRecords) {
    Fuelle(1, {u"a", u"ba"});
    ASSERT_EQ(0, Kdo(1, u"ON & DELETE 'a'"));
    EXPECT_EQ("b", Bild(1));
    Neustart();
    Standard();
    deleteemptyrecords = 0;
    Fuelle(1, {u"a", u"ba"});
    ASSERT_EQ(0, Kdo(1, u"ON & DELETE 'a'"));
    EXPECT_EQ("\nb", Bild(1));
    EXPECT_EQ(2, doktab[1]->m_liste.satzanz);
}

TEST_F(OnAktion, TabsAreKeptWhenPrefixKindsRebuildTheText) {
    Fuelle(1, {u"ab\tcd"});
    ASSERT_EQ(0, Kdo(1, u"ON & FIND 'c' INSERT PREFIX '*'"));
    EXPECT_EQ("ab\t*cd", Bild(1));
}

TEST_F(OnAktion, RunningPastTheMaximumRecordLengthStopsAndIsTakenBack) {
    const std::u16string lang(static_cast<size_t>(maxsatzlen - 2), u'x');
    Fuelle(1, {u"ab", lang + u"ab", u"ab"});
    EXPECT_EQ(1, Kdo(1, u"ON & CHANGE 'a' TO 'aaaa'"));
    EXPECT_EQ(proctest::U8(kalw::Str_Format(Get_ResString(3488), u"ON", u"& CHANGE 'a' TO 'aaaa'")), Boxen());
    // the dispatcher takes the whole command back: nothing stays half done
    EXPECT_EQ("ab\n" + U8(lang) + "ab\nab", Bild(1));
}

TEST_F(OnAktion, UndoBringsAChangedAreaBack) {
    Fuelle(1, {u"abc", u"xbx", u"b"});
    ASSERT_EQ(0, Kdo(1, u"ON & CHANGE ALL 'b' TO 'yy'"));
    ASSERT_EQ("ayyc\nxyyx\nyy", Bild(1));
    ASSERT_EQ(0, Kdo(1, u"ON & FIND 'x' DELETE"));
    ASSERT_EQ("ayyc\nyy", Bild(1));
    ASSERT_EQ(0, Exec_Undo(doktab[1], View(1), 0));
    EXPECT_EQ("ayyc\nxyyx\nyy", Bild(1));
    ASSERT_EQ(0, Exec_Undo(doktab[1], View(1), 0));
    EXPECT_EQ("abc\nxbx\nb", Bild(1));
}

// Changed texts of a memory area take one byte a character where they can;
// every kind of text reads back, undo and redo give each record back, and a
// change after undo (free cells waiting then) comes out the same.
TEST_F(OnAktion, ChangedTextsReadBackThroughUndoAndRedo) {
    const std::u16string lang(70, u'-');
    const std::vector<std::u16string> alt = {
        u"ab",                // a block too small to become a cell when freed
        u"ab" + lang,         // narrow
        u"\u00e4b" + lang,    // narrow, Latin-1
        u"ab\u20ac" + lang,   // wide
        u"x\tab" + lang,      // a tab
        u"nothing" + lang,    // no hit
        u"ab" + lang + u"ab", // two hits
    };
    Arb(1)->m_datenort = DATENORT_M;
    Fuelle(1, alt);
    const std::string vorher = Bild(1);
    std::string nachher;
    for (int runde = 0; runde < 2; ++runde) {
        ASSERT_EQ(0, Kdo(1, u"ON & CHANGE ALL 'ab' TO 'XYZ'")) << Boxen();
        const std::string bild = Bild(1);
        if (runde == 0) nachher = bild;
        EXPECT_EQ(nachher, bild) << runde;
        EXPECT_EQ(6, std::count(bild.begin(), bild.end(), 'Z')) << bild;
        EXPECT_EQ(std::string::npos, bild.find("ab")) << bild;
        ASSERT_EQ(0, Exec_Undo(doktab[1], View(1), 0));
        EXPECT_EQ(vorher, Bild(1)) << runde;
        ASSERT_EQ(0, Exec_Redo(doktab[1], View(1), 0));
        EXPECT_EQ(nachher, Bild(1)) << runde;
        ASSERT_EQ(0, Exec_Undo(doktab[1], View(1), 0));
        EXPECT_EQ(vorher, Bild(1)) << runde;
    }
    EXPECT_EQ("", Boxen());
}

TEST_F(OnAktion, CopiesToAnotherArea) {
    struct Fall {
        const char16_t* kdo;
        const char* ziel; // "zeilnum:text" of area 5 afterwards
    };
    // area 5 holds 1:old1, 2:old2 before each case; the hits are records 2 and 4 of area 1
    const Fall faelle[] = {
        {u"ON & FIND 'x' COPY TO (5)", "10000:x2\n20000:x4"},
        {u"ON & FIND 'x' CT (5)", "10000:x2\n20000:x4"},
        {u"ON & FIND 'x' (5) KEEP", "20000:x2\n40000:x4"},
        {u"ON & FIND 'x' COPY TO (5) OLD", "10000:old1\n20000:old2\n30000:x2\n40000:x4"},
        {u"ON & FIND 'x' COPY TO (5) FIRST", "100:x2\n200:x4\n10000:old1\n20000:old2"},
        {u"ON & FIND 'x' COPY TO (5) LAST", "10000:old1\n20000:old2\n30000:x2\n40000:x4"},
        {u"ON & FIND 'x' COPY TO (5) AFTER 1", "10000:old1\n11000:x2\n12000:x4\n20000:old2"},
        {u"ON & FIND 'x' COPY TO (5) BEFORE 2", "10000:old1\n11000:x2\n12000:x4\n20000:old2"},
        {u"ON & FIND MARK COPY TO (5)", "10000:a1"},
        {u"ON & FIND NOT MARK RECORDS COPY TO (5)", "10000:x2\n20000:a3\n30000:x4"},
        {u"ON & FIND 'q' COPY TO (5)", ""}, // the target is emptied first, whatever is found
    };
    for (const Fall& f : faelle) {
        Neustart();
        Standard();
        Fuelle(1, {u"a1", u"x2", u"a3", u"x4"});
        Fuelle(5, {u"old1", u"old2"});
        Get_Satz(doktab[1]->m_liste.erstsatz, doktab[1])->markbits = 1;
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
        EXPECT_EQ(f.ziel, Bild(5, true)) << U8(f.kdo);
        EXPECT_EQ("a1\nx2\na3\nx4", Bild(1)) << U8(f.kdo);
    }
}

TEST_F(OnAktion, ACopyTargetThatDoesNotExistIsMadeWithTheSourceCode) {
    Fuelle(1, {u"x1", u"y"});
    doktab[1]->m_format.code = static_cast<unsigned char>(codeunicode);
    ASSERT_EQ(nullptr, doktab[7]);
    ASSERT_EQ(0, Kdo(1, u"ON & FIND 'x' COPY TO (7)"));
    ASSERT_NE(nullptr, doktab[7]);
    EXPECT_EQ(doktab[1]->m_format.code, doktab[7]->m_format.code);
    EXPECT_EQ("x1", Bild(7));
}

TEST_F(OnAktion, RecordLevelKinds) {
    struct Fall {
        const char16_t* kdo;
        const char* bild;
    };
    // record 2 carries the hit mark, record 3 is empty
    const Fall faelle[] = {
        {u"ON & FIND EMPTY DELETE", "a|*b|c"},      {u"ON & FIND EMPTY RECORDS DELETE", "a|*b|c"},
        {u"ON & FIND NOT EMPTY DELETE", "a|*b||c"}, {u"ON & FIND MARK DELETE", "a||c"},
        {u"ON & FIND MARK RECORDS DELETE", "a||c"}, {u"ON & FIND NOT MARK DELETE", "*b"},
        {u"ON & FIND 'c' DELETE", "a|*b|"},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Standard();
        Fuelle(1, {u"a", u"b", u"", u"c"});
        CKalDoc* d = doktab[1];
        Get_Satz(Get_NextSatz(d->m_liste.erstsatz, d, nullptr), d)->markbits = 1;
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
        EXPECT_EQ(f.bild, Marken(1)) << U8(f.kdo);
    }
}

TEST_F(OnAktion, PrintWritesTheHitRecordsToTheProtocol) {
    Fuelle(1, {u"abc", u"xyz", u"cab"}, 10000, 15000);
    ASSERT_EQ(0, Kdo(1, u"ON & PRINT 'ab'")) << Boxen();
    EXPECT_EQ("   1.0000(01) abc\n   4.0000(01) cab", Protokoll());
    ASSERT_EQ(0, Kdo(1, u"ON & PRINT 'ab' N")) << Boxen();
    EXPECT_EQ("abc\ncab", Protokoll().substr(Protokoll().size() - 7));
    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(ARB_PROTOKOLL, u"ON & PRINT 'ab'"));
    EXPECT_EQ(Meldung(3422), Boxen());
}

} // namespace

namespace {

using ontest::OnTest;

class OnOrt : public OnTest {};

// Paged areas hand out headers from a small cache: every step must resolve its
// record again after anything that may have reused the slot.
TEST_F(OnOrt, PagedAreasGiveTheSameResultsAsMemory) {
    std::string erwartet[2];
    const unsigned char orte[] = {DATENORT_M, DATENORT_P};
    for (int i = 0; i < 2; ++i) {
        Neustart();
        Standard();
        Arb(1)->m_datenort = orte[i];
        std::vector<std::u16string> z;
        for (int n = 0; n < 60; ++n)
            z.push_back(u"a" + std::u16string(static_cast<size_t>(n % 7), u'b') + u"a" + (n % 5 ? u"" : u"q"));
        Fuelle(1, z);
        ASSERT_EQ(0, Kdo(1, u"ON & CHANGE ALL 'a' TO 'xyz'")) << Boxen();
        ASSERT_EQ(0, Kdo(1, u"ON & FIND 'bbb'")) << Boxen();
        ASSERT_EQ(0, Kdo(1, u"ON & FIND 'q' DELETE")) << Boxen();
        ASSERT_EQ(0, Kdo(1, u"ON & FIND MARK COPY TO (5)")) << Boxen();
        ASSERT_EQ(0, Kdo(1, u"ON & FIND 'bb' INSERT SUFFIX '+'")) << Boxen();
        erwartet[i] = Marken(1) + "\n" + Bild(5, true);
    }
    EXPECT_EQ(erwartet[0], erwartet[1]);
    EXPECT_NE(std::string::npos, erwartet[0].find("xyzbb+bxyz"));
}

} // namespace

namespace {

using ontest::OnTest;
using proctest::U8;

class OnSchmal : public OnTest {};

// Records read from a file keep their texts in one byte a character, and a
// record that cannot hold a literal term is passed by with a byte search: the
// same area with its texts in cells of two bytes a character, where every
// record is read and searched whole, must come out the same under every kind of
// search the byte search must not decide (tabs expanded to blanks, a term
// running into a continuation, case folding, NOT, a term above 255, the first
// hit's open header).
TEST_F(OnSchmal, TextsOfOneByteACharacterGiveTheSameResultsAsCells) {
    std::vector<std::u16string> zeilen = {
        u"MOVE CUSTNO OF X", u"ADD 1 TO Y",    u"CUST\tNO here",
        u"custno lower",     u"PART CUS",      u"TNO REST",
        u"\u00C4CUSTNO",     u"\u20AC CUSTNO", u"",
        u"$HDR CUSTNO",      u"X  NO",         u"CUSTNOCUSTNO ZZ",
    };
    constexpr int FOLGE = 4; // "PART CUS" is continued by "TNO REST"
    // Long records, searched sixteen bytes at a time: the term at every place
    // around those steps and at the end, a near miss (first and last letters
    // only), a tab far behind the start.
    for (int stelle : {0, 1, 9, 10, 11, 15, 16, 17, 31, 32, 47, 60, 73, 74}) {
        std::u16string t(80, u'.');
        t.replace(static_cast<size_t>(stelle), 6, u"CUSTNO");
        zeilen.push_back(t);
        t.replace(static_cast<size_t>(stelle), 6, u"CUSTXO");
        zeilen.push_back(t);
    }
    zeilen.push_back(std::u16string(70, u'-') + u"\tNO CUST");
    struct Fall {
        const char16_t* kdo;
        bool ohnefall = false;
    } faelle[] = {
        {u"ON & CHANGE 'CUSTNO' TO 'CUSTID'"},
        {u"ON & CHANGE ALL 'CUSTNO' TO 'X'"},
        {u"ON & CHANGE 'TNO' TO '#'"},
        {u"ON & FIND 'CUSTNO'"},
        {u"ON & FIND ALL 'NO'"},
        {u"ON & FIND ' NO'"},
        {u"ON & FIND 'T\tN'"},
        {u"ON & FIND ALL 'NO' DELETE"},
        {u"ON & FIND NOT 'CUSTNO'"},
        {u"ON & FIND 'CUSTNO'", true},
        {u"ON & FIND '\u20AC'"},
        {u"ON & FIND '$HDR'"},
        {u"ON & DELETE ALL 'CUS'"},
        {u"ON & PRINT 'CUSTNO' N"},
        {u"ON & FIND 'y' DELETE"},
        {u"ON 3-8 FIND 'CUSTNO' INSERT SUFFIX ')'"},
        {u"ON & FIND 'ZZ' CHANGE PREFIX '>'"},
    };
    for (const Fall& f : faelle) {
        std::string ergebnis[2];
        for (int schmal = 0; schmal < 2; ++schmal) {
            Neustart();
            Standard();
            casesensitive = f.ohnefall ? 0 : 1;
            leseaktiv = schmal;
            Fuelle(1, zeilen);
            leseaktiv = 0;
            CKalDoc* d = Arb(1);
            Tabs_Und_Fortsetzung(d, FOLGE);
            // The first record is kept as the run means it to be.
            ASSERT_EQ(schmal != 0, Get_SatzText8(Get_Satz(d->m_liste.erstsatz, d)) != nullptr);
            EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
            ergebnis[schmal] = Marken(1) + "\n" + Protokoll() + "\n" + Boxen();
        }
        EXPECT_EQ(ergebnis[0], ergebnis[1]) << U8(f.kdo);
    }
}

// In an area of several files, a search's current file is the one whose open
// header stands last before its first hit, also where the records before that
// hit are passed by their bytes; a search without a hit, where no file was
// current before, leaves the last one it passed.
TEST_F(OnSchmal, TheFirstHitsFileIsTheSameWhenTheRecordsBeforeArePassedByTheirBytes) {
    const auto kopf = [](const char16_t* art, const std::u16string& name) {
        return std::u16string(u"$$$") + art + u"###>>>--->>>--- " + name +
               u" size=3 date=01.01.2020 ---<<<---<<<###" + art + u"$$$";
    };
    const std::vector<std::u16string> zeilen = {
        kopf(u"BEG", u"/d/a.txt"), u"a1 MOVE X", u"a2 ADD 1",  kopf(u"END", u"/d/a.txt"),
        kopf(u"BEG", u"/d/b.txt"), u"b1 MOVE Y", u"b2 NEEDLE", kopf(u"END", u"/d/b.txt"),
    };
    struct Fall {
        const char16_t* kdo;
        const char* datei;
    } const faelle[] = {
        {u"ON & FIND 'NEEDLE'", "/d/b.txt"},
        {u"ON & FIND 'ADD'", "/d/a.txt"},
        {u"ON & FIND 'MOVE Y'", "/d/b.txt"},
        {u"ON & FIND 'ZZZ'", "/d/b.txt"},
    };
    for (const Fall& f : faelle) {
        std::string ergebnis[2];
        for (int schmal = 0; schmal < 2; ++schmal) {
            Neustart();
            Standard();
            leseaktiv = static_cast<unsigned char>(schmal);
            Fuelle(1, zeilen);
            leseaktiv = 0;
            CKalDoc* d = Arb(1);
            ASSERT_EQ(schmal != 0, Get_SatzText8(Get_Satz(d->m_liste.erstsatz, d)) != nullptr);
            EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
            char16_t name[AKTDATEI_LEN] = {};
            Get_AktDateiName(d, name);
            EXPECT_EQ(f.datei, U8(name)) << U8(f.kdo) << (schmal ? " by bytes" : " in cells");
            ergebnis[schmal] = U8(name) + "\n" + Marken(1) + "\n" + Boxen();
        }
        EXPECT_EQ(ergebnis[0], ergebnis[1]) << U8(f.kdo);
    }
}

} // namespace
