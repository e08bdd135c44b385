// Layered settings store.
// - Reading: precedence private > standard > system > second system, the level
//   reported (second system as 3), the absent markers 12345 and "@@__~~", single
//   levels, no private file, the 512-character buffer, the default pointer.
// - Writing: the file each level chooses, quoting of values that begin with a
//   quote, deleting keys and sections (with the message pump).
// - Failures: counted per level with errno, reported once by Ini_MeldFehler with
//   the question to save into the standard file instead; index 0 never reported.
// - A settings folder open to others is reported in the interface's language.
// - Paths from the environment; Check_Grenzwerte.
#include <gtest/gtest.h>

#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "platform/format.h"
#include "platform/profile.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "tempverz.h"
#include "testpfade.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <source_location>
#include <sys/stat.h>
#include <unistd.h>
#include "testtext.h"

using namespace kalw;

namespace {

// The levels and their failure counters are program-wide variables, so SetUp points them at four
// files in this test's own folder and zeroes the counts, and TearDown takes the paths away again.
// The helpers write and read those files directly, which lets a test check the store against what
// is really on disk.
class IniSpeicher : public ::testing::Test {
  protected:
    // Must stay ahead of the four paths: members are initialised in declaration order, and the
    // paths are built from this folder.
    TempVerz tmp;
    std::string prv = tmp / "prv.ini";
    std::string std_ = tmp / "std.ini";
    std::string sys = tmp / "KALW.INI";
    std::string zub = tmp / "KALW-ZUB.INI";
    HeadlessUiHost host;

    void SetUp() override {
        host.echoToStderr = false;
        SetUi(&host);
        Ini_SetzePfade(U(prv), U(std_), U(sys), U(zub));
        // Failures left over from an earlier test would otherwise turn up in this test's counts
        // and in its report.
        std::fill(std::begin(inifehler), std::end(inifehler), 0);
        std::fill(std::begin(inifehlercode), std::end(inifehlercode), 0);
        // A non-zero prozstufe makes Ini_MeldFehler answer its own question without a box, so
        // tests that expect a box need 0 here.
        prozstufe = batchmodus = 0;
    }
    void TearDown() override {
        // The host is a member of the fixture and dies with it, so the global pointer has to be
        // cleared first.
        SetUi(nullptr);
        Ini_SetzePfade(u"", u"", u"", u"");
        prozstufe = batchmodus = 0;
    }
    // Key a is in all four files and its value names the file, 1 to 4. In the private file b and s
    // hold the absent markers, so a layered read must pass on to the standard file and find 7 and
    // "std". Key e is present but empty, and z exists in the second system file alone.
    void SchreibAlle() {
        SchreibDatei(prv, "[S]\na=1\nb=12345\ns=@@__~~\ne=\n");
        SchreibDatei(std_, "[S]\na=2\nb=7\nc=2\ns=std\n");
        SchreibDatei(sys, "[S]\na=3\nc=3\nd=3\n");
        SchreibDatei(zub, "[S]\na=4\nd=4\nz=4\n");
    }
    // Reads one file directly, past the levels, so a test can tell which file a write reached.
    // "<fehlt>" keeps a missing key apart from an empty value.
    std::string Roh(const std::string& datei, std::u16string_view schluessel) {
        std::u16string v;
        return Profile_GetString(U(datei), u"S", schluessel, v) ? U16ToUtf8(v) : "<fehlt>";
    }
    // Builds the expected report from the same resource text and system error text that the store
    // uses, so the comparison does not depend on the wording. The local sys hides the fixture's
    // path of that name.
    std::u16string Text3418(const std::string& datei, int code) {
        std::u16string sys;
        Get_SysFehlerText(code, sys);
        return Str_Format(Get_ResString(3418), U(datei), sys);
    }
};

struct LeseFall {
    const char16_t* schluessel;
    int ebene;
    int wert;     // expected integer, 99 the caller's default
    // 0 means that no level had the key and the default came back.
    int gefunden; // expected level out
    std::source_location wo = std::source_location::current();
};

} // namespace

