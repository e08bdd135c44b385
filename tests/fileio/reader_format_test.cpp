// Record formats of the reader core other than plain text lines.
// - Length fields of 2 and 4 bytes (found by the marker record or asked for),
//   empty records, UTF-8 length-field files; faults: a file ending inside a
//   record or a length field keeps the bytes and says so, a length field
//   smaller than itself stops with a message, a crafted huge length is read
//   only as far as the file goes, over-long records become pieces.
// - Fixed-length records; binary chunks and byte ranges (also from the end).
// - KEY mode with the counts of bad records; the key character.
// - Line and column ranges of text files.
// - Line protocols of remote reads; multi-file open headers; standard input.
// - Line numbers past 9999.9999 are flagged and stay below the store's values.
#include "reader_fixture.h"

#include <fcntl.h>
#include <regex>
#include <unistd.h>

namespace {

using readertest::ReaderTest;
using namespace std::string_literals;

// Builds a record whose two-byte length, high byte first, counts itself: "abc" gives 00 05 and an
// empty record 00 02. Data over 65,533 bytes would not fit the field.
std::string LF2(const std::string& daten) {
    const size_t l = daten.size() + 2;
    return std::string{static_cast<char>(l >> 8), static_cast<char>(l & 0xFF)} + daten;
}
// The same with four bytes, so an empty record is 00 00 00 04. The braces choose the constructor
// that takes a list of characters, which keeps the zero bytes.
std::string LF4(const std::string& daten) {
    const size_t l = daten.size() + 4;
    return std::string{static_cast<char>(l >> 24), static_cast<char>((l >> 16) & 0xFF),
                       static_cast<char>((l >> 8) & 0xFF), static_cast<char>(l & 0xFF)} +
           daten;
}
// With its code letter this is a 20-character record. The reader keeps it as the area's first
// record, so it heads every expected text below.
const std::string MARKENTEXT = "KALWFILELENGTHFIELD";

class ReaderFormat : public ReaderTest {
  protected:
    // Reads with every argument of the reader at hand.
    short LiesP(CKalDoc* d, const std::string& pfad, ReadFileParams p) {
        const std::u16string name = U(pfad);
        // p is a copy, so a caller can set one more option and use its own block again for the
        // next file, as the multi-file tests do.
        p.name = name;
        p.doc = d;
        return Read_FileData(p);
    }
    // Parses a range as READ does (numeric for binary reads).
    void Bereich(const char16_t* text, bool zahl) {
        // Ausw_Bereich has no parameter for this and reads the global. The parsed range stays in
        // shared state, where the next read with p.bereich = 1 picks it up, so Bereich must run
        // before that read.
        zahlbereich = zahl;
        ASSERT_EQ(0, Ausw_Bereich(text, 1, nullptr, 0));
        zahlbereich = 0;
    }
};

TEST_F(ReaderFormat, LengthFieldFilesByTheirMarker) {
    // Line numbers go up in steps of 10,000 and every record ends as type A, since the length and
    // not a line end closes it. Line feeds and CR LF inside a record are therefore data. Code 'U'
    // makes the text decode as UTF-8: C3 A4 becomes the one character E4.
    struct Fall {
        const char* bild;
        std::string inhalt;
        std::string erwartet;
        int lenfeld;
    } faelle[] = {
        {"two-byte fields", LF2(MARKENTEXT + "A") + LF2("abc") + LF2("") + LF2("x\ny"),
         "10000:A:" + MARKENTEXT + "A\n20000:A:abc\n30000:A:\n40000:A:x<0A>y", 2},
        {"four-byte fields", LF4(MARKENTEXT + "A") + LF4("abc") + LF4("\r\n"),
         "10000:A:" + MARKENTEXT + "A\n20000:A:abc\n30000:A:<CR><0A>", 4},
        {"UTF-8 marker", LF2(MARKENTEXT + "U") + LF2("\xC3\xA4"), "10000:A:" + MARKENTEXT + "U\n20000:A:<E4>",
         2},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bild);
        CKalDoc* d = Arb();
        EXPECT_EQ(0, Lies(d, Datei("lf.dat", f.inhalt)));
        EXPECT_EQ(f.erwartet, Bild(d));
        EXPECT_EQ(f.lenfeld, d->m_datei.m_att.m_lenfeld);
        EXPECT_EQ("", Boxen());
    }
}

