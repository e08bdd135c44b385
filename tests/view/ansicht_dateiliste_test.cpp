// The compaction of a directory listing: the blank columns behind the longest
// name go, the column where the rest begins is kept; a listing in the full form
// or with a line shorter than the name column stays as it is.
#include "ansicht_fixture.h"

#include "fileio/dateiliste.h"

namespace {

using ansichttest::AnsichtTest;

// A listing line: the name in a column of 257 characters, then the rest.
std::u16string Zeile(const std::u16string& name, const std::u16string& rest) {
    std::u16string z = name;
    z.resize(257, u' ');
    return z + rest + std::u16string(30, u'.');
}

TEST_F(AnsichtTest, AListingLosesTheBlankColumnsBehindItsLongestName) {
    struct Fall {
        const char* was;
        unsigned char voll;
        std::u16string kurzerSatz; // a line of another shape, empty: none
        int spalte;                // m_kompaktspalte afterwards
        size_t laenge;             // length of the first line afterwards
    };
    const size_t lang = 257 + 4 + 30;
    const Fall faelle[] = {
        {"compacted", 0, u"", 16, lang - (253 - 16 + 1)},
        {"full form", 1, u"", -1, lang},
        {"a short line", 0, u"kurz", -1, lang},
    };
    for (const Fall& f : faelle) {
        Neu();
        std::vector<std::u16string> t = {Zeile(u"a.txt", u"1234"), Zeile(u"langername.txt", u"5678")};
        if (!f.kurzerSatz.empty()) t.push_back(f.kurzerSatz);
        Fuelle(1, t);
        doktab[1]->m_fstatvoll = f.voll;
        CKalView* v = View(1);
        Kompakt_Dateiliste(doktab[1], v);
        EXPECT_EQ(f.spalte, v->m_kompaktspalte) << f.was;
        const SatzKopf* k = Get_Satz(doktab[1]->m_liste.erstsatz, doktab[1]);
        ASSERT_NE(nullptr, k);
        EXPECT_EQ(f.laenge, static_cast<size_t>(k->laenge)) << f.was;
        EXPECT_EQ(0, doktab[1]->m_undo.undoanz) << f.was; // not booked for undo
    }
    // The longest name ends at index 13: columns 16 .. 253 went; the name, a blank
    // and the last four of the name column's blanks are left before the rest.
    Neu();
    Fuelle(1, {Zeile(u"a.txt", u"1234"), Zeile(u"langername.txt", u"5678")});
    doktab[1]->m_fstatvoll = 0;
    Kompakt_Dateiliste(doktab[1], View(1));
    const std::string bild = Bild(1);
    EXPECT_EQ("a.txt              1234", bild.substr(0, 23)) << bild;
    EXPECT_EQ("langername.txt     5678", bild.substr(bild.find('\n') + 1, 23)) << bild;
}

} // namespace