// Level 0 searches the levels in order, 1 to 4 ask one file, and other numbers find nothing. For b
// at level 0 the private 12345 counts as absent, so the standard file's 7 comes back with level 2.
// For z at level 4 the value 4 is reported as level 3.
TEST_F(IniSpeicher, ReadsIntegersByPrecedence) {
    SchreibAlle();
    const LeseFall faelle[] = {
        {u"a", 0, 1, 1},  {u"b", 0, 7, 2},  {u"c", 0, 2, 2},   {u"d", 0, 3, 3},  {u"z", 0, 4, 3},
        {u"z", 4, 4, 3},  {u"a", 3, 3, 3},  {u"a", 4, 4, 3},   {u"a", 2, 2, 2},  {u"q", 0, 99, 0},
        {u"z", 2, 99, 0}, {u"a", 5, 99, 0}, {u"a", -1, 99, 0}, {u"e", 0, 99, 0}, // an empty value reads as
                                                                                 // the marker
    };
    for (const LeseFall& f : faelle) {
        // No read reports -7, so the check below also proves that the level is written when
        // nothing was found.
        int ebene = -7;
        EXPECT_EQ(f.wert, Ini_LeseInt(u"S", f.schluessel, 99, f.ebene, &ebene))
            << "row at line " << f.wo.line();
        EXPECT_EQ(f.gefunden, ebene) << "row at line " << f.wo.line();
    }
    // Section and key are asked for in the other case than in the file: names match regardless of
    // case.
    EXPECT_EQ(1, Ini_LeseInt(u"s", u"A", 99, 0)) << "no level out wanted";

    prvinifile.clear(); // no -p: the private level is skipped
    const LeseFall ohnePrivat[] = {{u"a", 0, 2, 2}, {u"a", 1, 99, 0}, {u"b", 0, 7, 2}};
    for (const LeseFall& f : ohnePrivat) {
        int ebene = -7;
        EXPECT_EQ(f.wert, Ini_LeseInt(u"S", f.schluessel, 99, f.ebene, &ebene))
            << "row at line " << f.wo.line();
        EXPECT_EQ(f.gefunden, ebene) << "row at line " << f.wo.line();
    }
}

TEST_F(IniSpeicher, ReadsStringsByPrecedence) {
    SchreibAlle();
    struct Fall {
        const char16_t* schluessel;
        int ebene;
        std::u16string wert;
        int gefunden;
        std::source_location wo = std::source_location::current();
    };
    // Two rows differ from the integer read. The empty e is a real value here and comes from level
    // 1, and b at level 1 yields "12345", because the integer marker means nothing to a string
    // read.
    const Fall faelle[] = {
        {u"a", 0, u"1", 1}, {u"s", 0, u"std", 2}, {u"e", 0, u"", 1},      {u"d", 0, u"3", 3},
        {u"z", 0, u"4", 3}, {u"a", 4, u"4", 3},   {u"b", 1, u"12345", 1},
    };
    for (const Fall& f : faelle) {
        int ebene = -7;
        EXPECT_EQ(f.wert, Ini_LeseString(u"S", f.schluessel, u"def", f.ebene, &ebene))
            << "row at line " << f.wo.line();
        EXPECT_EQ(f.gefunden, ebene) << "row at line " << f.wo.line();
    }
    // Both sides are pointers, so the checks compare addresses, not text: the function must hand
    // back the caller's default itself.
    const char16_t* vorgabe = u"default";
    int ebene = -7;
    EXPECT_EQ(vorgabe, Ini_LeseString(u"S", u"missing", vorgabe, 0, &ebene)) << "the caller's own pointer";
    EXPECT_EQ(0, ebene);
    EXPECT_EQ(vorgabe, Ini_LeseString(u"S", u"s", vorgabe, 1, &ebene)) << "the marker counts as missing";

    SchreibDatei(std_, "[S]\nlang=" + std::string(600, 'x') + "\n");
    // The 600 characters are cut to one less than the buffer length, which leaves room for the
    // terminator.
    EXPECT_EQ(std::u16string(INI_PUFLEN - 1, u'x'), Ini_LeseString(u"S", u"lang", u"", 0));
}

