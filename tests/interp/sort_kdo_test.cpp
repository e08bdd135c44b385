// SORT through the execution entry: whole texts and column keys, ranges and
// the selection, SORT R, the errors, the index blocks, and undo giving the
// area back exactly in memory and in the page file. The key tables run on one
// thread and on four (every area large enough to be spread) with the same
// expected result, so both give the same records byte for byte.
#include "commands/satztext_fixture.h"

#include "core/satztext8.h"
#include "core/undo.h"
#include "interp/kdosort.h"
#include "platform/arbeiter.h"

#include <algorithm>
#include <random>

namespace {

using proctest::U8;
using satztexttest::SatzBild;

struct Schluessel;
struct Ordnung;

// The thread settings the key tables run under: one thread, and four for
// any area of two records or more.
constexpr int FAEDEN[] = {1, 4};

class Sort : public satztexttest::SatztextTest {
  protected:
    void TearDown() override {
        kalw::Arbeiter_Vorgabe(0, 0);
        satztexttest::SatztextTest::TearDown();
    }
    static void Faeden(int n) { kalw::Arbeiter_Vorgabe(n, n > 1 ? 1 : 0); }
    std::vector<std::u16string> Texte(int n) {
        std::vector<std::u16string> v;
        for (const SatzBild& b : Abbild(n))
            v.push_back(b.text);
        return v;
    }
    FarRef Satz(int n, int32_t zeilnum) { return Find_SatzZeilnum(doktab[n], zeilnum, 0, 0); }
    std::string Meldung(int nr) { return U8(Get_ResString(nr)); }
    // Sorts zeilen in area 1 by kdo; the result must be the order of a stable
    // sort by the reference keys.
    void Wie_StabilSortiert(const std::vector<std::u16string>& zeilen, const char16_t* kdo,
                            const std::vector<Schluessel>& schluessel);
    void Wie_StabilSortiert(const std::vector<std::u16string>& zeilen, const char16_t* kdo,
                            const Ordnung& ordnung);
};

using Saetze = std::vector<std::u16string>;

// A column key of the reference sorts: n columns from von (counted from 0).
struct Schluessel {
    size_t von, n;
    bool ohnecase, absteigend;
};

// The order of a record-by-record comparison: key by key the columns (zero
// beyond a record's end), case-folded first for a caseless key, reversed for
// a descending one.
bool Schluessel_Vor(const std::u16string& x, const std::u16string& y, const std::vector<Schluessel>& alle) {
    auto spalten = [](const std::u16string& s, const Schluessel& k, bool gross) {
        std::u16string t(k.n, u'\0');
        for (size_t i = 0; i < k.n && k.von + i < s.size(); ++i)
            t[i] = gross ? casetab2[s[k.von + i]] : s[k.von + i];
        return t;
    };
    for (const Schluessel& k : alle)
        for (bool gross : {true, false}) {
            if (gross && !k.ohnecase) continue;
            const auto a = spalten(x, k, gross), b = spalten(y, k, gross);
            if (a != b) return k.absteigend ? b < a : a < b;
        }
    return false;
}

// The order of whole texts: over the shorter length case-folded first (for a
// caseless sort), then exactly, then the shorter first; all of it reversed for
// a descending sort.
bool Text_Vor(const std::u16string& x, const std::u16string& y, bool ohnecase, bool absteigend) {
    const size_t n = std::min(x.size(), y.size());
    const auto vergleich = [&](bool gross) {
        for (size_t i = 0; i < n; ++i) {
            const char16_t a = gross ? casetab2[x[i]] : x[i], b = gross ? casetab2[y[i]] : y[i];
            if (a != b) return a < b ? -1 : 1;
        }
        return 0;
    };
    int r = ohnecase ? vergleich(true) : 0;
    if (r == 0) r = vergleich(false);
    if (r == 0 && x.size() != y.size()) r = x.size() < y.size() ? -1 : 1;
    return absteigend ? r > 0 : r < 0;
}

// The reference order of a sort: by the keys, or without keys by whole texts.
struct Ordnung {
    std::vector<Schluessel> schluessel;
    bool ohnecase = false, absteigend = false; // of a sort without keys
    bool Vor(const std::u16string& x, const std::u16string& y) const {
        return schluessel.empty() ? Text_Vor(x, y, ohnecase, absteigend) : Schluessel_Vor(x, y, schluessel);
    }
};

void Sort::Wie_StabilSortiert(const Saetze& zeilen, const char16_t* kdo,
                              const std::vector<Schluessel>& schluessel) {
    Wie_StabilSortiert(zeilen, kdo, Ordnung{schluessel});
}

void Sort::Wie_StabilSortiert(const Saetze& zeilen, const char16_t* kdo, const Ordnung& ordnung) {
    Saetze soll = zeilen;
    std::stable_sort(soll.begin(), soll.end(),
                     [&](const std::u16string& x, const std::u16string& y) { return ordnung.Vor(x, y); });
    for (const int faeden : FAEDEN) {
        Faeden(faeden);
        Neustart();
        Fuelle(1, zeilen);
        EXPECT_EQ(0, Kdo(1, kdo)) << U8(kdo) << Boxen();
        const Saetze ist = Texte(1);
        ASSERT_EQ(soll.size(), ist.size()) << U8(kdo);
        size_t erster = 0;
        while (erster < soll.size() && soll[erster] == ist[erster])
            ++erster;
        EXPECT_EQ(soll.size(), erster)
            << U8(kdo) << " threads " << faeden << ": first difference at " << erster;
    }
}

TEST_F(Sort, OrdersWholeTextsAndColumnKeys) {
    struct Fall {
        const char16_t* kdo;
        Saetze vorher, nachher;
    };
    const Fall faelle[] = {
        // whole texts: unsigned units, a prefix first; D reverses, I folds case first
        {u"SORT", {u"b", u"abcd", u"abc", u"B", u""}, {u"", u"B", u"abc", u"abcd", u"b"}},
        {u"SORT D", {u"b", u"abcd", u"abc", u"B", u""}, {u"b", u"abcd", u"abc", u"B", u""}},
        {u"SORT d", {u"abc", u"b", u"abcd"}, {u"b", u"abcd", u"abc"}},
        {u"SORT I", {u"b", u"abcd", u"ABC", u"B", u"abc"}, {u"ABC", u"abc", u"abcd", u"B", u"b"}},
        {u"SORT ID", {u"b", u"abcd", u"ABC", u"B", u"abc"}, {u"b", u"B", u"abcd", u"abc", u"ABC"}},
        {u"SORT &", {u"c", u"a", u"b"}, {u"a", u"b", u"c"}},
        {u"SORT &", {u"\x00fc", u"\x00e4", u"z", u"\x0100"}, {u"z", u"\x00e4", u"\x00fc", u"\x0100"}},
        // keys: beyond a record's end the key is zeros, so short records come first ascending
        {u"SORT :5-8:D",
         {u"xxxx1111", u"ab", u"yyyy2222", u"zzzz0000"},
         {u"yyyy2222", u"xxxx1111", u"zzzz0000", u"ab"}},
        {u"SORT :5-8",
         {u"xxxx1111", u"ab", u"yyyy2222", u"zzzz0000"},
         {u"ab", u"zzzz0000", u"xxxx1111", u"yyyy2222"}},
        {u"SORT :5-8A", {u"xxxx2", u"yyyy1"}, {u"yyyy1", u"xxxx2"}},
        // caseless key, equal apart from case: exact case decides, then the next key
        {u"SORT :1-3:I,:4-6",
         {u"abc222", u"ABC333", u"abd000", u"ABC111", u"abc111"},
         {u"ABC111", u"ABC333", u"abc111", u"abc222", u"abd000"}},
        {u"SORT :1-3:I,:4-6:D",
         {u"abc222", u"ABC333", u"abd000", u"ABC111"},
         {u"ABC333", u"ABC111", u"abc222", u"abd000"}},
        {u"SORT :2:d", {u"a1", u"b3", u"c2"}, {u"b3", u"c2", u"a1"}},
        {u"SORT &:2-2:I", {u"xB", u"ya", u"zA"}, {u"zA", u"ya", u"xB"}},
        // a line range: only records 2 to 4 move
        {u"SORT 2-4", {u"e", u"d", u"c", u"b", u"a"}, {u"e", u"b", u"c", u"d", u"a"}},
        {u"SORT 2.-.4 D", {u"e", u"b", u"c", u"d", u"a"}, {u"e", u"d", u"c", u"b", u"a"}},
        {u"SORT 1.5-4:1-1:D", {u"a", u"b", u"c", u"d", u"e"}, {u"a", u"d", u"c", u"b", u"e"}},
        {u"SORT #L07-#L08", {u"e", u"d", u"c", u"b", u"a"}, {u"e", u"d", u"b", u"c", u"a"}},
        // R reverses; the middle record of an odd count stays
        {u"SORT R", {u"1", u"2", u"3", u"4", u"5"}, {u"5", u"4", u"3", u"2", u"1"}},
        {u"SORT r", {u"1", u"2", u"3", u"4"}, {u"4", u"3", u"2", u"1"}},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Set_VarL(7, 30000);
        Set_VarL(8, 40000);
        Fuelle(1, f.vorher);
        const std::string nummern = Bild(1, true);
        EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
        EXPECT_EQ(f.nachher, Texte(1)) << U8(f.kdo);
        EXPECT_EQ(1, doktab[1]->m_geaendert) << U8(f.kdo);
        // line numbers stay with the places
        std::string nach;
        for (const SatzBild& b : Abbild(1))
            nach += std::to_string(b.zeilnum) + ",";
        std::string vor;
        for (size_t i = 0; i < f.vorher.size(); ++i)
            vor += std::to_string((i + 1) * 10000) + ",";
        EXPECT_EQ(vor, nach) << U8(f.kdo) << nummern;
    }
}

TEST_F(Sort, BadOperandsAreReportedAndChangeNothing) {
    struct Fall {
        const char16_t* kdo;
        int meldung;
    };
    const Fall faelle[] = {
        {u"SORT 10-20", 3021},   {u"SORT 4-2", 3021},  {u"SORT 0-2", 3021},   {u"SORT 2", 3021},
        {u"SORT 2-", 3021},      {u"SORT :0-3", 3021}, {u"SORT :5-3", 3021},  {u"SORT :1-99999", 3021},
        {u"SORT :1-3X", 3021},   {u"SORT :", 3021},    {u"SORT :1-3,", 3021}, {u"SORT :1-3,2", 3021},
        {u"SORT :1-3:DD", 3021}, {u"SORT &:a", 3021},  {u"SORT |", 3169},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Fuelle(1, {u"c", u"b", u"a"});
        EXPECT_EQ(0, Kdo(1, u"UPPER 1")); // an undo entry that must stay
        const auto vorher = Abbild(1);
        const short eintraege = doktab[1]->m_undo.undoanz;
        doktab[1]->m_geaendert = 0;
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(1, f.kdo)) << U8(f.kdo);
        EXPECT_EQ(vorher, Abbild(1)) << U8(f.kdo);
        EXPECT_EQ(0, doktab[1]->m_geaendert) << U8(f.kdo);
        EXPECT_EQ(eintraege, doktab[1]->m_undo.undoanz) << U8(f.kdo);
        EXPECT_NE(std::string::npos, Boxen().find(Meldung(f.meldung))) << U8(f.kdo) << " " << Boxen();
    }
    // 33 keys are one too many
    std::u16string kdo = u"SORT ";
    for (int i = 1; i <= 33; ++i)
        kdo += (i > 1 ? u",:" : u":") + kalw::AsciiToU16(std::to_string(i));
    Neustart();
    Fuelle(1, {u"c", u"b", u"a"});
    EXPECT_EQ(1, Kdo(1, kdo));
    kdo.resize(kdo.rfind(u','));
    EXPECT_EQ(0, Kdo(1, kdo)) << Boxen();
    EXPECT_EQ((Saetze{u"a", u"b", u"c"}), Texte(1));
}