TEST_F(ReaderFormat, LengthFieldKindAskedForWithoutMarker) {
    CKalDoc* d = Arb();
    ReadFileParams p;
    // Without a marker record the width has to be given; "eins" is then stored as 00 00 00 08 and
    // its four letters.
    p.lenkind = 4;
    EXPECT_EQ(0, LiesP(d, Datei("lf4.dat", LF4("eins") + LF4("zwei")), p));
    EXPECT_EQ("eins\nzwei", Texte(d));
}

TEST_F(ReaderFormat, FileEndingInsideARecordKeepsItsBytes) {
    // bytes is the part of the message that counts what was left over, length field included: 00
    // 05 'a' 'b' makes 4. FF F0 in a two-byte file means 65,520, yet only "xyz" follows, so 5 are
    // reported. A lone field byte is kept as a record of its own.
    struct Fall {
        const char* bild;
        std::string rest;
        std::string letzter;
        const char* bytes;
    } faelle[] = {
        {"00 05 and two of three data bytes",
         "\x00\x05"
         "ab"s,
         "ab", "(4 Bytes"},
        {"one byte of a length field", "\x00"s, "<00>", "(1 Bytes"},
        {"crafted four-gigabyte length",
         "\xFF\xF0"
         "xyz"s,
         "xyz", "(5 Bytes"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bild);
        // The host collects boxes for the whole test, so a message from the previous case would
        // otherwise satisfy the search below.
        host.boxesShown.clear();
        CKalDoc* d = Arb();
        EXPECT_EQ(0, Lies(d, Datei("kurz.dat", LF2(MARKENTEXT + "A") + LF2("ok") + f.rest)));
        EXPECT_EQ(MARKENTEXT + "A\nok\n" + f.letzter, Texte(d));
        EXPECT_NE(std::string::npos, Boxen().find(f.bytes)) << Boxen();
    }
    // A four-byte length far beyond the file is read only as far as the file goes.
    CKalDoc* d = Arb();
    // FF FF FF FF must count as unsigned: taken as -1 it would be smaller than the field itself
    // and stop the read with MELD_LENFELD, where 0 is expected here.
    EXPECT_EQ(0, Lies(d, Datei("gross.dat", LF4(MARKENTEXT + "A") + "\xFF\xFF\xFF\xFF"
                                                                    "abc"s)));
    EXPECT_EQ(MARKENTEXT + "A\nabc", Texte(d));
}

TEST_F(ReaderFormat, LengthFieldSmallerThanItselfStopsTheRead) {
    // A field counts itself, so the smallest valid values are 2 and 4; 1 and 3 lie just below. The
    // records read before the bad field stay in the area.
    for (const auto& [bild, inhalt] :
         {std::pair{"two-byte 1", LF2(MARKENTEXT + "A") + LF2("a") + "\x00\x01zz"s},
          std::pair{"four-byte 3", LF4(MARKENTEXT + "A") + LF4("a") + "\x00\x00\x00\x03"s}}) {
        SCOPED_TRACE(bild);
        CKalDoc* d = Arb(7);
        // A stale value is planted to show that the failing read clears errno and leaves no
        // unrelated system error behind the message.
        errno = 5;
        EXPECT_EQ(MELD_LENFELD, Lies(d, Datei("boese.dat", inhalt)));
        EXPECT_EQ(0, errno);
        EXPECT_EQ(MARKENTEXT + "A\na", Texte(d));
        // After the stop the area carries the name made from its number 7, not the path of the
        // file.
        EXPECT_EQ(u"DATEI.007", d->GetPathName());
    }
    EXPECT_NE(std::u16string::npos, std::u16string(Get_ResString(MELD_LENFELD)).find(u"Längenfeld"));
}