TEST_F(IniSpeicher, WritesTheFileTheLevelChooses) {
    struct Fall {
        int ebene;
        bool mitPrivat;
        const std::string* datei; // nullptr: nothing written, failure counted at index 0
        std::source_location wo = std::source_location::current();
    };
    // Level 0 writes to the private file if there is one and to the standard file otherwise. Level
    // 1 without a private file does not fall back but fails. Level 4 can be read but not written.
    const Fall faelle[] = {
        {0, true, &prv},   {1, true, &prv},     {2, true, &std_},  {3, true, &sys},     {4, true, nullptr},
        {0, false, &std_}, {1, false, nullptr}, {2, false, &std_}, {9, false, nullptr}, {-1, true, nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "row at line " << f.wo.line());
        // Without this a value from the previous row could pass for one written now.
        for (const std::string* d : {&prv, &std_, &sys, &zub})
            unlink(d->c_str());
        Ini_SetzePfade(f.mitPrivat ? U(prv) : u"", U(std_), U(sys), U(zub));
        // The count at index 0 keeps growing from row to row, so the check below measures the
        // difference; a failing row adds 2, one for each write.
        const int vorher = inifehler[0];
        EXPECT_EQ(f.datei ? 1 : 0, Ini_SchreibInt(u"S", u"k", -17, f.ebene));
        EXPECT_EQ(f.datei ? 1 : 0, Ini_SchreibString(u"S", u"t", u"text", f.ebene));
        for (const std::string* d : {&prv, &std_, &sys, &zub}) {
            EXPECT_EQ(d == f.datei ? "-17" : "<fehlt>", Roh(*d, u"k")) << *d;
            EXPECT_EQ(d == f.datei ? "text" : "<fehlt>", Roh(*d, u"t")) << *d;
        }
        EXPECT_EQ(vorher + (f.datei ? 0 : 2), inifehler[0]);
    }
    // The four rows without a file have left 8 failures at index 0 by now, and still no box
    // appears.
    EXPECT_EQ(0, Ini_MeldFehler(1)) << "writes without a file are never reported";
    EXPECT_TRUE(host.boxesShown.empty());
}

TEST_F(IniSpeicher, QuotedValuesComeBackAsWritten) {
    struct Fall {
        std::u16string wert;
        std::string imDatei;
        std::source_location wo = std::source_location::current();
    };
    // A value that begins with a quote gets one more pair around it, which reading takes off
    // again: 'abc' is stored as ''abc''. The pair uses the single quote even around a
    // double-quoted value. In it's the quote is not at the start, so the text is stored unchanged.
    const Fall faelle[] = {
        {u"'abc'", "''abc''"}, {u"'abc", "''abc'"}, {u"\"q\"", "'\"q\"'"},
        {u"plain", "plain"},   {u"it's", "it's"},   {u"", ""},
    };
    for (const Fall& f : faelle) {
        ASSERT_EQ(1, Ini_SchreibString(u"S", u"k", f.wert.c_str(), 2));
        // The line breaks on both sides make this a match of the whole line, so a surplus quote at
        // either end would fail.
        EXPECT_NE(std::string::npos, LiesDatei(std_).find("\nk=" + f.imDatei + "\n"))
            << "row at line " << f.wo.line();
        EXPECT_EQ(f.wert, Ini_LeseString(u"S", u"k", u"<fehlt>", 0)) << "row at line " << f.wo.line();
    }
}

TEST_F(IniSpeicher, NullValueDeletesKeyNullKeyDeletesSection) {
    SchreibDatei(std_, "; note\n[S]\nk=1\nm=2\n[T]\nx=1\n");
    // Deleting a key leaves the comment line, the rest of its section and the other section as
    // they were.
    EXPECT_EQ(1, Ini_SchreibString(u"S", u"k", nullptr, 2));
    EXPECT_EQ("; note\n[S]\nm=2\n[T]\nx=1\n", LiesDatei(std_));
    const int pumpen = host.pumpCount;
    EXPECT_EQ(1, Ini_SchreibString(u"S", nullptr, nullptr, 2));
    EXPECT_EQ("; note\n[T]\nx=1\n", LiesDatei(std_));
    EXPECT_EQ(pumpen + 2, host.pumpCount) << "the queue is drained before and after";
    EXPECT_EQ(1, Ini_SchreibString(u"gone", nullptr, nullptr, 2)) << "a missing section is no failure";
}