TEST_F(Sort, SmallAreasAndEqualBoundsOnlyMarkModified) {
    Fuelle(1, {u"only"});
    EXPECT_EQ(0, Kdo(1, u"SORT :0")); // one record: not even the operand is looked at
    EXPECT_EQ(0, doktab[1]->m_geaendert);
    Fuelle(2, {u"b", u"a"});
    doktab[2]->m_geaendert = 0;
    EXPECT_EQ(0, Kdo(2, u"SORT 2-2"));
    EXPECT_EQ((Saetze{u"b", u"a"}), Texte(2));
    EXPECT_EQ(1, doktab[2]->m_geaendert);
    EXPECT_EQ(0, Kdo(2, u"SORT"));
    EXPECT_EQ((Saetze{u"a", u"b"}), Texte(2));
}

TEST_F(Sort, TheSelectionSortsItsFirstRun) {
    Fuelle(1, {u"f", u"e", u"d", u"c", u"b", u"a"});
    CKalView* v = View(1);
    v->m_sele.zeilen = 1; // the view counts the marked records
    EXPECT_EQ(1, Kdo(1, u"SORT |")) << "a selection without selected records";
    EXPECT_NE(std::string::npos, Boxen().find(Meldung(3351)));
    for (int32_t z : {20000, 30000, 40000, 60000}) // two runs: 2-4 and 6
        Get_Satz(Satz(1, z), doktab[1])->selebits |= v->m_viewbit;
    EXPECT_EQ(0, Kdo(1, u"SORT |")) << Boxen();
    EXPECT_EQ((Saetze{u"f", u"c", u"d", u"e", u"b", u"a"}), Texte(1));
    EXPECT_EQ(0, Kdo(1, u"SORT |:1:D"));
    EXPECT_EQ((Saetze{u"f", u"e", u"d", u"c", u"b", u"a"}), Texte(1));
    // the selection stays with the places
    EXPECT_NE(0, Get_Satz(Satz(1, 20000), doktab[1])->selebits & v->m_viewbit);
    EXPECT_EQ(0, Get_Satz(Satz(1, 50000), doktab[1])->selebits & v->m_viewbit);
}

