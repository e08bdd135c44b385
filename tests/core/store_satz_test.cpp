// Record headers and lists.
// - Linking: every mode into an empty area, the fall-backs of modes 2, 3, 4,
//   invalid modes; counts of records with text and placeholders.
// - Unlinking: the emptied area's reset, placeholders, views moved off the record.
// - Free lists: first in first out, double release (3029), a corrupt head (3030),
//   for memory and paged headers.
// - Search by line number: the three modes at and between the ends, the ring
//   of positions, placeholders, the checkpoints of large areas after
//   renumbering and deletions; relative line numbers.
// - A header's links keep every reference whole: the kind, a 40-bit file
//   offset, a handle of 32 bits.
#include "store_fixture.h"

#include <source_location>

using namespace storetest;

namespace {

class StoreSatz : public StoreTest {
  protected:
    // Area with records "a".."e" numbered 1.0000 .. 5.0000 (line numbers in 1/10000).
    CKalDoc* Fuenf(int ort = DATENORT_M) {
        CKalDoc* d = Neue_Arb(ort);
        for (int i = 0; i < 5; ++i)
            refs.push_back(Satz_Neu(d, (i + 1) * 10000, std::u16string(1, u'a' + i)));
        return d;
    }
    FarRef Platzhalter(CKalDoc* d, int32_t zeilnum, int modus = 5, FarRef pos = nullref) {
        SatzKopf* k = nullptr;
        FarRef r = Mem_AllocSatz(d, &k);
        k->laenge = LAENGE_OHNETEXT;
        k->text = nullref;
        Einf_Satz(d, modus, r, pos);
        Get_Satz(r, d)->zeilnum = zeilnum;
        return r;
    }
    std::vector<FarRef> refs;
};

TEST_F(StoreSatz, HeaderLinksKeepEveryReferenceWhole) {
    const FarRef werte[] = {nullref,
                            Ref_Speicher(SATZ_MEM, 0xFFFFFFFFu),
                            Ref_Speicher(TEXT_BLOCK8, 0x00010004u),
                            Ref_Datei(SATZ_PAG, 0xFFFFFFFFFFull),
                            Ref_Datei(TEXT_DATEI, 0x0100000000ull),
                            Ref_Datei(TEXT_PAGZELLEN, 0x80FEDCBA98ull)};
    const size_t n = std::size(werte);
    for (size_t i = 0; i < n; ++i) {
        SatzKopf k{};
        k.besitzer = 7;
        k.vorher = werte[i];
        k.naechster = werte[(i + 1) % n];
        k.text = werte[(i + 2) % n];
        k.laenge = 3;
        const FarRef v = k.vorher, nx = k.naechster, t = k.text;
        EXPECT_TRUE(v == werte[i] && nx == werte[(i + 1) % n] && t == werte[(i + 2) % n]) << i;
        EXPECT_EQ(Ref_Offset(werte[i]), Ref_Offset(k.vorher)) << i;
        EXPECT_EQ(Ref_Art(werte[(i + 2) % n]), Ref_Art(k.text)) << i;
        EXPECT_EQ(7, k.besitzer);
        EXPECT_EQ(3, k.laenge);
    }
}

TEST_F(StoreSatz, LinkingIntoAnEmptyAreaMakesFirstAndLast) {
    for (int modus : {1, 2, 3, 4, 5, 7}) {
        CKalDoc* d = Neue_Arb(DATENORT_M, static_cast<short>(modus));
        FarRef r = Satz_Neu(d, 10000, u"x", modus, nullref);
        SatzKopf* k = Get_Satz(r, d);
        EXPECT_TRUE(d->m_liste.erstsatz == r && d->m_liste.letztsatz == r) << modus;
        EXPECT_TRUE(Ref_Null(k->vorher) && Ref_Null(k->naechster)) << modus;
        EXPECT_EQ(1, d->m_liste.satzanz);
        EXPECT_EQ(modus, k->besitzer);
    }
}

TEST_F(StoreSatz, LinkModesPlaceTheRecord) {
    struct Fall {
        int modus;
        int pos; // index of the position record, -1 none
        const char* bild;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {1, -1, "9:x\n10000:a\n20000:b\n30000:c\n40000:d\n50000:e"},
        {5, -1, "10000:a\n20000:b\n30000:c\n40000:d\n50000:e\n9:x"},
        {2, -1, "10000:a\n20000:b\n30000:c\n40000:d\n50000:e\n9:x"},
        {3, 2, "10000:a\n20000:b\n9:x\n30000:c\n40000:d\n50000:e"},
        {3, 0, "9:x\n10000:a\n20000:b\n30000:c\n40000:d\n50000:e"},
        {4, 2, "10000:a\n20000:b\n30000:c\n9:x\n40000:d\n50000:e"},
        {4, 4, "10000:a\n20000:b\n30000:c\n40000:d\n50000:e\n9:x"},
        {6, 2, "10000:a\n20000:b\n30000:c\n40000:d\n50000:e"}, // links nothing
    };
    for (const Fall& f : faelle) {
        refs.clear();
        CKalDoc* d = Fuenf();
        const int vorher = d->m_liste.satzanz;
        SatzKopf* k = nullptr;
        FarRef r = Mem_AllocSatz(d, &k);
        k->text = Mem_StoreText(u"x", 1, d);
        k->laenge = 1;
        Einf_Satz(d, f.modus, r, f.pos >= 0 ? refs[size_t(f.pos)] : nullref);
        Get_Satz(r, d)->zeilnum = 9;
        EXPECT_EQ(f.bild, Bild(d)) << "line " << f.wo.line();
        EXPECT_EQ(vorher + (f.modus <= 5 ? 1 : 0), d->m_liste.satzanz) << "line " << f.wo.line();
    }
}

TEST_F(StoreSatz, LinkFallbacksWithPlaceholdersOnly) {
    // Mode 2 with only placeholders links at the start.
    CKalDoc* d = Neue_Arb(DATENORT_M);
    FarRef p1 = Platzhalter(d, 10000);
    Platzhalter(d, 20000);
    EXPECT_EQ(0, d->m_liste.satzanz);
    EXPECT_EQ(2, d->m_liste.einfanz);
    FarRef r = Satz_Neu(d, 5, u"n", 2);
    EXPECT_TRUE(d->m_liste.erstsatz == r);
    // Mode 4 after the last record, no record with text: at the start.
    CKalDoc* e = Neue_Arb(DATENORT_M, 6);
    Platzhalter(e, 10000);
    FarRef letzt = Platzhalter(e, 20000);
    FarRef s = Satz_Neu(e, 5, u"n", 4, letzt);
    EXPECT_TRUE(e->m_liste.erstsatz == s);
    // Mode 3 before an unresolvable position: at the start.
    FarRef t = Satz_Neu(d, 1, u"m", 3, Ref_Speicher(SATZ_MEM, 0));
    EXPECT_TRUE(d->m_liste.erstsatz == t);
    EXPECT_EQ(2, d->m_liste.satzanz);
    (void)p1;
}

TEST_F(StoreSatz, UnlinkingTheOnlyRecordResetsTheArea) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        stdopenmode = 2;
        CKalDoc* d = Neue_Arb(ort);
        d->m_format.zeilschritt[0] = 500;
        d->m_format.zeilschritt[1] = 7;
        FarRef r = Satz_Neu(d, 10000, u"only");
        ASSERT_FALSE(Ref_Null(Find_SatzZeilnum(d, 10000, 0, 0)));
        EXPECT_EQ(1, d->m_posanz);
        Unlink_Satz(d, r);
        EXPECT_TRUE(Ref_Null(d->m_liste.erstsatz) && Ref_Null(d->m_liste.letztsatz));
        EXPECT_EQ(0, d->m_liste.satzanz);
        EXPECT_EQ(10000, d->m_format.zeilschritt[0]);
        EXPECT_EQ(10000, d->m_format.zeilschritt[1]);
        EXPECT_EQ(0, d->m_posanz);
        EXPECT_EQ(2, d->m_datenort);
        SatzKopf* k = Get_Satz(r, d);
        ASSERT_NE(k, nullptr); // header and text stay allocated for the caller
        EXPECT_EQ(LAENGE_UNLINKED, k->laenge);
        EXPECT_EQ(BESITZER_KEINER, k->besitzer);
        EXPECT_EQ(ZEILNUM_UNLINKED, k->zeilnum);
        EXPECT_EQ(0, Mem_FreeSatz(r, 1, d));
    }
}

