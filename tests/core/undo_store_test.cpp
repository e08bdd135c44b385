// Undo store.
// - Writers: the item each kind leaves (fields, kept record, old text), in M, P, D;
//   a text still in the source file is copied; nothing is recorded (and the old
//   text is freed) while recording is off, a procedure or batch runs, undoaus is
//   set or no entry is open.
// - Entries: a command without changes leaves none; stack limits drop the oldest
//   with its data; a new change empties the redo stack; the capacity may grow
//   and shrink while entries exist.
// - Items: free lists first in first out in memory and page file, double free
//   (3031) and a corrupt head (3032); deleting the area's records forgets them.
#include "undo_fixture.h"

#include <fcntl.h>
#include <fstream>

using namespace undotest;

namespace {

// Each test fills an area, runs editing primitives inside the bracket Open_UndoText / Close_Undo,
// and then reads the undo bookkeeping of that area directly: the entry tables, the item chains and
// the counts of items in use. Tests that go on to undo or redo compare an Abbild of the area taken
// before with one taken after. The recording switches are globals shared by all areas, so a test
// that changes them between cases sets them back itself; SetUp only covers the start of a test.
// Where nothing should go wrong, the test ends by requiring that no message box was shown.
class UndoStore : public UndoTest {};

// Copies the item out, so the checks on its fields do not hold a pointer from Get_Undo across
// later calls. A null pointer fails the expectation and yields an empty item, so the test goes on
// without dereferencing it.
UndoPosten Posten(CKalDoc* d, const FarRef& r) {
    UndoPosten* p = Get_Undo(r, d);
    EXPECT_NE(nullptr, p);
    return p ? *p : UndoPosten{};
}

TEST_F(UndoStore, WritersDescribeTheChange) {
    for (int ort : ORTE) {
        CKalDoc* d = Gefuellt(ort, 20);
        // Index 5 is the sixth record: line number 60000, text "r05" of length 3 and, being odd, a
        // UNIX record end. The checks on the CHANGE item below expect exactly these old values.
        const FarRef vor = Nr(d, 4), satz = Nr(d, 5), nach = Nr(d, 6);
        const FarRef alttext = Get_Satz(satz, d)->text;
        Kdo(d, u"CHANGE", [&] { Aendern(d, satz, u"neu", SATZEND_MAC); });
        FarRef neu;
        Kdo(d, u"INSERT", [&] { neu = Einfuegen(d, satz, 55000, u"ins"); });
        // Read before the DELETE, because unlinking changes the record header and the item must be
        // compared with the text it had until then.
        const FarRef alttext2 = Get_Satz(nach, d)->text;
        Kdo(d, u"DELETE", [&] { Loeschen(d, nach); });
        ASSERT_EQ(3, d->m_undo.undoanz) << ort;
        EXPECT_EQ(u"CHANGE", std::u16string(d->m_undo.undotab[0].text.get()));
        EXPECT_EQ(u"DELETE", letztkdo);

        const UndoPosten m = Posten(d, d->m_undo.undotab[0].erst);
        EXPECT_EQ('U', m.kennung);
        EXPECT_EQ(UNDO_MODIF, m.art) << ort;
        EXPECT_EQ(3, m.laenge);
        EXPECT_EQ(SATZEND_UNIX, m.satzende);
        EXPECT_EQ(60000, m.zeilnum);
        // The neighbours are those at the time of the change. The INSERT that follows puts a
        // record between satz and nach, yet this item still names nach as successor.
        EXPECT_TRUE(m.satz == satz && m.satzvor == vor && m.satznach == nach);
        EXPECT_TRUE(m.alttext == alttext) << "the old text is handed over, not copied";
        EXPECT_EQ(d->m_doknum, m.arbnr);
        EXPECT_TRUE(d->m_undo.undotab[0].erst == d->m_undo.undotab[0].letzt);

        const UndoPosten i = Posten(d, d->m_undo.undotab[1].erst);
        EXPECT_EQ(UNDO_EINF, i.art);
        // An inserted record has no earlier text, so alttext stays null. nach is still named
        // although the third command has deleted it since.
        EXPECT_TRUE(i.satz == neu && i.satzvor == satz && i.satznach == nach && Ref_Null(i.alttext));

        const UndoPosten l = Posten(d, d->m_undo.undotab[2].erst);
        EXPECT_EQ(UNDO_LOESCH, l.art);
        EXPECT_EQ(70000, l.zeilnum);
        // The predecessor is neu and not satz: the INSERT ran first, so neu stood directly before
        // nach when it was deleted.
        EXPECT_TRUE(l.satz == nach && l.satzvor == neu && l.alttext == alttext2);
        SatzKopf* k = Get_Satz(nach, d);
        EXPECT_EQ(SATZ_BEHALTEN, k->frei) << "the deleted record is kept for undo";
        EXPECT_EQ(LAENGE_UNLINKED, k->laenge);
        EXPECT_EQ(3, Belegt(d));
        // Items follow the storage of their area: only D puts them in the page file, while M and P
        // count them in undomem.
        EXPECT_EQ(ort == DATENORT_D ? 3 : 0, d->m_undo.undopag.belegt) << ort;
    }
    EXPECT_EQ("", Boxen());
}

TEST_F(UndoStore, SeveralItemsChainBothWays) {
    CKalDoc* d = Gefuellt(DATENORT_D, 30);
    // Far fewer cache slots than the 25 items of the command. Set only after the area is filled,
    // so it bears on the recording and on both walks along the chain.
    pagcacheslots = 3;
    Kdo(d, u"CHANGE", [&] {
        for (int i = 0; i < 25; ++i)
            Aendern(d, Nr(d, i), u"x");
    });
    std::vector<FarRef> vor, rueck;
    for (FarRef r = d->m_undo.undotab[0].erst; !Ref_Null(r); r = Get_NextUndo(r, d, nullptr))
        vor.push_back(r);
    // The backward walk inserts each item at the front, which turns it round again. Both lists are
    // therefore equal only if the previous and next links describe the same order.
    for (FarRef r = d->m_undo.undotab[0].letzt; !Ref_Null(r); r = Get_PrevUndo(r, d, nullptr))
        rueck.insert(rueck.begin(), r);
    EXPECT_EQ(25u, vor.size());
    EXPECT_TRUE(vor == rueck);
    EXPECT_TRUE(Posten(d, vor.back()).satz == Nr(d, 24));
}

TEST_F(UndoStore, NothingIsRecordedWhileRecordingIsOff) {
    struct Fall {
        const char* name;
        std::function<void()> setzen;
        bool offen; // an entry is open
    };
    // The first four cases switch recording off after the entry has been opened, so the writers
    // themselves must look at the switches. The last case changes no switch and simply has no
    // entry to write into.
    const Fall faelle[] = {
        {"capacity 0", [] { undoanz_aktiv = 0; }, true},
        {"procedure", [] { prozstufe = 1; }, true},
        {"batch", [] { batchmodus = 1; }, true},
        {"undoaus", [] { undoaus = 1; }, true},
        {"no entry open", [] {}, false},
    };
    for (const Fall& f : faelle) {
        CKalDoc* d = Gefuellt(DATENORT_M, 5);
        const FarRef a = Nr(d, 1), b = Nr(d, 2);
        const FarRef alt = Get_Satz(a, d)->text;
        if (f.offen) {
            ASSERT_EQ(0, Open_UndoText(0, u"CMD", d));
        }
        f.setzen();
        EXPECT_EQ(f.offen ? 1 : 0, d->m_undo.undoein);
        Aendern(d, a, u"neu");
        EXPECT_EQ(1, Get_Zelle(alt, d)->frei) << f.name << ": the old text is freed";
        SatzKopf* k = Get_Satz(b, d);
        // Result 1 tells the caller that nothing was kept and that it must free the record itself;
        // Loeschen in the fixture relies on the same result. The writer has already freed the text
        // and cleared the reference, so Mem_FreeSatz with its text flag finds none left.
        EXPECT_EQ(1, Undo_EintrLoesch(k->text, k->laenge, k->zeilnum, b, d, k->satzende)) << f.name;
        EXPECT_TRUE(Ref_Null(Get_Satz(b, d)->text))
            << f.name << ": freeing the record with text frees nothing twice";
        Unlink_Satz(d, b);
        EXPECT_EQ(0, Mem_FreeSatz(b, 1, d));
        EXPECT_EQ(1, Undo_EintrEinf(3, 0, Nr(d, 0), d)) << f.name;
        // The switches go back before Close_Undo, so the entry is closed with recording on and
        // must still vanish because it holds no items. This also resets them for the next case.
        undoanz_aktiv = 25;
        prozstufe = batchmodus = 0;
        undoaus = 0;
        Close_Undo(d, 0);
        EXPECT_EQ(0, d->m_undo.undoanz) << f.name;
        EXPECT_EQ(0, d->m_undo.undoein) << f.name;
        EXPECT_EQ(0, Belegt(d)) << f.name;
    }
    EXPECT_EQ("", Boxen());
}

TEST_F(UndoStore, OpeningInAProcedureOpensNothing) {
    CKalDoc* d = Gefuellt(DATENORT_M, 3);
    prozstufe = 1;
    EXPECT_EQ(0, Open_UndoText(0, u"CMD", d));
    EXPECT_EQ(0, d->m_undo.undoein);
    // The table may not have been allocated yet, so the empty test has to come before the access
    // to slot 0.
    EXPECT_TRUE(d->m_undo.undotab.empty() || !d->m_undo.undotab[0].text);
}

TEST_F(UndoStore, ACommandWithoutChangesLeavesNoEntry) {
    CKalDoc* d = Gefuellt(DATENORT_M, 3);
    Kdo(d, u"SHOW", [] {});
    EXPECT_EQ(0, d->m_undo.undoanz);
    EXPECT_FALSE(d->m_undo.undotab[0].text) << "the slot is free again";
    Kdo(d, u"CHANGE", [&] { Aendern(d, Nr(d, 0), u"x"); });
    EXPECT_EQ(1, d->m_undo.undoanz);
    // The entry lands in slot 0 again, the one SHOW had taken and given back.
    EXPECT_EQ(u"CHANGE", std::u16string(d->m_undo.undotab[0].text.get()));
}

TEST_F(UndoStore, OpenUndoKdoUsesTheLastCommandText) {
    CKalDoc* a = Gefuellt(DATENORT_M, 3);
    CKalDoc* b = Gefuellt(DATENORT_M, 3);
    // A length of 0, as in the other calls, takes the whole text; here 4 cuts "COPY 1 TO 2" to
    // "COPY", and letztkdo holds the cut form.
    ASSERT_EQ(0, Open_UndoText(4, u"COPY 1 TO 2", a)); // only the first four characters
    EXPECT_EQ(u"COPY", letztkdo);
    // Entries are open in two areas at once. Only b is changed, so closing a must discard its
    // entry without touching the one in b.
    ASSERT_EQ(0, Open_UndoKdo(b));
    Aendern(b, Nr(b, 0), u"x");
    Close_Undo(b, 0);
    Close_Undo(a, 0);
    EXPECT_EQ(0, a->m_undo.undoanz);
    ASSERT_EQ(1, b->m_undo.undoanz);
    EXPECT_EQ(u"COPY", std::u16string(b->m_undo.undotab[0].text.get()));
}

TEST_F(UndoStore, AFullStackDropsTheOldestWithItsData) {
    struct Fall {
        short kapazitaet;
        int befehle;
        std::vector<std::u16string> bleiben;
    };
    // Capacity 3 with four commands loses D0, capacity 1 with two loses D0 as well, and 3 with
    // three is the exact fit that must lose nothing.
    const Fall faelle[] = {
        {3, 4, {u"D1", u"D2", u"D3"}},
        {1, 2, {u"D1"}},
        {3, 3, {u"D0", u"D1", u"D2"}},
    };
    for (const Fall& f : faelle) {
        undoanz_aktiv = f.kapazitaet;
        CKalDoc* d = Gefuellt(DATENORT_D, 10);
        const FarRef erster = Nr(d, 0);
        // Every command deletes the record that is first at that moment, so D0 takes erster, D1
        // the one after it, and so on. erster is thus the record kept by the oldest entry.
        for (int i = 0; i < f.befehle; ++i)
            Kdo(d, u"D" + std::u16string(1, char16_t(u'0' + i)), [&] { Loeschen(d, Nr(d, 0)); });
        ASSERT_EQ(static_cast<short>(f.bleiben.size()), d->m_undo.undoanz);
        for (size_t i = 0; i < f.bleiben.size(); ++i)
            EXPECT_EQ(f.bleiben[i], std::u16string(d->m_undo.undotab[i].text.get())) << f.kapazitaet;
        const bool verloren = f.befehle > f.kapazitaet;
        EXPECT_EQ(verloren ? 1 : 0, d->m_arbstand.undoverloren);
        EXPECT_EQ(verloren ? SATZ_FREI : SATZ_BEHALTEN, Get_Satz(erster, d)->frei)
            << "the dropped entry frees the record it kept";
        // Items in use must equal the items reachable from the two stacks. A larger count in use
        // would mean that the dropped entry left items behind.
        EXPECT_EQ(Gehalten(d), Belegt(d));
    }
    EXPECT_EQ("", Boxen());
}

TEST_F(UndoStore, ANewChangeEmptiesTheRedoStack) {
    CKalDoc* d = Gefuellt(DATENORT_M, 5);
    Kdo(d, u"C1", [&] { Aendern(d, Nr(d, 0), u"x"); });
    Kdo(d, u"C2", [&] { Loeschen(d, Nr(d, 1)); });
    // UNDO runs through the same bracket as an editing command. Its own entry must not count as a
    // new change, or the second UNDO would find the redo stack emptied.
    Befehl(d, nullptr, u"UNDO");
    Befehl(d, nullptr, u"UNDO");
    EXPECT_EQ(2, d->m_undo.redoanz);
    Kdo(d, u"SHOW", [] {});
    EXPECT_EQ(2, d->m_undo.redoanz) << "a command without changes keeps it";
    Kdo(d, u"C3", [&] { Aendern(d, Nr(d, 3), u"y"); });
    EXPECT_EQ(0, d->m_undo.redoanz);
    EXPECT_EQ(1, d->m_undo.undoanz);
    // Only the item of C3 remains in use; those of C1 and C2 were on the redo stack.
    EXPECT_EQ(1, Belegt(d)) << "the redo items went back to the free list with their data";
    EXPECT_EQ("", Boxen());
}

TEST_F(UndoStore, TheCapacityMayChangeWhileEntriesExist) {
    // With capacity 0 from the start no table is allocated, so raising the capacity later has to
    // create it.
    undoanz_aktiv = 0;
    CKalDoc* d = Gefuellt(DATENORT_P, 12);
    EXPECT_TRUE(d->m_undo.undotab.empty());
    const std::string anfang = Abbild(d);
    undoanz_aktiv = 2;
    for (int i = 0; i < 2; ++i)
        Kdo(d, u"A", [&] { Aendern(d, Nr(d, i), u"a"); });
    undoanz_aktiv = 6;
    // Five more commands make seven in all for a capacity of 6. The change to record 0 is dropped,
    // and slot 0 now holds the second "A", the change to record 1.
    for (int i = 2; i < 7; ++i)
        Kdo(d, u"B", [&] { Aendern(d, Nr(d, i), u"b"); });
    EXPECT_EQ(6, d->m_undo.undoanz);
    EXPECT_EQ(u"A", std::u16string(d->m_undo.undotab[0].text.get()));
    // Six finished entries need at least seven slots in the table.
    EXPECT_GE(d->m_undo.undotab.size(), 7u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0, Exec_Undo(d, nullptr, 0));
    EXPECT_EQ(6, d->m_undo.redoanz);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0, Exec_Redo(d, nullptr, 0));
    undoanz_aktiv = 2;
    // Of the seven entries, only the change to record 6 and this one survive. The two undos below
    // restore records 6 and 9, while records 0 to 5 keep their new texts, so the area differs from
    // anfang.
    Kdo(d, u"C", [&] { Aendern(d, Nr(d, 9), u"c"); });
    EXPECT_EQ(2, d->m_undo.undoanz) << "a lowered capacity trims at the next command";
    EXPECT_EQ(Gehalten(d), Belegt(d));
    EXPECT_EQ(0, Exec_Undo(d, nullptr, 0));
    EXPECT_EQ(0, Exec_Undo(d, nullptr, 0));
    EXPECT_NE(anfang, Abbild(d)) << "the first changes were dropped";
    EXPECT_EQ("", Boxen());
}

