// The file services of the reader, the writer and the commands: %NAME%
// expansion, progress, the multi-file test, ISAM keys, the report after a failed
// OPEN-mode rewrite and the replacement of a file by its temporary file.
#include "dateikdo_fixture.h"

#include "core/dateidienst.h"
#include "platform/fehler.h"
#include "platform/format.h"
#include "fortschritt_sofort.h"

#include <chrono>
#include <thread>

namespace {

using dateikdotest::DateiKdoTest;
using proctest::U8;
namespace fs = std::filesystem;

// Calls the file services directly, without a command line, and checks their results, the boxes
// and the files on disk. The progress tests copy host.statusText in host.onPump, so gezeigt gets
// one entry for each pump and shows how often and in what order something appeared. Show_Progress
// remembers the last percentage between calls; mode 2 resets it, so a new sequence has to start
// with that call.
class DateiDienst : public DateiKdoTest {};

TEST_F(DateiDienst, ExpandEnvVarsReplacesKnownNamesOnly) {
    SetVar("KALWT_A", "/wert/a");
    SetVar("KALWT_LEER", "");
    const std::string lang40(40, 'N');
    SetVar(lang40, "zu lang");
    struct Fall {
        std::u16string text, ergebnis;
    } faelle[] = {
        {u"%KALWT_A%/x", u"/wert/a/x"},
        {u"%UNKNOWN%\\x", u"%UNKNOWN%\\x"},
        {u"a%UNKNOWN%KALWT_A%", u"a%UNKNOWN/wert/a"}, // the scan goes on behind the kept '%'
        {u"%KALWT_A%%KALWT_A%", u"/wert/a/wert/a"},
        {u"[%KALWT_LEER%]", u"[]"},
        {u"100% %%", u"100% %%"},
        {u"%" + kalw::Utf8ToU16(lang40) + u"%", u"%" + kalw::Utf8ToU16(lang40) + u"%"},
        {u"%KALWT_A%/", u"/wert/a"},
        {u"/", u"/"},
        {u"", u""},
    };
    // Both overloads, string view and null-terminated pointer, must agree. The name of 40
    // characters is set in the environment and still stays as written, because it is too long. A
    // slash at the end is dropped (%KALWT_A%/ gives /wert/a), but a lone / is kept.
    for (const Fall& f : faelle) {
        EXPECT_EQ(f.ergebnis, Expand_EnvVars(std::u16string_view(f.text))) << U8(f.text);
        EXPECT_EQ(f.ergebnis, std::u16string(Expand_EnvVars(f.text.c_str()))) << U8(f.text);
    }
    // The copy stops before it would pass 2,000 characters.
    SetVar("KALWT_GROSS", std::string(1500, 'g'));
    // Two values of 1500 would make 3000, and the second is left out whole instead of being cut
    // after 500. Plain text is copied up to the limit, so 2500 becomes 2000.
    EXPECT_EQ(std::u16string(1500, u'g'), Expand_EnvVars(std::u16string_view(u"%KALWT_GROSS%%KALWT_GROSS%")));
    EXPECT_EQ(2000u, Expand_EnvVars(std::u16string_view(std::u16string(2500, u'x'))).size());
}

using Fortschritt = DateiDienst;

TEST_F(Fortschritt, ProgressShowsEachPercentageOnceAboveTheLimits) {
    const FortschrittSofort sofort;
    std::vector<std::u16string> gezeigt;
    host.onPump = [&] { gezeigt.push_back(host.statusText); };
    struct Fall {
        const char* bild;
        int modus;
        int64_t fertig, gesamt;
        const char16_t* text; // null: nothing shown
    } faelle[] = {
        {"writing 2,500 bytes", 1, 1250, 2500, u"WR: 50%"},
        {"reading 2,500 bytes", 0, 1250, 2500, nullptr},
        {"reading 200,000 bytes", 0, 50000, 200000, u"RD: 25%"},
        {"done beyond the total", 1, 9000, 2500, u"WR: 100%"},
        {"below one percent", 1, 10, 2500, nullptr},
        {"total 0", 1, 0, 0, nullptr},
    };
    // Reading needs a larger total than writing: 2500 bytes show 50% when written and nothing when
    // read. 9000 of 2500 is held at 100%, 10 of 2500 is 0.4 and counts as 0, and a total of 0 must
    // not be divided by.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        gezeigt.clear();
        Show_Progress(2, 0, 0);
        Show_Progress(f.modus, f.fertig, f.gesamt);
        if (f.text)
            EXPECT_EQ(std::vector<std::u16string>{f.text}, gezeigt);
        else
            EXPECT_TRUE(gezeigt.empty());
    }
    // The same percentage again is not shown; after a reset it is.
    gezeigt.clear();
    Show_Progress(2, 0, 0);
    Show_Progress(1, 500, 2000);
    Show_Progress(1, 509, 2000);
    Show_Progress(1, 520, 2000);
    Show_Progress(2, 0, 0);
    Show_Progress(1, 520, 2000);
    EXPECT_EQ((std::vector<std::u16string>{u"WR: 25%", u"WR: 26%", u"WR: 26%"}), gezeigt);
    // Silent while a command file runs.
    gezeigt.clear();
    Show_Progress(2, 0, 0);
    batchmodus = 1;
    Show_Progress(1, 1000, 2000);
    batchmodus = 0;
    EXPECT_TRUE(gezeigt.empty());
}