TEST_F(StoreSatz, UnlinkingAPlaceholderKeepsTheCount) {
    CKalDoc* d = Fuenf();
    FarRef p = Platzhalter(d, 25000, 4, refs[1]);
    EXPECT_EQ(5, d->m_liste.satzanz);
    Unlink_Satz(d, p);
    EXPECT_EQ(5, d->m_liste.satzanz);
    Unlink_Satz(d, refs[0]);
    EXPECT_EQ(4, d->m_liste.satzanz);
    EXPECT_EQ("20000:b\n30000:c\n40000:d\n50000:e", Bild(d));
}

TEST_F(StoreSatz, ViewsLeaveTheUnlinkedRecord) {
    CKalDoc* d = Fuenf();
    CKalView v;
    v.AttachDocument(d);
    v.m_cursor.satz = refs[2];
    v.Set_TopSatz(refs[4], 4);
    Unlink_Satz(d, refs[2]);
    EXPECT_TRUE(v.m_cursor.satz == refs[3]); // the successor
    v.Set_TopSatz(refs[4], 3);
    Unlink_Satz(d, refs[4]);
    EXPECT_TRUE(v.m_topsatz == refs[3]); // the predecessor at the end
    EXPECT_EQ(2, v.m_topnummer);         // one position up
    v.DetachDocument();
}

