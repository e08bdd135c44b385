// Encoding and header detection on real files.
// - Byte-order marks, the length-field marker record (ASCII and EBCDIC, 2- and
//   4-byte fields), the file-send header record, their truncated forms.
// - UTF-16 line ends at even offsets only, XML declarations with and without
//   encoding, UTF-8 content with and without Latin letters, the UtfHeadLes modes.
// - A UTF-8 character cut by the 4,990-byte window does not make the file CHAR.
// - Encoding names and the attribute copy.
#include "core/kalglobals.h"
#include "fileio/datei.h"
#include "fileio/kodierung.h"
#include "tempverz.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <source_location>
#include <string>
#include <unistd.h>

namespace {

using namespace std::string_literals;

// Held as std::string so that + joins it to pieces containing zero bytes without cutting them.
const std::string MARKE = LENFELD_MARKE;
// Nineteen bytes: with a two-byte field in front and one code byte behind, the record has 2 + 19 +
// 1 = 22 bytes, the 00 16 used in the cases below.
const std::string MARKE_EBCDIC =
    "\xD2\xC1\xD3\xE6\xC6\xC9\xD3\xC5\xD3\xC5\xD5\xC7\xE3\xC8\xC6\xC9\xC5\xD3\xC4";
const std::string SENDEKOPF = SENDEKOPF_MARKE;
const std::string UE = "\xC3\xBC"; // ü in UTF-8
const std::string EURO = "\xE2\x82\xAC";

// The cases fill this by position, so the member order is part of every expected value: {UTF, 2,
// 4, 0} means encoding UTF, header 2, a four-byte length field, nothing to skip.
struct Erkannt {
    int encoding, header, lenfeld, skip;
    bool operator==(const Erkannt&) const = default;
};

// GoogleTest finds this operator by argument lookup and prints both results readably when a
// comparison fails.
std::ostream& operator<<(std::ostream& o, const Erkannt& e) {
    return o << "{enc " << e.encoding << ", header " << e.header << ", lenfeld " << e.lenfeld << ", skip "
             << e.skip << "}";
}

class Erkennung : public ::testing::Test {
  protected:
    TempVerz tmp;
    // Pruefe changes this global for each case; without the reset the last mode used would leak
    // into later tests of the same program.
    void TearDown() override { utfheadles = 2; }