TEST_F(Fortschritt, ARecordByRecordReadShowsEveryPercentageOnce) {
    const FortschrittSofort sofort;
    std::vector<std::u16string> gezeigt;
    host.onPump = [&] { gezeigt.push_back(host.statusText); };
    // A reader asks for every record: each new percentage shows once, in order,
    // however fast they come.
    Show_Progress(2, 0, 0);
    // Steps of 81 end at 999945, which is 99%, so the percentages 1 to 99 give 99 entries and 100%
    // is not reached. About 123 calls fall on each percentage, and only the first may show.
    for (int64_t fertig = 0; fertig <= 1000000; fertig += 81)
        Show_Progress(0, fertig, 1000000);
    ASSERT_EQ(99u, gezeigt.size());
    EXPECT_EQ(u"RD:  1%", gezeigt.front());
    EXPECT_EQ(u"RD: 99%", gezeigt.back());
    // A read of another total after a reset starts over.
    gezeigt.clear();
    Show_Progress(2, 0, 0);
    Show_Progress(0, 600000, 2000000);
    Show_Progress(0, 600001, 2000000);
    Show_Progress(0, 2000000, 2000000);
    EXPECT_EQ((std::vector<std::u16string>{u"RD: 30%", u"RD: 100%"}), gezeigt);
}

TEST_F(Fortschritt, NothingShowsOrPumpsBeforeTheDelayHasPassed) {
    std::vector<std::u16string> gezeigt;
    host.onPump = [&] { gezeigt.push_back(host.statusText); };
    // The delay is far longer than the loop runs, so even the last call with 100% stays silent.
    // The old value is put back at the end for the tests that follow.
    const int alt = std::exchange(fortschrittverzug, 60000);
    Show_Progress(2, 0, 0);
    for (int64_t fertig = 0; fertig <= 200000; fertig += 1000)
        Show_Progress(0, fertig, 200000);
    EXPECT_TRUE(gezeigt.empty());
    // Once it has passed, the next percentage shows: not one met meanwhile.
    fortschrittverzug = 60000;
    Show_Progress(2, 0, 0);
    Show_Progress(0, 50000, 200000);
    // Lowered without a reset, so the time still counts from the mode 2 call and the sleep of 5 ms
    // exceeds it. 50001 is still the 25% met during the wait and is not shown; 52000 gives the
    // first new percentage.
    fortschrittverzug = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Show_Progress(0, 50001, 200000);
    Show_Progress(0, 52000, 200000);
    Show_Progress(0, 200000, 200000);
    EXPECT_EQ((std::vector<std::u16string>{u"RD: 26%", u"RD: 100%"}), gezeigt);
    fortschrittverzug = alt;
}

