// Erase: each selection kind of a view becomes blanks; records keep their
// number and length, and one undo entry brings them back.
#include "ansicht_fixture.h"

#include "core/undo.h"
#include "view/loeschen.h"

#include <string>
#include <vector>

namespace {

using ansichttest::AnsichtTest;

// Adds a splitter to the shared fixture so that a test can compare an area record by record; the
// selections themselves are set directly in the view's fields, without mouse or keys.
class LoeschenTest : public AnsichtTest {
  protected:
    // Cuts the picture of area n at each line feed. The piece after the last one is added behind
    // the loop, so an empty picture gives one empty string, not an empty vector. Blanks at a
    // record's end are kept, which lets the tests check lengths.
    std::vector<std::string> Texte(int n) {
        std::vector<std::string> v;
        std::string s = Bild(n), z;
        for (char c : s) {
            if (c == '\n') {
                v.push_back(z);
                z.clear();
            } else {
                z += c;
            }
        }
        v.push_back(z);
        return v;
    }
};

TEST_F(LoeschenTest, WholeRecordsBecomeBlanksOfTheirLength) {
    Fuelle(1, {u"eins", u"zwei", u"drei", u"vier"});
    CKalView* v = View(1);
    const std::string vorher = Bild(1, true);
    // Marks records 1 to 3 with this view's own bit; record 0 stays unmarked and must come through
    // unchanged.
    for (int i = 1; i <= 3; ++i)
        Get_Satz(Satz(1, i), doktab[1])->selebits |= v->m_viewbit;
    v->m_sele.zeilen = 3;
    v->OnRadieren();
    EXPECT_EQ((std::vector<std::string>{"eins", "    ", "    ", "    "}), Texte(1));
    // A single undo step has to restore all three records, line numbers included.
    ASSERT_EQ(0, Exec_Undo(doktab[1], v, 0));
    EXPECT_EQ(vorher, Bild(1, true));
}

TEST_F(LoeschenTest, RectangleStreamAndColumns) {
    struct Fall {
        const char* was;
        int seleart;                        // 1 rectangle, 2 stream, 0 columns
        // Counted from 0, with the end column itself left out: 5 to 9 blanks columns 5 to 8. The
        // six characters of "abcdef" lose only column 5 and are not padded.
        int von, vonspalte, bis, bisspalte; // records and columns of the selection
        std::vector<std::string> danach;
    };
    const std::vector<std::u16string> zeilen = {u"0123456789", u"abcdef", u"ABCDEFGHIJ", u"klmnopqrst"};
    const Fall faelle[] = {
        {"rectangle 5..8", 1, 0, 5, 2, 9, {"01234    9", "abcde ", "ABCDE    J", "klmnopqrst"}},
        {"rectangle made upwards", 1, 2, 9, 0, 5, {"01234    9", "abcde ", "ABCDE    J", "klmnopqrst"}},
        {"stream across records", 2, 1, 3, 3, 2, {"0123456789", "abc   ", "          ", "  mnopqrst"}},
        {"stream in one record", 2, 2, 6, 2, 2, {"0123456789", "abcdef", "AB    GHIJ", "klmnopqrst"}},
        {"columns 1..2", 0, 0, 1, 0, 3, {"0  3456789", "a  def", "A  DEFGHIJ", "k  nopqrst"}},
    };
    for (const Fall& f : faelle) {
        // Each case starts afresh, as the check for exactly one undo entry would fail with entries
        // left from the case before.
        Neu();
        Fuelle(1, zeilen);
        CKalView* v = View(1);
        CKalDoc* d = doktab[1];
        v->m_sele.anf.Setze(d, Satz(1, f.von));
        v->m_sele.end.Setze(d, Satz(1, f.bis));
        v->m_sele.anfspalte = f.vonspalte;
        v->m_sele.endspalte = f.bisspalte;
        // The column case names record 0 at both ends, yet all four records change: only its
        // columns count.
        if (f.seleart)
            v->m_sele.art = static_cast<unsigned char>(f.seleart);
        else
            v->m_sele.spalten = 1;
        EXPECT_TRUE(v->OnUpdateSel()) << f.was;
        EXPECT_EQ(1, Radier_Sel(v, d, 0)) << f.was;
        EXPECT_EQ(f.danach, Texte(1)) << f.was;
        EXPECT_EQ(1, d->m_undo.undoanz) << f.was;
    }
}

TEST_F(LoeschenTest, ATabWhoseExpansionIsErasedGoesToo) {
    Fuelle(1, {u"ab\tcd"});
    CKalView* v = View(1);
    v->m_schalter.tabweite = 8;
    v->m_sele.art = 1;
    v->m_sele.anf.Setze(doktab[1], Satz(1, 0));
    v->m_sele.end.Setze(doktab[1], Satz(1, 0));
    // With tab width 8 the tab after "ab" covers columns 2 to 7, so columns 4 and 5 lie wholly
    // inside it.
    v->m_sele.anfspalte = 4;
    v->m_sele.endspalte = 6;
    EXPECT_EQ(1, Radier_Sel(v, doktab[1], 0));
    // The display "ab      cd" keeps its columns; the tab itself became a blank.
    EXPECT_EQ((std::vector<std::string>{"ab      cd"}), Texte(1));
}

TEST_F(LoeschenTest, HexadecimalDisplayErasesCharactersOfTheText) {
    Fuelle(1, {u"ab\tcdef"});
    CKalView* v = View(1);
    v->m_schalter.hexa = 1;
    v->m_sele.art = 1;
    v->m_sele.anf.Setze(doktab[1], Satz(1, 0));
    v->m_sele.end.Setze(doktab[1], Satz(1, 0));
    // Here columns count stored characters: 2 is the tab and 3 the "c", so two blanks replace them
    // and the length stays seven.
    v->m_sele.anfspalte = 2;
    v->m_sele.endspalte = 4;
    EXPECT_EQ(1, Radier_Sel(v, doktab[1], 0));
    EXPECT_EQ((std::vector<std::string>{"ab  def"}), Texte(1));
}

TEST_F(LoeschenTest, CommandFieldAndNothingSelected) {
    Fuelle(1, {u"eins"});
    CKalView* v = View(1);
    EXPECT_FALSE(v->OnUpdateSel());
    v->OnRadieren(); // only a beep
    EXPECT_EQ("eins", Bild(1));
    EXPECT_EQ(0, doktab[1]->m_undo.undoanz);
    const std::u16string kdo = u"DELETE 1-5";
    std::copy(kdo.begin(), kdo.end(), v->m_kdofeld);
    v->m_sele.kdosel = 1;
    // Start behind end, as in a selection made backwards: positions 6 to 8 are blanked and the "5"
    // at 9 stays.
    v->m_sele.kdoanf = 9;
    v->m_sele.kdoend = 6;
    EXPECT_TRUE(v->OnUpdateSel());
    v->OnRadieren();
    EXPECT_EQ(u"DELETE   5", std::u16string(v->m_kdofeld, kdo.size()));
    EXPECT_EQ("eins", Bild(1));
}

} // namespace
