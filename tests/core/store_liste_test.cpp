// Record lists, copy nodes and area reset.
// - Lists of the global store in memory and in its page file: append (cut at
//   maxsatzlen), copy into an area (numbering, skipped records, marks), free.
// - Copy nodes: first in first out, double release (3027), corrupt head (3028).
// - Reset and clearing of an area; the record before each end record of a
//   multi-file area; powers of ten.
#include "store_fixture.h"
#include "fileio/leser.h"

using namespace storetest;

namespace {

// Follows records from the global lists into areas, recycles copy nodes, and checks what a reset
// or a clearing leaves of an area. List records belong to the global store and are resolved with a
// null area, those of an area with its CKalDoc. Whole areas are compared through the fixture's
// Bild, which also checks the backward links. The tests change globals such as openmode,
// pagcacheslots and satzinternnr freely, because the fixture sets them again before each test.
class StoreListe : public StoreTest {};

TEST_F(StoreListe, AppendCutsAtTheMaximumRecordLength) {
    SatzListe* l = Get_SatzListe(1);
    ASSERT_NE(nullptr, l);
    const std::u16string lang(static_cast<size_t>(maxsatzlen) + 10, u'L');
    FarRef r;
    ASSERT_EQ(0, Append_SatzListe(l, lang.data(), static_cast<int>(lang.size()), SATZEND_UNIX, &r));
    EXPECT_EQ(maxsatzlen, Get_Satz(r, nullptr)->laenge);
    EXPECT_EQ(SATZEND_UNIX, Get_Satz(r, nullptr)->satzende);
    EXPECT_EQ(lang.substr(0, size_t(maxsatzlen)), Text(nullptr, r));
    EXPECT_EQ(1, l->anzahl);
    // A length of -1 is refused with 1, and the count below must not move.
    EXPECT_EQ(1, Append_SatzListe(l, u"x", -1, 0, &r)); // nothing stored, nothing added
    EXPECT_EQ(1, l->anzahl);
    EXPECT_EQ(nullptr, Get_SatzListe(5));
    EXPECT_EQ(0, Free_SatzListe(1));
    EXPECT_EQ(0, l->anzahl);
    EXPECT_TRUE(Ref_Null(l->erstsatz) && Ref_Null(l->letztsatz));
}

TEST_F(StoreListe, CopyIntoAnAreaSkipsEmptyAndListingKind3) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        // The global store follows openmode, so the list itself is in memory in the first pass and
        // in a page file in the second.
        openmode = static_cast<unsigned char>(ort);
        pagcacheslots = 3;
        SatzListe* l = Get_SatzListe(0);
        struct Zeile {
            const char16_t* text;
            uint8_t listart;
            uint8_t markbits;
        };
        // Two of the five are left out by the copy, the empty one and the one with listart 3.
        // Three per round over ten rounds give the 30 records expected below.
        const Zeile zeilen[] = {
            {u"one", 0, 0}, {u"", 0, 0}, {u"dir", 3, 0}, {u"two", 1, 4}, {u"three", 0, 2}};
        for (int wdh = 0; wdh < 10; ++wdh) { // enough records to evict constantly
            for (const Zeile& z : zeilen) {
                FarRef r;
                ASSERT_EQ(
                    0, Append_SatzListe(l, z.text, static_cast<int>(std::u16string(z.text).size()), 0, &r));
                SatzKopf* k = Get_Satz(r, nullptr);
                k->listart = z.listart;
                k->markbits = z.markbits;
            }
        }
        CKalDoc* d = Neue_Arb(ort);
        char16_t puffer[1100];
        // The first record gets number 10000 and each further one 10000 more.
        EXPECT_EQ(0, Copy_SatzListeInArb(d, 0x10, l, 10000, 10000, puffer)); // a view's bit
        EXPECT_EQ(30, d->m_liste.satzanz);
        std::string erwartet;
        for (int i = 0; i < 10; ++i) {
            for (const char* t : {"one", "two", "three"}) {
                // Counts the records already in erwartet: none while it is empty, else its line
                // ends plus one. For the third record there is one line end, so n is 2 and the
                // number 30000.
                const int n = static_cast<int>(
                    erwartet.empty() ? 0 : std::count(erwartet.begin(), erwartet.end(), '\n') + 1);
                erwartet += (erwartet.empty() ? "" : "\n") + std::to_string((n + 1) * 10000) + ":" + t;
            }
        }
        EXPECT_EQ(erwartet, Bild(d));
        FarRef zwei = Get_NextSatz(d->m_liste.erstsatz, d, nullptr);
        // "two" has listart 1 and its own mark 4, so 4 and 0x10 give 0x14.
        EXPECT_EQ(0x14, Get_Satz(zwei, d)->markbits); // its marks and the view's mark value
        EXPECT_EQ(1, Get_Satz(zwei, d)->listart);
        // "three" has listart 0: it keeps its own 2 and does not get the view's bit.
        EXPECT_EQ(2, Get_Satz(Get_NextSatz(zwei, d, nullptr), d)->markbits);
        Free_SatzListe(0);
        // With its list freed the global store must have no page file open, whichever location it
        // used.
        EXPECT_EQ(-1, globspeicher.m_pagehandle);
    }
}

