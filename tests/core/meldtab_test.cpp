// Message tables.
// - The built-in German table and the number header equal resources/meldungen_de.txt.
// - Every quoted number has a German and an English text; both tables hold the
//   same numbers with the same placeholders.
// - An unknown number yields the number and a marker, never an earlier text.
// - Switching to English and back; a missing or malformed English file.
// - The table file format: escapes, comments, errors by line.
#include "core/meldnr.h"
#include "core/meldtab.h"
#include "core/meldung.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <source_location>
#include <sstream>
#include <string>
#include <vector>

using namespace kalw;
namespace fs = std::filesystem;

namespace {

// Holds the German table file, the compiled-in German table, the number header and the English
// file against each other, then tests lookup, language switching and the parser. Files go through
// Lies_Datei and Tabelle into maps sorted by number; PruefeParse hands the parser literal strings
// instead. The English file is taken from the build directory, the others from the source and test
// data directories. The chosen language outlives a test, so the fixture puts German back after
// each one.
const std::string englisch = std::string(KALW_BINARY_DIR) + "/kalw_en.txt";

// A file that cannot be opened gives an empty string and no error here. Tabelle notices through
// its check for a non-empty table, other callers through their counts.
std::string Lies_Datei(const std::string& pfad) {
    std::ifstream f(pfad, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// MeldTab_Parse returns 0 when it accepts the text, otherwise the number of the offending line,
// which then appears in the failure output. The checks do not abort, so a caller goes on with
// whatever map it gets.
std::map<int, std::u16string> Tabelle(const std::string& pfad) {
    std::map<int, std::u16string> tab;
    EXPECT_EQ(0u, MeldTab_Parse(Lies_Datei(pfad), tab)) << pfad;
    EXPECT_FALSE(tab.empty()) << pfad;
    return tab;
}

// The printf conversions of a text in order ("%s", "%ld", "%I64d", "%*s" ...).
std::vector<std::string> Platzhalter(const std::u16string& text) {
    // Length prefixes are tried before the conversion letter, longest first: without I64, "%I64d"
    // would be taken as "%I", and with l before ll, "%lld" would end as "%ll". A blank counts as a
    // flag, so "50 % der" yields "% d".
    static const std::regex conv(R"(%[-+ #0]*(\*|\d+)?(\.(\*|\d+))?(I64|ll|l|h)?[a-zA-Z%])");
    // std::regex works on char here. The pattern is pure ASCII, so the bytes of an umlaut in UTF-8
    // never match a conversion letter.
    const std::string s = U16ToUtf8(text);
    std::vector<std::string> aus;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), conv); it != std::sregex_iterator(); ++it)
        aus.push_back(it->str());
    return aus;
}

// The start of a text as core/meldnr.h shows it beside its number: blanks, tabs and
// line breaks folded into one blank, cut to 72 characters, no blank or backslash at the end.
std::u16string Kopfkommentar(const std::u16string& text) {
    std::u16string aus;
    for (char16_t c : text) {
        const bool leer = c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
        // Drops blanks at the start and each further blank of a run: "Kommando\n%s\nist" becomes
        // "Kommando %s ist".
        if (leer && (aus.empty() || aus.back() == u' ')) continue;
        aus.push_back(leer ? u' ' : c);
    }
    // Without the minimum, resize would pad a short text with zero characters up to 72.
    aus.resize(std::min<size_t>(aus.size(), 72));
    // Runs after the cut, because the cut itself can leave a blank or backslash at the end. A
    // backslash ending a // comment would pull the next line of the header into the comment.
    while (!aus.empty() && (aus.back() == u' ' || aus.back() == u'\\'))
        aus.pop_back();
    return aus;
}

// Gives each test a headless host that records message boxes instead of showing them, and a
// temporary directory of its own.
class MeldTab : public ::testing::Test {
  protected:
    HeadlessUiHost host;
    fs::path tmp;
    void SetUp() override {
        host.echoToStderr = false;
        SetUi(&host);
        // mkdtemp overwrites the X characters in place, so this has to be a writable array.
        char muster[] = "/tmp/kalw_meldtab_XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(muster));
        tmp = muster;
    }
    void TearDown() override {
        // Done while the host is still registered, since a language switch can show a box.
        Set_ResSprache(SPRACHE_DEU, {});
        SetUi(nullptr);
        fs::remove_all(tmp);
    }
};

TEST_F(MeldTab, BuiltInGermanTableEqualsTheTableFile) {
    const auto datei = Tabelle(std::string(KALW_SOURCE_DIR) + "/resources/meldungen_de.txt");
    // Has to abort on a mismatch: the loop below indexes meldtab_de by i with no other bound.
    ASSERT_EQ(datei.size(), meldtab_de_anz) << "run scripts/gen_meldtab.py";
    size_t i = 0;
    // The map runs in ascending order, so this also requires the built-in table to be sorted by
    // number.
    for (const auto& [nr, text] : datei) {
        EXPECT_EQ(nr, meldtab_de[i].nr);
        EXPECT_EQ(text, std::u16string(meldtab_de[i].text)) << nr;
        ++i;
    }
}