    // Writes bytes to a file, detects on it and checks the result and that the
    // file stands at the first data byte.
    void Pruefe(const std::string& bild, const std::string& bytes, unsigned char verlangt, int utfmodus,
                Erkannt soll, std::source_location ort = std::source_location::current()) {
        // The default argument for ort is evaluated where Pruefe is called, so a failure names the
        // line of the case and not this helper.
        SCOPED_TRACE(testing::Message() << ort.file_name() << ":" << ort.line() << " " << bild);
        const std::string pfad = tmp / "f.dat";
        SchreibDatei(pfad, bytes);
        const int fd = open(pfad.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // Get_UnicodeHeader has no parameter for the mode, so the global must be set before the
        // call.
        utfheadles = static_cast<unsigned char>(utfmodus);
        // verl carries the request and gef receives the result; only the requested encoding
        // differs from a newly built object.
        CDateiAtt verl, gef;
        verl.m_encoding = verlangt;
        Get_UnicodeHeader(fd, gef, verl);
        EXPECT_EQ(soll, (Erkannt{gef.m_encoding, gef.m_header, gef.m_lenfeld, gef.m_skip}));
        // Seeking by 0 only reports the position. Detection has to read ahead, so this proves it
        // moved back: to 0 without a byte-order mark, to 3 after EF BB BF.
        EXPECT_EQ(soll.skip, lseek(fd, 0, SEEK_CUR));
        close(fd);
    }
};

constexpr unsigned char NONE = ENCODING_NONE, CHAR = ENCODING_CHAR, UTF = ENCODING_UTF, UCB = ENCODING_UCB,
                        UCL = ENCODING_UCL;

TEST_F(Erkennung, ByteOrderMarks) {
    // The literal is split because a hex escape swallows every hex digit that follows: "\xBFabc"
    // would be one oversized escape.
    Pruefe("EF BB BF 'abc'",
           "\xEF\xBB\xBF"
           "abc",
           NONE, 0, {UTF, 1, 0, 3});
    // The s suffix keeps the full length; converted from a plain literal, the string would end at
    // the zero byte.
    Pruefe("FE FF 00 'a'", "\xFE\xFF\0a"s, NONE, 0, {UCB, 1, 0, 2});
    Pruefe("FF FE 'a' 00",
           "\xFF\xFE"
           "a\0"s,
           NONE, 0, {UCL, 1, 0, 2});
    Pruefe("FF FE, nothing else", "\xFF\xFE", NONE, 0, {UCL, 1, 0, 2});
    // A byte-order mark overrides a request for CHAR. UTF-16 line ends and XML declarations do
    // not, as later cases show.
    Pruefe("EF BB BF with CHAR requested",
           "\xEF\xBB\xBF"
           "abc",
           CHAR, 0, {UTF, 1, 0, 3});
    Pruefe("EF BB, cut short", "\xEF\xBB", NONE, 2, {CHAR, 0, 0, 0});
    Pruefe("empty file", "", NONE, 2, {CHAR, 0, 0, 0});
}

TEST_F(Erkennung, LengthFieldMarkerAndSendHeader) {
    // The field width follows from where the marker starts: offset 2 gives 2, offset 4 gives 4.
    // Skip stays 0 because the marker record remains part of the data, unlike a byte-order mark.
    Pruefe("00 16 MARKER 'U' | 00 05 'abc'",
           "\0\x16"s + MARKE + "U" +
               "\0\x05"
               "abc"s,
           NONE, 0, {UTF, 2, 2, 0});
    // With code 'A' header is 0 although a marker was found, so only lenfeld tells that the file
    // has length fields.
    Pruefe("00 16 MARKER 'A'", "\0\x16"s + MARKE + "A", NONE, 0, {CHAR, 0, 2, 0});
    Pruefe("00 00 00 1A MARKER 'U'", "\0\0\0\x1a"s + MARKE + "U", NONE, 0, {UTF, 2, 4, 0});
    Pruefe("00 16 EBCDIC-MARKER E4", "\0\x16"s + MARKE_EBCDIC + "\xE4", NONE, 0, {UTF, 2, 2, 0});
    Pruefe("00 00 00 1A EBCDIC-MARKER C5", "\0\0\0\x1a"s + MARKE_EBCDIC + "\xC5", NONE, 0, {CHAR, 0, 4, 0});
    Pruefe("00 16 EBCDIC-MARKER 'U' (ASCII U is no EBCDIC mark)", "\0\x16"s + MARKE_EBCDIC + "U", NONE, 0,
           {CHAR, 0, 2, 0});
    Pruefe("00 40 HEADER-START 'U'", "\0\x40"s + SENDEKOPF + "U\r\nrest", NONE, 0, {UTF, 2, 2, 0});
    Pruefe("00 00 00 40 HEADER-START 'A'", "\0\0\0\x40"s + SENDEKOPF + "A", NONE, 0, {CHAR, 0, 4, 0});
    Pruefe("marker with CHAR requested", "\0\x16"s + MARKE + "U", CHAR, 0, {UTF, 2, 2, 0});
    // The fourth byte 00 moves the marker to offset 4, so EF BB BF 00 counts as a four-byte field.
    // Testing the byte-order mark first would give header 1 and skip 3 instead.
    Pruefe("EF BB BF 00 MARKER 'U': the marker test comes first", "\xEF\xBB\xBF\0"s + MARKE + "U", NONE, 0,
           {UTF, 2, 4, 0});
}

TEST_F(Erkennung, TruncatedOrMisplacedHeadersAreNoMarkers) {
    Pruefe("00 16 'KALWFILELENG' (file ends)", "\0\x16KALWFILELENG"s, NONE, 2, {CHAR, 0, 0, 0});
    // The complete marker is enough to set the field width; a missing code byte only leaves the
    // encoding at CHAR.
    Pruefe("00 16 MARKER (no code byte)", "\0\x16"s + MARKE, NONE, 0, {CHAR, 0, 2, 0});
    Pruefe("00 00 00 HEADER-STAR (file ends)", "\0\0\0\x20KALW-HEADER-STAR"s, NONE, 0, {CHAR, 0, 0, 0});
    // Three bytes in front match neither field width, so the marker is not recognised at all.
    Pruefe("00 00 00 MARKER at odd offset 3", "\0\0\0"s + MARKE + "U", NONE, 0, {CHAR, 0, 0, 0});
    // The length field is never used: a huge or zero one changes nothing.
    Pruefe("FF FF MARKER 'U' (field past the end)", "\xFF\xFF"s + MARKE + "U", NONE, 0, {UTF, 2, 2, 0});
    Pruefe("00 00 MARKER 'A' (field 0)", "\0\0"s + MARKE + "A", NONE, 0, {CHAR, 0, 2, 0});
}

TEST_F(Erkennung, Utf16LineEndsWithoutMark) {
    // Mode 0 switches the UTF-8 content check off, so the line end alone decides. Header 2 with
    // skip 0 stands for an encoding recognised without a mark.
    Pruefe("'a' 00 'b' 00 0D 00 0A 00", "a\0b\0\r\0\n\0"s, NONE, 0, {UCL, 2, 0, 0});
    Pruefe("00 'a' 00 'b' 00 0D 00 0A", "\0a\0b\0\r\0\n"s, NONE, 0, {UCB, 2, 0, 0});
    // 0D stands at offset 3. Big-endian text such as 00 0D 00 0A 00 'x' also holds 0D 00 0A 00 at
    // an odd offset, so accepting odd offsets would confuse the two byte orders.
    Pruefe("'x' 41 01 0D 00 0A 00: line end at an odd offset", "x\x41\x01\r\0\n\0"s, NONE, 2,
           {CHAR, 0, 0, 0});
    Pruefe("UTF-16 line ends, CHAR requested", "a\0b\0\r\0\n\0"s, CHAR, 0, {CHAR, 0, 0, 0});
    // A UTF request does not stop this test, and the line end found replaces the requested
    // encoding.
    Pruefe("UTF-16 line ends, UTF requested", "a\0b\0\r\0\n\0"s, UTF, 0, {UCL, 2, 0, 0});
    // The search must include the last possible start, offset 4 of 8 bytes. One line end suffices,
    // whatever the bytes before it look like.
    Pruefe("0D 00 0A 00 in the last four bytes", "abcd\r\0\n\0"s, NONE, 0, {UCL, 2, 0, 0});
}

TEST_F(Erkennung, XmlDeclaration) {
    // Header is 2 even though the result is CHAR: a declaration without an encoding still counts
    // as found.
    Pruefe("<?xml version=\"1.0\"?>", "<?xml version=\"1.0\"?>\n<a/>", NONE, 0, {CHAR, 2, 0, 0});
    Pruefe("<?XML ... ENCODING = \"UTF-8\"?>", "<?XML VERSION=\"1.0\" ENCODING = \"UTF-8\"?>\n", NONE, 0,
           {UTF, 2, 0, 0});
    Pruefe("<?xml ... encoding='utf-8'?>", "<?xml version='1.0' encoding='utf-8'?>", NONE, 0, {UTF, 2, 0, 0});
    Pruefe("<?xml ... encoding=\"ISO-8859-1\"?>", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", NONE, 0,
           {CHAR, 2, 0, 0});
    Pruefe("<?xml ... encoding=\"windows-1252\"?>", "<?xml encoding=\"windows-1252\"?>", NONE, 0,
           {CHAR, 2, 0, 0});
    Pruefe("<?xml encoding=\"ut (file ends)", "<?xml encoding=\"ut", NONE, 0, {CHAR, 2, 0, 0});
    Pruefe("<?xml encoding= (file ends)", "<?xml encoding=", NONE, 0, {CHAR, 2, 0, 0});
    // The declaration starts at offset 16, so the search is not tied to the start of the file.
    Pruefe("text, then <?xml  later", "some text first\n<?xml version=\"1.0\"?>", NONE, 0, {CHAR, 2, 0, 0});
    // Mode 2 lets the content check run after the failed declaration test; the UTF result comes
    // from C3 BC.
    Pruefe("<?xml?> without a blank is no declaration", "<?xml?><a>" + UE + "</a>", NONE, 2, {UTF, 2, 0, 0});
    Pruefe("<?xml without encoding wins over UTF-8 content", "<?xml version=\"1.0\"?><a>" + UE + "</a>", NONE,
           2, {CHAR, 2, 0, 0});
    // Asking for CHAR turns the declaration test off: header is 0, and the named utf-8 has no
    // effect.
    Pruefe("XML declaration, CHAR requested", "<?xml encoding=\"utf-8\"?>", CHAR, 0, {CHAR, 0, 0, 0});
}

TEST_F(Erkennung, Utf8Content) {
    Pruefe("'Gr' C3 BC 'ße' (UtfHeadLes 2)",
           "Gr" + UE +
               "\xC3\x9F"
               "e\n",
           NONE, 2, {UTF, 2, 0, 0});
    // C2 A0 is U+00A0, the lowest character that counts here; C2 9F further down is U+009F, one
    // below it, and does not.
    Pruefe("C2 A0 (no-break space)",
           "a\xC2\xA0"
           "bc",
           NONE, 2, {UTF, 2, 0, 0});
    Pruefe("'Grüße' with UtfHeadLes 0",
           "Gr" + UE +
               "\xC3\x9F"
               "e\n",
           NONE, 0, {CHAR, 0, 0, 0});
    Pruefe("'Grüße' with UtfHeadLes 1 (detection leaves it CHAR)", "Gr" + UE + "e\n", NONE, 1,
           {CHAR, 0, 0, 0});
    Pruefe("plain ASCII", "plain ascii text\n", NONE, 2, {CHAR, 0, 0, 0});
    Pruefe("only '€' (E2 82 AC): valid, no Latin letter", "cost " + EURO + "\n", NONE, 2, {CHAR, 0, 0, 0});
    Pruefe("C2 9F: a control, no letter",
           "ab\xC2\x9F"
           "cd",
           NONE, 2, {CHAR, 0, 0, 0});
    Pruefe("Latin-1 'Gr' FC DF 'e'",
           "Gr\xFC\xDF"
           "e\n",
           NONE, 2, {CHAR, 0, 0, 0});
    // In this and the following cases the leading 'ü' would by itself give UTF, so CHAR proves
    // that a single invalid sequence outweighs it.
    Pruefe("'ü' then a stray 80",
           "x" + UE +
               "\x80"
               "yz",
           NONE, 2, {CHAR, 0, 0, 0});
    Pruefe("'ü' then overlong C0 AF",
           "x" + UE +
               "\xC0\xAF"
               "yz",
           NONE, 2, {CHAR, 0, 0, 0});
    // ED A0 80 would decode to U+D800, which UTF-8 does not allow.
    Pruefe("'ü' then a surrogate ED A0 80",
           "x" + UE +
               "\xED\xA0\x80"
               "yz",
           NONE, 2, {CHAR, 0, 0, 0});
    // The four bytes would decode to U+110000, one past the highest code point.
    Pruefe("'ü' then F4 90 80 80 past U+10FFFF", "x" + UE + "\xF4\x90\x80\x80", NONE, 2, {CHAR, 0, 0, 0});
    // Here the file itself ends inside the character, which is an error; a cut made by the window
    // is not. The leading "xy" lifts the file over the four-byte minimum.
    Pruefe("'ü' then C3 at the end of a short file", "xy" + UE + "\xC3", NONE, 2, {CHAR, 0, 0, 0});
    Pruefe("C3 BC alone: fewer than 4 bytes", UE, NONE, 2, {CHAR, 0, 0, 0});
    Pruefe("'abc' with UtfHeadLes 0", "abc", NONE, 0, {CHAR, 0, 0, 0});
}

// Only the first 4,990 bytes count; a character the window cuts is not an error.
TEST_F(Erkennung, Utf8WindowEdge) {
    // Two bytes for 'ü' and 4,986 letters leave exactly two bytes of the window for what each case
    // appends.
    const std::string vorn = UE + std::string(4986, 'a'); // 4,988 bytes
    Pruefe("'ü' a... E2 82 | AC: '€' cut at byte 4,990", vorn + EURO + "tail", NONE, 2, {UTF, 2, 0, 0});
    Pruefe("'ü' a... | FF: invalid byte past the window", vorn + "aa" + "\xFF", NONE, 2, {UTF, 2, 0, 0});
    Pruefe("a... | C3 BC: the Latin letter lies past the window", std::string(4990, 'a') + UE, NONE, 2,
           {CHAR, 0, 0, 0});
    // After E0 the second byte must be A0 to BF, so 80 is already wrong and the missing third byte
    // cannot excuse it.
    Pruefe("'ü' a... E0 80 | ..: wrong already before the window cuts it", vorn + "\xE0\x80\xBF", NONE, 2,
           {CHAR, 0, 0, 0});
    Pruefe("'ü' a... FF: invalid byte at 4,989",
           vorn + "a\xFF"
                  "tail",
           NONE, 2, {CHAR, 0, 0, 0});
}

TEST(EncodingName, NamesAndHeaderSuffixes) {
    struct Fall {
        unsigned char enc, header;
        int withHeader;
        std::u16string soll;
        int rc;
    };
    // With suffixes on, HEADER_DEFAULT reads as /HEADER for UTF. An encoding without a name
    // returns 1 and gets no suffix, even when one is asked for.
    const Fall faelle[] = {
        {ENCODING_CHAR, HEADER_DEFAULT, 0, u"CHAR", 0},
        {ENCODING_UTF, HEADER_ON, 0, u"UTF", 0},
        {ENCODING_UCB, HEADER_OFF, 1, u"UCB/NOHEADER", 0},
        {ENCODING_UCL, HEADER_ON, 1, u"UCL/HEADER", 0},
        {ENCODING_UTF, HEADER_DEFAULT, 1, u"UTF/HEADER", 0},
        {ENCODING_NONE, HEADER_OFF, 1, u"UNKNOWN", 1},
        {7, HEADER_ON, 0, u"UNKNOWN", 1},
    };
    for (const Fall& f : faelle) {
        CDateiAtt att;
        att.m_encoding = f.enc;
        att.m_header = f.header;
        // The old text shows that the name is overwritten in the failing cases too.
        std::u16string name = u"old";
        EXPECT_EQ(f.rc, Get_EncodingName(att, name, f.withHeader));
        EXPECT_EQ(f.soll, name);
    }
}

TEST(DateiAtt, CopyKeepsThePerReadAndPerRecordFields) {
    CDateiAtt quelle;
    quelle.m_header = HEADER_ON;
    quelle.m_encoding = ENCODING_UCL;
    quelle.m_lenfeld = 4;
    quelle.m_lenfeldschreib = 2;
    quelle.m_skip = 2;
    quelle.m_teilweise = 0;
    CDateiAtt ziel;
    // The target's values differ from the source's, so a field that Copy wrongly carried over
    // would show below.
    ziel.m_teilweise = 1;
    ziel.m_satzlaenge = 80;
    ziel.m_isamkey[0] = u'1';
    ziel.m_isamkey[1] = 0;
    EXPECT_EQ(0, ziel.Copy(quelle));
    EXPECT_EQ(HEADER_ON, ziel.m_header);
    EXPECT_EQ(ENCODING_UCL, ziel.m_encoding);
    EXPECT_EQ(4, ziel.m_lenfeld);
    EXPECT_EQ(2, ziel.m_lenfeldschreib);
    EXPECT_EQ(2, ziel.m_skip);
    EXPECT_EQ(1, ziel.m_teilweise);
    EXPECT_EQ(80, ziel.m_satzlaenge);
    EXPECT_EQ(u'1', ziel.m_isamkey[0]);

    // Init goes further than Copy: it also clears m_teilweise and the key that Copy left alone.
    ziel.Init();
    EXPECT_EQ((Erkannt{0, 0, 0, 0}), (Erkannt{ziel.m_encoding, ziel.m_header, ziel.m_lenfeld, ziel.m_skip}));
    EXPECT_EQ(0, ziel.m_teilweise);
    EXPECT_EQ(0, ziel.m_lenfeldschreib);
    EXPECT_EQ(0, ziel.m_isamkey[0]);
}

} // namespace
