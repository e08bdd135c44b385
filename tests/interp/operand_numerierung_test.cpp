// Line numbering.
//  - inserted records: the step from the gap, at the end, at the start (fewer
//    and more than 100), following records renumbered until one lies above,
//    keeping numbers that are already in order, nothing to start from
//  - strictly ascending numbers after an undo; not inside procedures
//  - renumbering a whole area: the record limit, nothing to do below 10,000
//    records, the notice in the status line, long line numbers
#include "core/store_fixture.h"

#include "interp/numerierung.h"

#include <string>

namespace {

class OperandNumerierung : public storetest::StoreTest {
  protected:
    CKalDoc* doc = nullptr;

    void SetUp() override {
        StoreTest::SetUp();
        doc = Neue_Arb(DATENORT_M);
    }
    void TearDown() override {
        prozstufe = 0;
        StoreTest::TearDown();
    }

    std::vector<int32_t> Nummern() {
        std::vector<int32_t> v;
        for (FarRef r = doc->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doc, nullptr))
            v.push_back(Get_Satz(r, doc)->zeilnum);
        return v;
    }

    // Inserts n records after the record with line number nach (0: at the start)
    // and numbers them; returns Numer_EingefSaetze's result.
    int Einfuegen(int32_t nach, int n, int behalten = 0) {
        FarRef basis = nach ? Find_SatzZeilnum(doc, nach, 0, 0) : nullref;
        Init_EinfNumer(doc, basis);
        FarRef pos = basis;
        for (int i = 0; i < n; ++i)
            pos = Ref_Null(pos) ? Satz_Neu(doc, 100, u"neu", 1) : Satz_Neu(doc, 100, u"neu", 4, pos);
        const FarRef folge = Get_NextSatz(pos, doc, nullptr);
        return Numer_EingefSaetze(doc, folge, behalten);
    }
};

TEST_F(OperandNumerierung, StepFollowsTheGap) {
    Satz_Neu(doc, 10000, u"a");
    Satz_Neu(doc, 20000, u"b");
    ASSERT_EQ(0, Einfuegen(10000, 3));
    EXPECT_EQ((std::vector<int32_t>{10000, 11000, 12000, 13000, 20000}), Nummern());
}

TEST_F(OperandNumerierung, AtTheEndWholeNumbersFollow) {
    for (int32_t n : {10000, 25000, 50000})
        Satz_Neu(doc, n, u"x");
    ASSERT_EQ(0, Einfuegen(50000, 2));
    EXPECT_EQ((std::vector<int32_t>{10000, 25000, 50000, 60000, 70000}), Nummern());
    ASSERT_EQ(0, Einfuegen(25000, 1)); // gap 25000 - 1: step 1.0000
    EXPECT_EQ((std::vector<int32_t>{10000, 25000, 35000, 50000, 60000, 70000}), Nummern());
}

TEST_F(OperandNumerierung, AtTheStart) {
    Satz_Neu(doc, 10000, u"x");
    ASSERT_EQ(0, Einfuegen(0, 3));
    EXPECT_EQ((std::vector<int32_t>{100, 200, 300, 10000}), Nummern());
    ASSERT_EQ(0, Einfuegen(0, 150));
    const std::vector<int32_t> v = Nummern();
    ASSERT_EQ(154u, v.size());
    EXPECT_EQ(1, v[0]);
    EXPECT_EQ(150, v[149]);
    EXPECT_EQ(151, v[150]); // the old 0.0100 was not above the running number
    EXPECT_EQ(200, v[151]); // the old 0.0200 was: the walk ended there
    EXPECT_EQ(300, v[152]);
    EXPECT_EQ(10000, v[153]);
}

TEST_F(OperandNumerierung, FollowingRecordsMakeRoom) {
    for (int32_t n : {10000, 10002, 10003, 20000})
        Satz_Neu(doc, n, u"x");
    ASSERT_EQ(0, Einfuegen(10000, 3)); // gap 2 / 3: step 0.0001
    EXPECT_EQ((std::vector<int32_t>{10000, 10001, 10002, 10003, 10004, 10005, 20000}), Nummern());
}

