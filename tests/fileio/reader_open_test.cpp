// OPEN mode: record texts left in the file and read back by the record store.
// - Texts of kind 3 read back for CHAR, UTF-8, UTF-16 and length-field files,
//   pieces of split lines and binary chunks; empty records, UTF-8 pieces and
//   strip-shortened lines whose end lies too far away stay in memory.
// - The file is held: a second exclusive reader is refused; a second OPEN read
//   into the area is refused with 3369; an ordinary read appended to an OPEN
//   area leaves the texts in the file readable.
#include "reader_fixture.h"

namespace {

using readertest::ReaderTest;
using namespace std::string_literals;

constexpr unsigned char OPEN = 2, NIE = 3;

class ReaderOpen : public ReaderTest {};

TEST_F(ReaderOpen, TextsStayInTheFileAndReadBack) {
    struct Fall {
        const char* bild;
        std::string inhalt;
        std::string texte, arten;
    } faelle[] = {
        {"CHAR", "a\r\nbb\n\nccc", "a\nbb\n\nccc", "3323"},
        {"UTF-8", "\xEF\xBB\xBFz\xC3\xA4hl\r\n\xE2\x82\xAC\n", "z<E4>hl\n<20AC>", "33"},
        {"UTF-16 LE",
         "\xFF\xFE"
         "a\0b\0\n\0c\0"s,
         "ab\nc", "33"},
        {"UTF-16 BE", "\xFE\xFF\0x\0\r\0\n\0y"s, "x\ny", "33"},
        {"length fields",
         "\x00\x16KALWFILELENGTHFIELDA\x00\x05"
         "abc\x00\x02"s,
         "KALWFILELENGTHFIELDA\nabc\n", "332"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bild);
        CKalDoc* d = Arb();
        ASSERT_EQ(0, Lies(d, Datei(std::string(f.bild) + ".txt", f.inhalt), 0, u'M', OPEN));
        EXPECT_EQ(1, d->m_exklusiv);
        EXPECT_GE(d->m_datei.m_exklhandle, 0);
        EXPECT_EQ(f.arten, Arten(d));
        EXPECT_EQ(f.texte, Texte(d));
        EXPECT_EQ("", Boxen());
    }
}

TEST_F(ReaderOpen, PiecesOfLongLinesAndBinaryChunks) {
    maxsatzlen = 64;
    satzpuflen = maxsatzlen + 5;
    const std::string lang(100, 'l');
    CKalDoc* d = Arb();
    ASSERT_EQ(MELD_ZULANG, Lies(d, Datei("r.txt", "k\n" + lang + "\n"), 0, u'R', OPEN));
    EXPECT_EQ("3333", Arten(d));
    EXPECT_EQ("k\n" + lang.substr(0, 32) + "\n" + lang.substr(32, 32) + "\n" + lang.substr(64), Texte(d));

    // UTF-8 pieces are kept in memory: a read from the file finds them only by the line end.
    std::string utf = "\xEF\xBB\xBF";
    for (int i = 0; i < 50; ++i)
        utf += "\xC3\xB6";
    CKalDoc* u = Arb();
    ASSERT_EQ(MELD_ZULANG, Lies(u, Datei("u.txt", utf + "\n"), 0, u'R', OPEN));
    const std::string arten = Arten(u);
    EXPECT_EQ('3', arten.back());
    EXPECT_EQ(std::string(arten.size() - 1, '2'), arten.substr(0, arten.size() - 1));

    // A line too long for a record restarts the read in binary chunks, still in the file.
    CKalDoc* b = Arb();
    ASSERT_EQ(0, Lies(b, Datei("b.txt", "k\n" + lang + "\n"), 0, u'M', OPEN));
    EXPECT_EQ(1, b->m_dateistand.binaer);
    EXPECT_EQ("33", Arten(b));
    EXPECT_EQ("k<0A>" + lang.substr(0, 62) + "\n" + lang.substr(62) + "<0A>", Texte(b));
}

TEST_F(ReaderOpen, StrippedUtf8LineWithAFarLineEndStaysInMemory) {
    CKalDoc* d = Arb();
    const std::string inhalt = "\xEF\xBB\xBF"
                               "a" +
                               std::string(300, ' ') + "\nb  \n";
    ASSERT_EQ(0, Lies(d, Datei("s.txt", inhalt), 0, u'S', OPEN));
    EXPECT_EQ("a\nb", Texte(d));
    EXPECT_EQ("23", Arten(d));
}

TEST_F(ReaderOpen, FileIsHeldAgainstAnotherOpenReadAndASecondOpenRead) {
    const std::string pfad = Datei("x.txt", "eins\n");
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d, pfad, 0, u'M', OPEN));
    CKalDoc* e = Arb();
    errno = 0;
    EXPECT_EQ(MELD_OEFFNEN, Lies(e, pfad, 0, u'M', OPEN));
    EXPECT_EQ(EBUSY, errno);
    EXPECT_EQ(MELD_OPENBELEGT, Lies(d, Datei("y.txt", "zwei\n"), 0, u'M', OPEN));
    EXPECT_EQ("eins", Texte(d));
}

TEST_F(ReaderOpen, OrdinaryReadAppendedToAnOpenAreaKeepsItsTextsReadable) {
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d,
                      Datei("o.txt", "\xEF\xBB\xBF\xC3\xBC"
                                     "ber\n"),
                      0, u'M', OPEN));
    ASSERT_EQ(ENCODING_UTF, d->m_datei.m_att.m_encoding);
    ASSERT_EQ(0, Lies(d,
                      Datei("c.txt", "\xFC"
                                     "ber\n"),
                      ENCODING_CHAR, u'M', NIE));
    EXPECT_EQ(ENCODING_UTF, d->m_datei.m_att.m_encoding);
    EXPECT_EQ("<FC>ber\n<FC>ber", Texte(d));
    EXPECT_EQ("32", Arten(d));
}

TEST_F(ReaderOpen, KeyedRecordsAreInsertedWithTheirTextsInMemory) {
    CKalDoc* d = Arb();
    ReadFileParams p;
    const std::u16string name = U(Datei("k.txt", "00020000b\n00010000a\n"));
    p.name = name;
    p.doc = d;
    p.key = 1;
    p.location = OPEN;
    ASSERT_EQ(0, Read_FileData(p));
    EXPECT_EQ("10000:U:a\n20000:U:b", Bild(d));
    EXPECT_EQ("22", Arten(d));
}

TEST_F(ReaderOpen, AreaDataLocationDecidesWhenAsked) {
    CKalDoc* d = Arb();
    d->m_datenort = DATENORT_P;
    ASSERT_EQ(0, Lies(d, Datei("d.txt", "x\n"), 0, u'M', 1));
    EXPECT_EQ(1, d->m_exklusiv);
    EXPECT_EQ("3", Arten(d));
    CKalDoc* e = Arb();
    e->m_datenort = DATENORT_P;
    ASSERT_EQ(0, Lies(e, Datei("e.txt", "y\n"), 0, u'M', NIE));
    EXPECT_EQ(0, e->m_exklusiv);
    EXPECT_NE("3", Arten(e));
}

} // namespace