TEST_F(UndoStore, ItemFreeListsAreFirstInFirstOut) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        CKalDoc* d = Neue_Arb(ort);
        FarRef r[3];
        for (FarRef& x : r)
            x = Undo_AllocPosten(d, nullptr);
        EXPECT_EQ(ort == DATENORT_D ? SATZ_PAG : SATZ_MEM, Ref_Art(r[0]));
        // Freed in the order 1, 0 and expected back in that order; a last in, first out list would
        // hand out r[0] first.
        Free_Posten(r[1], d);
        Free_Posten(r[0], d);
        EXPECT_TRUE(Undo_AllocPosten(d, nullptr) == r[1]) << ort;
        EXPECT_TRUE(Undo_AllocPosten(d, nullptr) == r[0]) << ort;
        EXPECT_EQ(3, Belegt(d));
        const UndoBuchung& b = ort == DATENORT_D ? d->m_undo.undopag : d->m_undo.undomem;
        // Still three created after five allocations: the last two were served from the free list
        // and took no new space.
        EXPECT_EQ(3, b.erzeugt);
        EXPECT_EQ(0, b.frei);
    }
}

TEST_F(UndoStore, DoubleFreeAndCorruptHeadAreInternalErrors) {
    for (int ort : {DATENORT_M, DATENORT_D}) {
        CKalDoc* d = Neue_Arb(ort);
        const FarRef a = Undo_AllocPosten(d, nullptr), b = Undo_AllocPosten(d, nullptr);
        Free_Posten(a, d);
        interrzaehler = 0;
        // Boxes are cleared before each provoked error, so that a match can only come from the
        // step that follows.
        host.boxesShown.clear();
        Free_Posten(a, d);
        EXPECT_NE(std::string::npos, Boxen().find("Freier Undo nochmals frei")) << ort;
        EXPECT_EQ(1, (ort == DATENORT_D ? d->m_undo.undopag : d->m_undo.undomem).frei) << "counted once";
        Get_Undo(a, d)->frei = 0; // the head of the free list claims to be in use
        interrzaehler = 0;
        host.boxesShown.clear();
        // The allocation that meets the corrupt head fails with a null reference. The next one
        // must succeed without handing out a, which is really on the free list but marked as in
        // use.
        EXPECT_TRUE(Ref_Null(Undo_AllocPosten(d, nullptr)));
        EXPECT_NE(std::string::npos, Boxen().find("Belegter Undo nochmals belegt")) << ort;
        const FarRef c = Undo_AllocPosten(d, nullptr);
        EXPECT_FALSE(Ref_Null(c)) << "later items come from new space";
        EXPECT_TRUE(c != a && c != b);
    }
}