TEST_F(IniSpeicher, FailuresAreCountedAndReportedOnce) {
    // The private file's folder is missing; the standard file is read-only.
    Ini_SetzePfade(U(tmp / "missing/prv.ini"), U(std_), U(sys), U(zub));
    SchreibDatei(std_, "[S]\nk=1\n");
    // The test expects EACCES from this; root is not bound by permission bits.
    chmod(std_.c_str(), 0444);

    // With a private path set, level 0 counts its failure at index 1 and does not try the standard
    // file. Together with the next write that makes 2 there.
    EXPECT_EQ(0, Ini_SchreibInt(u"S", u"k", 5, 0));
    EXPECT_EQ(0, Ini_SchreibString(u"S", u"t", u"x", 1));
    EXPECT_EQ(0, Ini_SchreibInt(u"S", u"k", 5, 2));
    EXPECT_EQ(2, inifehler[1]);
    EXPECT_EQ(ENOENT, inifehlercode[1]);
    EXPECT_EQ(1, inifehler[2]);
    EXPECT_EQ(EACCES, inifehlercode[2]);
    EXPECT_EQ("1", Roh(std_, u"k"));

    // Standard file failed too: no question, one error report, the last file's count.
    EXPECT_EQ(1, Ini_MeldFehler(1));
    ASSERT_EQ(1u, host.boxesShown.size());
    const BoxRequest& box = host.boxesShown[0];
    EXPECT_EQ(BoxIcon::Error, box.icon);
    const std::u16string t1 = Text3418(tmp / "missing/prv.ini", ENOENT);
    const std::u16string t2 = Text3418(std_, EACCES);
    // One text per failed file, in level order, however often that file failed: the private file
    // failed twice and is named once.
    EXPECT_EQ(t1 + t2, box.text);
    EXPECT_EQ(0, inifehler[1]);
    EXPECT_EQ(0, inifehler[2]);
    EXPECT_EQ(0, Ini_MeldFehler(1)) << "counters were reset";
    EXPECT_EQ(1u, host.boxesShown.size());
}

TEST_F(IniSpeicher, AsksToSaveIntoTheStandardFileInstead) {
    const std::string ro = tmp / "readonly.ini";
    SchreibDatei(ro, "[S]\nk=1\n");
    chmod(ro.c_str(), 0444);
    // The private file is read-only and the system file's folder is missing, giving EACCES and
    // ENOENT. The standard file stays writable, which is what allows the question to be asked.
    Ini_SetzePfade(U(ro), U(std_), U(tmp / "nodir/KALW.INI"), U(zub));
    struct Fall {
        int privatFehler, systemFehler, antwort, prozedur, ergebnis;
        std::source_location wo = std::source_location::current();
    };
    // Yes gives 1 and No gives 0. The third row expects the system file's text alone, so the
    // private failure of the second row must have been cleared although the answer was No. In the
    // last row the scripted No is never used.
    const Fall faelle[] = {
        {1, 0, ID_YES, 0, 1}, {1, 0, ID_NO, 0, 0}, {0, 2, ID_YES, 0, 1},
        {2, 1, ID_NO, 0, 0},  {1, 0, ID_NO, 1, 1}, // inside a procedure the question answers itself with Yes
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "row at line " << f.wo.line());
        host.boxesShown.clear();
        // The scripted answer is set anew for each row, so none is left over from the row before.
        host.boxAnswers = {f.antwort};
        prozstufe = static_cast<short>(f.prozedur);
        for (int i = 0; i < f.privatFehler; ++i)
            EXPECT_EQ(0, Ini_SchreibInt(u"S", u"k", 2, 1));
        for (int i = 0; i < f.systemFehler; ++i)
            EXPECT_EQ(0, Ini_SchreibInt(u"S", u"k", 2, 3));
        EXPECT_EQ(f.ergebnis, Ini_MeldFehler(1));
        if (f.prozedur) {
            EXPECT_TRUE(host.boxesShown.empty());
            continue;
        }
        ASSERT_EQ(1u, host.boxesShown.size());
        const BoxRequest& box = host.boxesShown[0];
        EXPECT_EQ(BOX_YESNO, box.buttons);
        EXPECT_EQ(BoxIcon::Question, box.icon);
        EXPECT_EQ(ID_NO, DefaultBoxAnswer(box));
        // The expected text follows level order and ends with the question, which names the
        // standard file as the new target.
        std::u16string erwartet;
        if (f.privatFehler) erwartet += Text3418(ro, EACCES);
        if (f.systemFehler) erwartet += Text3418(tmp / "nodir/KALW.INI", ENOENT);
        erwartet += Str_Format(Get_ResString(3470), U(std_));
        EXPECT_EQ(erwartet, box.text);
    }
    // The last row left this at 1.
    prozstufe = 0;
    // Without the question the same failures give the error report and the count.
    EXPECT_EQ(0, Ini_SchreibInt(u"S", u"k", 2, 3));
    EXPECT_EQ(0, Ini_SchreibInt(u"S", u"k", 2, 3));
    host.boxesShown.clear();
    // With 0 as argument no question is asked, and the result is the count of the failing file,
    // here the system file's 2.
    EXPECT_EQ(2, Ini_MeldFehler(0));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(BoxIcon::Error, host.boxesShown[0].icon);
    EXPECT_EQ("1", Roh(ro, u"k"));
}

