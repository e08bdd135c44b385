// Opening files for a work area.
// - Reading: the request settled against detection (no request, equal, CHAR,
//   nothing detected, UtfHeadLes 1 with and without a partial read).
// - The encoding question 3406: asked once per READ, found/requested/CHAR/Cancel, never
//   inside a procedure or batch run; its text names the file and both formats.
// - Failures: missing file, directory, unreadable start, unknown kind.
// - Writing: byte-order marks by encoding, header mode and noMark; truncation;
//   appending.
// - Exclusive reading holds the file against other exclusive readers, shared
//   readers and writers (which then leave it whole); closing releases it.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/meldung.h"
#include "dialogs/dialoghost.h"
#include "fileio/datei.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "tempverz.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using kalw::HeadlessUiHost;

constexpr unsigned char NONE = ENCODING_NONE, CHAR = ENCODING_CHAR, UTF = ENCODING_UTF, UCB = ENCODING_UCB,
                        UCL = ENCODING_UCL;
// A row with this value queues no answer, and PruefeLesen then expects no dialog at all. A real
// answer with the value 0 could therefore not be scripted through the table.
constexpr int KEINE = 0; // no question expected

// Open_File takes names as UTF-16, while the temporary directory and its helpers work with byte
// paths, so the tests convert at the call.
std::u16string U(const std::string& s) {
    return kalw::NameFromNative(s);
}

// Reads what follows the current position.
std::string Rest(int fd) {
    std::string s;
    char puf[256];
    ssize_t r;
    // Appending by length keeps NUL bytes, which the UTF-16 rows contain. A read error ends the
    // loop just as the end of the file does, so the result is then merely shorter and the
    // comparison in the caller shows it.
    while ((r = read(fd, puf, sizeof puf)) > 0)
        s.append(puf, static_cast<size_t>(r));
    return s;
}

// One row of the reading table. The fields up to antwort set the scene, those from enc on are the
// expected result. The rows are filled by position, so a new or moved field must be followed in
// all of them.
struct LeseFall {
    const char* bild;
    std::string inhalt;
    // Both go into m_att before the opening. Open_File settles the request in place, which is why
    // enc and header are compared with the same two fields afterwards.
    unsigned char verlangt, verlHeader;
    int teilweise, utfmodus, proz;
    int antwort; // scripted answer of the question; KEINE = it may not be asked
    unsigned char enc, header;
    // Bytes of the byte-order mark passed over: 3 for EF BB BF, 2 for FF FE or FE FF, and 0 where
    // there is no mark or the mark counts as data.
    int skip;
    std::string restDaten; // what reading from the handle gives
};

// Fixture with a headless host and a headless dialog host, so questions are answered from a script
// and recorded instead of shown. Open_File also depends on globals (procedure level, batch mode,
// kept answer, UtfHeadLes), which are put back before and after each test so that no test sees the
// values of another.
class DateiOeffnen : public ::testing::Test {
  protected:
    TempVerz tmp;
    HeadlessUiHost host;
    kalw::HeadlessDialogHost dialoge;

    void SetUp() override {
        host.echoToStderr = false;
        kalw::SetUi(&host);
        kalw::SetDialogs(&dialoge);
        // The tests search the question for German wording, so the language must be fixed here.
        Set_ResSprache(SPRACHE_DEU, {});
        prozstufe = batchmodus = 0;
        // 0 means that no answer is kept from an earlier question; with a kept one Open_File would
        // not ask again.
        unicodeantwort = 0;
        utfheadles = 2;
    }
    void TearDown() override {
        // The hosts are members of the fixture and end with it, so the global pointers to them
        // must be cleared first.
        kalw::SetDialogs(nullptr);
        kalw::SetUi(nullptr);
        prozstufe = batchmodus = 0;
        unicodeantwort = 0;
        utfheadles = 2;
    }

    // Writes a file into the test's temporary directory and returns its path. Two calls with the
    // default name in one test use the same file, and the second replaces the content of the
    // first.
    std::string Datei(const std::string& inhalt, const std::string& name = "f.txt") {
        const std::string pfad = tmp / name;
        SchreibDatei(pfad, inhalt);
        return pfad;
    }
    // Opens a file for shared reading with the row's request and checks what it is read as.
    void PruefeLesen(const LeseFall& f);
};

