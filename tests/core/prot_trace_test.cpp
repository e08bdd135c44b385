// Trace.
// - Categories: 0 always, 1..63 as the category text says, 64 and above never;
//   nothing at all while the trace is off; loading of the category text.
// - The trace file: "YYMMDD HHMMSS " lines in UTF-8, emptied at the first line
//   of a run unless DebugOvr, its name expanded.
// - The start and end blocks of a run, with secrets masked.
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/protokoll.h"
#include "core/puffertab.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "platform/zeit.h"
#include "tempverz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace kalw;

namespace {

// Runs the trace functions on a real file and compares what lands there. The trace takes its
// settings from globals, so SetUp resets the program context first and then points debugdatei at
// trace.txt in a fresh folder and switches the trace on. The tests choose categories with
// Set_DebugArt, write lines, and mostly read them back through Zeilen, which checks and strips the
// time prefix. TearDown resets again and puts the globals' pointers back.
class Trace : public ::testing::Test {
  protected:
    HeadlessUiHost host;
    TempVerz tmp;
    std::u16string tracepuf; // the DebugFile setting
    char16_t* altdebugdatei = nullptr;

    void SetUp() override {
        ASSERT_FALSE(tmp.pfad.empty());
        host.echoToStderr = false;
        SetUi(&host);
        Reset_ProgKontext();
        altdebugdatei = debugdatei;
        Setze_Datei(NameFromNative(tmp / "trace.txt"));
        debugwrite = 1;
    }
    void TearDown() override {
        Reset_ProgKontext();
        // Must happen before the fixture goes, since debugdatei still points into tracepuf.
        debugdatei = altdebugdatei;
        SetUi(nullptr);
    }

    // debugdatei is a bare pointer into tracepuf's buffer. Change the name only through here,
    // because an assignment to tracepuf can move the buffer.
    void Setze_Datei(const std::u16string& name) {
        tracepuf = name;
        debugdatei = tracepuf.data();
    }
    std::string Datei() const { return LiesDatei(tmp / "trace.txt"); }