TEST_F(Sort, MarksAndRecordEndsTravelWithTheText) {
    Fuelle(1, {u"b", u"a"});
    CKalDoc* d = doktab[1];
    SatzKopf* k = Get_Satz(Satz(1, 10000), d);
    k->markbits = 1;
    k->markerbits = 1;
    k->satzende = SATZEND_DOS;
    EXPECT_EQ(0, Kdo(1, u"SORT"));
    const SatzKopf* a = Get_Satz(Satz(1, 10000), d);
    const SatzKopf* b = Get_Satz(Satz(1, 20000), d);
    EXPECT_EQ((Saetze{u"a", u"b"}), Texte(1));
    EXPECT_EQ(0, a->markbits | a->markerbits);
    EXPECT_EQ(1, b->markbits);
    EXPECT_EQ(1, b->markerbits);
    EXPECT_EQ(SATZEND_DOS, b->satzende);
}

// A placeholder the view inserted is no record: it keeps its place and takes
// no text, so no record ends up at its line number.
TEST_F(Sort, PlaceholdersStayOutOfTheSort) {
    Fuelle(1, {u"d", u"c", u"b", u"a"});
    CKalDoc* d = doktab[1];
    FarRef leer{};
    ASSERT_EQ(0, Einf_LeerSatz(LEERSATZ_VOR, d, &leer, 30000, nullptr, nullptr));
    const auto vorher = Abbild(1);
    for (const char16_t* kdo : {u"SORT", u"SORT R", u"SORT 1-4:1:D"}) {
        EXPECT_EQ(0, Kdo(1, kdo)) << U8(kdo);
        const auto nachher = Abbild(1);
        ASSERT_EQ(vorher.size(), nachher.size());
        for (size_t i = 0; i < vorher.size(); ++i) {
            EXPECT_EQ(vorher[i].zeilnum, nachher[i].zeilnum) << U8(kdo) << i;
            EXPECT_EQ(vorher[i].laenge == LAENGE_LEERSATZ, nachher[i].laenge == LAENGE_LEERSATZ)
                << U8(kdo) << i;
        }
    }
    EXPECT_EQ(4, d->m_liste.satzanz);
}