// Runs one row: writes the file, sets the globals and the request, scripts at most one answer,
// opens, then compares the settled attributes, the remaining bytes and the number of questions.
// Globals and dialog records are set anew each time because the rows share one fixture.
void DateiOeffnen::PruefeLesen(const LeseFall& f) {
    SCOPED_TRACE(f.bild);
    const std::string pfad = tmp / "lesen.txt";
    SchreibDatei(pfad, f.inhalt);
    utfheadles = static_cast<unsigned char>(f.utfmodus);
    prozstufe = static_cast<short>(f.proz);
    // Without this, the answer given in one row would settle the next row's question silently, and
    // the expected count of one dialog would fail.
    unicodeantwort = 0;
    dialoge.shown.clear();
    dialoge.answers.clear();
    if (f.antwort != KEINE) dialoge.answers.push_back({f.antwort, {}});

    CDatei datei;
    datei.m_att.m_encoding = f.verlangt;
    datei.m_att.m_header = f.verlHeader;
    datei.m_att.m_teilweise = static_cast<unsigned char>(f.teilweise);
    ASSERT_EQ(0, Open_File(DATEI_LESEN, U(pfad), datei, 0));
    // The return value 0 does not prove that the file is open: a missing file gives 0 as well,
    // with an invalid handle.
    ASSERT_GE(datei.m_handle, 0);
    EXPECT_EQ(DATEI_KEINHANDLE, datei.m_exklhandle);
    EXPECT_EQ(f.enc, datei.m_att.m_encoding);
    EXPECT_EQ(f.header, datei.m_att.m_header);
    EXPECT_EQ(f.skip, datei.m_att.m_skip);
    // Reading from the handle shows where Open_File left the position. A correct m_skip alone
    // would not prove that the mark was really passed over.
    EXPECT_EQ(f.restDaten, Rest(datei.m_handle));
    EXPECT_EQ(f.antwort == KEINE ? 0u : 1u, dialoge.shown.size());
    EXPECT_TRUE(host.boxesShown.empty());
    prozstufe = 0;
}

TEST_F(DateiOeffnen, ReadSettlesRequestAgainstFile) {
    // The literal is split because a hex escape takes as many hex digits as follow: a, b and c
    // directly after \xBF would become part of the escape.
    const std::string utf8bom = "\xEF\xBB\xBF"
                                "abc";
    // The s suffix builds the string with its full length; from a plain literal std::string would
    // stop at the first NUL byte.
    const std::string ucl = "\xFF\xFE"
                            "a\0"s;
    const std::string ucb = "\xFE\xFF\0a"s;
    // Eight bytes without a mark. Only the zero high bytes and the line end 0D 00 0A 00 speak for
    // UCL, so the file is recognised with a skip of 0.
    const std::string le = "a\0b\0\r\0\n\0"s;
    // The answers can be compared on the bytes FF FE 61 00 with UTF requested. UNIFRAGE_HEADER
    // gives UCL and UNIFRAGE_USER keeps UTF, both with skip 2 and the rest 61 00; UNIFRAGE_CHAR
    // gives skip 0 and hands over all four bytes.
    const LeseFall faelle[] = {
        // bild, inhalt, verlangt, header, teilweise, utfmodus, proz, antwort, enc, header, skip, rest
        {"no request | EF BB BF abc", utf8bom, NONE, 0, 0, 0, 0, KEINE, UTF, 1, 3, "abc"},
        {"CHAR | EF BB BF abc: the mark is data", utf8bom, CHAR, 0, 0, 0, 0, KEINE, CHAR, 0, 0, utf8bom},
        {"UTF | plain abc: the request stays", "abc def", UTF, 0, 0, 0, 0, KEINE, UTF, 0, 0, "abc def"},
        {"UCL | LE line ends: equal", le, UCL, 0, 0, 0, 0, KEINE, UCL, 2, 0, le},
        {"UTF | FF FE, procedure: found", ucl, UTF, 0, 0, 0, 1, KEINE, UCL, 1, 2, "a\0"s},
        {"UTF | FF FE, found", ucl, UTF, 0, 0, 0, 0, UNIFRAGE_HEADER, UCL, 1, 2, "a\0"s},
        {"UTF | FF FE, requested: behind the mark", ucl, UTF, 0, 0, 0, 0, UNIFRAGE_USER, UTF, 0, 2, "a\0"s},
        {"UTF | FF FE, CHAR: from the start", ucl, UTF, 0, 0, 0, 0, UNIFRAGE_CHAR, CHAR, 2, 0, ucl},
        {"UCB | LE line ends, requested: at 0", le, UCB, 1, 0, 0, 0, UNIFRAGE_USER, UCB, 1, 0, le},
        {"UtfHeadLes 1, no request | plain", "abc def", NONE, 0, 0, 1, 0, KEINE, UTF, 2, 0, "abc def"},
        {"UtfHeadLes 1, partial read | plain", "abc def", NONE, 0, 1, 1, 0, KEINE, CHAR, 0, 0, "abc def"},
        {"UtfHeadLes 1, no request | FE FF", ucb, NONE, 0, 0, 1, 0, KEINE, UCB, 1, 2, "\0a"s},
        {"UtfHeadLes 2, no request | 'Grüße'",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         NONE, 0, 0, 2, 0, KEINE, UTF, 2, 0,
         "Gr\xC3\xBC\xC3\x9F"
         "e"},
    };
    // A failed ASSERT leaves just PruefeLesen, so the remaining rows still run; the trace there
    // names the row.
    for (const LeseFall& f : faelle)
        PruefeLesen(f);
}

