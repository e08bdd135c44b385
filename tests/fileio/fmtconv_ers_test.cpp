// ERS: record-end types of records in a range, and the area's record-end mode.
// - ON, OFF, RDOS, RUNIX, RMAC over no range, one range, several ranges; the
//   R words make the area mixed; records outside stay as they were.
// - WDOS, WUNIX, WMAC, WMIXED set the mode only and change no record.
// - The area is marked modified and remembers ERS for the question before WRITE.
#include "fmtconv_fixture.h"

#include <source_location>

namespace fmttest {
namespace {

class Ers : public FmtTest {
  protected:
    // Records 1..n, all of end type ende.
    CKalDoc* Zeilen(int n, int ende) {
        std::vector<TSatz> s;
        for (int i = 1; i <= n; ++i)
            s.push_back({kalw::AsciiToU16(std::to_string(i)), ende});
        return Arb(s);
    }
    // The end types of the records as one string of letters.
    std::string Typen(CKalDoc* d) {
        std::string s;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
            s += Typ(Get_Satz(r, d)->satzende);
        return s;
    }
};

TEST_F(Ers, RecordEndTypesInTheRange) {
    struct Fall {
        const char16_t* arg;
        int vorher; // end type of every record before
        std::string typen;
        unsigned char modus; // the area's record-end mode afterwards (it starts at 1)
    };
    const Fall faelle[] = {
        {u"ON", SATZEND_CONT, "AAAAAAAAAA", RECEND_DOS},
        {u"on$", SATZEND_CONT, "CCCCCCCCCA", RECEND_DOS},
        {u"off", SATZEND_AREA, "CCCCCCCCCC", RECEND_DOS},
        {u"OFF3", SATZEND_AREA, "AACAAAAAAA", RECEND_DOS},
        {u"RDOS3-5", SATZEND_AREA, "AADDDAAAAA", RECEND_MIXED},
        {u"RUNIX2,9-10", SATZEND_AREA, "AUAAAAAAUU", RECEND_MIXED},
        {u"RMAC&", SATZEND_AREA, "MMMMMMMMMM", RECEND_MIXED},
        {u"rdos%.$", SATZEND_AREA, "DDDDDDDDDD", RECEND_MIXED},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.arg));
        CKalDoc* d = Zeilen(10, f.vorher);
        d->m_formstand.satzende = RECEND_DOS;
        ASSERT_EQ(0, Kdo(d, u"ERS", f.arg)) << Boxen();
        EXPECT_EQ(f.typen, Typen(d));
        EXPECT_EQ(f.modus, d->m_formstand.satzende);
        EXPECT_EQ(5, d->m_formstand.formatkdo);
        EXPECT_TRUE(d->IsModified());
    }
}

TEST_F(Ers, RangeOfLinesTenToTwenty) {
    CKalDoc* d = Zeilen(30, SATZEND_AREA);
    ASSERT_EQ(0, Kdo(d, u"ERS", u"RDOS10-20"));
    EXPECT_EQ(std::string(9, 'A') + std::string(11, 'D') + std::string(10, 'A'), Typen(d));
    EXPECT_EQ(RECEND_MIXED, d->m_formstand.satzende);
}

TEST_F(Ers, WriteModeWordsChangeNoRecord) {
    struct Fall {
        const char16_t* arg;
        unsigned char modus;
    };
    for (const Fall& f : {Fall{u"WDOS", RECEND_DOS}, Fall{u"WUNIX", RECEND_UNIX}, Fall{u"wmac", RECEND_MAC},
                          Fall{u"WMIXED", RECEND_MIXED}}) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.arg));
        CKalDoc* d = Zeilen(3, SATZEND_UNIX);
        ASSERT_EQ(0, Kdo(d, u"ERS", f.arg));
        EXPECT_EQ(f.modus, d->m_formstand.satzende);
        EXPECT_EQ("UUU", Typen(d));
        EXPECT_EQ(0, d->m_formstand.formatkdo);
        EXPECT_FALSE(d->IsModified());
    }
}

TEST_F(Ers, RangeWithoutRecordsOnlyMakesTheAreaMixed) {
    CKalDoc* d = Zeilen(3, SATZEND_AREA);
    ASSERT_EQ(0, Kdo(d, u"ERS", u"RUNIX7-8"));
    EXPECT_EQ("AAA", Typen(d));
    EXPECT_EQ(RECEND_MIXED, d->m_formstand.satzende);
    EXPECT_EQ(0, d->m_formstand.formatkdo);
    EXPECT_FALSE(d->IsModified());
}

} // namespace
} // namespace fmttest
