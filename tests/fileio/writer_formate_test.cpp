// Record formats of the writer core, byte for byte:
// - Text records: CR LF after each record, none after a continued last one;
//   mixed mode keeps each record's own end; nomark 2 forces CR LF.
// - Length fields: two bytes (FtMode 0) and four (FtMode 1), with and without
//   key; continued records share one field; UTF-16 counts bytes; UTF-8 counts
//   encoded bytes; a record too long for a two-byte field fails whole (3498).
// - Fixed records: padded with the fill character or cut, counted (3334).
// - KEY mode in text records; a binary area holding a length-field stream
//   writes that stream unchanged.
// - Ranges: line ranges in passes, column ranges, columns refused with length fields.
// - Multi-file areas: a line end before each end marker; one file of them alone.
#include "writer_fixture.h"

namespace {

using namespace writertest;
using std::string;

class WriterFormate : public WriterTest {
  protected:
    // The bytes the core writes for d with the parameters.
    string Bytes(CKalDoc* d, WriteFileParams p = {}, short erwartet = 0) {
        const string pfad = Datei("f.bin");
        EXPECT_EQ(erwartet, Schreib(d, pfad, p));
        return Hex(LiesDatei(pfad));
    }
    static WriteFileParams Format(unsigned char recmode, unsigned char key = 0, short fixlen = 0) {
        WriteFileParams p;
        p.recmode = recmode;
        p.key = key;
        p.fixlen = fixlen;
        return p;
    }
};

TEST_F(WriterFormate, Utf8WithMarkAndCrLfExceptAfterAContinuedLastRecord) {
    CKalDoc* d = Arb({{u"a"}, {u"\u00E4"}, {u"c", SATZEND_CONT}});
    d->m_dateiatt.m_encoding = ENCODING_UTF;
    EXPECT_EQ("EF BB BF 61 0D 0A C3 A4 0D 0A 63", Bytes(d));
}

TEST_F(WriterFormate, RecordEndsByAreaModeAndRecordType) {
    const std::vector<Satz> saetze = {{u"d", SATZEND_DOS}, {u"u", SATZEND_UNIX}, {u"m", SATZEND_MAC}, {u"a"}};
    struct Fall {
        const char* bild;
        unsigned char modus, nomark;
        const char* bytes;
    } faelle[] = {
        {"mode 0 (not set) is LF", 0, 0, "64 0A 75 0A 6D 0A 61 0A"},
        {"mode 2 LF for all", 2, 0, "64 0A 75 0A 6D 0A 61 0A"},
        {"mode 3 CR for all", 3, 0, "64 0D 75 0D 6D 0D 61 0D"},
        {"mode 4 each its own", 4, 0, "64 0D 0A 75 0A 6D 0D 61 0D 0A"},
        {"nomark 2 forces CR LF", 2, 2, "64 0D 0A 75 0D 0A 6D 0D 0A 61 0D 0A"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        CKalDoc* d = Arb(saetze, -1, f.modus);
        WriteFileParams p;
        p.nomark = f.nomark;
        EXPECT_EQ(f.bytes, Bytes(d, p));
    }
}

TEST_F(WriterFormate, LengthFieldsCountFieldKeyAndData) {
    struct Fall {
        const char* bild;
        unsigned char ftmodus, key, enc;
        int code; // -1 ANSI
        const char* bytes;
    } faelle[] = {
        {"ABC, two bytes", 0, 0, ENCODING_CHAR, -1, "00 05 41 42 43"},
        {"ABC, key of line 12.5", 0, 1, ENCODING_CHAR, -1, "00 0D 30 30 31 32 35 30 30 30 41 42 43"},
        {"ABC, four bytes", 1, 0, ENCODING_CHAR, -1, "00 00 00 07 41 42 43"},
        {"ABC in UCB: twice the characters", 0, 0, ENCODING_UCB, -1, "00 08 00 41 00 42 00 43"},
        {"AB\u00C4 in UTF: the UTF-8 bytes", 0, 0, ENCODING_UTF, -1, "00 06 41 42 C3 84"},
        {"key in UCB: 16 bytes", 0, 1, ENCODING_UCB, -1,
         "00 18 00 30 00 30 00 31 00 32 00 35 00 30 00 30 00 30 00 41 00 42 00 43"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.bild);
        ftmode = f.ftmodus;
        CKalDoc* d = Neue_Arb(1);
        d->m_format.code = codeansi;
        d->Set_CodeBlank();
        Satz_Neu(d, 125000, f.enc == ENCODING_UTF ? u"AB\u00C4" : u"ABC");
        d->m_dateiatt.m_encoding = f.enc;
        d->m_dateiatt.m_header = HEADER_OFF;
        EXPECT_EQ(f.bytes, Bytes(d, Format(SCHREIB_LENFELD, f.key)));
    }
}

// UCL's field is big-endian like every length field; only the text is little-endian.
TEST_F(WriterFormate, UclLengthFieldIsBigEndian) {
    CKalDoc* d = Arb({u"AB"});
    d->m_dateiatt.m_encoding = ENCODING_UCL;
    d->m_dateiatt.m_header = HEADER_OFF;
    EXPECT_EQ("00 06 41 00 42 00", Bytes(d, Format(SCHREIB_LENFELD)));
}

TEST_F(WriterFormate, ContinuedRecordsShareOneLengthField) {
    // Two records AB and C: one field each. A chain AB+CD (CONT) and E: one field for the chain.
    EXPECT_EQ("00 04 41 42 00 03 43", Bytes(Arb({u"AB", u"C"}), Format(SCHREIB_LENFELD)));
    ftmode = 1;
    CKalDoc* d = Arb({{u"AB", SATZEND_CONT}, {u"CD"}, {u"E"}});
    EXPECT_EQ("00 00 00 08 41 42 43 44 00 00 00 05 45", Bytes(d, Format(SCHREIB_LENFELD)));
    // An empty record keeps its field: only the field (and a key) is counted.
    ftmode = 0;
    EXPECT_EQ("00 02", Bytes(Arb({u""}), Format(SCHREIB_LENFELD)));
    EXPECT_EQ("00 0A 30 30 30 31 30 30 30 30", Bytes(Arb({u""}), Format(SCHREIB_LENFELD, 1)));
}

TEST_F(WriterFormate, AChainStopsWhereItsTotalWouldPassTheLimit) {
    std::u16string voll(20000, u'x');
    CKalDoc* d = Arb({{voll.c_str(), SATZEND_CONT}, {voll.c_str(), SATZEND_CONT}, {u"yz"}});
    const string pfad = Datei("k.bin");
    ASSERT_EQ(0, Schreib(d, pfad, Format(SCHREIB_LENFELD)));
    const string b = LiesDatei(pfad);
    // 20000 + 20000 exceeds 32766: the second record starts a field of its own that covers yz too.
    ASSERT_EQ(2u + 20000 + 2 + 20002, b.size());
    EXPECT_EQ("4E 22", Hex(b.substr(0, 2)));
    EXPECT_EQ("4E 24", Hex(b.substr(20002, 2)));
}

TEST_F(WriterFormate, ARecordTooLongForATwoByteFieldFailsWithoutTouchingTheFile) {
    const string pfad = Datei("f.bin");
    SchreibDatei(pfad, "alt");
    std::u16string lang(30000, u'\u00E4');   // 60,000 bytes of UTF-8 plus the field still fit
    std::u16string zulang(22000, u'\u4E2D'); // 66,000 bytes do not
    CKalDoc* d = Arb({lang.c_str(), zulang.c_str()}, codeunicode);
    d->m_dateiatt.m_encoding = ENCODING_UTF;
    d->m_dateiatt.m_header = HEADER_OFF;
    EXPECT_EQ(MELD_SCHR_LENFELD, Schreib(d, pfad, Format(SCHREIB_LENFELD)));
    EXPECT_EQ("alt", LiesDatei(pfad).substr(0, 10));
    EXPECT_EQ(1, dmsflag);
}

TEST_F(WriterFormate, FixedRecordsArePaddedOrCutAndCounted) {
    CKalDoc* d = Arb({u"1234567", u"ab", u"12345"});
    EXPECT_EQ("31 32 33 34 35 61 62 20 20 20 31 32 33 34 35", Bytes(d, Format(SCHREIB_FEST, 0, 5)));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(kalw::Str_Format(Get_ResString(MELD_FESTLAENGE), 5, 1, 1), host.boxesShown[0].text);
}

TEST_F(WriterFormate, KeyModeInTextRecordsAndInEbcdic) {
    EXPECT_EQ("30 30 30 31 30 30 30 30 61 0D 0A 30 30 30 32 30 30 30 30 0D 0A",
              Bytes(Arb({u"a", u""}), Format(SCHREIB_TEXT, 1)));
    const int ebcdic = Get_CodeIndex(u"EBCDIC8");
    CKalDoc* d = Arb({u"\u00C1"}, ebcdic, 2);
    EXPECT_EQ("F0 F0 F0 F1 F0 F0 F0 F0 C1 0A", Bytes(d, Format(SCHREIB_TEXT, 1)));
}

TEST_F(WriterFormate, ABinaryAreaWritesItsByteStreamUnchanged) {
    // The stream a length-field conversion leaves: the marker record "KALWFILELENGTHFIELD" + 'A'
    // behind the length 22, then the records AB and C, as binary records of 16 characters.
    string strom = string("\x00\x16", 2) + "KALWFILELENGTHFIELDA" + string("\x00\x04", 2) + "AB" +
                   string("\x00\x03", 2) + "C";
    std::vector<Satz> saetze;
    for (size_t i = 0; i < strom.size(); i += 16) {
        std::u16string t;
        for (char c : strom.substr(i, 16))
            t.push_back(static_cast<unsigned char>(c));
        saetze.push_back({t, SATZEND_CONT});
    }
    CKalDoc* d = Arb(saetze);
    d->m_dateistand.binaer = d->m_dateistand.keinconv = 1;
    EXPECT_EQ(Hex(strom), Bytes(d));
}

TEST_F(WriterFormate, RangesWriteTheirLinesInPassesAndTheirColumns) {
    CKalDoc* d = Arb({u"eins", u"zwei", u"drei", u"vier"}, -1, 2);
    struct Fall {
        const char16_t* bereich;
        const char* text;
    } faelle[] = {
        {u"2-3", "zwei\ndrei\n"}, {u"4,1", "vier\neins\n"}, {u"1-4:2-3", "in\nwe\nre\nie\n"},
        {u"2:1-1,3:", "zei\n"},   {u"3:9-12", "\n"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.bereich));
        ASSERT_EQ(0, Ausw_Bereich(f.bereich, 1, nullptr, 0));
        WriteFileParams p;
        p.range = 1;
        const string pfad = Datei("r.txt");
        ASSERT_EQ(0, Schreib(d, pfad, p));
        EXPECT_EQ(f.text, LiesDatei(pfad));
    }
    // Columns have no place in length-field records.
    ASSERT_EQ(0, Ausw_Bereich(u"1:2", 1, nullptr, 0));
    WriteFileParams p = Format(SCHREIB_LENFELD);
    p.range = 1;
    EXPECT_EQ(MELD_SCHR_SCHREIBEN, Schreib(d, Datei("r.txt"), p));
}

TEST_F(WriterFormate, CountsOfRecordsAndBytes) {
    CKalDoc* d = Arb({u"ab", u"\u00E4\u00F6"}, -1, 2);
    d->m_dateiatt.m_encoding = ENCODING_UTF;
    int64_t saetze = 0, bytes = 0;
    WriteFileParams p;
    p.outrecords = &saetze;
    p.outbytes = &bytes;
    ASSERT_EQ(0, Schreib(d, Datei("z.txt"), p));
    EXPECT_EQ(2, saetze);
    EXPECT_EQ(3 + 3 + 5, bytes); // mark, "ab\n", "äö\n"
    EXPECT_EQ(4, schreibmaxlen); // UTF-8 bytes of the longest record
}

TEST_F(WriterFormate, AMultiFileAreaEndsEachFilesLastLineBeforeItsEndMarker) {
    const std::u16string beg = u"$$$BEG###>>>--->>>--- a.txt", end = u"$$$END###>>>--->>>--- a.txt";
    // The file's last line had no line end (CONT): the end marker still starts a line.
    CKalDoc* d = Arb({{beg}, {u"x"}, {u"y", SATZEND_CONT}, {end}}, -1, 2);
    ASSERT_EQ(0, Schreib(d, Datei("m.txt")));
    EXPECT_EQ(kalw::U16ToUtf8(beg) + "\nx\ny\n" + kalw::U16ToUtf8(end) + "\n", LiesDatei(Datei("m.txt")));
    // Only the records between a file's begin and end records.
    WriteFileParams p;
    p.mehrdatei = 1;
    p.mehrbeg = d->m_liste.erstsatz;
    p.mehrend = d->m_liste.letztsatz;
    ASSERT_EQ(0, Schreib(d, Datei("e.txt"), p));
    EXPECT_EQ("x\ny", LiesDatei(Datei("e.txt")));
}

} // namespace