// Many records over several index blocks, with a range across block borders:
// the same order as a reference sort, nothing lost, nothing outside the range moved.
TEST_F(Sort, LargeAreasAcrossIndexBlocks) {
    std::mt19937 zufall(7);
    Saetze zeilen;
    for (int i = 0; i < 3500; ++i) {
        std::u16string t;
        const int n = static_cast<int>(zufall() % 6);
        for (int j = 0; j < n; ++j)
            t += static_cast<char16_t>(u'A' + zufall() % 4 + (zufall() % 2 ? 32 : 0));
        zeilen.push_back(t);
    }
    for (const int faeden : FAEDEN)
        for (const unsigned char ort :
             {static_cast<unsigned char>(DATENORT_M), static_cast<unsigned char>(DATENORT_D)}) {
            Faeden(faeden);
            Neustart();
            Arb(1)->m_datenort = ort;
            Fuelle(1, zeilen, 1, 1);
            EXPECT_EQ(0, Kdo(1, u"SORT 0.05-0.3"));
            Saetze soll = zeilen;
            std::sort(soll.begin() + 499, soll.begin() + 3000);
            EXPECT_EQ(soll, Texte(1)) << int(ort) << " threads " << faeden;
            EXPECT_EQ(0, Kdo(1, u"SORT :1-2:I,:3-5:D"));
            std::stable_sort(soll.begin(), soll.end(), [](const std::u16string& x, const std::u16string& y) {
                auto spalten = [](const std::u16string& s, size_t von, size_t n, bool gross) {
                    std::u16string t(n, u'\0');
                    for (size_t i = 0; i < n && von + i < s.size(); ++i)
                        t[i] = gross ? casetab2[s[von + i]] : s[von + i];
                    return t;
                };
                for (bool gross : {true, false}) {
                    const auto a = spalten(x, 0, 2, gross), b = spalten(y, 0, 2, gross);
                    if (a != b) return a < b;
                }
                return spalten(x, 2, 3, false) > spalten(y, 2, 3, false);
            });
            const Saetze ist = Texte(1);
            ASSERT_EQ(soll.size(), ist.size());
            // equal keys keep no defined order: compare the keys, and the whole as a multiset
            for (size_t i = 0; i < soll.size(); ++i)
                EXPECT_EQ(soll[i].substr(0, 5), ist[i].substr(0, 5)) << i;
            Saetze a = soll, b = ist;
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            EXPECT_EQ(a, b);
            EXPECT_EQ(0, Kdo(1, u"SORT R"));
            EXPECT_EQ(ist.back(), Texte(1).front());
            EXPECT_EQ(ist.front(), Texte(1).back());
        }
}

