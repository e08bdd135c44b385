// REFORMAT: the records with their record ends become one stream, cut into
// records by a format.
// - Separators: the finish appends a missing final separator, unless the stream
//   ends with the area's record end; DOS drops the end-of-file mark 0x1A; a
//   separator not found within maxsatzlen - 10 characters cuts records there.
// - Length fields 2 and 4, the record descriptor, LD's empty record, fixed
//   length with a short last record, records longer than maxsatzlen in pieces.
// - Round trips UNFORMAT -> REFORMAT for every format keep the records.
// - A stream longer than the working buffer; the UTF conversions.
// - The area afterwards: format members, binary flags, line numbers.
#include "fmtconv_fixture.h"

#include <source_location>

namespace fmttest {
namespace {

class Reformat : public FmtTest {
  protected:
    // REFORMAT with arg on the records (area record-end mode satzende).
    void Fall(const std::vector<TSatz>& saetze, const std::u16string& arg, const std::string& erwartet,
              unsigned char satzende = RECEND_DOS,
              std::source_location wo = std::source_location::current()) {
        SCOPED_TRACE(testing::Message()
                     << wo.file_name() << ":" << wo.line() << " REFORMAT " << kalw::U16ToUtf8(arg));
        CKalDoc* d = Arb(saetze);
        d->m_formstand.satzende = satzende;
        ASSERT_EQ(0, Kdo(d, u"REFORMAT", arg)) << Boxen();
        EXPECT_EQ(erwartet, Bild(d));
        EXPECT_EQ("", Boxen());
    }
};

constexpr int C = SATZEND_CONT;

TEST_F(Reformat, SeparatorFormats) {
    // A binary area a|b|c: the finish appends the missing final separator.
    Fall({{u"a|b", C}, {u"|c", C}}, u"ST'|'", "D:a\nD:b\nD:c");
    // A text record a|b|c in a CR LF area: the stream ends with the area's
    // record end, nothing is appended, and CR LF stays in the last record.
    Fall({{u"a|b|c"}}, u"ST'|'", "D:a\nD:b\nC:c<CR><0A>");
    // The record ends joined the records; the words cut at them.
    Fall({{Bytes("abc\r\nde"), C}, {Bytes("f\r\n"), C}}, u"DOS", "D:abc\nD:def");
    Fall({{Bytes("abc\nde"), C}, {Bytes("f"), C}}, u"UNIX", "D:abc\nD:def");
    Fall({{Bytes("abc\x15"), C}, {Bytes("def\x15"), C}}, u"BS2", "D:abc\nD:def");
    // Records of each end type carry their own end into the stream.
    Fall({{u"a", SATZEND_UNIX}, {u"b", SATZEND_MAC}, {u"c", SATZEND_DOS}, {u"d"}}, u"UNIX",
         "D:a\nD:b<CR>c<CR>\nD:d<CR>");
    Fall({{u"a"}, {u"b"}}, u"UNIX", "D:a\nD:b", RECEND_UNIX);
    // In a mixed area a record of the area's type has no end of its own.
    Fall({{u"a"}, {u"b"}}, u"DOS", "D:ab", RECEND_MIXED);
    // DOS drops a last record that is the end-of-file mark alone.
    Fall({{u"a"}, {Bytes("b\x1A")}, {Bytes("\x1A")}}, u"DOS", "D:a\nD:b<1A>");
}

TEST_F(Reformat, SeparatorNotFoundCutsAtTenBelowTheMaximum) {
    const int stueck = maxsatzlen - 10;
    const std::u16string teil1(static_cast<size_t>(stueck), u'x'),
        teil2(static_cast<size_t>(stueck + 5), u'x');
    CKalDoc* d = Arb({{teil1, C}, {teil2, C}});
    ASSERT_EQ(0, Kdo(d, u"REFORMAT", u"ST'|'"));
    // The finish appended '|'; the last piece ends at it.
    const std::string teil(static_cast<size_t>(stueck), 'x');
    EXPECT_EQ("C:" + teil + "\nC:" + teil + "\nD:xxxxx", Bild(d));
}

TEST_F(Reformat, LengthFieldAndFixedFormats) {
    Fall({{Bytes(std::string("\0\3a\0\4bc\0\2", 9)), C}}, u"LF", "A:a\nA:bc\nA:");
    Fall({{Bytes(std::string("\0\3a\0", 4)), C}, {Bytes(std::string("\4bc", 3)), C}}, u"LF2", "A:a\nA:bc");
    Fall({{Bytes(std::string("\0\0\0\5a\0\0\0\6bc", 11)), C}}, u"LF4", "A:a\nA:bc");
    // The fillers of the record descriptor are not checked.
    Fall({{Bytes(std::string("\0\5@@a\0\6\xF0\xF0"
                             "bc",
                             11)),
           C}},
         u"LF2+", "A:a\nA:bc");
    // LD 64: one data byte 0x40 is an empty record; other bytes stay.
    Fall({{Bytes(std::string("\0\3@\0\3A\0\4@@", 10)), C}}, u"LD64", "A:\nA:A\nA:@@");
    // Fixed length: the last record takes what is left.
    Fall({{u"abcdefgh", C}}, u"RS3", "A:abc\nA:def\nA:gh");
    // With its record end the stream of a text record is cut too.
    Fall({{u"abcd"}}, u"RS3", "A:abc\nA:d<CR><0A>");
}

TEST_F(Reformat, RecordsLongerThanTheMaximumComeInPieces) {
    const int n = 2 * maxsatzlen + 3;
    std::u16string strom;
    strom += static_cast<char16_t>((n + 2) >> 8);
    strom += static_cast<char16_t>((n + 2) & 0xFF);
    strom += std::u16string(static_cast<size_t>(n), u'q');
    CKalDoc* d = Arb({{strom.substr(0, 600), C}, {strom.substr(600, 1000), C}, {strom.substr(1600), C}});
    ASSERT_EQ(0, Kdo(d, u"REFORMAT", u"LF"));
    const std::string voll(static_cast<size_t>(maxsatzlen), 'q');
    EXPECT_EQ("C:" + voll + "\nC:" + voll + "\nA:qqq", Bild(d));
}

TEST_F(Reformat, UnformatThenReformatKeepsTheRecords) {
    // Records as REFORMAT leaves them for each format (end types A or D).
    const std::vector<TSatz> saetze = {{u"erste Zeile"}, {u""}, {u"x"}, {u"vierte"}};
    const std::string getrennt = "D:erste Zeile\nD:\nD:x\nD:vierte";
    const std::string gezaehlt = "A:erste Zeile\nA:\nA:x\nA:vierte";
    struct Zeile {
        const char16_t* arg;
        std::string erwartet;
    };
    for (const Zeile& z : {Zeile{u"LF", gezaehlt}, Zeile{u"LF4", gezaehlt}, Zeile{u"LF2+F0F0", gezaehlt},
                           Zeile{u"LD255", gezaehlt}, Zeile{u"DOS", getrennt}, Zeile{u"UNIX", getrennt},
                           Zeile{u"BS2", getrennt}, Zeile{u"ST'##'", getrennt}}) {
        SCOPED_TRACE(kalw::U16ToUtf8(z.arg));
        CKalDoc* d = Arb(saetze);
        ASSERT_EQ(0, Kdo(d, u"UNFORMAT", z.arg)) << Boxen();
        ASSERT_EQ(0, Kdo(d, u"REFORMAT", z.arg)) << Boxen();
        EXPECT_EQ(z.erwartet, Bild(d));
        EXPECT_EQ(0, d->m_dateistand.binaer);
    }
    CKalDoc* fest = Arb({{u"abc"}, {u"def"}});
    ASSERT_EQ(0, Kdo(fest, u"UNFORMAT", u"RS3"));
    ASSERT_EQ(0, Kdo(fest, u"REFORMAT", u"RS3"));
    EXPECT_EQ("A:abc\nA:def", Bild(fest));
}

TEST_F(Reformat, StreamLongerThanTheWorkingBufferComesBackWhole) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        SCOPED_TRACE(ort);
        std::vector<TSatz> saetze;
        std::string erwartet;
        for (int i = 0; i < 6000; ++i) {
            std::string t(static_cast<size_t>(i % 700 == 3 ? 1000 : 1 + i % 90),
                          static_cast<char>('a' + i % 26));
            saetze.push_back({Bytes(t)});
            erwartet += (erwartet.empty() ? "A:" : "\nA:") + t;
        }
        CKalDoc* d = Arb(saetze, ort);
        ASSERT_EQ(0, Kdo(d, u"UNFORMAT", u"LF4")) << Boxen();
        ASSERT_EQ(0, Kdo(d, u"REFORMAT", u"LF4")) << Boxen();
        EXPECT_TRUE(erwartet == Bild(d));
        EXPECT_EQ(6000, d->m_liste.satzanz);
        // Separator records across the buffer's end as well.
        ASSERT_EQ(0, Kdo(d, u"UNFORMAT", u"DOS")) << Boxen();
        ASSERT_EQ(0, Kdo(d, u"REFORMAT", u"DOS")) << Boxen();
        std::string getrennt = erwartet;
        for (size_t p = 0; (p = getrennt.find("A:", p)) != std::string::npos;)
            getrennt[p] = 'D';
        EXPECT_TRUE(getrennt == Bild(d));
    }
}