TEST_F(UndoStore, DeletingTheRecordsForgetsTheItems) {
    // With capacity 0, recording is off at the moment of clearing. The entries made before must be
    // forgotten all the same.
    for (short kapazitaet : {25, 0}) {
        for (int ort : ORTE) {
            undoanz_aktiv = 25;
            CKalDoc* d = Gefuellt(ort, 8);
            Kdo(d, u"C", [&] { Aendern(d, Nr(d, 0), u"x"); });
            Kdo(d, u"D", [&] { Loeschen(d, Nr(d, 1)); });
            EXPECT_EQ(0, Exec_Undo(d, nullptr, 0)); // items to the free list, one on the redo stack
            undoanz_aktiv = kapazitaet;
            Clear_Arb(d);
            EXPECT_EQ(0, d->m_undo.undoanz);
            EXPECT_EQ(0, d->m_undo.redoanz);
            EXPECT_EQ(0, Belegt(d));
            // A head left over from before would point into storage that the clearing has given
            // up, and the next item would be taken from there.
            EXPECT_EQ(0u, d->m_undo.undofrei.kopf);
            // Recording must be on again for the pass with capacity 0, otherwise C2 and D2 would
            // leave nothing to undo.
            undoanz_aktiv = 25;
            // New records and items in the fresh arena or page file.
            d->m_datenort = static_cast<unsigned char>(ort);
            for (int i = 0; i < 3; ++i)
                Satz_Neu(d, (i + 1) * 10000, u"n");
            const std::string vorher = Abbild(d);
            Kdo(d, u"C2", [&] { Aendern(d, Nr(d, 2), u"yy"); });
            Kdo(d, u"D2", [&] { Loeschen(d, Nr(d, 0)); });
            EXPECT_EQ(0, Exec_Undo(d, nullptr, 0));
            EXPECT_EQ(0, Exec_Undo(d, nullptr, 0));
            EXPECT_EQ(vorher, Abbild(d)) << ort;
        }
    }
    EXPECT_EQ("", Boxen());
}