TEST_F(StoreListe, CopyWithoutViewMarksWithOne) {
    SatzListe* l = Get_SatzListe(2);
    FarRef r;
    Append_SatzListe(l, u"entry", 5, 0, &r);
    // A listart other than 0 and 3 makes the copy add the mark value passed below.
    Get_Satz(r, nullptr)->listart = 2;
    CKalDoc* d = Neue_Arb(DATENORT_M);
    char16_t puffer[16];
    EXPECT_EQ(0, Copy_SatzListeInArb(d, 1, l, 5, 1, puffer)); // what callers pass without a view
    EXPECT_EQ(1, Get_Satz(d->m_liste.erstsatz, d)->markbits);
    EXPECT_EQ("5:entry", Bild(d));
    Free_SatzListe(2);
}

TEST_F(StoreListe, CopyNodes) {
    satzinternnr = 0;
    CopyNode* a = CopyNode_Neu();
    CopyNode* b = CopyNode_Neu();
    CopyNode* c = CopyNode_Neu();
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ('C', a->kennung);
    for (CopyNode* n : {a, b, c})
        CopyNode_Anh(n);
    // Taken from the middle, so a must then lead straight to c.
    CopyNode_Aush(b);
    EXPECT_EQ(a, CopyNode_Zeiger(copyliste.kopf));
    EXPECT_EQ(c, CopyNode_Zeiger(CopyNode_Zeiger(copyliste.kopf)->naechster));
    CopyNode_Aush(a);
    CopyNode_Aush(c);
    // 0 stands for no node; both ends have to be cleared when the last node leaves.
    EXPECT_EQ(0u, copyliste.kopf);
    EXPECT_EQ(0u, copyliste.ende);
    EXPECT_EQ(0, CopyNode_Frei(c));
    EXPECT_EQ(0, CopyNode_Frei(a));
    // The second release of c is refused. If c entered the free list twice, two later callers
    // would get the same node.
    EXPECT_EQ(1, CopyNode_Frei(c));
    EXPECT_EQ(3027, satzinternnr);
    EXPECT_EQ(c, CopyNode_Neu()); // first in, first out
    EXPECT_EQ(a, CopyNode_Neu());
    // Two nodes were released and two handed out, so an empty list here shows that the refused
    // release added nothing.
    EXPECT_EQ(0u, copyfrei.kopf);
    CopyNode_Frei(b);
    b->frei = 0; // a stray write into the free list
    // b is the head of the free list but not marked free, so it is not handed out.
    EXPECT_EQ(nullptr, CopyNode_Neu());
    EXPECT_EQ(3028, satzinternnr);
    // With the mark restored b can be had again: the refused call left the list as it was.
    b->frei = 1;
    EXPECT_EQ(b, CopyNode_Neu());
    for (CopyNode* n : {a, b, c})
        CopyNode_Frei(n);
}