TEST_F(DateiOeffnen, BatchRunTakesTheFoundEncodingWithoutAsking) {
    batchmodus = 1;
    CDatei datei;
    // UCB against a UTF-8 mark is a conflict that would raise the question in an interactive READ.
    // Here batchmodus alone, with prozstufe at 0, must prevent it.
    datei.m_att.m_encoding = UCB;
    ASSERT_EQ(0, Open_File(DATEI_LESEN,
                           U(Datei("\xEF\xBB\xBF"
                                   "x")),
                           datei, 0));
    EXPECT_EQ(UTF, datei.m_att.m_encoding);
    EXPECT_TRUE(dialoge.shown.empty());
}

TEST_F(DateiOeffnen, QuestionAskedOncePerReadAndCancelClosesTheFile) {
    const std::string pfad = Datei("\xFF\xFE"
                                   "a\0"s);
    dialoge.answers = {{kalw::ID_CANCEL, {}}};
    CDatei datei;
    datei.m_att.m_encoding = UTF;
    // 1 reports the cancelled question, in contrast to the 0 of a file that cannot be opened. Both
    // handles must be invalid after it.
    EXPECT_EQ(1, Open_File(DATEI_LESEN, U(pfad), datei, 0));
    EXPECT_EQ(DATEI_KEINHANDLE, datei.m_handle);
    EXPECT_EQ(DATEI_KEINHANDLE, datei.m_exklhandle);
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::UnicodeFrage, dialoge.shown[0].kind);
    const std::u16string& text = dialoge.shown[0].question;
    EXPECT_NE(std::u16string::npos, text.find(U(pfad))) << kalw::U16ToUtf8(text);
    EXPECT_NE(std::u16string::npos, text.find(u"Datei enthält Header")) << kalw::U16ToUtf8(text);

    // The answer is kept for the rest of the READ: a second file is not asked again.
    EXPECT_EQ(1, Open_File(DATEI_LESEN, U(pfad), datei, 0));
    EXPECT_EQ(1u, dialoge.shown.size());

    // The reader clears it for the next READ; the exclusive handle is closed on cancel too.
    unicodeantwort = 0;
    dialoge.answers = {{kalw::ID_CANCEL, {}}};
    EXPECT_EQ(1, Open_File(DATEI_LESEN_EXKL, U(pfad), datei, 0));
    EXPECT_EQ(DATEI_KEINHANDLE, datei.m_exklhandle);
    CDatei danach;
    // CHAR takes the mark as data without a question, so the second exclusive opening can fail
    // here only because the file is still held.
    danach.m_att.m_encoding = CHAR;
    EXPECT_EQ(0, Open_File(DATEI_LESEN_EXKL, U(pfad), danach, 0));
    EXPECT_GE(danach.m_exklhandle, 0) << "the cancelled exclusive opening still holds the file";
}

TEST_F(DateiOeffnen, QuestionNamesBothFormats) {
    CDatei datei;
    datei.m_att.m_encoding = UCB;
    // Accepting the found format lets the opening succeed, so the test can go on to the wording:
    // found format first, requested one second.
    dialoge.answers = {{UNIFRAGE_HEADER, {}}};
    ASSERT_EQ(0, Open_File(DATEI_LESEN,
                           U(Datei("\xFF\xFE"
                                   "a\0"s)),
                           datei, 0));
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_NE(std::u16string::npos,
              dialoge.shown[0].question.find(u"für Format UCL, beim Lesen wurde UCB verlangt"));
}

