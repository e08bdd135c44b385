// Line-number operands.
//  - written numbers: decimals and their step, the limits of the notation, the
//    end position, no offset behind a written number (5-7 stays a range)
//  - symbols: first and last record (also in an empty area), "?", "*", the loop
//    symbol, line-number variables with and without a leading point
//  - offsets: line-number arithmetic, records counted with L and with #I, an
//    offset that reads nothing, results out of range
#include "core/store_fixture.h"

#include "interp/variablen.h"
#include "interp/zeilnum.h"

#include <source_location>
#include <string>

namespace {

struct Ergebnis {
    int32_t wert;
    int32_t schritt;
    std::u16string rest;
};

Ergebnis Zeile(const std::u16string& text, CKalDoc* doc = nullptr, int modus = 1) {
    Ergebnis e{};
    const char16_t* ende = nullptr;
    e.wert = Ausw_Zeilennummer(text.c_str(), &e.schritt, &ende, doc, modus);
    e.rest = ende;
    return e;
}

struct ZeilnumFall {
    std::u16string text;
    int32_t wert;
    int32_t schritt;
    std::u16string rest;
    std::source_location ort = std::source_location::current();
};

void Pruefe(const std::vector<ZeilnumFall>& faelle, CKalDoc* doc) {
    for (const ZeilnumFall& f : faelle) {
        const Ergebnis e = Zeile(f.text, doc);
        EXPECT_EQ(f.wert, e.wert) << "line " << f.ort.line();
        if (f.wert) {
            EXPECT_EQ(f.schritt, e.schritt) << "line " << f.ort.line();
        }
        EXPECT_EQ(f.rest, e.rest) << "line " << f.ort.line();
    }
}

class OperandZeilnum : public storetest::StoreTest {
  protected:
    CKalDoc* doc = nullptr;

    void SetUp() override {
        StoreTest::SetUp();
        doc = Neue_Arb(DATENORT_M);
        for (int32_t n : {1, 2, 3, 5, 8, 9})
            Satz_Neu(doc, n * 10000, u"x");
        for (int i = 0; i < VARI_ANZ; ++i) {
            Set_VarL(i, 0);
            Set_VarI(i, 0);
        }
    }
    void TearDown() override {
        loopzeichen = u' ';
        truefalseglobal = truefalsewert = 0;
        StoreTest::TearDown();
    }
};

TEST_F(OperandZeilnum, WrittenNumbers) {
    Pruefe(
        {
            {u"12", 120000, 10000, u""},
            {u"12.5", 125000, 1000, u""},
            {u"12.", 120000, 10000, u""},
            {u".5", 5000, 1000, u""},
            {u"1.2345", 12345, 1, u""},
            {u"1.23456", 0, 0, u"6"},
            {u"1.2.3", 0, 0, u".3"},
            {u"9999.9999", 99999999, 1, u""},
            {u"10000", 0, 0, u""},
            {u"0", 0, 0, u""},
            {u"", 0, 0, u""},
            {u"x", 0, 0, u"x"},
            {u"5-7", 50000, 10000, u"-7"},
            {u"5+1", 50000, 10000, u"+1"},
            {u"12345678901", 0, 0, u"1"}, // ten characters at most
        },
        doc);
}

TEST_F(OperandZeilnum, Symbols) {
    Set_VarL(5, 30000);
    doc->m_format.zeilschritt[0] = 45000;
    Pruefe(
        {
            {u"%", 10000, 10000, u""},
            {u"$", 90000, 10000, u""},
            {u"$:5", 90000, 10000, u":5"},
            {u"*", 45000, 1000, u""},
            {u"#L05", 30000, 10000, u""},
            {u"#l5", 30000, 10000, u""},
            {u".#L05", 30000, 10000, u""},
            {u"#L100", 0, 0, u""},
            {u"#L", 0, 0, u"#L"},
            {u"?", 0, 0, u""}, // nothing found yet
        },
        doc);
    doc->m_wahr = 1;
    doc->m_aktsatz = Find_SatzZeilnum(doc, 50000, 0, 0);
    EXPECT_EQ(50000, Zeile(u"?", doc).wert);
    truefalseglobal = 1; // the global flag decides then
    EXPECT_EQ(0, Zeile(u"?", doc).wert);
    truefalsewert = 1;
    EXPECT_EQ(50000, Zeile(u"?", doc).wert);
    loopzeichen = u'=';
    loopwert = 25000;
    EXPECT_EQ(25000, Zeile(u"=", doc).wert);
    CKalDoc* leer = Neue_Arb(DATENORT_M);
    EXPECT_EQ(10000, Zeile(u"%", leer).wert);
    EXPECT_EQ(10000, Zeile(u"$", leer).wert);
}

TEST_F(OperandZeilnum, Offsets) {
    Set_VarI(1, 2);
    Set_VarL(1, 99999999);
    Set_VarL(2, 20000);
    Pruefe(
        {
            {u"$-2", 70000, 10000, u""},
            {u"$-2L", 50000, 10000, u""}, // two records before the last
            {u"%+2l", 30000, 10000, u""},
            {u"%+#I01", 30000, 10000, u""},
            {u"$-#i1", 50000, 10000, u""},
            {u"%+0.5", 15000, 1000, u""},
            {u"$+1L", 0, 0, u""}, // no record behind the last
            {u"%-$", 0, 0, u""},  // the minus is an offset: below 0
            {u"%.$", 10000, 10000, u".$"},
            {u"$-x", 90000, 10000, u"-x"}, // nothing readable: no offset
            {u"$++'x'", 90000, 10000, u"++'x'"},
            {u"#L02+1", 30000, 10000, u""},
            {u"#L01+1", 0, 0, u""},          // above 9999.9999
            {u"$-1-1", 80000, 10000, u"-1"}, // one offset only
        },
        doc);
    EXPECT_EQ(90000, Zeile(u"$-2", doc, 0).wert); // no offsets outside operand mode
}

} // namespace