TEST_F(Reformat, AreaTakesTheFormatAndLosesTheBinaryFlags) {
    CKalDoc* d = Arb({{Bytes(std::string("\0\3a\0\3b", 6)), C}});
    d->m_dateistand.binaer = d->m_dateistand.keinconv = 1;
    d->m_festlen = 9;
    ASSERT_EQ(0, Kdo(d, u"REF", u"LF"));
    EXPECT_EQ(SATZFORM_SEP, d->m_format.satzformat);
    EXPECT_EQ(0, d->m_format.satztrennerlen);
    EXPECT_EQ(0, d->m_festlen);
    EXPECT_EQ(0, d->m_dateistand.binaer);
    EXPECT_EQ(0, d->m_dateistand.keinconv);
    EXPECT_EQ(2, d->m_formstand.formatkdo);
    EXPECT_EQ((std::vector<int32_t>{100, 200}), Zeilnummern(d));

    ASSERT_EQ(0, Kdo(d, u"REF", u"RS2"));
    EXPECT_EQ(2, d->m_festlen);
    ASSERT_EQ(0, Kdo(d, u"REF", u"ST'ab'"));
    EXPECT_EQ(u"ab",
              std::u16string(d->m_format.satztrenner, static_cast<size_t>(d->m_format.satztrennerlen)));
}

TEST_F(Reformat, UtfConvertsTheRecordsInPlace) {
    CKalDoc* d = Arb({{Bytes("gr\xC3\xBC\xC3\x9F")}, {u"x"}});
    const std::vector<int32_t> nummern = Zeilnummern(d);
    ASSERT_EQ(0, Kdo(d, u"REFORMAT", u"UTF"));
    EXPECT_EQ("A:gr<FC><DF>\nA:x", Bild(d));
    EXPECT_EQ(codeunicode, d->m_format.code);
    EXPECT_EQ(nummern, Zeilnummern(d));
    EXPECT_EQ(2, d->m_formstand.formatkdo);
    ASSERT_EQ(0, Kdo(d, u"UNFORMAT", u"UTF"));
    EXPECT_EQ("A:gr<C3><BC><C3><9F>\nA:x", Bild(d));
    EXPECT_EQ(3, d->m_formstand.formatkdo);

    CKalDoc* kaputt = Arb({{Bytes("ok")}, {Bytes("\xC3(")}});
    EXPECT_EQ(1, Kdo(kaputt, u"REFORMAT", u"UTF"));
    EXPECT_NE(std::string::npos, Boxen().find("UTF8")) << Boxen();
}

} // namespace
} // namespace fmttest
