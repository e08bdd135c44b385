// The WRITE command:
// - Questions: 3067 before an existing file is overwritten (not with O or U),
//   3408 for an empty area (answered Yes inside a procedure), 3068 after a
//   format change; a refused question writes nothing.
// - 3489: an area whose record length overflowed is never written.
// - Named writes: the count message, the area taking the file (NameChangeWrite),
//   U appending and keeping the area's name, a range keeping the modified mark.
// - D and X: record ends for this write, the area's code for good.
// - Errors: a bad option or a missing name (3063), a failed write (message,
//   name and system text), a range onto the own file in OPEN mode (3373).
// - The question 3237 before a remote file changed since reading is overwritten.
#include "writer_fixture.h"

#include "core/strhilf.h"
#include "platform/format.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace writertest;
using kalw::ID_NO;
using kalw::ID_YES;
using std::string;

class WriterKdo : public WriterTest {
  protected:
    string Texte() const {
        string s;
        for (const auto& b : host.boxesShown)
            s += (s.empty() ? "" : "|") + kalw::U16ToUtf8(b.text);
        return s;
    }
    static std::u16string Meldung(int nr) { return Get_ResString(nr); }
    std::u16string U(const string& s) const { return kalw::NameFromNative(s); }
};

TEST_F(WriterKdo, AnExistingFileIsOverwrittenOnlyAfterYesOrWithO) {
    const string pfad = Datei("x.txt");
    CKalDoc* d = Arb({u"neu"}, -1, 2);
    struct Fall {
        const char* bild;
        const char16_t* optionen;
        std::deque<int> antworten;
        int rc;
        size_t boxen;
        const char* inhalt;
    } faelle[] = {
        {"No keeps the file", u"", {ID_NO}, 1, 1, "alt"},
        {"Yes overwrites", u"", {ID_YES}, 0, 1, "neu\n"},
        {"N asks as usual", u",N", {ID_NO}, 1, 1, "alt"},
        {"O does not ask", u",O", {}, 0, 0, "neu\n"},
        {"U appends without asking", u",U", {}, 0, 0, "altneu\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        SchreibDatei(pfad, "alt");
        // The test's own rewrite of the file is no change behind the area's back.
        d->m_dateistand.dateizeit = 0;
        host.boxesShown.clear();
        host.boxAnswers = f.antworten;
        EXPECT_EQ(f.rc, WriteNach(d, pfad, f.optionen));
        EXPECT_EQ(f.boxen, host.boxesShown.size());
        EXPECT_EQ(f.inhalt, LiesDatei(pfad));
        if (f.boxen) {
            EXPECT_EQ(kalw::Str_Format(Meldung(3067), Kuerz_Pfad(U(pfad), 70)), host.boxesShown[0].text);
        }
    }
}

TEST_F(WriterKdo, WriteWithoutOperandAsksBeforeOverwritingTheAreasFile) {
    const string pfad = Datei("eigen.txt");
    SchreibDatei(pfad, "alt");
    CKalDoc* d = Arb({u"neu"}, -1, 2);
    d->m_dateiname = U(pfad);
    host.boxAnswers = {ID_YES};
    EXPECT_EQ(0, Write(d, u""));
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ("neu\n", LiesDatei(pfad));
    // Without a file of its own there is nothing to write to.
    CKalDoc* namenlos = Arb({u"x"});
    EXPECT_EQ(1, Write(namenlos, u""));
    EXPECT_EQ(Meldung(3063), host.boxesShown.back().text);
}

TEST_F(WriterKdo, AnEmptyAreaIsWrittenOnlyAfterYes) {
    const string pfad = Datei("leer.txt");
    CKalDoc* d = Neue_Arb(1);
    d->m_doknum = 3;
    host.boxAnswers = {ID_NO};
    EXPECT_EQ(1, WriteNach(d, pfad));
    EXPECT_EQ(kalw::Str_Format(Meldung(3408), 3), host.boxesShown.at(0).text);
    EXPECT_NE(0, ::access(pfad.c_str(), F_OK));
    // In a procedure nobody is asked: the question is logged and taken as Yes.
    prozstufe = 1;
    EXPECT_EQ(0, WriteNach(d, pfad));
    EXPECT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ("", LiesDatei(pfad));
}

TEST_F(WriterKdo, AnAreaWithARecordLengthOverflowIsNeverWritten) {
    const string pfad = Datei("x.txt");
    SchreibDatei(pfad, "alt");
    CKalDoc* d = Arb({u"neu"});
    d->m_formstand.satzueberlauf = 1;
    d->m_dateiname = U(pfad);
    for (const std::u16string& arg :
         {std::u16string(u""), u"'" + U(pfad) + u"',O", std::u16string(u"stdout")}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Write(d, arg));
        ASSERT_EQ(1u, host.boxesShown.size());
        EXPECT_EQ(Meldung(3489), host.boxesShown[0].text);
    }
    EXPECT_EQ("alt", LiesDatei(pfad));
    // The writer core refuses it too, for every caller.
    host.boxesShown.clear();
    EXPECT_EQ(MELD_SCHR_UEBERLAUF, Schreib(d, pfad));
    EXPECT_EQ(kalw::Str_Format(Meldung(3488), u"WRITE", U(pfad)), host.boxesShown.at(0).text);
    EXPECT_EQ("alt", LiesDatei(pfad));
}