TEST_F(DateiDienst, MultiFileNeedsBothMarkersOnTheOuterRecords) {
    const std::u16string beg = u"$$$BEG###>>>--->>>--- /a ---<<<---<<<###BEG$$$";
    const std::u16string end = u"$$$END###>>>--->>>--- /a ---<<<---<<<###END$$$";
    struct Fall {
        const char* bild;
        std::vector<std::u16string> zeilen;
        int ergebnis;
    } faelle[] = {
        {"both markers", {beg, u"x", end}, 1},
        {"only the header", {beg, u"x"}, 0},
        {"an empty record first", {u"", beg, u"x", end}, 0},
        {"a record behind the end", {beg, u"x", end, u"y"}, 0},
        {"no records", {}, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        Neustart();
        CKalDoc* d = Arb(1);
        Fuelle(1, f.zeilen);
        d->m_aktdateiname = u"/a";
        EXPECT_EQ(f.ergebnis, Check_MultiFile(d));
        // A negative result also empties the current file name, while a positive one leaves /a in
        // place.
        EXPECT_EQ(f.ergebnis ? u"/a" : u"", d->m_aktdateiname);
    }
    // Placeholders the view adds around the records do not count.
    Neustart();
    CKalDoc* d = Arb(1);
    Fuelle(1, {beg, u"x", end}, 20000);
    ASSERT_EQ(0, Einf_LeerSatz(LEERSATZ_VOR, d, nullptr, 10000, nullptr, nullptr));
    ASSERT_EQ(0, Einf_LeerSatz(LEERSATZ_NACH, d, nullptr, 40000, nullptr, nullptr));
    // A real empty record before the header made the result 0 above; the placeholders are passed
    // over, so the markers still count as the outer records.
    EXPECT_EQ(1, Check_MultiFile(d));
}

TEST_F(DateiDienst, IsamKeyTakesEightDigits) {
    struct Fall {
        const char16_t* text;
        int32_t key;
        int fehler;
    } faelle[] = {
        {u"00010000rest", 10000, 0}, {u"99999999", 99999999, 0}, {u"00000000x", 0, 1},
        {u"0001000x", 0, 1},         {u"1234", 0, 1},            {u" 0010000", 0, 1},
    };
    // The first eight characters must all be digits and the rest is ignored, so a leading blank or
    // only seven digits fail. Eight zeros are refused too, with key 0 and the error set.
    for (const Fall& f : faelle) {
        int fehler = 0;
        EXPECT_EQ(f.key, Get_IsamKey(f.text, &fehler)) << U8(f.text);
        EXPECT_EQ(f.fehler, fehler) << U8(f.text);
    }
}

TEST_F(DateiDienst, ReplaceFileByTempPutsTheNewFileInPlaceOrKeepsBoth) {
    SchreibDatei(P("ziel"), "alt");
    SchreibDatei(P("ziel.tmp"), "neu");
    ::chmod(P("ziel").c_str(), 0640);
    EXPECT_EQ(0, Replace_FileByTemp(kalw::Utf8ToU16(P("ziel.tmp")), kalw::Utf8ToU16(P("ziel"))));
    EXPECT_EQ("neu", LiesDatei(P("ziel")));
    EXPECT_FALSE(fs::exists(P("ziel.tmp")));
    // The new file takes over the permissions of the old target, here 0640.
    EXPECT_EQ(fs::perms(0640), fs::status(P("ziel")).permissions() & fs::perms::mask);
    // A missing target is no error.
    SchreibDatei(P("b.tmp"), "b");
    EXPECT_EQ(0, Replace_FileByTemp(kalw::Utf8ToU16(P("b.tmp")), kalw::Utf8ToU16(P("b"))));
    EXPECT_EQ("b", LiesDatei(P("b")));
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();

    // A target that cannot be replaced stays; the new data stay in the temporary file.
    fs::create_directories(P("verz/kind"));
    SchreibDatei(P("c.tmp"), "c");
    const std::u16string temp = kalw::Utf8ToU16(P("c.tmp")), ziel = kalw::Utf8ToU16(P("verz"));
    // verz is a directory with contents, so a file cannot be renamed over it.
    EXPECT_EQ(3070, Replace_FileByTemp(temp, ziel));
    EXPECT_EQ("c", LiesDatei(P("c.tmp")));
    EXPECT_TRUE(fs::exists(P("verz/kind")));
    EXPECT_EQ(1, dmsflag);
    ASSERT_EQ(1u, host.boxesShown.size());
    const std::string box = LetzteBox();
    EXPECT_EQ(0u, box.find(U8(kalw::Str_Format(Get_ResString(3371), temp, ziel, u"")))) << box;
}

TEST_F(DateiDienst, WriteTempErrorClosesTheAreaAndNamesTheFile) {
    for (int art : {1, 2}) {
        CKalDoc* d = Arb(art);
        host.boxesShown.clear();
        Show_WriteTempError(d, u"/pfad/datei.txt", art);
        EXPECT_EQ(1, d->m_schliessen);
        EXPECT_EQ(U8(kalw::Str_Format(Get_ResString(art == 1 ? 3376 : 3377), u"/pfad/datei.txt")), LetzteBox());
        // The file name comes first, on a line of its own.
        EXPECT_EQ(0u, LetzteBox().find("/pfad/datei.txt\n"));
    }
}

} // namespace
