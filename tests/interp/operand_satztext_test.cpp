// Record texts as text operands.
//  - a line-number operand names the record: its text, upper-cased by the case
//    rule, tab-expanded unless the view shows hexadecimal
//  - a missing record is an error, or an empty text under IGNORE-LINE-ERROR
//  - symbols and offsets, columns padded with the area's blank, concatenation
//  - the area's code: kept in code mode 1, converted to UNICODE otherwise
#include "core/store_fixture.h"

#include "core/codetab.h"
#include "interp/textoperand.h"

#include <vector>

namespace {

class OperandSatzText : public storetest::StoreTest {
  protected:
    CKalDoc* doc = nullptr;
    CKalView view;

    void SetUp() override {
        StoreTest::SetUp();
        doc = Neue_Arb(DATENORT_M);
        doc->m_format.code = codeunicode;
        view.AttachDocument(doc);
        view.m_schalter.klein = 1;
        Satz_Neu(doc, 100000, u"hello");
        Satz_Neu(doc, 120000, u"a\tb");
        Satz_Neu(doc, 130000, u"");
        casesensitive = 1;
    }
    void TearDown() override {
        ignorezeilfehler = 0;
        view.DetachDocument();
        StoreTest::TearDown();
    }

    std::u16string Text(const std::u16string& operand, short* rc = nullptr, unsigned char codemodus = 0) {
        std::vector<char16_t> aus(static_cast<size_t>(maxsatzlen) + 1);
        short len = 0;
        const char16_t* ende = nullptr;
        const short r = Ausw_TextOperand(operand.c_str(), aus.data(), &len, &ende, doc, 0, codemodus);
        if (rc) *rc = r;
        return r < 0 ? u"<error>" : std::u16string(aus.data(), static_cast<size_t>(len)) + u"|" + ende;
    }
};

TEST_F(OperandSatzText, RecordTextsByLineNumber) {
    EXPECT_EQ(u"hello|", Text(u"10."));
    EXPECT_EQ(u"hello|", Text(u"%"));
    EXPECT_EQ(u"hello| rest", Text(u"10 rest"));
    EXPECT_EQ(u"a\t      b|", Text(u"12")); // the tab stays, filled to the view's width 8
    EXPECT_EQ(u"|", Text(u"13"));
    EXPECT_EQ(u"ell|", Text(u"10.:2-4"));
    EXPECT_EQ(u"hello  |", Text(u"10:1-7"));
    EXPECT_EQ(u"hello!|", Text(u"$-3+'!'"));
    EXPECT_EQ(u"hello, hello|", Text(u"10.+', '++10."));
    view.m_schalter.hexa = 1;
    EXPECT_EQ(u"a\tb|", Text(u"12"));
}

TEST_F(OperandSatzText, CaseRuleUpperCasesRecordTexts) {
    view.m_schalter.klein = 0;
    short rc = 0;
    EXPECT_EQ(u"HELLO|", Text(u"10.", &rc));
    EXPECT_EQ(TEXTART_WIE, rc);
    view.m_schalter.hexa = 1; // hexadecimal display takes the text as stored
    EXPECT_EQ(u"hello|", Text(u"10."));
}

TEST_F(OperandSatzText, MissingRecords) {
    short rc = 0;
    EXPECT_EQ(u"<error>", Text(u"11.", &rc));
    EXPECT_EQ(-1, rc);
    ignorezeilfehler = 1;
    EXPECT_EQ(u"|", Text(u"11.", &rc));
    EXPECT_EQ(TEXTART_WIE, rc);
    EXPECT_EQ(u"x|", Text(u"11.+'x'"));
    CKalDoc* leer = Neue_Arb(DATENORT_M);
    std::vector<char16_t> aus(static_cast<size_t>(maxsatzlen) + 1);
    short len = -1;
    EXPECT_EQ(TEXTART_WIE, Ausw_TextOperand(u"5", aus.data(), &len, nullptr, leer, 0, 0));
    EXPECT_EQ(0, len);
    ignorezeilfehler = 0;
    EXPECT_EQ(-1, Ausw_TextOperand(u"5", aus.data(), &len, nullptr, leer, 0, 0));
    // Without an area a number is no operand at all.
    EXPECT_EQ(-1, Ausw_TextOperand(u"10.", aus.data(), &len, nullptr, nullptr, 0, 0));
}

TEST_F(OperandSatzText, TextsInTheAreasCode) {
    CKalDoc* ebc = Neue_Arb(DATENORT_M);
    ebc->m_format.code = codeebcdic8;
    ebc->m_format.fuellzeichen = 0x40;
    CKalView v2;
    v2.AttachDocument(ebc);
    v2.m_schalter.klein = 1;
    Satz_Neu(ebc, 10000, std::u16string{0xC1, 0xC2}); // "AB" in EBCDIC
    std::vector<char16_t> aus(static_cast<size_t>(maxsatzlen) + 1);
    short len = 0;
    ASSERT_EQ(TEXTART_WIE, Ausw_TextOperand(u"1:1-3", aus.data(), &len, nullptr, ebc, 0, 1));
    EXPECT_EQ((std::u16string{0xC1, 0xC2, 0x40}), std::u16string(aus.data(), static_cast<size_t>(len)));
    ASSERT_EQ(TEXTART_WIE, Ausw_TextOperand(u"1:1-3:+'c'", aus.data(), &len, nullptr, ebc, 0, 0));
    EXPECT_EQ(u"AB c", std::u16string(aus.data(), static_cast<size_t>(len)));
    v2.DetachDocument();
}

} // namespace
