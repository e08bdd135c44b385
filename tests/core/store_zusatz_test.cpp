// The side block of a record header: character marks, the markers' note and
// position, the DEBUG state. A record has one only while one of them is set.
// - Written and read back, also through page-out and back in (OPEN mode P and
//   D, three cache slots), and untouched records stay without one.
// - The sort's exchange moves marks and note with the text; DEBUG state and
//   marker position stay with the place.
// - Unlinking frees marks and note; linking anew, release and reuse leave
//   nothing of the old values; released blocks are taken again.
// - Undo brings a deleted record back as a new link does (no side fields),
//   redo deletes it again, and freeing the undo stack returns the block.
// - A note of the global list moves to the area's record.
#include "undo_fixture.h"

#include "core/textschreiber.h"

#include <algorithm>

using namespace undotest;

namespace {

class StoreZusatz : public UndoTest {
  protected:
    // Sets every side field of r to values derived from n; the marks are one word a character.
    void Setze_Alles(CKalDoc* d, const FarRef& r, int n) {
        const std::u16string marken(static_cast<size_t>(Get_Satz(r, d)->laenge), static_cast<char16_t>(n));
        const FarRef t2 = Mem_StoreText2(marken.data(), static_cast<int32_t>(marken.size()), d);
        ASSERT_FALSE(Ref_Null(t2));
        ASSERT_EQ(0, Text2_Setzen(r, d, t2, static_cast<int32_t>(marken.size())));
        SatzKopf* k = Get_Satz(r, d);
        ASSERT_NE(nullptr, k);
        const std::u16string notiz = u"note " + kalw::Utf8ToU16(std::to_string(n));
        auto* block = static_cast<char16_t*>(Mem_Alloc((notiz.size() + 1) * sizeof(char16_t)));
        std::copy(notiz.begin(), notiz.end(), block);
        block[notiz.size()] = 0;
        ASSERT_TRUE(Zusatz_Setzen(k, d, &SatzZusatz::notiz, Mem_HandleNeu(block)));
        ASSERT_TRUE(Zusatz_Setzen(k, d, &SatzZusatz::markerpos, int32_t{100 + n}));
        ASSERT_TRUE(Zusatz_Setzen(k, d, &SatzZusatz::debugpos, int32_t{200 + n}));
        ASSERT_TRUE(Zusatz_Setzen(k, d, &SatzZusatz::debughalt, uint8_t{3}));
        ASSERT_TRUE(Zusatz_Setzen(k, d, &SatzZusatz::debugzeile, uint8_t{2}));
    }
    // "marks/note/markerpos/debughalt,debugzeile@debugpos"; "-" fields without a block.
    std::string Felder(CKalDoc* d, const FarRef& r) {
        const SatzKopf* k = Get_Satz(r, d);
        if (!k) return "unresolved";
        const SatzKopf kopf = *k;
        if (!kopf.zusatz) return "-";
        const SatzZusatz& z = Satz_Zusatz(kopf);
        std::string s;
        if (!Ref_Null(z.text2) && kopf.laenge > 0) {
            std::u16string w(static_cast<size_t>(kopf.laenge), u'?');
            EXPECT_EQ(0, Get_SatzText2(r, d, w.data()));
            s += std::to_string(static_cast<int>(w[0]));
        }
        s += "/";
        if (z.notiz) s += Satz_Utf8(static_cast<const char16_t*>(Mem_HandleZeiger(z.notiz)));
        s += "/" + std::to_string(z.markerpos) + "/" + std::to_string(z.debughalt) + "," +
             std::to_string(z.debugzeile) + "@" + std::to_string(z.debugpos);
        return s;
    }
    // Resolves every record but r, so that a paged r leaves the cache.
    void Verdraengen(CKalDoc* d, const std::vector<FarRef>& alle, const FarRef& r) {
        for (const FarRef& a : alle)
            if (a != r) Get_Satz(a, d);
    }
    std::vector<FarRef> Saetze(CKalDoc* d, int n) {
        std::vector<FarRef> v;
        for (int i = 0; i < n; ++i)
            v.push_back(Satz_Neu(d, (i + 1) * 10000, u"record" + kalw::Utf8ToU16(std::to_string(i))));
        return v;
    }
};

TEST_F(StoreZusatz, FieldsSurvivePagingAndMoveWithTheSortExchange) {
    for (int ort : {DATENORT_M, DATENORT_P, DATENORT_D}) {
        SCOPED_TRACE(ort);
        pagcacheslots = 3;
        CKalDoc* d = Neue_Arb(ort);
        const std::vector<FarRef> r = Saetze(d, 20);
        Setze_Alles(d, r[4], 7);
        Verdraengen(d, r, r[4]);
        EXPECT_EQ("7/note 7/107/3,2@207", Felder(d, r[4]));
        for (int i : {0, 3, 5, 19})
            EXPECT_EQ("-", Felder(d, r[size_t(i)])) << i;

        // Marks and note go with the text; DEBUG state and marker position stay.
        Satz_InhaltTausch(d, r[4], r[9]);
        Verdraengen(d, r, r[9]);
        EXPECT_EQ("record4", Satz_Utf8(Text(d, r[9])));
        EXPECT_EQ("7/note 7/0/0,0@0", Felder(d, r[9]));
        EXPECT_EQ("//107/3,2@207", Felder(d, r[4]));
        // And back: the exchange of a record without marks clears them.
        Satz_InhaltTausch(d, r[4], r[9]);
        EXPECT_EQ("7/note 7/107/3,2@207", Felder(d, r[4]));
        EXPECT_EQ("//0/0,0@0", Felder(d, r[9]));

        // Zero needs no block: a record without one stays without one.
        SatzKopf* k = Get_Satz(r[12], d);
        EXPECT_TRUE(Zusatz_Setzen(k, d, &SatzZusatz::debughalt, uint8_t{0}));
        EXPECT_EQ(0u, Get_Satz(r[12], d)->zusatz);
    }
}

TEST_F(StoreZusatz, ReleaseAndReuseLeaveNothingOfTheOldValues) {
    for (int ort : {DATENORT_M, DATENORT_P}) {
        SCOPED_TRACE(ort);
        CKalDoc* d = Neue_Arb(ort);
        const std::vector<FarRef> r = Saetze(d, 4);
        Setze_Alles(d, r[1], 5);
        const uint32_t block = Get_Satz(r[1], d)->zusatz;
        const uint32_t notiz = Satz_Zusatz(*Get_Satz(r[1], d)).notiz;
        ASSERT_NE(nullptr, Mem_HandleZeiger(notiz));

        // Unlinking frees marks and note; DEBUG state stays until the header goes.
        Unlink_Satz(d, r[1]);
        EXPECT_EQ("//105/3,2@205", Felder(d, r[1]));
        EXPECT_EQ(nullptr, Mem_HandleZeiger(notiz));
        EXPECT_EQ(0, Mem_FreeSatz(r[1], 1, d));
        EXPECT_EQ(block, d->m_zusatzfrei);

        // The header comes back without a block, and so does the record linked in.
        SatzKopf* k = nullptr;
        const FarRef neu = Mem_AllocSatz(d, &k);
        ASSERT_TRUE(neu == r[1]);
        EXPECT_EQ(0u, k->zusatz);
        k->text = Mem_StoreText(u"again", 5, d);
        k->laenge = 5;
        Einf_Satz(d, 5, neu, nullref);
        EXPECT_EQ("-", Felder(d, neu));

        // The released block is taken again, cleared.
        k = Get_Satz(r[2], d);
        SatzZusatz* z = Zusatz_Schreiben(k, d);
        ASSERT_NE(nullptr, z);
        EXPECT_EQ(block, Get_Satz(r[2], d)->zusatz);
        EXPECT_EQ(0u, d->m_zusatzfrei);
        EXPECT_EQ("//0/0,0@0", Felder(d, r[2]));

        // Linking a record anew gives its block back.
        Zusatz_Setzen(Get_Satz(r[3], d), d, &SatzZusatz::debugpos, int32_t{9});
        const uint32_t b3 = Get_Satz(r[3], d)->zusatz;
        Unlink_Satz(d, r[3]);
        Einf_Satz(d, 1, r[3], nullref);
        EXPECT_EQ("-", Felder(d, r[3]));
        EXPECT_EQ(b3, d->m_zusatzfrei);
    }
}

TEST_F(StoreZusatz, UndoAndRedoOfADeletedRecordWithSideFields) {
    for (int ort : {DATENORT_M, DATENORT_P}) {
        SCOPED_TRACE(ort);
        pagcacheslots = 3;
        CKalDoc* d = Neue_Arb(ort);
        const std::vector<FarRef> r = Saetze(d, 12);
        Setze_Alles(d, r[6], 4);
        Kdo(d, u"DEL", [&] { EXPECT_EQ(0, Satz_Loeschen(d, r[6], SCHREIB_MODIF).rc); });
        Verdraengen(d, r, r[6]);
        // Kept for undo: marks and note went with the unlink.
        EXPECT_EQ("//104/3,2@204", Felder(d, r[6]));
        ASSERT_EQ(0, Exec_Undo(d, nullptr, 0));
        EXPECT_EQ("record6", Satz_Utf8(Text(d, r[6])));
        EXPECT_EQ("-", Felder(d, r[6])); // linked again like a new record
        Zusatz_Setzen(Get_Satz(r[6], d), d, &SatzZusatz::debughalt, uint8_t{1});
        ASSERT_EQ(0, Exec_Redo(d, nullptr, 0));
        EXPECT_EQ(LAENGE_UNLINKED, Get_Satz(r[6], d)->laenge);
        // Emptying the undo stacks frees the kept header and its block.
        const uint32_t block = Get_Satz(r[6], d)->zusatz;
        ASSERT_NE(0u, block);
        Clear_Undo(d, 1);
        Clear_Redo(d, 1);
        EXPECT_EQ(block, d->m_zusatzfrei);
    }
}

TEST_F(StoreZusatz, ANoteOfTheGlobalListMovesToTheAreasRecord) {
    CKalDoc* d = Neue_Arb(DATENORT_M);
    Satz_Neu(d, 10000, u"first");
    SatzListe liste{};
    FarRef l = nullref;
    ASSERT_EQ(0, Append_SatzListe(&liste, u"listed", 6, SATZEND_UNIX, &l));
    auto* block = static_cast<char16_t*>(Mem_Alloc(16));
    std::copy_n(u"hint", 5, block);
    const uint32_t notiz = Mem_HandleNeu(block);
    ASSERT_TRUE(Zusatz_Setzen(Get_Satz(l, nullptr), nullptr, &SatzZusatz::notiz, notiz));
    std::vector<char16_t> puffer(static_cast<size_t>(maxsatzlen) + 1);
    ASSERT_EQ(0, Copy_SatzListeInArb(d, 1, &liste, 20000, 10000, puffer.data()));
    const SatzKopf* k = Get_Satz(d->m_liste.letztsatz, d);
    ASSERT_NE(nullptr, k);
    EXPECT_EQ(notiz, Satz_Zusatz(*k).notiz);
    EXPECT_EQ("/hint/0/0,0@0", Felder(d, d->m_liste.letztsatz));
    Free_SatzKette(&liste);
    Unlink_Satz(d, d->m_liste.letztsatz); // the area's record frees the note
    EXPECT_EQ(nullptr, Mem_HandleZeiger(notiz));
}

} // namespace