TEST_F(DateiOeffnen, FailuresLeaveTheHandleInvalid) {
    CDatei datei;
    // Cleared so that the ENOENT below must stem from this opening.
    errno = 0;
    EXPECT_EQ(0, Open_File(DATEI_LESEN, U(tmp / "fehlt.txt"), datei, 0));
    EXPECT_EQ(DATEI_KEINHANDLE, datei.m_handle);
    EXPECT_EQ(ENOENT, errno);

    // On Linux open() accepts a directory for reading but refuses it for writing, so both ways are
    // tried.
    EXPECT_EQ(0, Open_File(DATEI_LESEN_EXKL, U(tmp.pfad), datei, 0));
    EXPECT_EQ(DATEI_KEINHANDLE, datei.m_exklhandle);
    EXPECT_EQ(EISDIR, errno);
    EXPECT_EQ(0, Open_File(DATEI_SCHREIBEN, U(tmp.pfad), datei, 0));
    EXPECT_EQ(DATEI_KEINHANDLE, datei.m_handle);

    // An unknown kind gives 1 although the file exists, unlike the failures above, which give 0
    // and leave the reason in errno.
    EXPECT_EQ(1, Open_File(7, U(Datei("x")), datei, 0));
    EXPECT_EQ(DATEI_KEINHANDLE, datei.m_handle);
}

// A start that cannot be read leaves the file open and the request as it was.
TEST_F(DateiOeffnen, UnreadableStartKeepsRequest) {
    CDatei datei;
    datei.m_att.m_encoding = UCL;
    datei.m_att.m_header = HEADER_ON;
    ASSERT_EQ(0, Open_File(DATEI_LESEN, u"/proc/self/mem", datei, 0)); // offset 0 is never mapped
    // Open_File also returns 0 when the opening itself fails, so the handle tells whether the case
    // can be tested at all.
    if (datei.m_handle < 0) GTEST_SKIP() << "/proc/self/mem cannot be opened here";
    EXPECT_EQ(UCL, datei.m_att.m_encoding);
    EXPECT_EQ(HEADER_ON, datei.m_att.m_header);
    EXPECT_EQ(0, datei.m_att.m_skip);
}

TEST_F(DateiOeffnen, WriteBeginsWithTheByteOrderMarkOfTheRequest) {
    struct Fall {
        unsigned char enc, header;
        int noMark;
        std::string soll;
    };
    // HEADER_DEFAULT writes the mark for UTF and UCL just as HEADER_ON does. HEADER_OFF suppresses
    // it, noMark wins over HEADER_ON, and CHAR and NONE have no mark to write.
    const Fall faelle[] = {
        {UTF, HEADER_DEFAULT, 0,
         "\xEF\xBB\xBF"
         "x"},
        {UTF, HEADER_ON, 0,
         "\xEF\xBB\xBF"
         "x"},
        {UCB, HEADER_ON, 0,
         "\xFE\xFF"
         "x"},
        {UCL, HEADER_DEFAULT, 0,
         "\xFF\xFE"
         "x"},
        {UTF, HEADER_OFF, 0, "x"},
        {UCL, HEADER_ON, 1, "x"},
        {CHAR, HEADER_ON, 0, "x"},
        {NONE, HEADER_DEFAULT, 0, "x"},
    };
    for (const Fall& f : faelle) {
        // The casts make the values appear as numbers; an unsigned char would be streamed as a
        // character.
        SCOPED_TRACE(testing::Message()
                     << "enc " << int(f.enc) << " header " << int(f.header) << " noMark " << f.noMark);
        // The old content is longer than what is written, so anything left of it would show that
        // the file was not truncated.
        const std::string pfad = Datei("an older and longer content");
        {
            CDatei datei;
            datei.m_att.m_encoding = f.enc;
            datei.m_att.m_header = f.header;
            ASSERT_EQ(0, Open_File(DATEI_SCHREIBEN, U(pfad), datei, f.noMark));
            ASSERT_GE(datei.m_handle, 0);
            // The expected content is the mark plus the one "x", so its length less 1 is the
            // length of the mark: 4 - 1 = 3 for UTF, 3 - 1 = 2 for UCL, 1 - 1 = 0 without a mark.
            EXPECT_EQ(f.soll.size() - 1, datei.m_att.m_skip);
            ASSERT_EQ(1, write(datei.m_handle, "x", 1));
        }
        EXPECT_EQ(f.soll, LiesDatei(pfad));
    }
}