TEST_F(ReaderFormat, EveryRangePassOfALengthFieldFileReadsToItsEnd) {
    // The first pass meets the cut record at the end; the second still reads from the start.
    Bereich(u"4,2", false);
    CKalDoc* d = Arb();
    ReadFileParams p;
    p.bereich = 1;
    // The marker is record 1, so 4 is the cut record: 00 09 promises seven data bytes and only "d"
    // is there, 3 bytes with the field. The records arrive in the order of the range, not of the
    // file.
    EXPECT_EQ(0, LiesP(d,
                       Datei("lfr.dat", LF2(MARKENTEXT + "A") + LF2("b") + LF2("c") +
                                            "\x00\x09"
                                            "d"s),
                       p));
    EXPECT_EQ("d\nb", Texte(d));
    EXPECT_NE(std::string::npos, Boxen().find("(3 Bytes")) << Boxen();
}

TEST_F(ReaderFormat, OverlongLengthFieldRecordsBecomePieces) {
    // The buffer length must follow the record limit, 64 + 5 = 69 here; the fixture restores both
    // after the test.
    maxsatzlen = 64;
    satzpuflen = maxsatzlen + 5;
    CKalDoc* d = Arb();
    // MELD_ZULANG reports the split, but no data is lost: 100 characters become 64 of type C,
    // continued, and 36 of type A, which closes the record.
    EXPECT_EQ(MELD_ZULANG, Lies(d, Datei("lang.dat", LF2(MARKENTEXT + "A") + LF2(std::string(100, 'q')))));
    EXPECT_EQ("10000:A:" + MARKENTEXT + "A\n20000:C:" + std::string(64, 'q') +
                  "\n30000:A:" + std::string(36, 'q'),
              Bild(d));
}

TEST_F(ReaderFormat, FixedLengthRecords) {
    CKalDoc* d = Arb();
    ReadFileParams p;
    p.inputkind = u'F';
    p.fixlen = 4;
    EXPECT_EQ(0, LiesP(d, Datei("fest.dat", "abcdefgh\nj"), p));
    // Ten bytes make two full records and a rest of two, which is kept and reported. The line feed
    // has no meaning in this format and counts as a byte.
    EXPECT_EQ("10000:A:abcd\n20000:A:efgh\n30000:A:<0A>j", Bild(d));
    EXPECT_NE(std::string::npos, Boxen().find("(2 Bytes")) << Boxen();
}

TEST_F(ReaderFormat, BinaryChunksAndByteRanges) {
    std::string inhalt;
    for (int i = 0; i < 150; ++i)
        inhalt += static_cast<char>('A' + i % 26);
    const std::string pfad = Datei("b.bin", inhalt);
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d, pfad, ENCODING_CHAR, u'B'));
    // Binary data is cut into records of 64 bytes: 150 gives 64, 64 and 22.
    EXPECT_EQ(inhalt.substr(0, 64) + "\n" + inhalt.substr(64, 64) + "\n" + inhalt.substr(128), Texte(d));
    EXPECT_EQ(1, d->m_dateistand.binaer);

    // Byte positions start at 1, so 3-5 is offset 2 with length 3, while $ counts back from the
    // end: $4-$0 is the last four bytes, offsets 146 to 149. Each part of a list starts its own
    // record.
    struct Fall {
        const char16_t* bereich;
        std::string erwartet;
    } faelle[] = {
        {u"3-5", inhalt.substr(2, 3)},
        {u"$4-$0", inhalt.substr(146)},
        {u"$5", ""},
        {u"1-2,149-150", inhalt.substr(0, 2) + "\n" + inhalt.substr(148)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.bereich));
        Bereich(f.bereich, true);
        CKalDoc* b = Arb();
        ReadFileParams p;
        p.encoding = ENCODING_CHAR;
        p.modus = u'B';
        p.bereich = 1;
        EXPECT_EQ(0, LiesP(b, pfad, p));
        EXPECT_EQ(f.erwartet, Texte(b));
        EXPECT_EQ(1, b->m_formstand.rangedaten);
    }
}