    // The lines of the trace file without their time prefix, which each must have.
    std::vector<std::string> Zeilen() const {
        std::vector<std::string> z;
        std::istringstream in(Datei());
        static const std::regex prefix("[0-9]{6} [0-9]{6} ");
        for (std::string s; std::getline(in, s);) {
            // Six digits, a blank, six digits and a blank make the 14 characters.
            EXPECT_TRUE(s.size() >= 14 && std::regex_match(s.substr(0, 14), prefix)) << s;
            // A shorter line has already failed the check above; it is kept whole because
            // substr(14) would throw on it.
            z.push_back(s.size() >= 14 ? s.substr(14) : s);
        }
        return z;
    }
};

using Strings = std::vector<std::string>;

// Builds a full text of 64 categories, '1' at each listed position and '0' elsewhere. The numbers
// must lie in 0..63, as the index is not checked.
std::u16string Arten(std::initializer_list<int> an) {
    std::u16string s(64, u'0');
    for (int k : an)
        s[static_cast<size_t>(k)] = u'1';
    return s;
}

TEST_F(Trace, CategoriesAreSwitchedOnOneByOne) {
    // Position 0 stays '0' in this text, yet k0 is expected below.
    Set_DebugArt(Arten({13, 63}));
    for (int k : {0, 13, 12, 1, 63, 64, 65, -1})
        Trace_Text(u"k" + AsciiToU16(std::to_string(k)), k);
    EXPECT_EQ((Strings{"k0", "k13", "k63"}), Zeilen());
    // Loading replaces the earlier choice, so 13 is off again from here.
    Set_DebugArt(Arten({12}));
    Trace_Schreib(u"k13 ", u"aus", 13);
    Trace_Schreib(u"k12 ", u"an", 12);
    EXPECT_EQ((Strings{"k0", "k13", "k63", "k12 an"}), Zeilen());
}

TEST_F(Trace, NothingWhileTheTraceIsOff) {
    debugwrite = 0;
    Trace_Text(u"nie", 0);
    Trace_FtText(u"nie", 7);
    Trace_StartBlock({});
    Trace_EndeBlock(0);
    EXPECT_FALSE(std::filesystem::exists(tmp / "trace.txt"));
}

TEST_F(Trace, CategoryTextIsLoadedWithCategoryZeroOn) {
    struct {
        std::u16string setting;
        std::u16string debugart;
    } faelle[] = {
        {u"", u"1" + std::u16string(63, u'0')},
        {u"0101", u"1101"},
        {std::u16string(70, u'1'), std::u16string(64, u'1')},
        {u"0" + std::u16string(63, u'1'), std::u16string(64, u'1')},
    };
    for (const auto& f : faelle) {
        Set_DebugArt(u"1111111111"); // earlier contents must not shine through
        Set_DebugArt(f.setting);
        // The conversion stops at the first NUL, so "1101" also shows that a short text is ended
        // after its four characters and not filled up.
        EXPECT_EQ(f.debugart, std::u16string(debugart));
        // The 70-character setting must be cut at 64 and leave the terminator alone.
        EXPECT_EQ(u'\0', debugart[64]);
    }
    Set_DebugArt(u"01");
    Trace_Text(u"k2", 2); // beyond a short text: off
    Trace_Text(u"k1", 1);
    EXPECT_EQ((Strings{"k1"}), Zeilen());
}

TEST_F(Trace, FirstLineOfARunEmptiesTheFileUnlessDebugOvr) {
    SchreibDatei(tmp / "trace.txt", "alt\n");
    debugovr = 1;
    Trace_Text(u"eins", 0);
    // Read raw, since "alt" has no time prefix and Zeilen would report it.
    EXPECT_EQ(0u, Datei().find("alt\n"));
    Reset_Protokoll(); // a new run
    debugovr = 0;
    Trace_Text(u"zwei", 0);
    // A second line, to show that just the first one empties the file.
    Trace_Text(u"drei", 0);
    EXPECT_EQ((Strings{"zwei", "drei"}), Zeilen());
}

TEST_F(Trace, LinesAreUtf8WithTheLocalTime) {
    // The time is taken before and after the write, so the date check also holds when midnight
    // falls between.
    const LokalZeit vorher = Zeit_GetLokalJetzt();
    Trace_Schreib(u"Länge ", u"ü \U0001F600", 0);
    const LokalZeit nachher = Zeit_GetLokalJetzt();
    const std::string datei = Datei();
    auto Datum = [](const LokalZeit& z) {
        char p[32];
        std::snprintf(p, sizeof p, "%.2d%.2d%.2d ", z.jahr - 2000, z.monat, z.tag);
        return std::string(p);
    };
    EXPECT_TRUE(datei.starts_with(Datum(vorher)) || datei.starts_with(Datum(nachher))) << datei;
    // The last character is a surrogate pair in UTF-16 and must come out as one four-byte
    // sequence.
    EXPECT_EQ((Strings{"Länge ü \xF0\x9F\x98\x80"}), Zeilen());
}

TEST_F(Trace, FileNameTakesEnvironmentVariables) {
    ::setenv("KALW_TRACETEST", tmp.pfad.c_str(), 1);
    Setze_Datei(u"%KALW_TRACETEST%/env.txt");
    Trace_Text(u"hier", 0);
    ::unsetenv("KALW_TRACETEST");
    EXPECT_NE(std::string::npos, LiesDatei(tmp / "env.txt").find("hier\n"));
}

TEST_F(Trace, TransferLinesFollowTheirCategory) {
    // Category 7 is not switched on yet, so this line must not appear.
    Trace_FtSchreib(u"FT ", u"aus", 7);
    Set_DebugArt(Arten({7}));
    Trace_FtSchreib(u"FT ", u"an", 7);
    EXPECT_EQ((Strings{"FT an"}), Zeilen());
}

TEST_F(Trace, StartAndEndBlocks) {
    TraceStartDaten d;
    // Just the value after LP= is masked; the closing quotes behind it must survive.
    d.cmdline = u"kalw -c \"READ 'p R=f LP=geheim'\"";
    d.systeminifile = u"/opt/kalw/KALW.INI";
    d.systeminifile_zub = u"/opt/kalw/KALW-ZUB.INI";
    d.standardinifile = u"/home/u/.config/ZUB/KALW.INI";
    d.codepagefile = u"/opt/kalw/codepage.txt";
    d.loadpath = u"/opt/kalw";
    d.standardhelpfile = u"/opt/kalw/help/index.html";
    Trace_StartBlock(d);
    Trace_EndeBlock(3);
    // The two help files at the end are not set in d; their lines are still written, with nothing
    // after the colon.
    const Strings erwartet{
        "--- KALW-INIT ---",
        "cmdline          : kalw -c \"READ 'p R=f LP=***'\"",
        "systeminifile    : /opt/kalw/KALW.INI",
        "systeminifile_zub: /opt/kalw/KALW-ZUB.INI",
        "standardinifile  : /home/u/.config/ZUB/KALW.INI",
        "codepagefile     : /opt/kalw/codepage.txt",
        "loadpath         : /opt/kalw",
        "standardhelpfile : /opt/kalw/help/index.html",
        "helpfile .hlp    : ",
        "helpfile .chm    : ",
        "--- KALW-EXIT --- Code:3",
    };
    EXPECT_EQ(erwartet, Zeilen());
}

} // namespace