TEST_F(UndoStore, ATextStillInTheSourceFileIsCopied) {
    const std::string pfad = verz + "/quelle.txt";
    // Binary mode keeps each line end at one byte, so "beta" starts at offset 6: five letters and
    // one line feed.
    std::ofstream(pfad, std::ios::binary) << "alpha\nbeta\n";
    for (int ort : ORTE) {
        CKalDoc* d = Neue_Arb(ort);
        d->m_datei.m_exklhandle = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
        d->m_exklusiv = 1;
        d->m_datei.m_att.m_encoding = ENCODING_CHAR;
        FarRef r[2];
        const uint64_t off[2] = {0, 6};
        const int len[2] = {5, 4};
        for (int i = 0; i < 2; ++i) {
            SatzKopf* k = nullptr;
            r[i] = Mem_AllocSatz(d, &k);
            // The record gets only a reference to the offset in the file; its characters are not
            // in the area's own storage.
            k->text = Ref_Datei(TEXT_DATEI, off[i]);
            k->laenge = static_cast<int16_t>(len[i]);
            Einf_Satz(d, 5, r[i], nullref);
            Get_Satz(r[i], d)->zeilnum = (i + 1) * 10000;
        }
        const std::string vorher = Abbild(d);
        Kdo(d, u"C", [&] {
            Aendern(d, r[0], u"ALPHA");
            Loeschen(d, r[1]);
        });
        const UndoPosten m = Posten(d, d->m_undo.undotab[0].erst);
        // Both changes belong to one command, so the chain has two items: the change is first and
        // the deletion last.
        const UndoPosten l = Posten(d, d->m_undo.undotab[0].letzt);
        EXPECT_NE(TEXT_DATEI, Ref_Art(m.alttext)) << ort;
        EXPECT_NE(TEXT_DATEI, Ref_Art(l.alttext)) << ort;
        EXPECT_EQ(0, Exec_Undo(d, nullptr, 0));
        EXPECT_EQ(vorher, Abbild(d)) << ort;
        ::close(d->m_datei.m_exklhandle);
        // With the handle closed and the flag cleared, the restored records can only be read if
        // undo gave them the copied texts instead of the old file references.
        d->m_exklusiv = 0;
        EXPECT_EQ("alpha", Satz_Utf8(Text(d, r[0]))) << "no longer read from the file";
        EXPECT_EQ("beta", Satz_Utf8(Text(d, r[1])));
    }
    EXPECT_EQ("", Boxen());
}

