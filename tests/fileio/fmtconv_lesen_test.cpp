// Conversions of areas read from files.
// - A file read in binary mode becomes a text area by REFORMAT; the area keeps
//   its file and remembers the command for the question before writing it.
// - REFORMAT DOS drops the end-of-file mark a DOS text file ends with.
// - A length-field file read in binary mode is cut by REFORMAT LF as the
//   reader cuts it in text mode.
// - The stream UNFORMAT LF2H leaves in an area, put on disk byte for byte, is
//   read back as the original records in the original code.
#include "fmtconv_fixture.h"

#include "fileio/kdoread.h"
#include "interp/bereich.h"
#include "interp/kdohandler.h"
#include "tempverz.h"

namespace fmttest {
namespace {

using namespace std::string_literals;

class FmtLesen : public FmtTest {
  protected:
    TempVerz tmp;

    void SetUp() override {
        FmtTest::SetUp();
        ASSERT_FALSE(tmp.pfad.empty());
        bereichanz = 0;
        bereichart = 0;
        unicodeantwort = 0;
    }
    int Read(CKalDoc* d, const std::string& arg) {
        std::u16string t = kalw::NameFromNative(arg);
        aktdoc = d;
        return Kdo_Aufruf(Kdo_Read, d, static_cast<KdoZiel*>(nullptr), u"READ", t.data(),
                          static_cast<int>(t.size()));
    }
    static std::string Bytefolge(const std::u16string& s) {
        std::string b;
        for (char16_t c : s)
            b += static_cast<char>(c);
        return b;
    }
};

TEST_F(FmtLesen, BinaryReadBecomesTextAreaByReformat) {
    const std::string pfad = tmp / "liste.txt";
    SchreibDatei(pfad, "eins\r\nzwei\r\ndrei");
    CKalDoc* d = Arb({});
    ASSERT_EQ(0, Read(d, "'" + pfad + "',B")) << Boxen();
    ASSERT_EQ(1, d->m_dateistand.binaer);
    ASSERT_EQ(0, Kdo(d, u"REFORMAT", u"DOS")) << Boxen();
    EXPECT_EQ("D:eins\nD:zwei\nD:drei", Bild(d));
    EXPECT_EQ(0, d->m_dateistand.binaer);
    EXPECT_EQ(kalw::NameFromNative(pfad), d->m_dateiname);
    host.boxAnswers.push_back(kalw::ID_NO);
    EXPECT_EQ(kalw::ID_NO, Frage_FormatGeaendert(d, d->m_dateiname));
    EXPECT_NE(std::string::npos, Boxen().find("durch das Kommando REFORMAT")) << Boxen();
}

TEST_F(FmtLesen, EndOfFileMarkOfATextFileIsDropped) {
    const std::string pfad = tmp / "dos.txt";
    SchreibDatei(pfad, "eins\r\nzwei\r\n\x1A");
    CKalDoc* d = Arb({});
    ASSERT_EQ(0, Read(d, "'" + pfad + "'")) << Boxen();
    ASSERT_EQ(3, d->m_liste.satzanz);
    ASSERT_EQ(0, Kdo(d, u"REFORMAT", u"DOS")) << Boxen();
    EXPECT_EQ("D:eins\nD:zwei", Bild(d));
}

TEST_F(FmtLesen, LengthFieldFileCutAsTheReaderCutsIt) {
    auto feld = [](const std::string& t) { return std::string{0, static_cast<char>(t.size() + 2)} + t; };
    const std::string pfad = tmp / "felder.dat";
    SchreibDatei(pfad, feld("KALWFILELENGTHFIELDA") + feld("abcd") + feld("") + feld("xyz"));
    CKalDoc* text = Arb({});
    ASSERT_EQ(0, Read(text, "'" + pfad + "'")) << Boxen();
    CKalDoc* binaer = Arb({});
    ASSERT_EQ(0, Read(binaer, "'" + pfad + "',B")) << Boxen();
    ASSERT_EQ(0, Kdo(binaer, u"REFORMAT", u"LF")) << Boxen();
    // READ takes the marker record away after reading; so does this.
    ASSERT_EQ(0, Ausw_LenFieldHeader(binaer, nullptr));
    EXPECT_EQ("A:abcd\nA:\nA:xyz", Bild(binaer));
    EXPECT_EQ(Texte(text), Texte(binaer));
}

TEST_F(FmtLesen, UnformattedStreamReadsBackAsTheRecords) {
    CKalDoc* d = Arb({{u"\u00c1B"}, {u""}, {u"C"}}, DATENORT_M, codeebcdic8);
    ASSERT_EQ(0, Kdo(d, u"UNFORMAT", u"LF2H"));
    const std::string pfad = tmp / "strom.dat";
    SchreibDatei(pfad, Bytefolge(Strom(d)));

    CKalDoc* zurueck = Arb({});
    ASSERT_EQ(0, Read(zurueck, "'" + pfad + "'")) << Boxen();
    EXPECT_EQ(codeebcdic8, zurueck->m_format.code);
    EXPECT_EQ((std::vector<std::u16string>{u"\u00c1B", u"", u"C"}), Texte(zurueck));
}

} // namespace
} // namespace fmttest