TEST_F(OperandNumerierung, KeepingNumbersThatAreInOrder) {
    for (int32_t n : {10000, 30000})
        Satz_Neu(doc, n, u"x");
    FarRef basis = Find_SatzZeilnum(doc, 10000, 0, 0);
    Init_EinfNumer(doc, basis);
    FarRef a = Satz_Neu(doc, 15000, u"kept", 4, basis);
    FarRef b = Satz_Neu(doc, 100, u"low", 4, a);
    ASSERT_EQ(0, Numer_EingefSaetze(doc, Get_NextSatz(b, doc, nullptr), 1));
    // Gap 20000 / 2 - 1: step 0.1000; 1.5000 is above 1.0000 and stays.
    EXPECT_EQ((std::vector<int32_t>{10000, 15000, 16000, 30000}), Nummern());
}

TEST_F(OperandNumerierung, NothingToStartFrom) {
    Init_EinfNumer(doc, nullref);
    EXPECT_EQ(0, Numer_EingefSaetze(doc, nullref, 0)); // nothing inserted
    doc->m_liste.einfanz = 2;
    EXPECT_EQ(1, Numer_EingefSaetze(doc, nullref, 0)); // empty area
}

TEST_F(OperandNumerierung, AscendingAfterUndo) {
    for (int32_t n : {50000, 30000, 30000, 100000, 100})
        Satz_Neu(doc, n, u"x");
    prozstufe = 1;
    Korr_Zeilennummern(doc);
    EXPECT_EQ((std::vector<int32_t>{50000, 30000, 30000, 100000, 100}), Nummern()); // not inside procedures
    prozstufe = 0;
    doc->m_liste.einfanz = 3;
    Korr_Zeilennummern(doc);
    EXPECT_EQ((std::vector<int32_t>{50000, 50001, 50002, 100000, 100001}), Nummern());
    EXPECT_EQ(0, doc->m_liste.einfanz);
    EXPECT_TRUE(Ref_Null(doc->m_einfbasis));
}

TEST_F(OperandNumerierung, RenumberingLimitsAndNotice) {
    CKalView view;
    view.AttachDocument(doc);
    Satz_Neu(doc, 1234567890, u"x");
    doc->m_doknum = 7;
    doc->m_neunumer = 2;
    EXPECT_EQ(0, Arb_NeuNumerieren(doc, 0, 1)); // below 10,000 records nothing is done
    EXPECT_EQ(0, doc->m_neunumer);
    EXPECT_EQ(u"Letzte Satznummer ist 123456.7890\n\nSatzanzahl ist 1\n\n"
              u"Satznummern-Überlauf in Arbeitsbereich 7\n\nDer Arbeitsbereich wird neu numeriert",
              host.statusText);
    EXPECT_EQ(0u, host.boxesShown.size());

    const int echt = doc->m_liste.satzanz;
    doc->m_liste.satzanz = 99999800; // with 300 more there is no room for distinct numbers
    doc->m_neunumer = 2;
    EXPECT_EQ(0, Arb_NeuNumerieren(doc, 2, 0));
    EXPECT_EQ(2, doc->m_neunumer);
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_EQ(u"Too many records in workarea\nto show correct line-numbers:\n99999800",
              host.boxesShown[0].text);

    doc->m_liste.satzanz = 2000000; // steps of 0.001 and long line numbers
    view.m_schalter.zeilnrmodus = 1;
    EXPECT_EQ(1, Arb_NeuNumerieren(doc, 0, 0));
    EXPECT_EQ(0, doc->m_neunumer);
    EXPECT_EQ(2, view.m_schalter.zeilnrmodus);
    doc->m_liste.satzanz = echt;
    view.DetachDocument();
}

} // namespace