// Records with equal keys keep the order they had; keys of characters above
// 0xFF, keys wider than the packed part of an entry and descending keys order
// by unsigned units as a record-by-record comparison does.
TEST_F(Sort, EqualKeysKeepTheirOrderAndEveryKindOfKeyOrdersByUnits) {
    struct Fall {
        const char16_t* kdo;
        Saetze vorher, nachher;
    };
    const Fall faelle[] = {
        {u"SORT :1-1", {u"b1", u"a1", u"b2", u"a2", u"b3"}, {u"a1", u"a2", u"b1", u"b2", u"b3"}},
        {u"SORT :1-1:D", {u"a1", u"b1", u"a2", u"b2"}, {u"b1", u"b2", u"a1", u"a2"}},
        {u"SORT", {u"b", u"a", u"b", u"a"}, {u"a", u"a", u"b", u"b"}},
        // units above 0xFF, also in descending keys
        {u"SORT :1-2",
         {u"\u0141a", u"Ab", u"\u00FFc", u"\u0141"},
         {u"Ab", u"\u00FFc", u"\u0141", u"\u0141a"}},
        {u"SORT :1-1:D", {u"A", u"\u0141", u"\u00FF"}, {u"\u0141", u"\u00FF", u"A"}},
        // a key of 20 columns decided far behind its start, narrow and wide
        {u"SORT :1-20",
         {u"aaaaaaaaaaaaaaaaaaac", u"aaaaaaaaaaaaaaaaaaab", u"aaaaaaaaaaaaaaaaaaa"},
         {u"aaaaaaaaaaaaaaaaaaa", u"aaaaaaaaaaaaaaaaaaab", u"aaaaaaaaaaaaaaaaaaac"}},
        {u"SORT :1-20:D",
         {u"\u0141aaaaaaaaaaaaaaaaac", u"\u0141aaaaaaaaaaaaaaaaab", u"\u0141aaaaaaaaaaaaaaaaad"},
         {u"\u0141aaaaaaaaaaaaaaaaad", u"\u0141aaaaaaaaaaaaaaaaac", u"\u0141aaaaaaaaaaaaaaaaab"}},
        // several keys, the later one wide: the first decides before it
        {u"SORT :2-2,:1-1:D", {u"\u0141b", u"Ab", u"Za"}, {u"Za", u"\u0141b", u"Ab"}},
    };
    for (const int faeden : FAEDEN)
        for (const unsigned char ort :
             {static_cast<unsigned char>(DATENORT_M), static_cast<unsigned char>(DATENORT_D)}) {
            for (const Fall& f : faelle) {
                Faeden(faeden);
                Neustart();
                Arb(1)->m_datenort = ort;
                Fuelle(1, f.vorher);
                EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
                EXPECT_EQ(f.nachher, Texte(1)) << U8(f.kdo) << " " << int(ort) << " threads " << faeden;
            }
        }
    // Equal keys among many records: the order of the reference's stable sort.
    std::mt19937 zufall(11);
    Saetze zeilen;
    for (int i = 0; i < 3000; ++i)
        zeilen.push_back(std::u16string(1, static_cast<char16_t>(u'A' + zufall() % 5)) +
                         kalw::AsciiToU16(std::to_string(i)));
    Saetze soll = zeilen;
    std::stable_sort(soll.begin(), soll.end(),
                     [](const std::u16string& a, const std::u16string& b) { return a[0] < b[0]; });
    for (const int faeden : FAEDEN) {
        Faeden(faeden);
        Neustart();
        Fuelle(1, zeilen);
        EXPECT_EQ(0, Kdo(1, u"SORT :1-1"));
        EXPECT_EQ(soll, Texte(1)) << "threads " << faeden;
    }
}