TEST_F(IniSpeicher, ReportTextsAreCut) {
    // A path longer than one file's report buffer: each file's text ends at 349 characters.
    const std::string lang = tmp / (std::string(200, 'd') + "/" + std::string(200, 'f') + ".ini");
    // The same path on three levels gives three equal texts, so the box shows whether the cut
    // applies to each file or to the whole. The 200-character folder does not exist, hence ENOENT.
    Ini_SetzePfade(U(lang), U(lang), U(lang), U(zub));
    for (int e = 1; e <= 3; ++e)
        EXPECT_EQ(0, Ini_SchreibInt(u"S", u"k", 1, e));
    Ini_MeldFehler(0);
    ASSERT_EQ(1u, host.boxesShown.size());
    std::u16string einer = Text3418(lang, ENOENT);
    // The check matters because resize would pad a shorter text with null characters.
    if (einer.size() > 349) einer.resize(349);
    EXPECT_EQ(einer + einer + einer, host.boxesShown[0].text);
}

TEST_F(IniSpeicher, PathsFromTheEnvironment) {
    // An empty alt records that the variable was not set, so it is removed at the end instead of
    // being set to an empty text. The value is copied because later setenv calls may invalidate
    // what getenv returned.
    struct Umgebung {
        const char* name;
        std::optional<std::string> alt;
    } gesichert[] = {{"APPDATA", {}}, {"XDG_CONFIG_HOME", {}}, {"HOME", {}}};
    for (auto& u : gesichert)
        if (const char* v = getenv(u.name)) u.alt = v;

    setenv("APPDATA", (tmp / "app").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (tmp / "xdg").c_str(), 1);
    setenv("HOME", (tmp / "home").c_str(), 1);
    // APPDATA wins over XDG_CONFIG_HOME, and that over .config below HOME; the later steps take
    // them away one by one.
    EXPECT_EQ(U(tmp / "app/ZUB/KALW.INI"), Ini_StandardPfad());
    // SetUp filled this. Left in place, it would also catch the level 0 write below, which is
    // meant for the standard file.
    prvinifile.clear();
    Ini_InitPfade(U(tmp / "prog/"));
    EXPECT_EQ(U(tmp / "app/ZUB/KALW.INI"), standardinifile);
    EXPECT_EQ(U(tmp / "prog/KALW.INI"), systeminifile);
    EXPECT_EQ(U(tmp / "prog/KALW-ZUB.INI"), systeminifile_zub);
    EXPECT_TRUE(prvinifile.empty());
    struct stat st;
    ASSERT_EQ(0, stat((tmp / "app/ZUB").c_str(), &st)) << "the standard file's folder is created";
    EXPECT_EQ(0700u, st.st_mode & 0777);
    // Written at level 0 and read back at level 2, which proves that the value went to the new
    // standard file.
    EXPECT_EQ(1, Ini_SchreibInt(u"S", u"k", 3, 0));
    EXPECT_EQ(3, Ini_LeseInt(u"S", u"k", 0, 2));

    unsetenv("APPDATA");
    EXPECT_EQ(U(tmp / "xdg/ZUB/KALW.INI"), Ini_StandardPfad());
    // A relative value is ignored and HOME takes over, as the XDG base directory rules ask.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(U(tmp / "home/.config/ZUB/KALW.INI"), Ini_StandardPfad());
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(U(tmp / "home/.config/ZUB/KALW.INI"), Ini_StandardPfad());

    for (auto& u : gesichert)
        if (u.alt)
            setenv(u.name, u.alt->c_str(), 1);
        else
            unsetenv(u.name);
}

