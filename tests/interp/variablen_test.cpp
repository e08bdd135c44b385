// Variables and variable sets.
//  - accessors: numbers out of range ignored, string variables capped at the
//    maximum record length
//  - variable lists: selection, ranges, renumbering targets and their errors
//  - VAR SAVE/LOAD through memory sets: selection and renumbering, update mode,
//    sets of INPUT levels, RELEASE
//  - variable-set files: exact bytes written, saved sets load back equal, the
//    first file version, malformed and missing files, failed writes
//  - VAR DISPLAY always gives the live variables back
#include <gtest/gtest.h>

#include "core/kalglobals.h"
#include "core/meldung.h"
#include "interp/kdotab.h"
#include "interp/variablen.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <source_location>
#include <stdlib.h>
#include <unistd.h>

using namespace kalw;
namespace fs = std::filesystem;

namespace {

// Variables are global and outlive a test, so the fixture clears them at both ends. Tests also
// call this between a save and a load, so that a value found afterwards can have come only from
// the load.
void Leere_Variablen() {
    for (int n = 0; n < VARI_ANZ; ++n) {
        Set_VarI(n, 0);
        Set_VarL(n, 0);
        Set_VarF(n, 0);
        Set_VarS(n, u"", 0);
    }
}

// Room for the longest text plus its terminator; the string is then cut to the length Get_VarS
// returns, so a text containing a 0 character compares in full.
std::u16string VarS(int n) {
    std::u16string s(static_cast<size_t>(maxsatzlen) + 1, u'\0');
    s.resize(static_cast<size_t>(Get_VarS(n, s.data(), true)));
    return s;
}

// The length goes along explicitly, so embedded 0 characters do not end the text early.
void SetS(int n, std::u16string_view s) {
    Set_VarS(n, s.data(), static_cast<int>(s.size()));
}

// Gives each test a headless host, its own temporary folder and cleared variables. Commands go in
// through Var, files are checked byte by byte through Inhalt, and messages are read back from the
// host through Gemeldet.
class Variablen : public ::testing::Test {
  protected:
    HeadlessUiHost host;
    fs::path dir;

    void SetUp() override {
        host.echoToStderr = false;
        SetUi(&host);
        const char* tmp = getenv("TMPDIR");
        // An unset or empty TMPDIR falls back to /tmp. mkdtemp needs the six X at the end and
        // replaces them in the string itself, which is why dir is taken from vorlage after the
        // call.
        std::string vorlage = std::string(tmp && *tmp ? tmp : "/tmp") + "/kalw-var-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(vorlage.data()));
        dir = vorlage;
        Leere_Variablen();
        fehlerflag = dmsflag = 0;
        inputstufe = 0;
    }
    void TearDown() override {
        // The level test ends with inputstufe at 1. Back to 0 before the release, so that neither
        // the command nor the next test runs at a leftover level.
        inputstufe = 0;
        // Memory sets hang in the global varisets list and would otherwise still be found by the
        // next test.
        Var(u"RELEASEALL");
        Leere_Variablen();
        // The host is a member of the fixture and dies with it, so the global pointer is taken
        // back first, but after the last command that may report through it.
        SetUi(nullptr);
        fs::remove_all(dir);
    }