// Areas large enough that the sort's working arrays are mapped on their own:
// the result is that of a stable sort over the keys (zero beyond a record's
// end, the caseless columns first, a descending key reversed) or over whole
// texts, records with equal keys in their old order, and the texts wide or
// narrow.
TEST_F(Sort, LargeAreasMatchAStableSortOfTheKeys) {
    struct Fall {
        const char16_t* kdo;
        Ordnung ordnung;
        bool breit;
    };
    const Fall faelle[] = {
        {u"SORT :3-4", {{{2, 2, false, false}}}, false},
        {u"SORT :3-4:D", {{{2, 2, false, true}}}, false},
        {u"SORT :1-2:I,:5-30", {{{0, 2, true, false}, {4, 26, false, false}}}, false},
        {u"SORT :1-2,:5-30:D", {{{0, 2, false, false}, {4, 26, false, true}}}, true},
        {u"SORT :2-3:DI", {{{1, 2, true, true}}}, false},
        {u"SORT :1-8:I,:2-2:D", {{{0, 8, true, false}, {1, 1, false, true}}}, false},
        {u"SORT", {{}, false, false}, false},
        {u"SORT D", {{}, false, true}, true},
        {u"SORT", {{}, false, false}, true},
    };
    for (const Fall& f : faelle) {
        std::mt19937 zufall(23);
        Saetze zeilen;
        for (int i = 0; i < 100000; ++i) {
            // 0 to 8 characters from a small alphabet in both cases: many equal keys, many short records
            std::u16string t;
            for (int j = 0, n = static_cast<int>(zufall() % 9); j < n; ++j) {
                const char16_t c = static_cast<char16_t>(u'a' + zufall() % 3 - (zufall() % 2 ? 32 : 0));
                t += f.breit && zufall() % 7 == 0 ? u'\u0141' : c;
            }
            zeilen.push_back(t);
        }
        Wie_StabilSortiert(zeilen, f.kdo, f.ordnung);
    }
}

// Caseless over whole texts the comparison is not transitive for texts of
// different lengths ("AAAAAAca" before "AAAAaA" before "AAAaAAbc" before the
// first), so the order follows the sort's course: it must be the same on any
// number of threads. Texts all of one length order as a stable sort would.
TEST_F(Sort, CaselessWholeTextsOrderAlikeOnEveryThreadCount) {
    for (const bool gleichlang : {false, true})
        for (const char16_t* kdo : {u"SORT I", u"SORT DI"}) {
            std::mt19937 zufall(29);
            Saetze zeilen;
            for (int i = 0; i < 100000; ++i) {
                std::u16string t;
                for (int j = 0, n = gleichlang ? 6 : static_cast<int>(zufall() % 9); j < n; ++j)
                    t += static_cast<char16_t>(u'a' + zufall() % 3 - (zufall() % 2 ? 32 : 0));
                zeilen.push_back(t);
            }
            if (gleichlang) {
                Wie_StabilSortiert(zeilen, kdo, Ordnung{{}, true, kdo[5] == u'D'});
                continue;
            }
            std::vector<Saetze> ergebnis;
            for (const int faeden : FAEDEN) {
                Faeden(faeden);
                Neustart();
                Fuelle(1, zeilen);
                EXPECT_EQ(0, Kdo(1, kdo)) << U8(kdo) << Boxen();
                ergebnis.push_back(Texte(1));
            }
            EXPECT_EQ(ergebnis.front(), ergebnis.back()) << U8(kdo);
            EXPECT_NE(zeilen, ergebnis.front()) << U8(kdo);
        }
}

