// WRITE in the four encodings against iconv:
// - CHAR, UTF, UCB and UCL, each with HEA, NOHEA and without a header option,
//   from an ANSI area and from a UNICODE area (a character beyond U+FFFF too):
//   exactly the bytes iconv gives, with the byte-order mark in front where due.
// - Record ends in the encoding (CR LF, LF, CR as one or two bytes each).
// - CHAR narrows to the low byte and reports the lost characters (3402).
// - An EBCDIC area written as CHAR keeps its bytes; as UTF it is converted.
#include "writer_fixture.h"

#include "platform/ustring.h"

#include <source_location>

namespace {

using namespace writertest;
using std::string;

struct KodierFall {
    const char* bild;
    const char16_t* optionen;
    const char* iconvziel; // target of iconv; nullptr: CHAR from the area's bytes
    const char* bom;       // expected byte-order mark
};

class WriterKodierung : public WriterTest {
  protected:
    void Pruefe(CKalDoc* d, const string& utf8, const KodierFall& f, const char* ende,
                std::source_location ort = std::source_location::current()) {
        SCOPED_TRACE(string(f.bild) + " (line " + std::to_string(ort.line()) + ")");
        const string pfad = Datei("k.txt");
        d->m_datei.m_att.Init(); // as a new area: no encoding remembered from the write before
        ASSERT_EQ(0, WriteNach(d, pfad, u",O" + std::u16string(f.optionen)));
        string text;
        for (size_t a = 0, e; a <= utf8.size(); a = e + 1) {
            e = utf8.find('\n', a);
            if (e == string::npos) e = utf8.size();
            text += utf8.substr(a, e - a) + ende;
        }
        const string erwartet = string(f.bom) + Iconv(text, f.iconvziel);
        EXPECT_EQ(Hex(erwartet), Hex(LiesDatei(pfad)));
    }
};

// The byte-order mark goes in front unless NOHEA is given; the default (no
// header option) writes it, as a new file gets one.
const KodierFall FAELLE[] = {
    {"UTF HEA        -> EF BB BF + UTF-8", u",UTF,HEA", "UTF-8", "\xEF\xBB\xBF"},
    {"UTF NOHEA      -> UTF-8", u",UTF,NOHEA", "UTF-8", ""},
    {"UTF            -> EF BB BF + UTF-8", u",UTF", "UTF-8", "\xEF\xBB\xBF"},
    {"UCB HEA        -> FE FF + UTF-16BE", u",UCB,HEA", "UTF-16BE", "\xFE\xFF"},
    {"UCB NOHEA      -> UTF-16BE", u",UCB,NOHEA", "UTF-16BE", ""},
    {"UCL HEA        -> FF FE + UTF-16LE", u",UCL,HEA", "UTF-16LE", "\xFF\xFE"},
    {"UCL NOHEA      -> UTF-16LE", u",UCL,NOHEA", "UTF-16LE", ""},
    {"UCL            -> FF FE + UTF-16LE", u",UCL", "UTF-16LE", "\xFF\xFE"},
};

TEST_F(WriterKodierung, AnsiAreaInEveryEncodingGivesTheBytesOfIconv) {
    // The area holds CP1252 bytes: ä ö ü ß and the euro sign 0x80.
    CKalDoc* d = Arb({u"Gr\u00FC\u00DFe", u"\u00E4\u00F6 \u0080 10", u""});
    const string utf8 = "Grüße\näö € 10\n";
    for (const KodierFall& f : FAELLE)
        Pruefe(d, utf8, f, "\r\n");
    Pruefe(d, utf8, {"CHAR -> CP1252", u",CHAR", "CP1252", ""}, "\r\n");
    Pruefe(d, utf8, {"CHAR,HEA -> no mark for CHAR", u",CHAR,HEA", "CP1252", ""}, "\r\n");
}

TEST_F(WriterKodierung, UnicodeAreaWithLfEndsAndAPairGivesTheBytesOfIconv) {
    CKalDoc* d = Arb({u"\u20AC \U0001D11E \u4E2D", u"abc"}, codeunicode, 2);
    const string utf8 = "€ 𝄞 中\nabc";
    for (const KodierFall& f : FAELLE)
        Pruefe(d, utf8, f, "\n");
}

TEST_F(WriterKodierung, UnicodeAreaWithoutOptionIsWrittenAsUtf8UnlessItsFileIsUtf16) {
    CKalDoc* d = Arb({u"\u00E4"}, codeunicode);
    ASSERT_EQ(0, WriteNach(d, Datei("u.txt")));
    EXPECT_EQ("EF BB BF C3 A4 0D 0A", Hex(LiesDatei(Datei("u.txt"))));
    // Read as CHAR before: still UTF-8, nothing is narrowed.
    d->m_datei.m_att.m_encoding = ENCODING_CHAR;
    ASSERT_EQ(0, WriteNach(d, Datei("u.txt")));
    EXPECT_EQ("EF BB BF C3 A4 0D 0A", Hex(LiesDatei(Datei("u.txt"))));
    // Read as UCL without mark: written back the same way.
    d->m_datei.m_att.m_encoding = ENCODING_UCL;
    d->m_datei.m_att.m_header = HEADER_OFF;
    ASSERT_EQ(0, WriteNach(d, Datei("u.txt")));
    EXPECT_EQ("E4 00 0D 00 0A 00", Hex(LiesDatei(Datei("u.txt"))));
}

TEST_F(WriterKodierung, CharLosesTheHighByteAndSaysHowManyCharactersWereLost) {
    CKalDoc* d = Arb({u"a\u20ACb\u4E2D"}, codeunicode);
    ASSERT_EQ(0, WriteNach(d, Datei("c.txt"), u",O,CHAR"));
    EXPECT_EQ("61 AC 62 2D 0D 0A", Hex(LiesDatei(Datei("c.txt"))));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(kalw::Str_Format(Get_ResString(MELD_VERLOREN), 2), host.boxesShown[0].text);
}

TEST_F(WriterKodierung, EbcdicAreaKeepsItsBytesInCharAndIsConvertedInUtf) {
    const int ebcdic = Get_CodeIndex(u"EBCDIC8");
    ASSERT_GE(ebcdic, 0);
    // "AB1" in EBCDIC: C1 C2 F1.
    CKalDoc* d = Arb({u"\u00C1\u00C2\u00F1"}, ebcdic, 2);
    ASSERT_EQ(0, WriteNach(d, Datei("e.txt"), u",O,CHAR"));
    EXPECT_EQ("C1 C2 F1 0A", Hex(LiesDatei(Datei("e.txt"))));
    ASSERT_EQ(0, WriteNach(d, Datei("e.txt"), u",O,UTF,NOHEA"));
    EXPECT_EQ("41 42 31 0A", Hex(LiesDatei(Datei("e.txt"))));
}

TEST_F(WriterKodierung, RecordEndsTakeTheWidthOfTheEncoding) {
    std::vector<Satz> s = {
        {u"a", SATZEND_DOS}, {u"b", SATZEND_UNIX}, {u"c", SATZEND_MAC}, {u"d", SATZEND_CONT}};
    CKalDoc* d = Arb(s, codeunicode, 4);
    ASSERT_EQ(0, WriteNach(d, Datei("m.txt"), u",O,UCB,NOHEA"));
    EXPECT_EQ("00 61 00 0D 00 0A 00 62 00 0A 00 63 00 0D 00 64", Hex(LiesDatei(Datei("m.txt"))));
    ASSERT_EQ(0, WriteNach(d, Datei("m.txt"), u",O,UCL,NOHEA"));
    EXPECT_EQ("61 00 0D 00 0A 00 62 00 0A 00 63 00 0D 00 64 00", Hex(LiesDatei(Datei("m.txt"))));
}

} // namespace