TEST_F(StoreSatz, FreeListsAreFirstInFirstOut) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        refs.clear();
        CKalDoc* d = Fuenf(ort);
        for (int i : {3, 1, 4}) {
            Unlink_Satz(d, refs[size_t(i)]);
            ASSERT_EQ(0, Mem_FreeSatz(refs[size_t(i)], 1, d));
        }
        for (int i : {3, 1, 4})
            EXPECT_TRUE(Mem_AllocSatz(d, nullptr) == refs[size_t(i)]) << ort << " " << i;
        // The list is empty now: the next header is a new one.
        FarRef neu = Mem_AllocSatz(d, nullptr);
        for (const FarRef& r : refs)
            EXPECT_FALSE(neu == r);
    }
}

TEST_F(StoreSatz, DoubleReleaseIsReportedAndChangesNothing) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        refs.clear();
        satzinternnr = 0;
        CKalDoc* d = Fuenf(ort);
        Unlink_Satz(d, refs[1]);
        Unlink_Satz(d, refs[2]);
        ASSERT_EQ(0, Mem_FreeSatz(refs[1], 1, d));
        ASSERT_EQ(0, Mem_FreeSatz(refs[2], 1, d));
        EXPECT_EQ(1, Mem_FreeSatz(refs[1], 1, d));
        EXPECT_EQ(3029, satzinternnr);
        EXPECT_TRUE(Mem_AllocSatz(d, nullptr) == refs[1]);
        EXPECT_TRUE(Mem_AllocSatz(d, nullptr) == refs[2]);
    }
}

TEST_F(StoreSatz, CorruptFreeListHeadIsRefused) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        refs.clear();
        satzinternnr = 0;
        CKalDoc* d = Fuenf(ort);
        Unlink_Satz(d, refs[0]);
        ASSERT_EQ(0, Mem_FreeSatz(refs[0], 1, d));
        Get_Satz(refs[0], d)->frei = 0; // a stray write into a free header
        SatzKopf* k = reinterpret_cast<SatzKopf*>(1);
        EXPECT_TRUE(Ref_Null(Mem_AllocSatz(d, &k)));
        EXPECT_EQ(nullptr, k);
        EXPECT_EQ(3030, satzinternnr);
    }
}