// The entries are ordered byte by byte through the packed units and on through
// the record numbers; a byte all records share moves nothing, and groups equal
// in every packed unit are ordered by the units beyond. One key for all, keys
// differing only after their first eight units, only in the last packed unit
// or only beyond the packed units (also descending), keys in reverse order:
// the order of a stable sort of the keys.
TEST_F(Sort, KeysSharingTheirLeadingUnitsMatchAStableSort) {
    struct Fall {
        const char16_t* kdo;
        std::vector<Schluessel> schluessel;
        std::u16string vorn; // the units every key begins with
        int zufaellig;       // random letters from a, b, c after them
    };
    const Fall faelle[] = {
        {u"SORT :1-3", {{0, 3, false, false}}, u"KEY", 0},
        {u"SORT :1-12", {{0, 12, false, false}}, u"AAAAAAAA", 4},
        {u"SORT :1-12", {{0, 12, false, false}}, u"AAAAAAAAAAA", 1},
        {u"SORT :1-14", {{0, 14, false, false}}, u"AAAAAAAAAAAA", 2},
        {u"SORT :1-14:D", {{0, 14, false, true}}, u"AAAAAAAAAAAA", 2},
        {u"SORT :1-6", {{0, 6, false, false}}, u"", 0},
    };
    for (const Fall& f : faelle) {
        std::mt19937 zufall(41);
        Saetze zeilen;
        constexpr int ANZAHL = 70000; // record numbers of three bytes
        for (int i = 0; i < ANZAHL; ++i) {
            std::u16string t = f.vorn;
            for (int j = 0; j < f.zufaellig; ++j)
                t += static_cast<char16_t>(u'a' + zufall() % 3);
            // without a prefix: six digits counting down, so the keys come in reverse order
            const std::string nr = std::to_string(f.vorn.empty() ? 999999 - i : i);
            t += kalw::AsciiToU16(std::string(6 - nr.size(), '0') + nr);
            zeilen.push_back(t);
        }
        Wie_StabilSortiert(zeilen, f.kdo, f.schluessel);
    }
}

// Records READ from a file are held one byte a character, and the sort takes
// their keys from those bytes; a record of wider characters among them goes
// the other way. Keys that fit the entries, keys one unit wider, caseless and
// descending ones: the order of a stable sort of the keys, and the record
// ends, marks, markers and character marks go with their texts (one record
// with markers and character marks makes the sort keep every content in full).
TEST_F(Sort, RecordsReadFromAFileSortByTheirBytesAndKeepTheirMarks) {
    struct Fall {
        const char16_t* kdo;
        Ordnung ordnung;
    };
    const Fall faelle[] = {
        {u"SORT :10-20", {{{9, 11, false, false}}}},
        {u"SORT :1-12", {{{0, 12, false, false}}}},
        {u"SORT :1-13:D", {{{0, 13, false, true}}}},
        {u"SORT :3-4,:1-12:D", {{{2, 2, false, false}, {0, 12, false, true}}}},
        {u"SORT :2-3:I,:5-9", {{{1, 2, true, false}, {4, 5, false, false}}}},
        {u"SORT :5-30:I", {{{4, 26, true, false}}}},
        {u"SORT D", {{}, false, true}},
    };
    std::mt19937 zufall(31);
    std::string datei;
    for (int i = 0; i < 20000; ++i) {
        // 0 to 24 characters of a small alphabet: many equal keys, many short records
        for (int j = 0, n = static_cast<int>(zufall() % 25); j < n; ++j)
            datei += static_cast<char>("abcABC"[zufall() % 6]);
        datei += '\n';
    }
    const std::string pfad = verz + "/saetze.txt";
    std::ofstream(pfad, std::ios::binary) << datei;
    struct Satzstand {
        std::u16string text, zeichen;
        uint8_t satzende, markbits, markerbits;
        bool operator==(const Satzstand&) const = default;
    };
    auto Stand = [](CKalDoc* d) {
        std::vector<Satzstand> v;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            Satzstand st{std::u16string(static_cast<size_t>(std::max<int>(k->laenge, 0)), u'\0'),
                         {},
                         k->satzende,
                         k->markbits,
                         k->markerbits};
            Get_SatzText(r, d, st.text.data());
            if (!Ref_Null(Satz_Zusatz(*k).text2)) {
                st.zeichen.assign(st.text.size(), u'\0');
                Get_SatzText2(r, d, st.zeichen.data());
            }
            v.push_back(st);
        }
        return v;
    };
    for (const int faeden : FAEDEN)
        for (const bool voll : {false, true})
            for (const Fall& f : faelle) {
                Faeden(faeden);
                Neustart();
                ASSERT_EQ(0, Kdo(1, u"READ '" + kalw::Utf8ToU16(pfad) + u"'")) << Boxen();
                CKalDoc* d = doktab[1];
                Fuelle(1, {u"\u0141bc\u0141AAAAAAAAAAAAA", u"aab\u0141"}, 55000, 10000);
                int i = 0, alsbytes = 0;
                bool zeichen = false;
                for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr), ++i) {
                    SatzKopf* k = Get_Satz(r, d);
                    alsbytes += Get_SatzText8(k) != nullptr;
                    k->markbits = static_cast<uint8_t>(i % 3 == 0 ? 1 : 0);
                    k->satzende = i % 4 == 0 ? SATZEND_DOS : SATZEND_UNIX;
                    if (voll && !zeichen && i >= 777 && k->laenge > 1) {
                        zeichen = true;
                        k->markerbits = u'N';
                        const std::u16string marken(static_cast<size_t>(k->laenge), u'\x0003');
                        const FarRef t2 = Mem_StoreText(marken.data(), k->laenge, d);
                        ASSERT_EQ(0, Text2_Setzen(r, d, t2, static_cast<int32_t>(marken.size())));
                    }
                }
                EXPECT_GT(alsbytes, 10000) << "records read are held as bytes";
                ASSERT_EQ(voll, zeichen);
                const std::vector<Satzstand> vorher = Stand(d);
                std::vector<Satzstand> soll = vorher;
                std::stable_sort(soll.begin(), soll.end(), [&](const Satzstand& x, const Satzstand& y) {
                    return f.ordnung.Vor(x.text, y.text); // no caseless column holds a wide character
                });
                EXPECT_EQ(0, Kdo(1, f.kdo)) << U8(f.kdo) << Boxen();
                const std::vector<Satzstand> ist = Stand(d);
                ASSERT_EQ(soll.size(), ist.size()) << U8(f.kdo);
                size_t erster = 0;
                while (erster < soll.size() && soll[erster] == ist[erster])
                    ++erster;
                EXPECT_EQ(soll.size(), erster) << U8(f.kdo) << " full " << voll << " threads " << faeden
                                               << ": first difference at " << erster;
            }
}