TEST_F(WriterKdo, AChangedFormatIsWrittenOnlyAfterYes) {
    const string pfad = Datei("x.txt");
    CKalDoc* d = Arb({u"neu"});
    d->m_formstand.formatkdo = 2;
    host.boxAnswers = {ID_NO};
    EXPECT_EQ(1, WriteNach(d, pfad));
    EXPECT_NE(std::u16string::npos, host.boxesShown.at(0).text.find(u"REFORMAT"));
    EXPECT_NE(0, ::access(pfad.c_str(), F_OK));
}

TEST_F(WriterKdo, ANamedWriteReportsItsCountsAndMakesTheFileTheAreas) {
    const string pfad = Datei("n.txt");
    CKalDoc* d = Arb({u"ab", u"c"}, -1, 2);
    d->Set_Modif();
    ASSERT_EQ(0, WriteNach(d, pfad, u",UTF"));
    const std::u16string zahlen = kalw::Str_Format(Meldung(3066), int64_t{2}, int64_t{3 + 3 + 2});
    // The status pane puts the time in front.
    EXPECT_TRUE(host.statusText.ends_with(Meldung(3064) + u"\n" + Kuerz_Pfad(U(pfad), 70) + u"\n" + zahlen))
        << kalw::U16ToUtf8(host.statusText);
    EXPECT_EQ(U(pfad), d->m_dateiname);
    EXPECT_EQ(U(pfad), d->GetPathName());
    EXPECT_FALSE(d->IsModified());

    // NameChangeWrite 0: the area keeps its file; the name goes to the recent files.
    namechangewrite = 0;
    const string anders = Datei("anders.txt");
    ASSERT_EQ(0, WriteNach(d, anders));
    EXPECT_EQ(U(pfad), d->m_dateiname);
    EXPECT_EQ("\xEF\xBB\xBF"
              "ab\nc\n",
              LiesDatei(anders)); // the encoding chosen before stays
}

TEST_F(WriterKdo, AppendKeepsTheAreasNameAndReportsExtended) {
    const string eigen = Datei("eigen.txt"), ziel = Datei("log.txt");
    SchreibDatei(ziel, "x\n");
    CKalDoc* d = Arb({u"y"}, -1, 2);
    d->m_dateiname = U(eigen);
    ASSERT_EQ(0, WriteNach(d, ziel, u",U"));
    EXPECT_EQ("x\ny\n", LiesDatei(ziel));
    EXPECT_EQ(U(eigen), d->m_dateiname);
    EXPECT_NE(std::u16string::npos,
              host.statusText.find(kalw::Str_Format(Meldung(3065), int64_t{1}, int64_t{2})));
}

// A part written to another file leaves the area its own file, whatever
// NameChangeWrite says.
TEST_F(WriterKdo, ARangeWritesItsLinesAndKeepsTheModifiedMark) {
    const string eigen = Datei("eigen.txt"), pfad = Datei("r.txt");
    CKalDoc* d = Arb({u"eins", u"zwei", u"drei"}, -1, 2);
    d->m_dateiname = U(eigen);
    d->Set_Modif();
    namechangewrite = 1;
    ASSERT_EQ(0, WriteNach(d, pfad, u"2-3,O"));
    EXPECT_EQ("zwei\ndrei\n", LiesDatei(pfad));
    EXPECT_TRUE(d->IsModified());
    EXPECT_EQ(U(eigen), d->m_dateiname);
    EXPECT_EQ(1, namechangewrite);
}

TEST_F(WriterKdo, DAndXSetTheRecordEndsForThisWriteAndTheCodeForGood) {
    const string pfad = Datei("e.txt");
    CKalDoc* d = Arb({u"a", u"b"}, -1, 1);
    ASSERT_EQ(0, WriteNach(d, pfad, u",O,X"));
    EXPECT_EQ("a\nb\n", LiesDatei(pfad));
    EXPECT_EQ(1, d->m_formstand.satzende);
    EXPECT_EQ(codeunix, d->m_format.code);
    d->m_formstand.satzende = 2;
    ASSERT_EQ(0, WriteNach(d, pfad, u",OD"));
    EXPECT_EQ("a\r\nb\r\n", LiesDatei(pfad));
    EXPECT_EQ(2, d->m_formstand.satzende);
    EXPECT_EQ(codedos, d->m_format.code);
}