TEST_F(StoreListe, ResetArea) {
    CKalDoc* d = Neue_Arb(DATENORT_M, 5);
    for (int i = 0; i < 12; ++i)
        Satz_Neu(d, (i + 1) * 10000, u"r");
    CKalView v;
    v.AttachDocument(d);
    FarRef neunter = d->m_liste.erstsatz;
    // Nine steps from the first record lead to the tenth, which has index 9. Top numbers count
    // from 0, hence the 9 passed to Set_TopSatz.
    for (int i = 0; i < 9; ++i)
        neunter = Get_NextSatz(neunter, d, nullptr);
    v.m_cursor.satz = neunter;
    v.Set_TopSatz(neunter, 9);
    v.m_cursor.spalte = v.m_erstespalte = 9;
    d->m_format.zeilschritt[0] = 7;
    d->m_format.satzformat = 5;
    d->m_dateistand.nurlesen = d->m_dateistand.binaer = d->m_formstand.formatkdo = 1;
    d->m_dateistand.aendpruefung = 0;
    d->m_dateiname = u"/some/file";
    d->m_fernatt.fernparam = u"p";
    d->m_format.satztrennerlen = 1;
    d->SetModifiedFlag(true);
    Reset_Arb(d, 0, 0); // without reset format: steps, format and names stay
    EXPECT_EQ(7, d->m_format.zeilschritt[0]);
    EXPECT_EQ(5, d->m_format.satzformat);
    EXPECT_EQ(u"/some/file", d->m_dateiname);
    // The file state goes back to its defaults even when the format is kept; for aendpruefung the
    // default is 1, not 0.
    EXPECT_EQ(0, d->m_dateistand.nurlesen);
    EXPECT_EQ(0, d->m_dateistand.binaer);
    EXPECT_EQ(1, d->m_dateistand.aendpruefung);
    EXPECT_TRUE(d->m_fernatt.fernparam.empty());
    EXPECT_FALSE(d->IsModified());
    // The view was never told directly; its anchors are released because their records went.
    EXPECT_TRUE(Ref_Null(v.m_cursor.satz));
    EXPECT_EQ(0, v.m_cursor.spalte + v.m_erstespalte + v.m_topnummer);
    Reset_Arb(d, 1, 1);
    EXPECT_EQ(10000, d->m_format.zeilschritt[0]);
    EXPECT_EQ(1, d->m_format.satzformat);
    EXPECT_EQ(2, d->m_format.satztrennerlen);
    EXPECT_TRUE(d->m_dateiname.empty());
    // The default name is a resource text followed by the area number in three digits, .005 for
    // area 5.
    EXPECT_EQ(std::u16string(Get_ResString(3080)) + u".005", d->GetPathName());
    // An area that keeps its name, and the output protocol, keep it.
    for (short nr : {short(6), short(32)}) {
        CKalDoc* e = Neue_Arb(DATENORT_M, nr);
        // Area 6 keeps its name because of this flag, area 32 because of its number alone, with
        // the flag off.
        e->m_namebehalten = nr == 6;
        e->m_dateiname = u"kept";
        Reset_Arb(e, 1, 1);
        EXPECT_EQ(u"kept", e->m_dateiname) << nr;
    }
    // The view must let go while the area still exists; areas are destroyed in TearDown.
    v.DetachDocument();
}

// Every group the reset empties comes back as a new area has it, whatever it
// held: a group left out of Reset_Arb keeps the values set here.
TEST_F(StoreListe, ResetAreaEmptiesEveryGroup) {
    CKalDoc* d = Neue_Arb(DATENORT_M, 5);
    static int kette; // a SORT chain the reset must forget, never followed
    // The area holds no records, so these references are made up. The lists here and below fill
    // the groups by position: a member added or moved in a group shifts the values.
    d->m_liste = {3, FarRef{1, 2, 0}, FarRef{1, 3, 0}, 7};
    d->m_formstand = {SATZEND_UNIX, 1, 1, 1, 1};
    d->m_dateistand = {1, 1, 1, 0, 99, 1, {{u"a", u"b", 1, 2}}};
    d->m_arbstand = {ARBART_PROTOKOLL, 1, &kette, 4, 1, 1};
    d->m_aendlog = {1, 10000, 3, FarRef{1, 4, 0}, 2, u"alt"};
    d->m_format = {5, {u';'}, 1, {7, 7}, 3, 2, u'x'};
    d->m_fernatt = {u'B', u'F', 80, 1, 2, u'T', 4, u"p"};
    Reset_Arb(d, 1, 1);
    // Whole groups are compared with freshly built ones, not single fields picked by hand.
    EXPECT_EQ(DokListe{}, d->m_liste);
    EXPECT_EQ(DokFormStand{}, d->m_formstand);
    EXPECT_EQ(DokDateiStand{}, d->m_dateistand);
    DokArbStand faellig;
    faellig.updatefaellig = 1; // set again at the end: the emptied area's views are due
    EXPECT_EQ(faellig, d->m_arbstand);
    EXPECT_EQ(DokAendLog{}, d->m_aendlog);
    EXPECT_EQ(DokFernAtt{}, d->m_fernatt);
    // The format takes the code a new area gets from the settings.
    const CKalDoc* neu = Neue_Arb(DATENORT_M, 6);
    EXPECT_EQ(neu->m_format, d->m_format);
    EXPECT_EQ(1, d->m_format.satzformat);
    EXPECT_EQ(10000, d->m_format.zeilschritt[1]);
}

TEST_F(StoreListe, ClearAreaEmptiesEverything) {
    // The area starts in location D but must be in location 1 after the clearing, the value set
    // here.
    stdopenmode = 1;
    CKalDoc* d = Neue_Arb(DATENORT_D);
    for (int i = 0; i < 40; ++i)
        Satz_Neu(d, i + 1, u"record");
    // A search by line number comes first, so that m_posanz is checked on an area that has been
    // searched.
    Find_SatzZeilnum(d, 5, 0, 0);
    // The path is kept from before the clearing, to look for the same file afterwards.
    const std::string pfad = kalw::NameToNative(d->m_pagename);
    EXPECT_EQ(0, ::access(pfad.c_str(), F_OK));
    d->SetModifiedFlag(true);
    Clear_Arb(d);
    EXPECT_EQ(0, d->m_liste.satzanz);
    EXPECT_TRUE(Ref_Null(d->m_liste.erstsatz));
    EXPECT_EQ(0, d->m_posanz);
    EXPECT_EQ(1, d->m_datenort);
    EXPECT_EQ(64, d->m_pagende);
    EXPECT_EQ(0, d->m_pagsatzanz);
    EXPECT_EQ(0, d->m_memblockanz);
    EXPECT_FALSE(d->IsModified());
    EXPECT_NE(0, ::access(pfad.c_str(), F_OK));
    Satz_Neu(d, 1, u"fresh"); // the area is usable again
    EXPECT_EQ("1:fresh", Bild(d));
}