// Past the bytes of the code detection the chunks are filled from the buffer in
// runs: every byte value, across reloads of the buffer and a short last chunk.
TEST_F(ReaderFormat, BinaryChunksOfALargeFileHoldEveryByte) {
    // The size is no multiple of 64, 4,687 × 64 + 39, so the last of the 4,688 records is short.
    std::string inhalt(300007, '\0');
    uint32_t x = 12345;
    for (char& c : inhalt) {
        x = x * 1103515245u + 12345u;
        // Bits 23 to 30 are taken because the low bits of such a generator repeat after few steps.
        // The fixed start value gives the same bytes in every run.
        c = static_cast<char>(x >> 23);
    }
    CKalDoc* d = Arb();
    ASSERT_EQ(0, Lies(d, Datei("gross.bin", inhalt), ENCODING_CHAR, u'B'));
    size_t pos = 0, saetze = 0;
    SatzKopf* k = nullptr;
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, &k), ++saetze) {
        const std::u16string t = Text(d, r);
        // ASSERT stops at the first difference; one shifted byte would otherwise report nearly
        // every byte after it.
        ASSERT_EQ(std::min<size_t>(64, inhalt.size() - pos), t.size()) << "record " << saetze;
        for (size_t i = 0; i < t.size(); ++i)
            ASSERT_EQ(static_cast<unsigned char>(inhalt[pos + i]), t[i]) << "byte " << pos + i;
        pos += t.size();
    }
    EXPECT_EQ(inhalt.size(), pos);
    EXPECT_EQ((inhalt.size() + 63) / 64, saetze);
}

TEST_F(ReaderFormat, BinaryReadKeepsLengthFieldsAsBytes) {
    CKalDoc* d = Arb();
    const std::string inhalt = LF2(MARKENTEXT + "A") + LF2("ab");
    ASSERT_EQ(0, Lies(d, Datei("lfb.dat", inhalt), ENCODING_CHAR, u'B'));
    // Binary mode wins over the marker: both length fields appear as bytes, and all 22 + 4 = 26
    // bytes land in one chunk.
    EXPECT_EQ("<00><16>" + MARKENTEXT + "A<00><04>ab", Texte(d));
}

TEST_F(ReaderFormat, KeyModeNumbersRecordsByTheirKeys) {
    CKalDoc* d = Arb();
    ReadFileParams p;
    p.key = 1;
    // The first eight characters are the key. "1234567" is too short; 0003x000 with its letter and
    // 00000000 are the two wrong numbers. 00015000 comes after 00020000 and is counted as not
    // ascending, yet is still inserted at its sorted place.
    const std::string inhalt = "00010000abc\n00020000de\n1234567\n0003x000zz\n00000000n\n00015000q\n";
    EXPECT_EQ(0, LiesP(d, Datei("key.txt", inhalt), p));
    EXPECT_EQ("10000:U:abc\n15000:U:q\n20000:U:de", Bild(d));
    ASSERT_EQ(1u, host.boxesShown.size());
    const std::string box = kalw::U16ToUtf8(host.boxesShown[0].text);
    EXPECT_NE(std::string::npos,
              box.find("Satz zu kurz: 1\nSatznummer falsch: 2\nNummer nicht aufsteigend: 1"))
        << box;
}