TEST_F(Sort, IndexBlocksChainAndFree) {
    CKalDoc* d = Arb(1);
    for (uint32_t i = 0; i < 2500; ++i)
        ASSERT_EQ(0, SortIndex_Add(FarRef{1, i + 1, 0}, d));
    EXPECT_EQ(3, d->m_sortblockanz);
    for (int32_t i : {0, 999, 1000, 1999, 2000, 2499}) {
        ASSERT_NE(nullptr, SortIndex_Adresse(i, d)) << i;
        EXPECT_EQ(static_cast<uint32_t>(i + 1), SortIndex_Adresse(i, d)->adr) << i;
    }
    EXPECT_EQ(nullptr, SortIndex_Adresse(2500, d));
    EXPECT_EQ(nullptr, SortIndex_Adresse(-1, d));
    SortIndex_Frei(d);
    EXPECT_EQ(0, d->m_sortblockanz);
    EXPECT_EQ(nullptr, d->m_arbstand.sortbloecke);
    EXPECT_EQ(nullptr, SortIndex_Adresse(0, d));
}

// SORT cannot be taken back: it empties both stacks, recording on or off, since
// their items would put old texts onto the moved contents.
TEST_F(Sort, TheUndoAndRedoStacksAreEmptied) {
    for (const short aktiv : {static_cast<short>(undoanz_aktiv), static_cast<short>(0)}) {
        Neustart();
        Fuelle(1, {u"c", u"b", u"a"});
        EXPECT_EQ(0, Kdo(1, u"UPPER 1"));
        EXPECT_EQ(0, Kdo(1, u"UPPER 2"));
        EXPECT_EQ(0, Kdo(1, u"UNDO"));
        EXPECT_EQ(1, doktab[1]->m_undo.undoanz);
        const short vorher = undoanz_aktiv;
        undoanz_aktiv = aktiv;
        EXPECT_EQ(0, Kdo(1, u"SORT"));
        undoanz_aktiv = vorher;
        EXPECT_EQ(0, doktab[1]->m_undo.undoanz);
        EXPECT_EQ(0, doktab[1]->m_undo.redoanz);
        EXPECT_EQ((Saetze{u"C", u"a", u"b"}), Texte(1));
        Kdo(1, u"UNDO"); // nothing left to take back
        Kdo(1, u"REDO");
        EXPECT_EQ((Saetze{u"C", u"a", u"b"}), Texte(1));
    }
}

} // namespace