TEST_F(UndoStore, EmptyingTheAreaInACommandKeepsItsOwnEntry) {
    for (int ort : ORTE) {
        CKalDoc* d = Gefuellt(ort, 3);
        const std::string vorher = Abbild(d);
        Kdo(d, u"C", [&] { Aendern(d, Nr(d, 0), u"x"); });
        Kdo(d, u"DELETE ALL", [&] {
            // Deleting always takes the current first record, so the loop ends when the list is
            // empty. Removing the last record resets the area while the entry of this command is
            // still open.
            while (!Ref_Null(d->m_liste.erstsatz))
                Loeschen(d, d->m_liste.erstsatz);
        });
        EXPECT_EQ(1, d->m_undo.undoanz) << "the area reset dropped the older entry, not the running one";
        EXPECT_EQ(u"DELETE ALL", std::u16string(d->m_undo.undotab[0].text.get()));
        EXPECT_EQ(Gehalten(d), Belegt(d));
        EXPECT_EQ(0, Exec_Undo(d, nullptr, 0));
        // All three records return, so the items written before the reset and the one for the last
        // record are all still in the chain.
        EXPECT_EQ(3, d->m_liste.satzanz);
        EXPECT_NE(vorher, Abbild(d)); // the first change stays: its entry is gone
        EXPECT_EQ("x", Satz_Utf8(Text(d, Nr(d, 0))));
    }
    EXPECT_EQ("", Boxen());
}

} // namespace