TEST_F(ReaderFormat, KeyShortenedByDecodingOrStripIsTooShort) {
    // Both second lines hold eight bytes before processing. Stripping the blanks leaves 4
    // characters and decoding leaves 6, so the key length has to be checked on the finished text.
    struct Fall {
        const char* bild;
        std::string inhalt;
        char16_t modus;
    } faelle[] = {
        {"stripped", "00010000ab\n0002    \n", u'S'},
        {"decoded",
         "\xEF\xBB\xBF"
         "00010000ab\n0002\xC3\xA4\xC3\xA4\n",
         u'M'},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bild);
        host.boxesShown.clear();
        CKalDoc* d = Arb();
        ReadFileParams p;
        p.key = 1;
        p.modus = f.modus;
        EXPECT_EQ(0, LiesP(d, Datei("ks.txt", f.inhalt), p));
        EXPECT_EQ("10000:U:ab", Bild(d));
        EXPECT_NE(std::string::npos, Boxen().find("Satz zu kurz: 1\n")) << Boxen();
    }
}

TEST_F(ReaderFormat, KeyCharacterRecordBecomesEmpty) {
    CKalDoc* d = Arb();
    ReadFileParams p;
    p.keycharflag = 1;
    p.keychar = '~';
    // Only a record consisting of exactly the key character is emptied; "~~" stays as it is.
    EXPECT_EQ(0, LiesP(d, Datei("kc.txt", "a\n~\n~~\n"), p));
    EXPECT_EQ("a\n\n~~", Texte(d));
}

TEST_F(ReaderFormat, LineAndColumnRanges) {
    const std::string pfad = Datei("r.txt", "eins\nzwei\ndrei\nvier\nfuenf\n");
    // Lines and columns both start at 1, the columns following the colon: 1-2:2-3 takes "in" from
    // "eins" and "we" from "zwei".
    struct Fall {
        const char16_t* bereich;
        std::string erwartet;
    } faelle[] = {
        {u"2-3", "zwei\ndrei"}, {u"1,4-5", "eins\nvier\nfuenf"}, {u"4", "vier"}, {u"1-2:2-3", "in\nwe"},
        {u"5:4-7", "nf  "}, // a fixed column range is padded with blanks
        {u"3:2", "rei"},    // one open to the end of the record is not
        {u"1:9-10", ""},    // beyond the record: nothing
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.bereich));
        Bereich(f.bereich, false);
        CKalDoc* d = Arb();
        ReadFileParams p;
        p.bereich = 1;
        EXPECT_EQ(0, LiesP(d, pfad, p));
        EXPECT_EQ(f.erwartet, Texte(d));
    }
}

TEST_F(ReaderFormat, LineProtocolOfARemoteRead) {
    CKalDoc* d = Arb(4);
    d->m_fernprofil = u"|pipe";
    dmsflag = 1;
    // The first character selects the kind of line. Kinds 1 and 2 lose a prefix of six characters,
    // and a line of kind 0 is not stored but sets dmsflag from its seventh character, here 0.
    // Lines that fit none of these, such as "kurz" or kind 3, are kept whole.
    const std::string inhalt = "0xxxxx0status\n1abcdeTEXT\n2abcdeZWEI\nkurz\n3abcdeDREI\n";
    EXPECT_EQ(0, Lies(d, Datei("prot.txt", inhalt)));
    EXPECT_EQ("TEXT\nZWEI\nkurz\n3abcdeDREI", Texte(d));
    EXPECT_EQ(0, dmsflag);
    EXPECT_TRUE(d->m_fernprofil.empty());
    EXPECT_EQ(u"DATEI.004", d->GetPathName());

    CKalDoc* e = Arb();
    e->m_fernprofil = u"|pipe";
    // Suppresses lines of kind 2. The fixture does not reset this flag, so it is cleared right
    // after the read, before the checks.
    pipezeile2aus = 1;
    EXPECT_EQ(0, Lies(e, Datei("prot2.txt", "2abcdeZWEI\n0xxxxx1\n")));
    pipezeile2aus = 0;
    EXPECT_EQ("", Texte(e));
    EXPECT_EQ(1, dmsflag);
}

