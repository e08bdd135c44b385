// ON PRINT's listing. A record whose text is kept in one byte a character (as
// READ keeps it) is listed from its bytes; the same area with its texts in
// cells of two bytes a character is listed the whole way (read, widened,
// searched, converted). Both must leave the same protocol: its records' texts
// and line numbers, the record each line reports on, the protocol written out
// as text, the messages and the results of a batch run, under every form of the
// command (N, or the prefix with line numbers of every width; column and line
// ranges, ALL, REVERSE, FIRST, the n-th hit, word bounds, NOT, case, patterns)
// and every kind of text (tabs, a hit at the end, a masked secret, control
// characters, a zero, bytes above 127, two bytes a character, a continuation,
// EBCDIC).
#include "on_fixture.h"
#include "protbild.h"

#include "commands/on_intern.h"

#include "core/codetab.h"
#include "core/protokoll.h"
#include "core/satztext8.h"
#include "interp/kdotext.h"
#include "interp/variablen.h"
#include "platform/format.h"

#include <climits>
#include <cstdio>
#include <cstdint>

namespace {

using ontest::OnTest;
using proctest::U8;

class OnDruck : public OnTest {
  protected:
    // Area 32 as "line:text -> line of the record it reports on", then the
    // protocol as the end of a run without a screen writes it.
    std::string Liste(CKalDoc* quelle) {
        return Prot_Saetze([quelle](const FarRef& verweis) {
                   const SatzKopf* q = Get_Satz(verweis, quelle);
                   return " -> " + (q ? std::to_string(q->zeilnum) : std::string("-"));
               }) +
               "as text:\n" + Prot_AlsText();
    }
};

TEST_F(OnDruck, ListingFromBytesEqualsTheWholeWay) {
    std::vector<std::u16string> zeilen = {
        u"MOVE CUSTNO OF X",
        u"ADD 1 TO Y",
        u"CUST\tNO here",
        u"a\tCUSTNO behind a tab",
        u"custno lower",
        u"PART CUS", // continued by the next record
        u"TNO REST",
        u"\u00C4CUSTNO",
        u"\u20AC CUSTNO",
        u"",
        u"READ 'p LP=geheim' CUSTNO",
        u"\x01"
        u"CUSTNO\x1f",
        std::u16string(u"CUSTNO\0ZERO", 11),
        u"xx CUSTNO",
        u"CUSTNOCUSTNO NO",
    };
    constexpr int FOLGE = 5;
    for (int stelle : {0, 9, 15, 16, 31, 60, 74}) {
        std::u16string t(80, u'.');
        t.replace(static_cast<size_t>(stelle), 6, u"CUSTNO");
        zeilen.push_back(t);
    }
    // Line numbers: whole ones from 1.0000; below 1 (0.0005, 0.0350, ...); from
    // 12.3456 in steps that pass every width up to four integer digits; near the
    // largest, 9900.0000 and on (the prefix shows each as it is).
    struct Nummern {
        int32_t erst, schritt;
    } const nummern[] = {{10000, 10000}, {5, 345}, {123456, 4567890}, {99000000, 43210}};
    struct Fall {
        const char16_t* kdo;
        bool ebcdic = false;
        bool batch = false;
        bool ohnefall = false;
        int nummern = 0;
    } faelle[] = {
        {u"ON & PRINT 'CUSTNO' N"},
        {u"ON & PRINT 'CUSTNO'"},
        {u"ON & PRINT 'CUSTNO'", false, false, false, 1},
        {u"ON & PRINT 'CUSTNO'", false, false, false, 2},
        {u"ON & PRINT 'CUSTNO'", false, false, false, 3},
        {u"ON & PRINT 'CUSTNO' N", false, true},
        {u"ON & PRINT 'CUSTNO'", true},
        {u"ON & PRINT 'NO' N"},
        {u"ON &:3-12: PRINT 'CUSTNO' N"},
        {u"ON &:1-6,20-80: PRINT 'CUSTNO'"},
        {u"ON 3-12 PRINT 'CUSTNO' N"},
        {u"ON & PRINT ALL 'NO' N"},
        {u"ON & PRINT REVERSE 'NO' N", false, true},
        {u"ON & PRINT FIRST 'CUSTNO' N"},
        {u"ON & PRINT 'NO',2 N"},
        {u"ON & PRINT \"CUSTNO\" N"},
        {u"ON & PRINT NOT 'CUSTNO' N"},
        {u"ON & PRINT 'custno' N", false, false, true},
        {u"ON & PRINT PATTERN 'CUST*O' N"},
        {u"ON & PRINT '=' N"},
        {u"ON & PRINT 'ZZZ' N"},
    };
    const int ebcdic = Get_CodeIndex(u"EBCDIC");
    ASSERT_GE(ebcdic, 0);
    for (const Fall& f : faelle) {
        std::string ergebnis[2];
        for (int schmal = 0; schmal < 2; ++schmal) {
            Neustart();
            Standard();
            casesensitive = f.ohnefall ? 0 : 1;
            batchmodus = f.batch ? 1 : 0;
            CKalDoc* d = Arb(1);
            std::vector<std::u16string> texte = zeilen;
            if (f.ebcdic) {
                d->m_format.code = static_cast<unsigned char>(ebcdic);
                for (std::u16string& t : texte)
                    if (t.find(u'\u20AC') == std::u16string::npos)
                        Conv_Code(t.data(), static_cast<int>(t.size()), ebcdic, anzeigecode);
            }
            leseaktiv = static_cast<unsigned char>(schmal);
            Fuelle(1, texte, nummern[f.nummern].erst, nummern[f.nummern].schritt);
            leseaktiv = 0;
            Tabs_Und_Fortsetzung(d, FOLGE);
            ASSERT_EQ(schmal != 0, Get_SatzText8(Get_Satz(d->m_liste.erstsatz, d)) != nullptr);
            const short rc = Kdo(1, f.kdo);
            ergebnis[schmal] = "rc " + std::to_string(rc) + "\n" + Liste(d) + Boxen() + "\nL00 " +
                               std::to_string(Get_VarL(0));
            batchmodus = 0;
        }
        EXPECT_EQ(ergebnis[0], ergebnis[1]) << U8(f.kdo);
    }
}

// The prefix of a listed line, written digit by digit, is what the formatters
// give, for every width of line number and area number (the formatters take
// what falls outside the usual widths).
TEST_F(OnDruck, PrefixIsTheFormattedLineAndAreaNumber) {
    const int32_t nummern[] = {0,         5,         345,    9999,    10000,     10005,    99999,
                               100000,    123456,    999999, 1000000, 12345678,  99990000, 99999999,
                               100000000, 123456789, -1,     -10000,  INT32_MAX, INT32_MIN};
    for (const int32_t z : nummern)
        for (const int arb : {0, 1, 9, 10, 32, 99, 100, 255, -1}) {
            onlauf::DruckPuffer puffer;
            const std::u16string erwartet = kalw::Str_Format(u"%s(%.2d) ", Format_Zeilennummer(z, 2), arb);
            EXPECT_EQ(U8(erwartet), U8(onlauf::Druck_Prefix(z, arb, puffer))) << z << " " << arb;
        }
}

// The listing lines are the hit records' texts in order, whatever way each took.
TEST_F(OnDruck, ListingOfReadRecordsIsTheirTexts) {
    std::vector<std::u16string> zeilen;
    std::string erwartet;
    for (int i = 0; i < 40; ++i) {
        const std::u16string t = i % 4 == 3
                                     ? u"   PERFORM 2100-READ-NEXT " + kalw::AsciiToU16(std::to_string(i))
                                     : u"   ADD 1 TO WS-COUNTER";
        zeilen.push_back(t);
        if (i % 4 == 3) erwartet += U8(t) + "\n";
    }
    leseaktiv = 1;
    Fuelle(1, zeilen);
    leseaktiv = 0;
    ASSERT_EQ(0, Kdo(1, u"ON & PRINT 'PERFORM' N")) << Boxen();
    const std::string l = Liste(doktab[1]);
    EXPECT_EQ(erwartet, l.substr(l.find("as text:\n") + 9));
    EXPECT_EQ(10, doktab[ARB_PROTOKOLL]->m_liste.satzanz);
}

} // namespace
