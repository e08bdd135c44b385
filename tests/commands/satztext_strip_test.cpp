// STRIP and the tab conversions STT/TTS through the real execution entry: the
// option letter, ranges (with a #L variable), blanks and tabs of an EBCDIC
// area, string variables, and the tab flag of the area.
#include "satztext_fixture.h"

#include "core/codetab.h"

namespace {

using satztexttest::SatztextTest;
using satztexttest::U8;

class Strip : public SatztextTest {};

TEST_F(Strip, OptionLetterAndRangeDecideWhatIsRemoved) {
    struct Fall {
        const char16_t* zeile;
        const char* bild;
    };
    const Fall faelle[] = {
        {u"STRIP", "  a\n\t b\n"},
        {u"STRIP RIGHT", "  a\n\t b\n"},
        {u"STRIP L", "a  \t\nb \t \n"},
        {u"STRIP BOTH", "a\nb\n"},
        {u"STRIP 2 B", "  a  \t\nb\n   "},
        {u"STRIP 1-2 LEFT", "a  \t\nb \t \n   "},
        {u"STRIP 1,3 b", "a\n\t b \t \n"},
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        Fuelle(1, {u"  a  \t", u"\t b \t ", u"   "});
        EXPECT_EQ(0, Kdo(1, f.zeile)) << U8(f.zeile) << Boxen();
        EXPECT_EQ(f.bild, Bild(1)) << U8(f.zeile);
    }
}

TEST_F(Strip, LineNumberVariableIsPartOfTheRangeNotTheOption) {
    Fuelle(1, {u"  a  ", u"  b  ", u"  c  "});
    Set_VarL(1, 20000);
    EXPECT_EQ(0, Kdo(1, u"STRIP #L1,3 B")) << Boxen();
    EXPECT_EQ("  a  \nb\nc", Bild(1));
}

TEST_F(Strip, EbcdicAreaRemovesItsBlankAndTab) {
    CKalDoc* d = Arb(1);
    d->m_format.code = codeebcdic8;
    d->Set_CodeBlank();
    ASSERT_EQ(0x40, d->m_format.fuellzeichen);
    // 0x40 blank, 0x05 tab, 0x20 and 0x09 are ordinary characters there
    Fuelle(1, {u"\x40\x05\xC1\x20\x40\x05", u"\x09\xC2\x09"});
    EXPECT_EQ(0, Kdo(1, u"STRIP B")) << Boxen();
    EXPECT_EQ("\xC3\x81 \n\t\xC3\x82\t", Bild(1));
}

TEST_F(Strip, StringVariablesOfAVariableRange) {
    Fuelle(1, {u"  x  "});
    SetzeVarS(1, u"  eins  ");
    SetzeVarS(2, u"\tzwei\t");
    SetzeVarS(4, u"  vier  ");
    EXPECT_EQ(0, Kdo(1, u"STRIP #S1-#S3 L")) << Boxen();
    EXPECT_EQ("eins  ", VarS(1));
    EXPECT_EQ("zwei\t", VarS(2));
    EXPECT_EQ("  vier  ", VarS(4));
    EXPECT_EQ("  x  ", Bild(1));
}

TEST_F(Strip, BadRangeIsRefusedAndChangesNothing) {
    Fuelle(1, {u" a "});
    EXPECT_EQ(1, Kdo(1, u"STRIP 5-2 B"));
    EXPECT_EQ(Fehler3021(), Boxen());
    EXPECT_EQ(" a ", Bild(1));
    host.boxesShown.clear();
    // the selection symbol without a selection: the range parser's own message only
    EXPECT_EQ(1, Kdo(1, u"STRIP | B"));
    EXPECT_EQ(U8(Get_ResString(3169)), Boxen());
}

class Tabs : public SatztextTest {};

TEST_F(Tabs, ConversionBothWaysWithTheViewsTabWidth) {
    struct Fall {
        const char16_t* zeile;
        int weite;
        std::u16string vorher;
        std::u16string nachher;
    };
    const Fall faelle[] = {
        {u"TTS", 8, u"a\tb", u"a       b"},
        {u"TTS", 4, u"ab\tc\td", u"ab  c   d"},
        {u"TTS", 8, u"\t", u"        "},
        {u"STT", 8, u"a       b", u"a\tb"},
        {u"STT", 4, u"ab  c   d", u"ab\tc\td"},
        {u"STT", 8, u"abcdefg x", u"abcdefg\tx"},
        {u"STT", 8, u"a      b", u"a      b"},    // the segment ends in a character
        {u"STT", 8, u"a\t      b", u"a\t      b"}, // the blanks fill no complete segment
        {u"STT", 8, u"a\t        b", u"a\t\tb"},  // the expanded tab stays, the next segment gets one
        {u"STT", 8, u"        x", u"\tx"},
        {u"STT A", 8, u"a   b\t \tc ", u"a\tb\tc\t"},
        {u"STT 1,A", 8, u" a  b", u"\ta\tb"},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Fuelle(1, {f.vorher});
        View(1)->m_schalter.tabweite = static_cast<short>(f.weite);
        EXPECT_EQ(0, Kdo(1, f.zeile)) << U8(f.zeile) << Boxen();
        EXPECT_EQ(U8(f.nachher), Bild(1)) << U8(f.zeile) << " " << U8(f.vorher);
    }
}

TEST_F(Tabs, TypedCommandsClearTheTabFlagInternalCallsKeepIt) {
    Fuelle(1, {u"a       b", u"c\td"});
    CKalDoc* d = doktab[1];
    d->m_formstand.tabexpandiert = 1;
    char16_t arg[] = u"SXT";
    EXPECT_EQ(0, Kdo_Aufruf(Kdo_SttTts, d, View(1), u"SXT", arg, 3)); // its text is no range: the whole area
    EXPECT_EQ("a\tb\nc\td", Bild(1));
    EXPECT_EQ(1, d->m_formstand.tabexpandiert);
    EXPECT_EQ(0, Kdo_Aufruf(Kdo_SttTts, d, View(1), u"TXS", arg, 0));
    EXPECT_EQ("a       b\nc       d", Bild(1));
    EXPECT_EQ(1, d->m_formstand.tabexpandiert);
    EXPECT_EQ(0, Kdo(1, u"STT 2"));
    EXPECT_EQ("a       b\nc\td", Bild(1));
    EXPECT_EQ(0, d->m_formstand.tabexpandiert);
}

TEST_F(Tabs, LineWhoseExpansionPassesTheMaximumStaysUnchanged) {
    // Fits as stored; the two tabs take it past the maximum when expanded.
    std::u16string lang(static_cast<size_t>((maxsatzlen - 3) / 8 * 8), u'x');
    lang += u"\t\t ";
    Fuelle(1, {lang});
    EXPECT_EQ(0, Kdo(1, u"TTS"));
    EXPECT_EQ(0, Kdo(1, u"STT"));
    EXPECT_EQ(U8(lang), Bild(1));
}

} // namespace