TEST_F(ReaderFormat, MultiFileReadsAreFramedByOpenHeaders) {
    CKalDoc* d = Arb();
    // Both files have 6 bytes: the size in the headers is that of the file, so the three bytes of
    // the byte-order mark count although they do not appear in the text.
    const std::string a = Datei("a.txt", "a1\na2\n"), b = Datei("b.txt", "\xEF\xBB\xBF"
                                                                         "b1\n");
    ReadFileParams p;
    p.multi = 1;
    ASSERT_EQ(0, LiesP(d, a, p));
    p.display = u"'gezeigt'";
    ASSERT_EQ(0, LiesP(d, b, p));
    const std::string bild = Texte(d);
    const std::regex muster(
        "\\$\\$\\$BEG###>>>--->>>--- (.*)/a.txt size=6 date=\\d\\d\\.\\d\\d\\.\\d{4} "
        "time=\\d\\d:\\d\\d:\\d\\d "
        "crea=\\d{10} modus=1 ---<<<---<<<###BEG\\$\\$\\$\n"
        "a1\na2\n"
        "\\$\\$\\$END###>>>--->>>--- (.*)/a.txt size=6 .* modus=1 ---<<<---<<<###END\\$\\$\\$\n"
        "\\$\\$\\$BEG###>>>--->>>--- gezeigt size=6 .* modus=2 ---<<<---<<<###BEG\\$\\$\\$\n"
        "b1\n"
        "\\$\\$\\$END###>>>--->>>--- gezeigt size=6 .* modus=2 ---<<<---<<<###END\\$\\$\\$");
    // The whole text must match. A dot does not match a line end in this regex syntax, so each .*
    // stays within its header line.
    EXPECT_TRUE(std::regex_match(bild, muster)) << bild;
    EXPECT_NE(std::u16string::npos, d->m_aktdateiname.find(U(a)));
    EXPECT_TRUE(d->m_dateiname.empty());
    EXPECT_EQ(1, Check_MultiFile(d));
}

TEST_F(ReaderFormat, OneFileOfAMultiFileAreaIsReadAgainInPlace) {
    CKalDoc* d = Arb();
    const std::string a = Datei("a.txt", "alt\n"), b = Datei("b.txt", "b\n");
    ReadFileParams p;
    p.multi = 1;
    ASSERT_EQ(0, LiesP(d, a, p));
    ASSERT_EQ(0, LiesP(d, b, p));
    // The caller has taken the file's old records out; begin and end records stay.
    FarRef beg = d->m_liste.erstsatz;
    // Both neighbours are fetched before the record is unlinked and freed, since the way to the
    // end record leads through it.
    FarRef alt = Get_Satz(beg, d)->naechster;
    FarRef end = Get_Satz(alt, d)->naechster;
    Unlink_Satz(d, alt);
    Mem_FreeSatz(alt, 1, d);
    SchreibDatei(a, "neu1\nneu2\n");
    p.neulesen = 1;
    // These two references tell the reader where the new records belong; the second file's block
    // behind them must remain untouched.
    p.neubeg = beg;
    p.neuend = end;
    const short rc = LiesP(d, a, p);
    ASSERT_EQ(0, rc);
    const std::string t = Texte(d);
    // Ten bytes replace the former four, so both framing records have to be renewed along with the
    // text between them.
    const size_t n1 = t.find("\nneu1\nneu2\n$$$END###>>>--->>>--- " + a + " size=10 ");
    EXPECT_NE(std::string::npos, n1) << t;
    EXPECT_NE(std::string::npos, t.find("$$$BEG###>>>--->>>--- " + a + " size=10 ")) << t;
    EXPECT_EQ(std::string::npos, t.find("alt")) << t;
    EXPECT_NE(std::string::npos, t.find("\nb\n")) << t;
    // Three records for b.txt with its frame, and four for a.txt with two new lines.
    EXPECT_EQ(7, d->m_liste.satzanz);
}