TEST_F(WriterKdo, SyntaxAndWriteErrorsAreReported) {
    CKalDoc* d = Arb({u"a"});
    EXPECT_EQ(1, WriteNach(d, Datei("x.txt"), u",O,Q"));
    EXPECT_EQ(Meldung(3063), host.boxesShown.back().text);
    EXPECT_EQ(1, Write(d, u"'"));
    EXPECT_EQ(Meldung(3063), host.boxesShown.back().text);

    ASSERT_EQ(0, ::mkdir(Datei("verz").c_str(), 0755));
    EXPECT_EQ(MELD_SCHR_OEFFNEN, WriteNach(d, Datei("verz")));
    EXPECT_EQ(Meldung(3069) + u"\n" + Kuerz_Pfad(U(Datei("verz")), 70) + u"\n" + kalw::Fehler_GetText(EISDIR),
              host.boxesShown.back().text);
}

TEST_F(WriterKdo, NoRangeOntoTheOwnFileInOpenMode) {
    const string pfad = Datei("o.txt");
    SchreibDatei(pfad, "alt");
    CKalDoc* d = Arb({u"a", u"b"});
    d->m_dateiname = U(pfad);
    d->m_exklusiv = 1;
    EXPECT_EQ(1, WriteNach(d, pfad, u"1,O"));
    d->m_exklusiv = 0;
    EXPECT_EQ(Meldung(3373), host.boxesShown.back().text);
    EXPECT_EQ("alt", LiesDatei(pfad));
}

TEST_F(WriterKdo, StdoutShowsNoCountMessage) {
    CKalDoc* d = Arb({u"a"});
    std::fflush(stdout);
    const int alt = ::dup(STDOUT_FILENO);
    const int fd = ::open(Datei("aus").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, STDOUT_FILENO);
    ::close(fd);
    const int rc = Write(d, u"STDOUT,X");
    ::dup2(alt, STDOUT_FILENO);
    ::close(alt);
    EXPECT_EQ(0, rc);
    EXPECT_EQ("a\n", LiesDatei(Datei("aus")));
    EXPECT_TRUE(host.statusText.empty());
    EXPECT_TRUE(host.boxesShown.empty());
}

TEST_F(WriterKdo, ARemoteFileChangedSinceReadingIsOverwrittenOnlyAfterYes) {
    CKalDoc* d = Arb({u"a"});
    d->m_doknum = 4;
    const unsigned char gelesen[8] = {0x07, 0xE8, 3, 9, 13, 5, 7, 0};
    const unsigned char neuer[8] = {0x07, 0xE8, 3, 10, 8, 0, 59, 0};
    const unsigned char null[8] = {};
    EXPECT_EQ(0, Check_RemoteNewer(d, u"x R=p", gelesen, gelesen));
    EXPECT_EQ(0, Check_RemoteNewer(d, u"x R=p", null, neuer));
    EXPECT_TRUE(host.boxesShown.empty());
    host.boxAnswers = {ID_NO, ID_YES};
    EXPECT_EQ(2, Check_RemoteNewer(d, u"x R=p", gelesen, neuer));
    EXPECT_EQ(
        kalw::Str_Format(Meldung(3237), u"x R=p", u"09.03.2024 - 14:05:07", u"10.03.2024 - 09:00:59", 4),
        host.boxesShown[0].text);
    EXPECT_EQ(1, Check_RemoteNewer(d, u"x R=p", gelesen, neuer));
    // the hour shown is one ahead: the last hour of a year moves into the next
    const unsigned char silvester[8] = {0x07, 0xE8, 12, 31, 23, 30, 0, 0};
    const unsigned char neujahr[8] = {0x07, 0xE9, 1, 1, 0, 10, 0, 0};
    host.boxAnswers = {ID_NO};
    EXPECT_EQ(2, Check_RemoteNewer(d, u"x R=p", silvester, neujahr));
    EXPECT_EQ(
        kalw::Str_Format(Meldung(3237), u"x R=p", u"01.01.2025 - 00:30:00", u"01.01.2025 - 01:10:00", 4),
        host.boxesShown.back().text);
    prozstufe = 1;
    EXPECT_EQ(0, Check_RemoteNewer(d, u"x R=p", gelesen, neuer));
}

} // namespace
