// UNFORMAT: records become the byte stream of a record format.
// - The byte image of each format: length fields 2 and 4 (big-endian, counting
//   themselves), the record descriptor with default and given fillers, a chain
//   under one field, fixed length, separators, LD with an empty record, no operand.
// - The stream is cut into records of 64 characters of type continued; a stream
//   longer than the working buffer comes out whole, in memory and page file.
// - The marker record in front of LF2H: ASCII or EBCDIC by the area's code,
//   recognised by the file-header detection and read back as the area's code.
// - The area afterwards: binary flags, format members, line numbers, modified mark.
#include "fmtconv_fixture.h"

#include "fileio/kodierung.h"

#include <source_location>

namespace fmttest {
namespace {

using namespace std::string_literals;

class Unformat : public FmtTest {
  protected:
    // UNFORMAT with arg on the records; the result is the whole stream.
    void Fall(const std::vector<TSatz>& saetze, const std::u16string& arg, const std::string& erwartet,
              std::source_location wo = std::source_location::current()) {
        SCOPED_TRACE(testing::Message()
                     << wo.file_name() << ":" << wo.line() << " UNFORMAT " << kalw::U16ToUtf8(arg));
        CKalDoc* d = Arb(saetze);
        ASSERT_EQ(0, Kdo(d, u"UNFORMAT", arg)) << Boxen();
        EXPECT_EQ(erwartet, Zeile(Strom(d)));
        EXPECT_EQ("", Boxen());
    }
};

TEST_F(Unformat, ByteImageOfEachFormat) {
    const std::u16string zehn = u"0123456789";
    // UNFORMAT LF on AB and C: 00 04 A B 00 03 C.
    Fall({{u"AB"}, {u"C"}}, u"LF", "<00><04>AB<00><03>C");
    Fall({{u"AB"}, {u"C"}}, u"LF2", "<00><04>AB<00><03>C");
    Fall({{u"AB"}, {u""}}, u"lf4", "<00><00><00><06>AB<00><00><00><04>");
    Fall({{zehn}}, u"LF2+", "<00><0E>@@0123456789");
    Fall({{zehn}}, u"LF2+F0F0", "<00><0E><F0><F0>0123456789");
    // A record chained to the next: one field covers both, the second has none.
    Fall({{u"AB", SATZEND_CONT}, {u"CDE"}, {u"F"}}, u"LF4", "<00><00><00><09>ABCDE<00><00><00><05>F");
    Fall({{u"AB", SATZEND_CONT}, {u"CD", SATZEND_CONT}, {u"E"}, {u"F"}}, u"LF", "<00><07>ABCDE<00><03>F");
    Fall({{u"abc"}, {u"def"}}, u"RS3", "abcdef");
    Fall({{u"a"}, {u""}, {u"b"}}, u"ST'|'", "a||b|");
    Fall({{u"a"}, {u"b"}}, u"STX'0D0A'", "a<CR><0A>b<CR><0A>");
    Fall({{u"a"}, {u"b"}}, u"DOS", "a<CR><0A>b<CR><0A>");
    Fall({{u"a"}, {u"b"}}, u"UNIX", "a<0A>b<0A>");
    Fall({{u"a"}, {u"b"}}, u"BS2", "a<15>b<15>");
    // An empty separator joins the texts.
    Fall({{u"a"}, {u"b"}}, u"ST''", "ab");
    // LD: length fields as LF; an empty record is the one byte of the LD value.
    Fall({{u"ab"}, {u""}, {u"c"}}, u"LD64", "<00><04>ab<00><03>@<00><03>c");
}

TEST_F(Unformat, TwoRecordsBecomeOneBinaryRecordOfSevenCharacters) {
    CKalDoc* d = Arb({{u"AB"}, {u"C"}});
    ASSERT_EQ(0, Kdo(d, u"UNFORMAT", u"LF"));
    EXPECT_EQ("C:<00><04>AB<00><03>C", Bild(d));
}

TEST_F(Unformat, WithoutOperandTakesTheAreasSeparatorAndKeepsItsFixedLength) {
    CKalDoc* d = Arb({{u"x"}, {u"y"}});
    d->m_format.satztrenner[0] = u';';
    d->m_format.satztrennerlen = 1;
    d->m_festlen = 7;
    ASSERT_EQ(0, Kdo(d, u"UNF", u""));
    EXPECT_EQ("x;y;", Zeile(Strom(d)));
    EXPECT_EQ(SATZFORM_SEP, d->m_format.satzformat);
    EXPECT_EQ(7, d->m_festlen);
    EXPECT_EQ(u";", std::u16string(d->m_format.satztrenner, 1));
}

TEST_F(Unformat, StreamBecomesRecordsOf64ContinuedCharacters) {
    std::vector<TSatz> saetze;
    for (char16_t c = u'a'; c < u'a' + 10; ++c)
        saetze.push_back({std::u16string(10, c)});
    CKalDoc* d = Arb(saetze);
    ASSERT_EQ(0, Kdo(d, u"UNFORMAT", u"LF"));
    // 10 records of 12 bytes: 120 = 64 + 56.
    const std::string bild = Bild(d);
    ASSERT_EQ(2u, std::count(bild.begin(), bild.end(), '\n') + 1u) << bild;
    SatzKopf* erster = Get_Satz(d->m_liste.erstsatz, d);
    EXPECT_EQ(64, erster->laenge);
    EXPECT_EQ(SATZEND_CONT, erster->satzende);
    EXPECT_EQ(56, Get_Satz(d->m_liste.letztsatz, d)->laenge);
    EXPECT_EQ(SATZEND_CONT, Get_Satz(d->m_liste.letztsatz, d)->satzende);
    EXPECT_EQ((std::vector<int32_t>{100, 200}), Zeilnummern(d));

    EXPECT_EQ(SATZFORM_LF2, d->m_format.satzformat);
    EXPECT_EQ(1, d->m_dateistand.binaer);
    EXPECT_EQ(1, d->m_dateistand.keinconv);
    EXPECT_EQ(3, d->m_formstand.formatkdo);
    EXPECT_EQ(0, d->m_format.satztrennerlen);
    EXPECT_TRUE(d->IsModified());
}

TEST_F(Unformat, StreamLongerThanTheWorkingBufferComesOutWhole) {
    // 3,000 records of 100 characters make a stream of 306,000 bytes, more than
    // the buffer holds at once; with records near the maximum length as well.
    for (int ort : {DATENORT_M, DATENORT_D}) {
        SCOPED_TRACE(ort);
        std::vector<TSatz> saetze;
        std::u16string erwartet;
        for (int i = 0; i < 3000; ++i) {
            std::u16string t(i % 500 == 7 ? 1000 : 100, static_cast<char16_t>(u'A' + i % 26));
            t[0] = static_cast<char16_t>(u'0' + i % 10);
            saetze.push_back({t});
            erwartet += static_cast<char16_t>((t.size() + 2) >> 8);
            erwartet += static_cast<char16_t>((t.size() + 2) & 0xFF);
            erwartet += t;
        }
        CKalDoc* d = Arb(saetze, ort);
        ASSERT_EQ(0, Kdo(d, u"UNFORMAT", u"LF")) << Boxen();
        EXPECT_TRUE(erwartet == Strom(d));
        EXPECT_EQ(static_cast<int>((erwartet.size() + 63) / 64), d->m_liste.satzanz);
        EXPECT_EQ("", Boxen());
    }
}

TEST_F(Unformat, MarkerRecordNamesTheAreasCode) {
    const std::string marke = "KALWFILELENGTHFIELD";
    struct CodeKopf {
        int code;
        std::string kopf;
    };
    const std::string ebcdic = "\xD2\xC1\xD3\xE6\xC6\xC9\xD3\xC5\xD3\xC5\xD5\xC7\xE3\xC8\xC6\xC9\xC5\xD3\xC4";
    for (const CodeKopf& z :
         {CodeKopf{codeansi, "\x00\x16"s + marke + "A"}, CodeKopf{codeebcdic8, "\x00\x16"s + ebcdic + "\xC5"},
          CodeKopf{codeunicode, "\x00\x16"s + marke + "A"}}) {
        SCOPED_TRACE(z.code);
        CKalDoc* d = Arb({{u"AB"}}, DATENORT_M, z.code);
        ASSERT_EQ(0, Kdo(d, u"UNFORMAT", u"LF2H"));
        ASSERT_EQ(2, d->m_liste.satzanz);
        EXPECT_EQ(Zeile(Bytes(z.kopf)), Zeile(Text(d, d->m_liste.erstsatz)));
        EXPECT_EQ(SATZEND_CONT, Get_Satz(d->m_liste.erstsatz, d)->satzende);
        EXPECT_EQ("<00><04>AB", Zeile(Text(d, d->m_liste.letztsatz)));
        EXPECT_EQ((std::vector<int32_t>{100, 200}), Zeilnummern(d));
        EXPECT_EQ(z.code, d->m_format.code);

        // Written out, the file begins as the header detection expects.
        std::string datei;
        for (char16_t c : Strom(d))
            datei += static_cast<char>(c);
        CDateiAtt att;
        EXPECT_TRUE(
            Check_LenFieldMarker(reinterpret_cast<const unsigned char*>(datei.data()), datei.size(), att));
        EXPECT_EQ(2, att.m_lenfeld);
    }
}

TEST_F(Unformat, MarkerRecordIsReadBackAsTheAreasCode) {
    // Cut by its length field, the marker is the record READ finds first.
    CKalDoc* d = Arb({{u"AB"}, {u"C"}}, DATENORT_M, codeebcdic8);
    ASSERT_EQ(0, Kdo(d, u"UNFORMAT", u"LF2H"));
    ASSERT_EQ(0, Kdo(d, u"REFORMAT", u"LF"));
    ASSERT_EQ(3, d->m_liste.satzanz);
    d->m_format.code = static_cast<unsigned char>(codeansi);
    ASSERT_EQ(0, Ausw_LenFieldHeader(d, nullptr));
    EXPECT_EQ(codeebcdic8, d->m_format.code);
    EXPECT_EQ("A:AB\nA:C", Bild(d));
}

TEST_F(Unformat, HeaderOnlyInFrontOfTwoByteLengthFields) {
    for (const char16_t* arg : {u"LF4H", u"LF2+H"}) {
        SCOPED_TRACE(kalw::U16ToUtf8(arg));
        CKalDoc* d = Arb({{u"AB"}});
        ASSERT_EQ(0, Kdo(d, u"UNFORMAT", arg));
        EXPECT_EQ(1, d->m_liste.satzanz);
    }
}

} // namespace
} // namespace fmttest