TEST_F(ReaderFormat, UnitReaderGivesUtf16UnitsAndAnOddLastByte) {
    CKalDoc* d = Arb();
    const std::string pfad = Datei("u.bin", "\x00\x41\xD8\x3D\x7A"s);
    // The reader is driven by hand here: handle and encoding must be set before Init_LesePuffer,
    // and that before the first unit is read.
    d->m_datei.m_handle = ::open(pfad.c_str(), O_RDONLY);
    ASSERT_GE(d->m_datei.m_handle, 0);
    d->m_datei.m_att.m_encoding = ENCODING_UCB;
    Init_LesePuffer(d);
    int len = -1;
    EXPECT_EQ(0x41, Get_DateiZeichen(d, 0, &len, 0));
    EXPECT_EQ(2, len);
    // Units are delivered singly, so a high surrogate comes back as it is, without waiting for a
    // partner.
    EXPECT_EQ(0xD83D, Get_DateiZeichen(d, 0, &len, 0));
    // The fifth byte has no partner and is returned alone with length 1. After it -1 comes with
    // length 0, and Is_DateiEnde and Is_LeseFehler tell the end of the file from a read error.
    EXPECT_EQ(0x7A, Get_DateiZeichen(d, 0, &len, 0));
    EXPECT_EQ(1, len);
    EXPECT_EQ(-1, Get_DateiZeichen(d, 0, &len, 0));
    EXPECT_EQ(0, len);
    EXPECT_EQ(1, Is_DateiEnde(d));
    EXPECT_EQ(0, Is_LeseFehler(d));
}

TEST_F(ReaderFormat, OpenHeaderOfAFileWithoutStatusNamesItsDirectory) {
    OpenHeader oh;
    Get_OpenHeader(u"/gibt/es/nicht.txt", u"nicht.txt", 1, oh);
    // Without a file status there is no size or date to print, so the header shows the given name
    // and the directory taken from the path.
    EXPECT_EQ(u"$$$BEG###>>>--->>>--- nicht.txt /gibt/es ---<<<---<<<###BEG$$$", oh.Text(false));
}

TEST_F(ReaderFormat, StandardInputIsReadAndLeavesTheAreaNameless) {
    const std::string pfad = Datei("ein.txt", "von\r\nstdin\r\n");
    // Keeps the real standard input so that it can be put back right after the read, before any
    // check on the result.
    const int alt = ::dup(STDIN_FILENO);
    const int fd = ::open(pfad.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(STDIN_FILENO, ::dup2(fd, STDIN_FILENO));
    ::close(fd);
    CKalDoc* d = Arb(2);
    ReadFileParams p;
    // The name ends in _STDIN_, which makes the reader take standard input; the text in front of
    // it has no influence.
    p.name = u"irgendwas_STDIN_";
    p.doc = d;
    const short rc = Read_FileData(p);
    ::dup2(alt, STDIN_FILENO);
    ::close(alt);
    EXPECT_EQ(0, rc);
    EXPECT_EQ("10000:D:von\n20000:D:stdin", Bild(d));
    EXPECT_EQ(u"DATEI.002", d->GetPathName());
    // The data belongs to no named file, so the area counts as modified straight after reading.
    EXPECT_TRUE(d->IsModified());
}

TEST_F(ReaderFormat, LineNumbersPastTheLimitAreFlaggedAndBounded) {
    CKalDoc* d = Arb();
    // At 10,000 per line the last record would need number 250,000,000, far past the limit.
    ASSERT_EQ(0, Lies(d, Datei("leer.txt", std::string(25000, '\n'))));
    EXPECT_EQ(25000, d->m_liste.satzanz);
    EXPECT_EQ(1, d->m_leser.nummerstatus);
    SatzKopf* k = Get_Satz(d->m_liste.letztsatz, d);
    // The last number stops one below ZEILNUM_UNLINKED, so no record in the chain can carry the
    // value that marks an unlinked one.
    EXPECT_EQ(ZEILNUM_UNLINKED - 1, k->zeilnum);
    EXPECT_EQ(99990000, Get_Satz(Find_SatzZeilnum(d, 99990000, 0, 0), d)->zeilnum);
}

} // namespace