TEST_F(DateiOeffnen, AppendKeepsContentAndWritesNoMark) {
    const std::string pfad = Datei("abc");
    {
        CDatei datei;
        // A newly written UTF file can begin with EF BB BF; when appending, such a mark would land
        // in the middle of the data.
        datei.m_att.m_encoding = UTF;
        ASSERT_EQ(0, Open_File(DATEI_ANHAENGEN, U(pfad), datei, 0));
        ASSERT_EQ(1, write(datei.m_handle, "d", 1));
    }
    EXPECT_EQ("abcd", LiesDatei(pfad));
    {
        CDatei datei;
        // Appending to a file that does not exist creates it.
        ASSERT_EQ(0, Open_File(DATEI_ANHAENGEN, U(tmp / "neu.txt"), datei, 0));
        ASSERT_EQ(1, write(datei.m_handle, "n", 1));
    }
    EXPECT_EQ("n", LiesDatei(tmp / "neu.txt"));
}

TEST_F(DateiOeffnen, ExclusiveReadHoldsTheFile) {
    const std::string inhalt = "records whose texts stay in the file\n";
    const std::string pfad = Datei(inhalt);
    // Held by pointer so that the test can destroy it midway and release the file while the test
    // goes on.
    auto exkl = std::make_unique<CDatei>();
    exkl->m_att.m_encoding = CHAR;
    ASSERT_EQ(0, Open_File(DATEI_LESEN_EXKL, U(pfad), *exkl, 0));
    ASSERT_GE(exkl->m_exklhandle, 0);
    // Exclusive reading uses a handle of its own, and m_handle stays free.
    EXPECT_EQ(DATEI_KEINHANDLE, exkl->m_handle);

    for (const int kind : {DATEI_LESEN_EXKL, DATEI_LESEN, DATEI_SCHREIBEN, DATEI_ANHAENGEN}) {
        SCOPED_TRACE(kind);
        CDatei andere;
        andere.m_att.m_encoding = CHAR;
        errno = 0;
        // A held file counts as a failed opening, not as a cancelled one: the result is 0, both
        // handles stay invalid and errno is EBUSY.
        EXPECT_EQ(0, Open_File(kind, U(pfad), andere, 0));
        EXPECT_EQ(DATEI_KEINHANDLE, andere.m_handle);
        EXPECT_EQ(DATEI_KEINHANDLE, andere.m_exklhandle);
        EXPECT_EQ(EBUSY, errno);
    }
    // Compared while the file is still held. The writer must find out that the file is in use
    // before it truncates; otherwise the content would be gone despite the refusal.
    EXPECT_EQ(inhalt, LiesDatei(pfad)) << "a refused writer must not truncate";

    exkl.reset(); // the area's destruction closes the exclusive handle
    CDatei schreiber;
    ASSERT_EQ(0, Open_File(DATEI_SCHREIBEN, U(pfad), schreiber, 0));
    EXPECT_GE(schreiber.m_handle, 0);
}

TEST_F(DateiOeffnen, SharedReadersAndWritersMeetWithoutConflict) {
    const std::string pfad = Datei("abc");
    CDatei leser, schreiber, anhaenger;
    leser.m_att.m_encoding = CHAR;
    ASSERT_EQ(0, Open_File(DATEI_LESEN, U(pfad), leser, 0));
    // Opening for writing is allowed although the reader still has the file open; shared access
    // does not keep writers out.
    ASSERT_EQ(0, Open_File(DATEI_SCHREIBEN, U(pfad), schreiber, 0));
    ASSERT_EQ(0, Open_File(DATEI_ANHAENGEN, U(pfad), anhaenger, 0));
    EXPECT_GE(leser.m_handle, 0);
    EXPECT_GE(schreiber.m_handle, 0);
    EXPECT_GE(anhaenger.m_handle, 0);
    CDatei exkl;
    EXPECT_EQ(0, Open_File(DATEI_LESEN_EXKL, U(pfad), exkl, 0));
    EXPECT_EQ(DATEI_KEINHANDLE, exkl.m_exklhandle) << "exclusive reading needs the file to itself";
}

TEST(KalDocDatei, NewAreaHasClosedFileAndZeroedBuffer) {
    CKalDoc doc;
    EXPECT_EQ(DATEI_KEINHANDLE, doc.m_datei.m_handle);
    EXPECT_EQ(DATEI_KEINHANDLE, doc.m_datei.m_exklhandle);
    ASSERT_NE(nullptr, doc.m_datei.m_puffer);
    // The last byte stands for the whole buffer: it must exist and be zero.
    EXPECT_EQ(0, doc.m_datei.m_puffer[DATEI_PUFLEN - 1]);
    EXPECT_EQ(ENCODING_NONE, doc.m_dateiatt.m_encoding);
    EXPECT_EQ(0, doc.m_exklusiv);
}

} // namespace
