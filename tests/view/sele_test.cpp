// The selection model: the position tests, marking and unmarking record
// ranges, removing selections, and a stream that becomes whole records when the
// gesture ends.
#include "ansicht_fixture.h"

#include "interp/kdotext.h"

#include <string>
#include <vector>

namespace {

using ansichttest::AnsichtTest;

// Sets up selections in a view directly, without mouse or keys, and checks them from two sides:
// the mark bits in the records and the counters in m_sele. Bereit has to run first in a test,
// because it fills area 1 and sets the view and document pointers the other helpers use. Strom
// writes the ends of a character selection straight into m_sele, while record ranges go through
// Sele_SatzBereich. Markiert reads the marks back from the record list, which gives a count
// independent of m_sele.zeilen.
class SeleTest : public AnsichtTest {
  protected:
    CKalView* v = nullptr;
    CKalDoc* d = nullptr;

    // Each text has five characters, "texta" to "textz" and then from "texta" again; the column
    // numbers in the tests count on that length.
    void Bereit(int anzahl) {
        std::vector<std::u16string> z;
        for (int i = 0; i < anzahl; ++i)
            z.push_back(u"text" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        Fuelle(1, z);
        v = View(1);
        d = doktab[1];
    }
    // Record i counted from 0, found by walking the list; past the last record the result is a
    // null reference.
    FarRef S(int i) {
        FarRef r = d->m_liste.erstsatz;
        while (i-- > 0 && !Ref_Null(r))
            r = Get_NextSatz(r, d, nullptr);
        return r;
    }
    // The selected records as their 0-based positions.
    std::vector<int> Markiert() {
        std::vector<int> m;
        int i = 0;
        // selebits holds marks by view, so only the bit of this view counts.
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr), ++i)
            if (Get_Satz(r, d)->selebits & v->m_viewbit) m.push_back(i);
        return m;
    }
    // The ends are stored as given, so the start may lie behind the end, as in a drag made
    // upwards.
    void Strom(int von, int vonspalte, int bis, int bisspalte) {
        v->m_sele.anf.Setze(d, S(von));
        v->m_sele.end.Setze(d, S(bis));
        v->m_sele.anfspalte = vonspalte;
        v->m_sele.endspalte = bisspalte;
        v->m_sele.art = 2;
    }
};

// Ende_Sele converts a stream that, put in order, starts at column 0 and ends at column 0 of a
// later record or past the last text. From 1/0 to 4/0 it marks 1, 2 and 3, as nothing of record 4
// is covered; 1/0 to 3/9 includes record 3, whose text ends at column 5. Otherwise it returns 0
// and the stream stays.
TEST_F(SeleTest, AStreamOverWholeRecordsBecomesARecordSelection) {
    struct Fall {
        const char* was;
        int von, vonspalte, bis, bisspalte;
        std::vector<int> markiert; // empty: the stream stays
    };
    const Fall faelle[] = {
        {"column 0 to column 0 of a later record", 1, 0, 4, 0, {1, 2, 3}},
        {"made upwards", 4, 0, 1, 0, {1, 2, 3}},
        {"to column 0 of the next record", 2, 0, 3, 0, {2}},
        {"past the end of the last text", 1, 0, 3, 9, {1, 2, 3}},
        {"ends inside the last text", 1, 0, 3, 2, {}},
        {"starts after column 0", 1, 1, 4, 0, {}},
        {"within one record", 2, 0, 2, 0, {}},
    };
    for (const Fall& f : faelle) {
        Neu();
        Bereit(6);
        Strom(f.von, f.vonspalte, f.bis, f.bisspalte);
        EXPECT_EQ(f.markiert.empty() ? 0 : 1, v->Ende_Sele()) << f.was;
        EXPECT_EQ(f.markiert, Markiert()) << f.was;
        EXPECT_EQ(static_cast<int>(f.markiert.size()), v->m_sele.zeilen) << f.was;
        EXPECT_EQ(f.markiert.empty() ? 2 : 0, v->m_sele.art) << f.was;
    }
}

TEST_F(SeleTest, DraggingBackUnmarksOnlyWithinAHundredRecordsOfTheRange) {
    Bereit(400);
    v->Sele_SatzBereich(S(10), S(300), 1);
    EXPECT_EQ(291, v->m_sele.zeilen);
    // The drag returns towards the anchor: the range replaces the marks near it.
    v->Sele_SatzBereich(S(10), S(150), 1);
    const std::vector<int> m = Markiert();
    // The marks start at record 10 without a gap, so index 140 is record 150, the new end of the
    // range. Records 151 to 250 lost their marks, 251 to 300 kept them: 141 + 50 = 191 in all.
    EXPECT_EQ(150, m[140]);
    EXPECT_FALSE(std::count(m.begin(), m.end(), 151) || std::count(m.begin(), m.end(), 250));
    EXPECT_TRUE(std::count(m.begin(), m.end(), 251) && std::count(m.begin(), m.end(), 300))
        << "marks further than 100 records from the range stay";
    EXPECT_EQ(static_cast<int>(m.size()), v->m_sele.zeilen);
    // Adding a range that overlaps counts no record twice.
    v->Sele_SatzBereich(S(140), S(160), 0);
    // Records 140 to 150 were already marked, so only 151 to 160 raise the count, from 191 to 201.
    EXPECT_EQ(static_cast<int>(Markiert().size()), v->m_sele.zeilen);
    EXPECT_EQ(1, v->Reset_SeleDok(3, 0));
    EXPECT_TRUE(Markiert().empty());
    EXPECT_EQ(0, v->m_sele.zeilen);
}