TEST_F(StoreSatz, FindByLineNumberInAllModes) {
    struct Fall {
        int32_t zeilnum;
        int modus;
        const char* erwartet; // text of the record found, "-" none
    };
    const Fall faelle[] = {
        {30000, 0, "c"}, {30000, 1, "c"},          {30000, 2, "c"}, // exactly
        {25000, 0, "-"}, {25000, 1, "c"},          {25000, 2, "b"}, // between two
        {60000, 1, "-"}, {60000, 2, "e"},          {60000, 0, "-"}, // above the last
        {5000, 2, "-"},  {5000, 1, "a"},           {5000, 0, "-"},  // below the first
        {0, 0, "a"},     {ZEILNUM_LETZTE, 0, "e"},                  // first and last record with text
        {30000, 3, "-"},                                            // no such mode
    };
    for (int ort : {DATENORT_M, DATENORT_P, DATENORT_D}) {
        refs.clear();
        CKalDoc* d = Fuenf(ort);
        for (const Fall& f : faelle) {
            for (int wdh = 0; wdh < 2; ++wdh) { // second time from the ring
                FarRef r = Find_SatzZeilnum(d, f.zeilnum, f.modus, 0);
                std::string t = Ref_Null(r) ? "-" : Satz_Utf8(Text(d, r));
                EXPECT_EQ(f.erwartet, t) << f.zeilnum << " mode " << f.modus << " location " << ort;
            }
        }
    }
    EXPECT_TRUE(Ref_Null(Find_SatzZeilnum(Neue_Arb(DATENORT_M, 9), 10000, 1, 0))); // empty area
}

TEST_F(StoreSatz, PlaceholdersAreSkippedButCountedRelatively) {
    CKalDoc* d = Fuenf();
    Platzhalter(d, 35000, 4, refs[2]);
    EXPECT_EQ("c", Satz_Utf8(Text(d, Find_SatzZeilnum(d, 36000, 2, 0))));
    EXPECT_EQ("d", Satz_Utf8(Text(d, Find_SatzZeilnum(d, 34000, 1, 0))));
    EXPECT_EQ(35000, Get_Satz(Find_SatzZeilnum(d, 35000, 0, 0), d)->zeilnum); // found exactly
    EXPECT_EQ(35000, Get_ZeilnumRelativ(30000, u'+', 1, d));
    EXPECT_EQ(40000, Get_ZeilnumRelativ(30000, u'+', 2, d));
    EXPECT_EQ(30000, Get_ZeilnumRelativ(40000, u'-', 2, d));
    EXPECT_EQ(30000, Get_ZeilnumRelativ(30000, u'+', 0, d));
    EXPECT_EQ(0, Get_ZeilnumRelativ(30000, u'+', 4, d)); // runs off the end
    EXPECT_EQ(0, Get_ZeilnumRelativ(31000, u'+', 0, d)); // no such line
    EXPECT_EQ(0, Get_ZeilnumRelativ(0, u'-', 0, Neue_Arb(DATENORT_M, 9)));
}

TEST_F(StoreSatz, RingOfPositions) {
    CKalDoc* d = Neue_Arb(DATENORT_M);
    for (int i = 0; i < 30; ++i)
        refs.push_back(Satz_Neu(d, (i + 1) * 10, u"r"));
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ(0, Merk_SatzPos(d, refs[size_t(i)]));
    EXPECT_EQ(POSRING_MAX, d->m_posanz);
    EXPECT_TRUE(d->m_posring[0] == refs[25]);
    EXPECT_TRUE(d->m_posring[24] == refs[1]); // the first one was dropped
    EXPECT_EQ(1, Merk_SatzPos(d, refs[10]));  // known: to the front, the ring does not grow
    EXPECT_EQ(POSRING_MAX, d->m_posanz);
    EXPECT_TRUE(d->m_posring[0] == refs[10]);
    EXPECT_TRUE(d->m_posring[1] == refs[25]);
    EXPECT_TRUE(d->m_posring[16] == refs[9]);
    EXPECT_TRUE(d->m_posring[15] == refs[11]);
    EXPECT_EQ(-1, Merk_SatzPos(d, nullref));
    // A ring entry of another area or an unlinked record is no start point.
    Unlink_Satz(d, refs[10]);
    EXPECT_TRUE(Ref_Null(Find_SatzZeilnum(d, 110, 0, 0)));
    EXPECT_EQ(120, Get_Satz(Find_SatzZeilnum(d, 115, 1, 0), d)->zeilnum);
}