TEST_F(StoreListe, RecordBeforeEachEndRecordOfAMultiFileArea) {
    const std::u16string beg = openheaderbeg, end = openheaderend;
    CKalDoc* d = Neue_Arb(DATENORT_M);
    int z = 0;
    // Numbered 1 to 7: the end records are 4 and 7, with the empty record 3 before the first and
    // "b1", number 6, before the second.
    for (const std::u16string& t : {beg + u"/a.txt size=3", std::u16string(u"a1"), std::u16string(),
                                    end + u"/a.txt", beg + u"/b.txt", std::u16string(u"b1"), end + u"/b.txt"})
        Satz_Neu(d, ++z, t);
    EXPECT_EQ(0, Loesche_OpenHeaderEnde(d));
    EXPECT_EQ(6, d->m_liste.satzanz);
    const std::string b = Bild(d);
    EXPECT_EQ(std::string::npos, b.find("3:\n")); // the empty record is gone
    FarRef b1 = Find_SatzZeilnum(d, 6, 0, 0);
    // "b1" has text, so it stays and is marked as continued.
    EXPECT_EQ(SATZEND_CONT, Get_Satz(b1, d)->satzende);
    // The empty record 3 was removed, and "a1" before it takes the other mark.
    EXPECT_EQ(SATZEND_AREA, Get_Satz(Find_SatzZeilnum(d, 2, 0, 0), d)->satzende);
    // Not a multi-file area: nothing happens.
    CKalDoc* e = Neue_Arb(DATENORT_M);
    // An empty record before an end record again, but the area does not start with a begin record,
    // so both stay.
    Satz_Neu(e, 1, u"");
    Satz_Neu(e, 2, end);
    EXPECT_EQ(0, Loesche_OpenHeaderEnde(e));
    EXPECT_EQ(2, e->m_liste.satzanz);
}

TEST_F(StoreListe, FindWithOpenHeadersSetsTheCurrentFile) {
    const std::u16string beg = openheaderbeg, end = openheaderend;
    CKalDoc* d = Neue_Arb(DATENORT_M);
    int z = 0;
    const std::u16string begzu = u" ---<<<---<<<###BEG$$$", endzu = u" ---<<<---<<<###END$$$";
    for (const std::u16string& t :
         {beg + u" /a.txt size=3" + begzu, std::u16string(u"a1"), end + u" /a.txt size=3" + endzu,
          beg + u" /b.txt size=9" + begzu, std::u16string(u"b1"), end + u" /b.txt size=9" + endzu})
        Satz_Neu(d, ++z * 10, t);
    FarRef r = Find_SatzZeilnum(d, 40, 0, 1);
    EXPECT_EQ(40, Get_Satz(r, d)->zeilnum);
    // The name alone, without the size and the closing text of the header.
    EXPECT_EQ(u"/b.txt", d->m_aktdateiname);
    // Searching back to the first header must switch the file back too, so the name follows the
    // record found and not the furthest one reached.
    Find_SatzZeilnum(d, 10, 0, 1);
    EXPECT_EQ(u"/a.txt", d->m_aktdateiname);
}

TEST_F(StoreListe, PowersOfTen) {
    // The result is the largest power of ten that divides n: 12000 gives 1000, 12345 gives 1.
    // Zero, which every power divides, gives 10000, and the sign does not matter.
    const std::pair<int32_t, int32_t> faelle[] = {{120000, 10000}, {12000, 1000}, {1230, 10}, {12345, 1},
                                                  {0, 10000},      {500, 100},    {-20, 10}};
    for (auto [n, p] : faelle)
        EXPECT_EQ(p, Get_ZehnerPotenz(n)) << n;
}

TEST_F(StoreListe, SelectionOfAnAreaByNumber) {
    EXPECT_EQ(0, Check_ArbSele(-1));
    EXPECT_EQ(0, Check_ArbSele(40));
    CKalDoc* d = Neue_Arb(DATENORT_M, 4);
    doktab[4] = d;
    EXPECT_EQ(0, Check_ArbSele(4)); // no view
    // The entry was made by hand and must go before TearDown destroys the area. EXPECT above does
    // not end the test, so this line is reached even after a failure.
    doktab[4] = nullptr;
}

} // namespace