TEST_F(MeldTab, NumberHeaderNamesEveryNumberOfTheTableFile) {
    static_assert(MELD_3021 == 3021);
    const auto datei = Tabelle(std::string(KALW_SOURCE_DIR) + "/resources/meldungen_de.txt");
    // Groups are the number in the name, the value and an optional comment. Without a comment the
    // third group is empty, which fits only a text whose folded start is empty too.
    static const std::regex konstante(R"(^inline constexpr int MELD_(\d+) = (\d+);(?: // (.*))?$)");
    std::istringstream kopf(Lies_Datei(std::string(KALW_SOURCE_DIR) + "/core/meldnr.h"));
    std::map<int, std::u16string> kommentare;
    std::string zeile;
    std::smatch m;
    while (std::getline(kopf, zeile)) {
        if (!std::regex_match(zeile, m, konstante)) continue;
        EXPECT_EQ(m[1].str(), m[2].str());
        kommentare[std::stoi(m[1].str())] = Utf8ToU16(m[3].str());
    }
    ASSERT_EQ(datei.size(), kommentare.size()) << "run scripts/gen_meldtab.py";
    for (const auto& [nr, text] : datei) {
        // Checked before the access below, because operator[] would insert an empty comment for an
        // unknown number.
        ASSERT_EQ(1u, kommentare.count(nr)) << nr << ": run scripts/gen_meldtab.py";
        EXPECT_EQ(Kopfkommentar(text), kommentare[nr]) << nr;
    }
}

TEST_F(MeldTab, EveryQuotedNumberHasAGermanAndAnEnglishText) {
    const auto en = Tabelle(englisch);
    std::istringstream ids(Lies_Datei(std::string(KALW_TEST_DATA) + "/meldung/zitierte_nummern.txt"));
    std::string zeile;
    size_t anzahl = 0;
    while (std::getline(ids, zeile)) {
        if (zeile.empty() || zeile[0] == '#') continue;
        const int nr = std::stoi(zeile);
        EXPECT_NE(nullptr, MeldTab_SucheDe(nr)) << nr;
        EXPECT_EQ(1u, en.count(nr)) << nr;
        ++anzahl;
    }
    // Keeps the test from passing on a missing or truncated list, where the loop would check
    // little or nothing.
    EXPECT_LT(400u, anzahl);
}

TEST_F(MeldTab, EnglishTableHasTheSameNumbersAndPlaceholders) {
    const auto de = Tabelle(std::string(KALW_SOURCE_DIR) + "/resources/meldungen_de.txt");
    const auto en = Tabelle(englisch);
    for (const auto& [nr, text] : de) {
        const auto it = en.find(nr);
        ASSERT_NE(en.end(), it) << "English text missing for " << nr;
        // The order counts as well as the kind, because printf takes its arguments by position.
        EXPECT_EQ(Platzhalter(text), Platzhalter(it->second)) << nr;
    }
    for (const auto& [nr, text] : en)
        EXPECT_EQ(1u, de.count(nr)) << "English only: " << nr;
}

TEST_F(MeldTab, PlaceholderCheckCatchesAMismatch) {
    // Proves that the comparison above can fail at all: %ld and %d differ only in the length
    // prefix.
    EXPECT_NE(Platzhalter(u"Datei %s mit %ld Sätzen"), Platzhalter(u"File %s with %d records"));
    EXPECT_EQ((std::vector<std::string>{"%I64d", "%*s", "%%"}), Platzhalter(u"%I64d a %*s b %%"));
}

TEST_F(MeldTab, TextsKeepLineBreaksQuotesAndTrailingBlanks) {
    EXPECT_EQ(u"Eingegebenes Kommando\n%s\nist unbekannt", std::u16string(Get_ResString(3007)));
    EXPECT_EQ(u"Cursor in Zeilennummer \"nnnn.nnnn\" oder im Kommandofeld",
              std::u16string(Get_ResString(3326)));
    EXPECT_EQ(u"Kdo.Feld     ", std::u16string(Get_ResString(3004)));
    EXPECT_EQ(u"\tKeine Sprache ausgewählt", std::u16string(Get_ResString(3447)));
    EXPECT_EQ(u"UEB", std::u16string(Get_ResString(59140)));
}

TEST_F(MeldTab, UnknownNumberShowsNumberAndMarkerNotThePreviousText) {
    // A valid number is looked up first, so that a text left over from it would show up in the
    // next lines.
    EXPECT_EQ(u"Ungültige Zeilennummer", std::u16string(Get_ResString(3022)));
    EXPECT_EQ(u"[2999: Text fehlt]", std::u16string(Get_ResString(2999)));
    EXPECT_EQ(u"[0: Text fehlt]", std::u16string(Get_ResString(0)));
    EXPECT_EQ(u"[-5: Text fehlt]", std::u16string(Get_ResString(-5)));
    ASSERT_EQ(0, Set_ResSprache(SPRACHE_ENG, NameFromNative(englisch)));
    EXPECT_EQ(u"[2999: text missing]", std::u16string(Get_ResString(2999)));
}