    // The VAR command as the dispatcher hands it over: blanks gone, option words cut.
    int Var(std::u16string arg) {
        // The table entry supplies the option words that Kuerze_Optionen cuts the argument by.
        const KdoTabEintrag* z = nullptr;
        KdoTab_Suchen(u"VAR", &z);
        // One character more than the argument, for a terminator. The length passed on is the one
        // Kuerze_Optionen returns, since the normalised text can be shorter than the buffer.
        std::u16string norm(arg.size() + 1, u'\0');
        const short n = Kuerze_Optionen(arg.c_str(), static_cast<short>(arg.size()), norm.data(), z->optionen,
                                        nullptr, 0);
        return Kdo_Aufruf(Kdo_Var, nullptr, static_cast<KdoZiel*>(nullptr), u"VAR", norm.data(), n);
    }
    // A file of the test folder as a quoted operand.
    std::u16string Datei(const char* name) { return u"'" + NameFromNative((dir / name).string()) + u"'"; }
    // Binary mode keeps every byte as written. A file that cannot be opened gives an empty string,
    // so a missing file fails the comparison and does not stop the test.
    std::string Inhalt(const char* name) {
        std::ifstream f(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // The stream is a temporary: it is flushed and closed at the end of the statement, before the
    // next command opens the file.
    void Schreibe(const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    // True when the last message shown carries message id and, if given, the text.
    bool Gemeldet(int id, std::u16string_view mit = {}) {
        // Looks at the last box only. With mit left empty the second search succeeds at position
        // 0, so just the message id counts. Loops that expect the same id repeatedly must clear
        // boxesShown in between.
        if (host.boxesShown.empty()) return false;
        const std::u16string& t = host.boxesShown.back().text;
        return t.find(Get_ResString(id)) != std::u16string::npos && t.find(mit) != std::u16string::npos;
    }
};

// 24 bytes, the start of the files that SAVEF writes here.
std::string Kopf2() {
    return "VARI_FILE_HEADER_000002_";
}

} // namespace

TEST_F(Variablen, AccessorsIgnoreNumbersOutOfRangeAndCapTexts) {
    // 99 is the last valid number and must take the value; 100, -1 and 120 must be ignored on
    // writing and read as 0 or as an empty text.
    Set_VarI(99, -5);
    Set_VarI(100, 7);
    Set_VarL(-1, 7);
    Set_VarF(100, 1.5);
    Set_VarS(120, u"x", 1);
    EXPECT_EQ(-5, Get_VarI(99));
    EXPECT_EQ(0, Get_VarI(100));
    EXPECT_EQ(0, Get_VarL(-1));
    EXPECT_EQ(0.0, Get_VarF(100));
    // Filled beforehand, so the 0 found in puf[0] must have been written by the call.
    char16_t puf[4] = {u'?', u'?'};
    EXPECT_EQ(0, Get_VarS(120, puf, true));
    EXPECT_EQ(u'\0', puf[0]);

    // Ten characters over the limit: the first maxsatzlen must stay and the rest be dropped.
    const std::u16string lang(static_cast<size_t>(maxsatzlen) + 10, u'a');
    SetS(3, lang);
    EXPECT_EQ(lang.substr(0, static_cast<size_t>(maxsatzlen)), VarS(3));
    SetS(3, u"");
    EXPECT_EQ(u"", VarS(3));
}

TEST_F(Variablen, ListsSelectAndRenumber) {
    short liste[VARIDATA_ANZ];
    // A null list selects everything. The 400 places are four blocks of 100, in the order F, I, L,
    // S, and a place holds the target number, or -1 when not selected: place 199 is I99, place 305
    // is S5.
    ASSERT_EQ(0, Ausw_VariListe(liste, nullptr, false));
    EXPECT_EQ(0, liste[0]);
    EXPECT_EQ(99, liste[199]);
    EXPECT_EQ(5, liste[305]);

    ASSERT_EQ(0, Ausw_VariListe(liste, u"I1-5>10,s3,#L7", true));
    // The place stands for the source and its content for the target. I3 is place 103 and must
    // hold 103 - 101 + 10 = 12. Places that are not listed must be reset to -1, although the call
    // before had filled them.
    for (int k = 0; k < VARIDATA_ANZ; ++k) {
        short erwartet = -1;
        if (k >= 101 && k <= 105) erwartet = static_cast<short>(k - 101 + 10);
        if (k == 303) erwartet = 3;
        if (k == 207) erwartet = 7;
        EXPECT_EQ(erwartet, liste[k]) << k;
    }
    // A kind without a number means its whole block, here 0 to 99; the next block starts
    // unselected.
    ASSERT_EQ(0, Ausw_VariListe(liste, u"F", false));
    EXPECT_EQ(0, liste[0]);
    EXPECT_EQ(99, liste[99]);
    EXPECT_EQ(-1, liste[100]);
    // I99 is the tenth of the range, so it moves to 0 + 9 = 9.
    ASSERT_EQ(0, Ausw_VariListe(liste, u"I90-99>0", true));
    EXPECT_EQ(9, liste[199]);

    // Covers numbers past 99, falling ranges, missing parts and stray characters. I1-5>96 fails at
    // its far end: the fifth target would be 100.
    for (const char16_t* falsch : {u"I100", u"I5-3", u"I1>5", u"I1-5>96", u"I>1", u"X1", u"I1;", u"", u"I-3",
                                   u"I1,", u"I1-", u"S1>"}) {
        // I1>5 is well formed and fails just because targets are not allowed in that call; the
        // other texts must fail even with targets allowed.
        const bool ziele = std::u16string_view(falsch) != u"I1>5";
        EXPECT_EQ(1, Ausw_VariListe(liste, falsch, ziele)) << U16ToUtf8(falsch);
    }
}

TEST_F(Variablen, MemorySetLoadsSelectedVariablesRenumbered) {
    for (int n = 1; n <= 5; ++n)
        Set_VarI(n, n);
    SetS(3, u"x");
    ASSERT_EQ(0, Var(u"SAVEM='A'"));
    for (int n = 1; n <= 5; ++n)
        Set_VarI(n, 0);
    // One number more than the five targets 10 to 14, so that a load running one too far would
    // overwrite the -1 in I15.
    for (int n = 10; n <= 15; ++n)
        Set_VarI(n, -1);
    SetS(3, u"y");

    ASSERT_EQ(0, Var(u"LOADM='A',I1-5>10"));
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(0, Get_VarI(n));
        // Source n arrives at n + 9, for example I1 at I10, while the source numbers keep their 0.
        EXPECT_EQ(n, Get_VarI(n + 9));
    }
    EXPECT_EQ(-1, Get_VarI(15));
    EXPECT_EQ(u"y", VarS(3));

    // Loading does not use the set up: a second load can fetch what the first one left out.
    ASSERT_EQ(0, Var(u"LOADM='A',S3"));
    EXPECT_EQ(u"x", VarS(3));

    // The targets would be 96 to 100. The command is refused, and I10 still has the 1 from the
    // first load.
    EXPECT_EQ(1, Var(u"LOADM='A',I1-5>96"));
    EXPECT_TRUE(Gemeldet(3021));
    EXPECT_EQ(1, Get_VarI(10));
}

TEST_F(Variablen, SaveWithUpdateKeepsUnlistedVariables) {
    Set_VarI(1, 1);
    Set_VarI(2, 2);
    ASSERT_EQ(0, Var(u"SAVEM='B',I1-2"));
    ASSERT_EQ(0, Var(u"SAVEF=" + Datei("b.var") + u",I1-2"));
    // New values for both variables, but the updates name I2 alone. The set and the file must
    // therefore end with the old 1 and the new 20.
    Set_VarI(1, 10);
    Set_VarI(2, 20);
    ASSERT_EQ(0, Var(u"SAVEM='B',U,I2"));
    // The option letter works in lower case too.
    ASSERT_EQ(0, Var(u"SAVEF=" + Datei("b.var") + u",u,I2"));
    ASSERT_EQ(0, Var(u"SAVEF=" + Datei("c.var") + u",U,I2")); // no file yet: created
    Leere_Variablen();

    ASSERT_EQ(0, Var(u"LOADM='B'"));
    EXPECT_EQ(1, Get_VarI(1));
    EXPECT_EQ(20, Get_VarI(2));
    Leere_Variablen();
    ASSERT_EQ(0, Var(u"LOADF=" + Datei("b.var")));
    EXPECT_EQ(1, Get_VarI(1));
    EXPECT_EQ(20, Get_VarI(2));
    // Kind, number 2, the value 20 (0x14) in eight bytes and two closing zero bytes. There was
    // nothing to update, so I2 is the single entry.
    EXPECT_EQ(Kopf2() + std::string("I\x02\x14\0\0\0\0\0\0\0\0\0", 12), Inhalt("c.var"));
}

TEST_F(Variablen, SetsOfAnInputLevelStayWithThatLevel) {
    Set_VarI(0, 42);
    ASSERT_EQ(0, Var(u"SAVEM='KEEP'"));
    inputstufe = 1;
    ASSERT_EQ(0, Var(u"SAVEM='*X'"));
    ASSERT_NE(nullptr, Such_VariDataName(u"*X"));
    // Level 2 must not see a set that level 1 saved as '*X', neither by the search nor by LOADM.
    inputstufe = 2;
    EXPECT_EQ(nullptr, Such_VariDataName(u"*X"));
    EXPECT_EQ(1, Var(u"LOADM='*X'"));
    EXPECT_TRUE(Gemeldet(3312, u"*X"));
    // Free_VariDataStufe takes no argument and goes by inputstufe, so the level must be 1 again
    // before the call. KEEP, saved at level 0, has to survive it.
    inputstufe = 1;
    Free_VariDataStufe();
    EXPECT_EQ(nullptr, Such_VariDataName(u"*X"));
    EXPECT_NE(nullptr, Such_VariDataName(u"KEEP"));
}

TEST_F(Variablen, ReleaseOneOrAllSets) {
    ASSERT_EQ(0, Var(u"SAVEM='A'"));
    ASSERT_EQ(0, Var(u"SAVEM='B'"));
    // An unknown name gives 2, while a missing or overlong one (33 characters below) gives 1 as a
    // parameter error.
    EXPECT_EQ(2, Var(u"RELEASE'NOPE'"));
    EXPECT_TRUE(Gemeldet(3312, u"NOPE"));
    EXPECT_EQ(1, Var(u"RELEASE"));
    EXPECT_TRUE(Gemeldet(3021));
    EXPECT_EQ(1, Var(u"RELEASE'" + std::u16string(33, u'N') + u"'"));
    // Taking out the set saved first must leave the later one reachable.
    EXPECT_EQ(0, Var(u"RELEASE'A'"));
    EXPECT_EQ(nullptr, Such_VariDataName(u"A"));
    EXPECT_NE(nullptr, Such_VariDataName(u"B"));
    EXPECT_EQ(0, Var(u"RELEASEall"));
    // Both ends of the list must be null, or a later save would link to a set already freed.
    EXPECT_EQ(nullptr, varisets.anfang);
    EXPECT_EQ(nullptr, varisets.ende);
}

TEST_F(Variablen, BadArgumentsReportInvalidParameters) {
    for (const char16_t* arg : {u"", u"X", u"LOAD", u"LOADX='A'", u"LOADF=", u"LOADM=,I1", u"SAVEM='A',U5",
                                u"LOADM=''", u"SAVEF=NAME"}) {
        // The same message is expected for every argument, so one left from the round before would
        // hide a missing report.
        host.boxesShown.clear();
        EXPECT_EQ(1, Var(arg)) << U16ToUtf8(arg);
        EXPECT_TRUE(Gemeldet(3021)) << U16ToUtf8(arg);
    }
}

TEST_F(Variablen, SaveWritesTheExactFile) {
    // Eight different bytes, so the file shows the byte order: 08 comes first, 01 last.
    Set_VarI(3, 0x0102030405060708);
    ASSERT_EQ(0, Var(u"SAVEF=" + Datei("x.var") + u",I3"));
    // 24 bytes of header, then kind, number, eight bytes of value and two zero bytes as the end:
    // 24 + 12 = 36.
    const std::string i3 = Kopf2() + std::string("I\x03\x08\x07\x06\x05\x04\x03\x02\x01\0\0", 12);
    EXPECT_EQ(36u, i3.size());
    EXPECT_EQ(i3, Inhalt("x.var"));

    Set_VarF(1, 1.5);
    Set_VarL(2, -1);
    SetS(0, u"A\u00E4");
    ASSERT_EQ(0, Var(u"SAVEF=" + Datei("y.var") + u",F1,L2,S0"));
    // 1.5 is 0x3FF8000000000000, so its low-order-first bytes end in F8 3F. L takes four bytes.
    // The text has a 16-bit count of characters, not bytes: 2, followed by the four bytes 41 00 E4
    // 00.
    const std::string erwartet = Kopf2() + std::string("F\x01\0\0\0\0\0\0\xF8\x3F", 10) +
                                 std::string("L\x02\xFF\xFF\xFF\xFF", 6) +
                                 std::string("S\0\x02\0\x41\0\xE4\0", 8) + std::string("\0\0", 2);
    EXPECT_EQ(erwartet, Inhalt("y.var"));
}

TEST_F(Variablen, SavedFileLoadsBackEqualAndSavesToTheSameBytes) {
    for (int n = 0; n < VARI_ANZ; ++n) {
        // From n = 1 on the values need more than 32 bits, so a value cut to four bytes would
        // show.
        Set_VarI(n, static_cast<int64_t>(n) * 1000000000007LL - 5);
        Set_VarL(n, -n * 10000);
        Set_VarF(n, n / 3.0 - 7);
        // Every third text stays empty. The others hold a surrogate pair, a quote and a 0
        // character; the explicit 5 is needed because the 0 would otherwise end the literal. For n
        // = 1 the text has 1 + 1 + 5 = 7 units.
        if (n % 3)
            SetS(n, u"S" + std::u16string(static_cast<size_t>(n), u'\u00DF') +
                        std::u16string(u"\U0001D11E'\0x", 5));
    }
    // A copy of the live variables taken before they are cleared, to compare with after the load.
    VariData vorher;
    ASSERT_EQ(0, Read_VariData(&vorher));
    ASSERT_EQ(0, Var(u"SAVEF=" + Datei("alle.var")));
    Leere_Variablen();
    ASSERT_EQ(0, Var(u"LOADF=" + Datei("alle.var")));
    for (int n = 0; n < VARI_ANZ; ++n) {
        EXPECT_EQ(vorher.eintrag[100 + n].i, Get_VarI(n));
        EXPECT_EQ(vorher.eintrag[200 + n].l, Get_VarL(n));
        // Exact comparison is right here: the file holds the eight bytes of the double, with no
        // conversion to text.
        EXPECT_EQ(vorher.eintrag[n].f, Get_VarF(n));
        EXPECT_EQ(vorher.eintrag[300 + n].s, VarS(n));
    }
    ASSERT_EQ(0, Var(u"SAVEF=" + Datei("wieder.var")));
    EXPECT_EQ(Inhalt("alle.var"), Inhalt("wieder.var"));
    // The save goes through a temporary file beside the target, which must be gone afterwards.
    EXPECT_FALSE(fs::exists(dir / "alle.var.kalw.tmp"));
}

TEST_F(Variablen, FirstVersionFileHoldsEightBitTexts) {
    // Here the count of 3 is followed by one byte per character, and E4 must become U+00E4. The
    // literal is split before the c because c is a hex digit and would be read as part of the
    // escape.
    Schreibe("alt.var", "VARI_FILE_HEADER_000001_" +
                            std::string("S\x05\x03\0a\xE4"
                                        "c",
                                        7) +
                            std::string(2, '\0'));
    ASSERT_EQ(0, Var(u"LOADF=" + Datei("alt.var")));
    EXPECT_EQ(u"a\u00E4c", VarS(5));
}

TEST_F(Variablen, TextsLongerThanARecordAreCutOnLoading) {
    // Set_VarS would cap the text, so the set is built by hand to get one 500 characters too long
    // into the file. The deleter is the set's own release function.
    std::unique_ptr<VariData, void (*)(VariData*)> set(Get_NeuVariData(), Free_VariData);
    set->eintrag[300 + 4].s.assign(static_cast<size_t>(maxsatzlen) + 500, u'z');
    // The entry is filled without a setter, so its flag has to be cleared by hand as well.
    set->eintrag[300 + 4].unbesetzt = 0;
    const std::u16string datei = Datei("lang.var");
    ASSERT_EQ(0, Schreib_VariDatei(set.get(), datei.c_str(), nullptr));
    ASSERT_EQ(0, Var(u"LOADF=" + datei));
    EXPECT_EQ(static_cast<size_t>(maxsatzlen), VarS(4).size());
}

TEST_F(Variablen, MalformedFilesAreRefusedAndChangeNothing) {
    const std::string ende(2, '\0');
    // Each case breaks one thing: version 3, a header cut short, kind X, number 0x64 = 100 (one
    // past the last), three of eight value bytes, no closing zeros, and a text announcing 5
    // characters with one present.
    const std::pair<const char*, std::string> faelle[] = {
        {"kopf", "VARI_FILE_HEADER_000003_" + ende},
        {"kurzkopf", "VARI_FILE_HEAD"},
        {"art", Kopf2() + "X\x01" + ende},
        {"nummer", Kopf2() + std::string("I\x64\0\0\0\0\0\0\0\0", 10) + ende},
        {"kurzwert", Kopf2() + std::string("I\x01\0\0\0", 5)},
        {"ohneende", Kopf2() + std::string("L\x01\0\0\0\0", 6)},
        {"kurztext", Kopf2() + std::string("S\x01\x05\0a\0", 6) + ende},
    };
    // The witness: I1 must still be 77 after every refused file, also after the one whose own
    // entry for I1 breaks off.
    Set_VarI(1, 77);
    for (const auto& [name, bytes] : faelle) {
        Schreibe(name, bytes);
        host.boxesShown.clear();
        std::u16string datei = u"'" + NameFromNative((dir / name).string()) + u"'";
        EXPECT_EQ(1, Var(u"LOADF=" + datei)) << name;
        EXPECT_TRUE(Gemeldet(3062, NameFromNative((dir / name).string()))) << name;
        EXPECT_EQ(77, Get_VarI(1)) << name;
    }
}

TEST_F(Variablen, MissingFileAndFailedWritesAreReported) {
    EXPECT_EQ(1, Var(u"LOADF=" + Datei("fehlt.var")));
    EXPECT_TRUE(Gemeldet(3061, u"fehlt.var"));
    EXPECT_EQ(1, dmsflag);

    // Reset before each command, so that the 1 checked afterwards was set by that command.
    dmsflag = 0;
    // The folder does not exist, so writing cannot even begin; this has a different message from
    // the failing replacement below.
    EXPECT_EQ(1, Var(u"SAVEF=" + Datei("nichtda/x.var")));
    EXPECT_TRUE(Gemeldet(3069, u"x.var"));
    EXPECT_EQ(1, dmsflag);

    // The target cannot be replaced: the temporary file goes again.
    fs::create_directory(dir / "verz");
    dmsflag = 0;
    // The target is a directory, which a file cannot replace. The directory must stay, and the
    // temporary file must not be left beside it.
    EXPECT_EQ(1, Var(u"SAVEF=" + Datei("verz")));
    EXPECT_TRUE(Gemeldet(3070, u"verz"));
    EXPECT_EQ(1, dmsflag);
    EXPECT_FALSE(fs::exists(dir / "verz.kalw.tmp"));
    EXPECT_TRUE(fs::is_directory(dir / "verz"));
}

TEST_F(Variablen, DisplayGivesTheLiveVariablesBack) {
    EXPECT_EQ(0, Var(u"DISPLAY")); // no sets
    Set_VarI(0, 1);
    ASSERT_EQ(0, Var(u"SAVEM='A'"));
    EXPECT_EQ(0, Var(u"DISPLAY"));
    // Different from the 1 in set A, so that contents of the set left in the live variables would
    // be noticed.
    Set_VarI(0, 2);
    SetS(1, u"live");
    Var(u"DISPLAYM='A'");
    EXPECT_EQ(2, Get_VarI(0));
    EXPECT_EQ(u"live", VarS(1));
    // No set of this name may remain after the display, while A must still be there.
    EXPECT_EQ(nullptr, Such_VariDataName(u"@@__@@"));
    EXPECT_NE(nullptr, Such_VariDataName(u"A"));
}

TEST_F(Variablen, SaveFollowsLinksAndKeepsPermissions) {
    Schreibe("echt.var", "alt");
    fs::permissions(dir / "echt.var", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link target is relative and resolves within the test folder.
    fs::create_symlink("echt.var", dir / "link.var");
    Set_VarI(3, 0x0102030405060708);
    ASSERT_EQ(0, Var(u"SAVEF=" + Datei("link.var") + u",I3"));
    // Replacing the link itself would turn it into an ordinary file and leave the old bytes in
    // echt.var. The link must stay, and the 36 bytes must arrive in the file it points to.
    EXPECT_TRUE(fs::is_symlink(dir / "link.var"));
    EXPECT_EQ(36u, Inhalt("echt.var").size());
    // A newly created file would get its permissions from the umask; the old ones must be carried
    // over.
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
              fs::status(dir / "echt.var").permissions());
}

// No write bit at all stops root too.
TEST_F(Variablen, SaveLeavesAFileTheUserMayNotWrite) {
    Schreibe("fest.var", "alt");
    fs::permissions(dir / "fest.var", fs::perms::owner_read);
    // The folder itself is writable, so a plain rename over the file would succeed. The refusal
    // has to come from the file's own permissions, and the old bytes must stay.
    EXPECT_EQ(1, Var(u"SAVEF=" + Datei("fest.var")));
    EXPECT_TRUE(Gemeldet(3069, u"fest.var"));
    EXPECT_EQ("alt", Inhalt("fest.var"));
}
