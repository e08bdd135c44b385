// Automatic code detection of a file being read, on the shipped code table.
// - The choice: family by the most letters (ties to the first code), code by
//   the most national letters in the family, else the family's default
//   (ANSI / EBCDIC8); no letters at all give the standard code.
// - Only the first 50,001 bytes after the reset count.
// - It does not apply (every step returns the area's code) for an area not
//   converted, inside a procedure, batch or start command, with a standard
//   code other than "Auto", and for a UNICODE area.
#include "codeconv_fixture.h"

#include <source_location>

namespace {

class AutoCode : public CodeconvTest {
  protected:
    void SetUp() override {
        CodeconvTest::SetUp();
        stdcode = anzcodes; // "Auto"
        doc = Neue_Arb(DATENORT_M);
        doc->m_format.code = codeansi;
    }
    // Code chosen for the bytes, fed as the reader does.
    int Wahl(const std::string& bytes, int schritt = AUTOCODE_WAHL) {
        Erm_AutoCode(doc, 0, AUTOCODE_START);
        for (unsigned char b : bytes)
            Erm_AutoCode(doc, b, AUTOCODE_ZAEHL);
        return Erm_AutoCode(doc, 0, schritt);
    }
    CKalDoc* doc = nullptr;
};

struct Fall {
    const char* bild;
    std::string bytes;
    const char16_t* code;
    std::source_location wo = std::source_location::current();
};

// "Gruesse aus Koeln" in each code; the umlaut bytes decide within a family.
TEST_F(AutoCode, FamilyByLettersCodeByNationalLetters) {
    const std::vector<Fall> faelle = {
        {"ASCII letters only", "Gruss aus Koeln 2024", u"ANSI"},
        {"Latin-1 umlauts",
         "Gr\xFC\xDF"
         "e aus K\xF6ln",
         u"ANSI"},
        {"DOS umlauts 81 E1 94",
         "Gr\x81\xE1"
         "e aus K\x94ln",
         u"DOS"},
        {"EBCDIC letters only", "\xC7\x99\xA4\xA2\xA2\x40\x81\xA4\xA2", u"EBCDIC8"},
        {"EBCDIC8 umlaut 43 (a-umlaut)", "\xC7\x99\x43\xA2\x40\x81\xA4\xA2", u"EBCDIC8"},
        {"7-bit German EBCDIC umlaut FB", "\xC7\x99\xFB\xA2\x40\x81\xA4\xA2", u"EBCDIC"},
        {"no letters at all", "\x01\x02\x03.;!", u"ANSI"},
        {"nothing read", "", u"ANSI"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "line " << f.wo.line() << ": " << f.bild);
        EXPECT_EQ(Get_CodeIndex(f.code), Wahl(f.bytes));
        EXPECT_EQ(Get_CodeIndex(f.code), Wahl(f.bytes, AUTOCODE_WAHLMULTI));
    }
}

TEST_F(AutoCode, TiesGoToTheFirstCodeInTableOrder) {
    // 'A' is a letter in the ASCII codes, 0xC1 in the EBCDIC codes: equal counts.
    EXPECT_EQ(codeansi, Wahl("AAA\xC1\xC1\xC1"));
}

TEST_F(AutoCode, OnlyTheFirst50001BytesCount) {
    const std::string ascii(25001, 'A'), ebcdic(25001, '\xC1');
    // 25,001 ASCII letters, then only 25,000 of the EBCDIC ones are counted.
    EXPECT_EQ(codeansi, Wahl(ascii + ebcdic));
    // One ASCII letter fewer: all 50,001 bytes count and EBCDIC wins.
    EXPECT_EQ(codeebcdic8, Wahl(ascii.substr(1) + ebcdic));
    // The start step counts afresh.
    EXPECT_EQ(codeebcdic8, Wahl(ebcdic));
}

TEST_F(AutoCode, DoesNotApplyOutsideAnInteractiveAutoRead) {
    const std::string ebcdic = "\xC7\x99\xA4\xA2\xA2";
    struct Umstand {
        const char* bild;
        std::function<void()> setze;
    };
    const std::vector<Umstand> faelle = {
        {"area not converted", [&] { doc->m_dateistand.keinconv = 1; }},
        {"procedure", [] { prozstufe = 1; }},
        {"batch", [] { batchmodus = 1; }},
        {"start command", [] { startkdomodus = 1; }},
        {"standard code not Auto", [] { stdcode = codeansi; }},
        {"UNICODE area", [&] { doc->m_format.code = codeunicode; }},
    };
    for (const Umstand& f : faelle) {
        SCOPED_TRACE(f.bild);
        doc->m_format.code = codedos;
        f.setze();
        const int eigener = doc->m_format.code;
        EXPECT_EQ(eigener, Wahl(ebcdic));
        EXPECT_EQ(eigener, Erm_AutoCode(doc, 0, AUTOCODE_START));
        EXPECT_EQ(eigener, Erm_AutoCode(doc, 0xC1, AUTOCODE_ZAEHL));
        doc->m_dateistand.keinconv = 0;
        prozstufe = batchmodus = startkdomodus = 0;
        stdcode = anzcodes;
    }
    // And applies again once all is back.
    doc->m_format.code = codedos;
    EXPECT_EQ(codeebcdic8, Wahl(ebcdic));
    EXPECT_EQ(codedos, doc->m_format.code);
}

} // namespace