TEST_F(StoreSatz, CheckpointsSurviveRenumberingAndDeletion) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        refs.clear();
        CKalDoc* d = Neue_Arb(ort);
        for (int i = 0; i < 2000; ++i)
            refs.push_back(Satz_Neu(d, (i + 1) * 10, u"z"));
        EXPECT_EQ(500, Get_Satz(Find_SatzZeilnum(d, 500, 0, 0), d)->zeilnum);
        EXPECT_FALSE(d->m_zeilhinweise.empty());
        // Renumber behind the store's back, as RENUMBER does.
        for (size_t i = 0; i < refs.size(); ++i)
            Get_Satz(refs[i], d)->zeilnum = static_cast<int32_t>((i + 1) * 20);
        for (int z : {20, 640, 660, 20000, 39980, 40000}) {
            FarRef r = Find_SatzZeilnum(d, z, 0, 0);
            ASSERT_FALSE(Ref_Null(r)) << z;
            EXPECT_EQ(z, Get_Satz(r, d)->zeilnum);
        }
        // Delete every checkpoint record; the search still finds the rest.
        for (size_t i = 0; i < refs.size(); i += 32) {
            Unlink_Satz(d, refs[i]);
            Mem_FreeSatz(refs[i], 1, d);
        }
        for (size_t i = 1; i < refs.size(); i += 97) {
            if (i % 32 == 0) continue;
            const int32_t z = static_cast<int32_t>((i + 1) * 20);
            EXPECT_TRUE(Find_SatzZeilnum(d, z, 0, 0) == refs[i]) << z;
            EXPECT_TRUE(Find_SatzZeilnum(d, z - 1, 1, 0) == refs[i]) << z;
            EXPECT_TRUE(Find_SatzZeilnum(d, z + 1, 2, 0) == refs[i]) << z;
        }
        EXPECT_TRUE(Ref_Null(Find_SatzZeilnum(d, 21, 0, 0)));
        EXPECT_TRUE(Ref_Null(Find_SatzZeilnum(d, 20, 0, 0))); // deleted
    }
}

TEST_F(StoreSatz, AnAreaOutOfLineNumberOrderIsSearchedFromTheRing) {
    CKalDoc* d = Neue_Arb(DATENORT_M);
    for (int i = 0; i < 1000; ++i)
        refs.push_back(Satz_Neu(d, (i + 1) * 10, u"u"));
    Get_Satz(refs[512], d)->zeilnum =
        5; // a caller left one record out of order (one a checkpoint would take)
    EXPECT_TRUE(Ref_Null(Find_SatzZeilnum(d, 5, 0, 0))); // the walk from the first record cannot see it
    EXPECT_EQ(0, d->m_zeilhinwok);
    EXPECT_TRUE(Find_SatzZeilnum(d, 4000, 0, 0) == refs[399]);
    EXPECT_TRUE(Find_SatzZeilnum(d, 9995, 1, 0) == refs[999]);
    EXPECT_TRUE(d->m_zeilhinweise.empty());
    Get_Satz(refs[512], d)->zeilnum = 5130; // in order again: after some work the checkpoints return
    for (int i = 0; i < 100 && !d->m_zeilhinwok; ++i)
        Find_SatzZeilnum(d, 10 * (i + 1), 0, 0);
    EXPECT_EQ(1, d->m_zeilhinwok);
    EXPECT_TRUE(Find_SatzZeilnum(d, 5130, 0, 0) == refs[512]);
}

TEST_F(StoreSatz, RecordsOfTheGlobalStore) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        openmode = static_cast<unsigned char>(ort);
        SatzKopf* k = nullptr;
        FarRef r = Mem_AllocSatz(nullptr, &k);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(ort == DATENORT_D ? SATZ_PAG : SATZ_MEM, Ref_Art(r));
        EXPECT_EQ(0, Mem_FreeSatz(r, 1, nullptr));
        // At the tail of the global store's list of its kind (earlier tests may have left others before it).
        if (ort == DATENORT_D)
            EXPECT_EQ(Ref_Offset(r), globspeicher.m_pagsatzfrei.ende);
        else
            EXPECT_EQ(r.adr, globspeicher.m_satzfrei.ende);
        EXPECT_EQ(1, Get_Satz(r, nullptr)->frei);
    }
    Einf_Satz(nullptr, 1, nullref, nullref); // no list of its own: nothing happens
    Unlink_Satz(nullptr, nullref);
    EXPECT_TRUE(Ref_Null(Find_SatzZeilnum(nullptr, 1, 0, 0)));
}

} // namespace