TEST_F(IniSpeicher, RelativePathsBecomeAbsolute) {
    char* cwd = getcwd(nullptr, 0);
    ASSERT_NE(nullptr, cwd);
    const std::u16string hier = U(cwd);
    // getcwd allocated this buffer itself because it was given a null pointer; hier already holds
    // its own converted text.
    free(cwd);
    Ini_SetzePfade(u"my.ini", U(std_), u"", u"");
    // In the root folder, plain joining would expect "//my.ini".
    EXPECT_EQ((hier == u"/" ? u"" : hier) + u"/my.ini", prvinifile);
    EXPECT_EQ(U(std_), standardinifile);
    EXPECT_TRUE(systeminifile.empty()) << "no file stays no file";
}

TEST(Grenzwerte, ClampsLimits) {
    struct Fall {
        int maxIn;
        short zelleIn;
        int maxAus;
        short zelleAus;
        std::source_location wo = std::source_location::current();
    };
    // The record length is held between 1024 and 32767. The cell minimum is raised to at least 40,
    // capped at 2048 and at the record length, then rounded up to a multiple of 8. With 1500 and
    // 2000 the cap gives 1500 and the rounding 1504, so the result may lie slightly above the
    // record length.
    const Fall faelle[] = {
        {500, 64, 1024, 64},    {32767, 30, 32767, 40}, {32767, 100, 32767, 104}, {32767, 5000, 32767, 2048},
        {32767, 36, 32767, 40}, {32767, 37, 32767, 40}, {32767, 41, 32767, 48},   {1500, 2000, 1500, 1504},
        {40000, 64, 32767, 64}, {-5, -5, 1024, 40},
    };
    const int altMax = maxsatzlen;
    const short altZelle = zellmin;
    for (const Fall& f : faelle) {
        maxsatzlen = f.maxIn;
        zellmin = f.zelleIn;
        Check_Grenzwerte();
        EXPECT_EQ(f.maxAus, maxsatzlen) << "row at line " << f.wo.line();
        EXPECT_EQ(f.zelleAus, zellmin) << "row at line " << f.wo.line();
        // Both buffer sizes are derived from the clamped length, not from the input: an input of
        // 500 becomes 1024 and gives 1029 here and 2088 for the cell slot.
        EXPECT_EQ(f.maxAus + 5, satzpuflen) << "row at line " << f.wo.line();
        EXPECT_EQ(2 * f.maxAus + 40, zellslotlen) << "row at line " << f.wo.line();
    }
    maxsatzlen = altMax;
    zellmin = altZelle;
    // Run once more so that the derived sizes fit the restored values again.
    Check_Grenzwerte();
}