TEST_F(SeleTest, PlaceholdersAreNeverMarked) {
    Bereit(3);
    // A negative length makes the record a placeholder; the range runs across it without marking
    // or counting it.
    Get_Satz(S(1), d)->laenge = -1;
    v->Sele_SatzBereich(S(0), S(2), 0);
    EXPECT_EQ((std::vector<int>{0, 2}), Markiert());
    EXPECT_EQ(2, v->m_sele.zeilen);
    // Restores the length of "textb" before the fixture tears down.
    Get_Satz(S(1), d)->laenge = 5;
}

TEST_F(SeleTest, PositionsInsideAStreamOverSeveralRecords) {
    Bereit(5);
    Strom(3, 4, 1, 2); // made upwards: from column 2 of record 1 to column 4 of record 3
    struct Fall {
        int satz, spalte;
        int drin;
    };
    // The start column is inside and the end column outside: 1/2 is in, 3/4 is not. Records in
    // between are inside at any column, even beyond their text, as 2/99 shows.
    const Fall faelle[] = {{0, 5, 0},  {1, 1, 0}, {1, 2, 1}, {1, 40, 1}, {2, 0, 1},
                           {2, 99, 1}, {3, 3, 1}, {3, 4, 0}, {4, 0, 0}};
    for (const Fall& f : faelle)
        EXPECT_EQ(f.drin, v->InZeichenSele(S(f.satz), f.spalte)) << f.satz << "/" << f.spalte;
    v->m_sele.art = 1; // the same ends as a rectangle: columns 2..3 only
    EXPECT_EQ(0, v->InZeichenSele(S(2), 0));
    EXPECT_EQ(1, v->InZeichenSele(S(2), 3));
    EXPECT_EQ(0, v->InZeichenSele(S(2), 4));
}

TEST_F(SeleTest, ColumnAndCommandFieldRanges) {
    Bereit(2);
    v->m_sele.spalten = 1;
    v->m_sele.anfspalte = 7;
    v->m_sele.endspalte = 3;
    // The ends 7 and 3 are taken in order, and the higher one is excluded, so columns 3 to 6 are
    // selected.
    EXPECT_EQ(0, v->InSpaltenSele(2));
    EXPECT_EQ(1, v->InSpaltenSele(3));
    EXPECT_EQ(0, v->InSpaltenSele(7));
    v->m_sele.kdosel = 1;
    v->m_sele.kdoanf = 5;
    v->m_sele.kdoend = 9;
    EXPECT_EQ(1, v->InKdoSele(8));
    EXPECT_EQ(0, v->InKdoSele(9));
    // Mode 2 removes the command field's selection only.
    EXPECT_EQ(1, v->Reset_Sele(2));
    EXPECT_EQ(1, v->m_sele.spalten);
    EXPECT_EQ(0, v->m_sele.kdosel);
}

TEST_F(SeleTest, ResetWithNothingSelectedRedrawsNoView) {
    Bereit(3);
    Male(1);
    // Emptied after painting, so that an entry found below can only come from the reset.
    F(1).ungueltig.clear();
    EXPECT_EQ(0, v->Reset_SeleDok(3, 1));
    EXPECT_TRUE(F(1).ungueltig.empty());
    v->Sele_SatzBereich(S(0), S(1), 0);
    EXPECT_EQ(1, v->Reset_SeleDok(3, 1));
    EXPECT_FALSE(F(1).ungueltig.empty());
}

TEST_F(SeleTest, NextTabPositionOnlyForTabCharacterTabs) {
    Bereit(1);
    // tabsein is global, so its old value is kept and put back at the end for the tests that
    // follow.
    const unsigned char tabsalt = tabsein;
    tabsein = 1;
    v->m_schalter.tabanz = 3;
    v->m_schalter.tabpos[0] = 4;
    v->m_schalter.tabpos[1] = 10;
    v->m_schalter.tabpos[2] = 20;
    int index = -1;
    v->m_schalter.tabzeichen = u'\t';
    // The search is for a position strictly greater than the column: from 4 it skips the tab at 4
    // and finds 10 at index 1.
    EXPECT_EQ(10, v->Get_NextTabPos(4, index));
    EXPECT_EQ(1, index);
    // With no tab beyond the column the result is 0 and the index equals the number of tabs.
    EXPECT_EQ(0, v->Get_NextTabPos(20, index));
    EXPECT_EQ(3, index);
    v->m_schalter.tabzeichen = u';';
    EXPECT_EQ(0, v->Get_NextTabPos(0, index));
    tabsein = tabsalt;
}

} // namespace