TEST_F(MeldTab, EnglishReplacesGermanAndBack) {
    ASSERT_EQ(0, Set_ResSprache(SPRACHE_ENG, NameFromNative(englisch)));
    EXPECT_EQ(SPRACHE_ENG, Get_ResSprache());
    EXPECT_EQ(u"The command entered\n%s\nis unknown", std::u16string(Get_ResString(3007)));
    EXPECT_TRUE(host.boxesShown.empty());
    ASSERT_EQ(0, Set_ResSprache(SPRACHE_DEU, {}));
    EXPECT_EQ(u"Eingegebenes Kommando\n%s\nist unbekannt", std::u16string(Get_ResString(3007)));
}

TEST_F(MeldTab, MissingOrMalformedEnglishFileIsReportedAndGermanStays) {
    const fs::path kaputt = tmp / "kalw_en.txt";
    std::ofstream(kaputt) << "3007 \"gut\"\n3008 kaputt\n";
    struct {
        std::u16string datei;
        std::u16string meldung;
    } faelle[] = {
        {NameFromNative((tmp / "fehlt.txt").string()),
         u"Cannot load resource-DLL\n" + NameFromNative((tmp / "fehlt.txt").string())},
        {NameFromNative(kaputt.string()),
         u"Cannot load resource-DLL\n" + NameFromNative(kaputt.string()) + u" (line 2)"},
    };
    for (const auto& f : faelle) {
        // The host collects boxes across the cases, and the count below expects exactly one.
        host.boxesShown.clear();
        EXPECT_EQ(1, Set_ResSprache(SPRACHE_ENG, f.datei));
        EXPECT_EQ(SPRACHE_DEU, Get_ResSprache());
        EXPECT_EQ(u"Ungültige Zeilennummer", std::u16string(Get_ResString(3022)));
        ASSERT_EQ(1u, host.boxesShown.size());
        EXPECT_EQ(BoxIcon::Error, host.boxesShown[0].icon);
        EXPECT_EQ(f.meldung, host.boxesShown[0].text);
    }
}

// For a rejected text nr and text are not looked at.
struct ParseFall {
    const char* datei;
    size_t fehlzeile; // 0: accepted
    int nr;
    const char16_t* text;
};

// The default argument is evaluated at the call, so a failure names the table row and not this
// function.
void PruefeParse(const ParseFall& f, std::source_location ort = std::source_location::current()) {
    SCOPED_TRACE(::testing::Message() << "row at line " << ort.line() << ": " << f.datei);
    std::map<int, std::u16string> tab;
    EXPECT_EQ(f.fehlzeile, MeldTab_Parse(f.datei, tab));
    if (f.fehlzeile == 0) {
        ASSERT_EQ(1u, tab.count(f.nr));
        EXPECT_EQ(std::u16string(f.text), tab[f.nr]);
    } else {
        EXPECT_TRUE(tab.empty());
    }
}

TEST_F(MeldTab, TableFileFormat) {
    PruefeParse({"3007 \"a\\nb\"\n", 0, 3007, u"a\nb"});
    PruefeParse({"# c\n\n3007 \"a\\tb\\\\n\"\r\n", 0, 3007, u"a\tb\\n"});
    // The literal is split because a hex escape has no fixed length and would swallow the digits
    // of 3007.
    PruefeParse({"\xEF\xBB\xBF"
                 "3007 \"\"\n",
                 0, 3007, u""});
    // The text reaches to the last quote of the line, so inner quotes need no escape and blanks
    // behind the last one are ignored.
    PruefeParse({"3007 \"x \"y\" z \"  \n", 0, 3007, u"x \"y\" z "});
    PruefeParse({"3007  \"\xC3\xA4\"", 0, 3007, u"\u00e4"});
    PruefeParse({"65535 \"max\"\n", 0, 65535, u"max"});
    PruefeParse({"3007 \"a\"\n3007 \"b\"\n", 2, 0, nullptr}); // number twice
    PruefeParse({"3007 \"a\\x\"\n", 1, 0, nullptr});          // unknown escape
    // The final quote closes the text, which leaves the backslash before it with nothing to
    // escape.
    PruefeParse({"3007 \"a\\\"\n", 1, 0, nullptr});           // escape at the end
    PruefeParse({"#\n3007 a\n", 2, 0, nullptr});              // no quotes
    PruefeParse({"3007 \"a\n", 1, 0, nullptr});               // one quote
    PruefeParse({"3007 \"a\" b\n", 1, 0, nullptr});           // text after the quote
    // Valid numbers run from 1 to 65535. The two rows after this one go one past the limit and far
    // beyond 64 bits, where a wrapped value must not slip through.
    PruefeParse({"0 \"a\"\n", 1, 0, nullptr});
    PruefeParse({"65536 \"a\"\n", 1, 0, nullptr});
    PruefeParse({"99999999999999999999 \"a\"\n", 1, 0, nullptr});
    PruefeParse({"x3007 \"a\"\n", 1, 0, nullptr});
    PruefeParse({"3007\"a\"\n", 1, 0, nullptr});
    PruefeParse({"3007 \"\xC3\"\n", 1, 0, nullptr}); // invalid UTF-8
}

} // namespace