TEST_F(IniSpeicher, SettingsFolderOpenToOthersIsReportedNotChanged) {
    struct Fall {
        unsigned rechte;
        bool gemeldet;
        std::source_location wo = std::source_location::current();
    };
    // Any right for group or others is reported; the single execute bit of 0701 is enough. The
    // owner's own bits do not matter, so 0500 stays quiet.
    const Fall faelle[] = {{0700, false}, {0500, false}, {0750, true},
                           {0755, true},  {0701, true},  {0777, true}};
    const std::string verz = tmp / "ZUB";
    ASSERT_EQ(0, mkdir(verz.c_str(), 0700));
    // The folder checked is the one that holds the standard file, so that path must lie inside it.
    Ini_SetzePfade(u"", U(verz + "/KALW.INI"), U(sys), U(zub));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "row at line " << f.wo.line());
        ASSERT_EQ(0, chmod(verz.c_str(), f.rechte));
        host.boxesShown.clear();
        EXPECT_EQ(f.gemeldet ? 1 : 0, Ini_PruefeOrdner());
        ASSERT_EQ(f.gemeldet ? 1u : 0u, host.boxesShown.size());
        if (f.gemeldet) {
            EXPECT_NE(std::u16string::npos, host.boxesShown[0].text.find(U(verz)));
        }
        struct stat st;
        ASSERT_EQ(0, stat(verz.c_str(), &st));
        EXPECT_EQ(f.rechte, st.st_mode & 07777) << "the folder keeps its permissions";
    }
    chmod(verz.c_str(), 0700);
}

// Incident: the warning was an English text inside a German interface.
TEST_F(IniSpeicher, TheOpenFolderWarningSpeaksTheInterfacesLanguage) {
    const std::string verz = tmp / "ZUB";
    ASSERT_EQ(0, mkdir(verz.c_str(), 0755));
    // mkdir's mode is reduced by the umask, while chmod sets it exactly, and the expected text
    // below quotes 0755.
    ASSERT_EQ(0, chmod(verz.c_str(), 0755));
    Ini_SetzePfade(u"", U(verz + "/KALW.INI"), U(sys), U(zub));
    const std::u16string englisch = U(KALW_SOURCE_DIR + "/resources/data/kalw_en.txt");
    for (const bool eng : {false, true}) {
        SCOPED_TRACE(eng ? "English" : "German");
        ASSERT_EQ(0, Set_ResSprache(eng ? SPRACHE_ENG : SPRACHE_DEU, eng ? englisch : u""));
        host.boxesShown.clear();
        EXPECT_EQ(1, Ini_PruefeOrdner());
        ASSERT_EQ(1u, host.boxesShown.size());
        EXPECT_EQ(Str_Format(Get_ResString(MELD_3590), U(verz), u"0755"), host.boxesShown[0].text);
        // The comparison above takes its text from the language in force and would hold even if
        // the switch had done nothing. This one tells the two languages apart.
        EXPECT_EQ(eng, host.boxesShown[0].text.starts_with(u"The settings folder"));
    }
    // The language is program-wide and would otherwise stay English for later tests.
    Set_ResSprache(SPRACHE_DEU, {});
}

// A level's section is deleted and written anew inside one batch: the file on
// disk keeps the old section until the end, then holds the new one whole; the
// other levels' files are not touched.
TEST_F(IniSpeicher, EbenenStapelSchreibtEinmalAmEnde) {
    SchreibAlle();
    const std::string vorher = LiesDatei(std_);
    // From here until Ini_EbeneEnde, writes to the standard level are gathered and the file on
    // disk stays as it is.
    ASSERT_EQ(0, Ini_EbeneBeginn(INI_STANDARD));
    Ini_SchreibString(u"S", nullptr, nullptr, INI_STANDARD);
    EXPECT_EQ(vorher, LiesDatei(std_)) << "the deletion waits for the end";
    Ini_SchreibString(u"S", u"neu", u"1", INI_STANDARD);
    EXPECT_EQ(vorher, LiesDatei(std_));
    ASSERT_EQ(0, Ini_EbeneEnde(INI_STANDARD));
    // The old keys a, b, c and s are gone, so the held-back deletion took effect before the new
    // key was added.
    EXPECT_EQ("[S]\nneu=1\n", LiesDatei(std_));
    EXPECT_EQ("3", Roh(sys, u"a"));
    EXPECT_EQ(0, inifehler[INI_STANDARD]);
}
