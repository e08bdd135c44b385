// The search-kind and work-area choices of the search dialogs, the terms they
// remember by kind, and the quoting of a term for a composed command line.
#include "interp/proc_fixture.h"

#include "core/meldung.h"
#include "core/progobjekte.h"
#include "dialogs/suchbegriff.h"
#include "testtext.h"

namespace {

using proctest::U8;

// (Not SuchBegriff: that is the ON command's compiled term, in the same unity unit.)
class SuchBegriffe : public proctest::ProzTest {
  protected:
    void SetUp() override {
        ProzTest::SetUp();
        // The expected list texts such as "Treffer" are German, so the language is fixed here
        // before a test fills a list.
        Set_ResSprache(SPRACHE_DEU, {});
    }
};

TEST_F(SuchBegriffe, AFilledComboOnlyChangesItsSelection) {
    std::vector<std::u16string> such, ersetz;
    suchart = SUCHART_LAENGE;
    ersetzart = 1;
    EXPECT_EQ(SUCHART_LAENGE, Fill_SuchArtCombo(such, false, false));
    EXPECT_EQ(1, Fill_SuchArtCombo(ersetz, true, true));
    ASSERT_EQ(7u, such.size());
    ASSERT_EQ(2u, ersetz.size());
    EXPECT_EQ(u"Char-String", such[0]);
    EXPECT_EQ(u"Hexa-String", ersetz[1]);
    EXPECT_EQ(u"Treffer", such[6]);
    suchart = SUCHART_CHAR;
    // The list already holds its seven entries: this call must return the new selection without
    // appending them a second time.
    EXPECT_EQ(0, Fill_SuchArtCombo(such, false, false));
    EXPECT_EQ(7u, such.size());
}

TEST_F(SuchBegriffe, EachKindKeepsItsOwnTermAndTheKindsWithoutATermKeepNothing) {
    suchart = SUCHART_HEXA;
    Save_SuchBegriff(u"C1C2", false);
    suchart = SUCHART_CHAR;
    Save_SuchBegriff(u"abc", false);
    ersetzart = 1;
    Save_SuchBegriff(u"F0", true);
    suchart = SUCHART_LEER;
    Save_SuchBegriff(u"leer", false);
    // A marker value: for a kind without a term, loading must leave the caller's text untouched
    // rather than empty it.
    std::u16string t = u"bleibt";
    Load_SuchBegriff(t, false);
    EXPECT_EQ(u"bleibt", t);
    for (const auto& s : Prog_Objekte().suchbegriff)
        EXPECT_NE(u"leer", s);
    suchart = SUCHART_HEXA;
    Load_SuchBegriff(t, false);
    EXPECT_EQ(u"C1C2", t);
    // Both kinds are the hexadecimal one here, yet F0 comes back instead of C1C2: search and
    // replace terms are stored apart.
    Load_SuchBegriff(t, true);
    EXPECT_EQ(u"F0", t);
    // No replace term was saved for kind 0, so the load empties t; the "abc" saved for searching
    // must not show up.
    ersetzart = 0;
    Load_SuchBegriff(t, true);
    EXPECT_EQ(u"", t);
}

TEST_F(SuchBegriffe, TheAreaListLeavesOutTheExcludedAreaAndCutsTitlesAtTheirFirstBlank) {
    Arb(2);
    Arb(4);
    std::u16string text;
    const std::vector<std::u16string> l = Fill_ArbCombo(2, &text, 3);
    // Area 3 is left out, so from index 3 on the entries no longer match their area number: l[3]
    // is area 4.
    ASSERT_EQ(31u, l.size());
    EXPECT_EQ(u"(1)", l[1]);
    EXPECT_TRUE(l[2].starts_with(u"(2) ")) << U8(l[2]);
    EXPECT_TRUE(l[3].starts_with(u"(4) ")) << U8(l[3]);
    const std::u16string titel = Arb(4)->GetTitle();
    // Without a blank, find gives npos and npos + 1 wraps to 0, so the whole title would be
    // expected.
    EXPECT_EQ(u"(4) " + titel.substr(titel.find(u' ') + 1), l[3]);
    EXPECT_EQ(l[2], text);
    EXPECT_EQ(u"(2)", ArbCombo_Nummer(text));
    // No entry belongs to 99, so the text left from the call above must be cleared.
    Fill_ArbCombo(99, &text, -1);
    EXPECT_EQ(u"", text);
}

TEST_F(SuchBegriffe, QuotingDoublesTheQuoteCharacters) {
    struct Fall {
        const char16_t* begriff;
        bool zweites, hex;
        unsigned char modus;
        const char16_t* erwartet;
    };
    // With modus 0 both quote characters are doubled; in the second row only the apostrophe is.
    // The last row shows hex winning over modus 1: the prefix is X, not L.
    const Fall faelle[] = {
        {u"a'b\"c", false, false, 0, u"V'a''b\"\"c'"},
        {u"a'b\"c", true, false, 2, u"'a''b\"c'"},
        {u"abc", false, false, 1, u"L'abc'"},
        {u"C1", false, true, 1, u"X'C1'"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(std::u16string(f.erwartet), Kdo_QuoteSuchbegriff(f.begriff, f.zweites, f.hex, f.modus))
            << U8(f.begriff);
}

} // namespace
