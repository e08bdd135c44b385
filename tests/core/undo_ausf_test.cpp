// Undo and redo execution and the UNDO and REDO commands.
// - UNDO gives back the area before a command and REDO the area after it, byte
//   for byte (texts, line numbers, record ends, marks, count), for changes,
//   insertions and deletions in M, P and D with page caches small enough to page.
// - Emptying the area while its entry is applied: new area, insert one line,
//   UNDO, REDO, UNDO, with counts that stay consistent.
// - Re-insertion: after the nearest earlier record still in the area, numbered
//   afresh when the old number no longer fits; items that cannot be applied are
//   counted and reported (3153, 3239).
// - The open entry taken back to a mark, for an operation that fails part-way.
// - Commands: empty stacks (3104, 3107), OFF and ON, the list choices (also as
//   the list dialog answers them), and the positioning of the view.
#include "undo_fixture.h"

#include "dialogs/dialoghost.h"
#include "dialogs/undomem.h"

using namespace undotest;

namespace {

class UndoAusf : public UndoTest {
  protected:
    void SetUp() override {
        UndoTest::SetUp();
        pagcacheslots = 3; // a few records already page in and out
    }
};

TEST_F(UndoAusf, UndoAndRedoGiveTheAreaBackExactly) {
    struct Fall {
        const char* name;
        std::function<void(UndoAusf&, CKalDoc*)> befehl;
    };
    const Fall faelle[] = {
        {"change a block",
         [](UndoAusf& t, CKalDoc* d) {
             for (int i = 5; i < 15; ++i)
                 t.Aendern(d, t.Nr(d, i), std::u16string(size_t(i * 7), u'a' + char16_t(i % 26)),
                           SATZEND_MAC);
             t.Aendern(d, t.Nr(d, 5), u""); // the same record twice
         }},
        {"insert lines",
         [](UndoAusf& t, CKalDoc* d) {
             FarRef nach = t.Nr(d, 10);
             for (int i = 1; i <= 5; ++i)
                 nach = t.Einfuegen(d, nach, 110000 + i * 1000, u"neu", SATZEND_UNIX);
             t.Einfuegen(d, nullref, 5000, u"first");
             t.Einfuegen(d, d->m_liste.letztsatz, 410000, u"last");
         }},
        {"delete a block and both ends",
         [](UndoAusf& t, CKalDoc* d) {
             for (int i = 0; i < 10; ++i)
                 t.Loeschen(d, t.Nr(d, 20));
             t.Loeschen(d, d->m_liste.erstsatz);
             t.Loeschen(d, d->m_liste.letztsatz);
         }},
        {"delete backwards",
         [](UndoAusf& t, CKalDoc* d) {
             for (int i = 30; i >= 25; --i)
                 t.Loeschen(d, t.Nr(d, i));
         }},
        {"mixed",
         [](UndoAusf& t, CKalDoc* d) {
             t.Aendern(d, t.Nr(d, 3), u"changed then deleted");
             t.Loeschen(d, t.Nr(d, 3));
             const FarRef n = t.Einfuegen(d, t.Nr(d, 2), 35000, u"in its place");
             t.Aendern(d, n, u"inserted then changed");
             t.Loeschen(d, t.Nr(d, 2)); // the new record's predecessor
             t.Einfuegen(d, t.Nr(d, 7), 95000, u"x");
             t.Loeschen(d, t.Nr(d, 8)); // inserted, then deleted again
         }},
    };
    for (const Fall& f : faelle) {
        for (int ort : ORTE) {
            CKalDoc* d = Gefuellt(ort);
            const std::string vorher = Abbild(d);
            Kdo(d, u"CMD", [&] { f.befehl(*this, d); });
            const std::string nachher = Abbild(d);
            ASSERT_NE(vorher, nachher) << f.name;
            for (int runde = 0; runde < 2; ++runde) {
                EXPECT_EQ(0, Exec_Undo(d, nullptr, 0)) << f.name << " " << ort;
                EXPECT_EQ(vorher, Abbild(d)) << f.name << " " << ort;
                EXPECT_EQ(0, d->m_undo.undoanz);
                EXPECT_EQ(1, d->m_undo.redoanz);
                EXPECT_EQ(0, Exec_Redo(d, nullptr, 0)) << f.name << " " << ort;
                EXPECT_EQ(nachher, Abbild(d)) << f.name << " " << ort;
                EXPECT_EQ(1, d->m_undo.undoanz);
                EXPECT_EQ(0, d->m_undo.redoanz);
                EXPECT_EQ(Gehalten(d), Belegt(d)) << f.name << " " << ort;
            }
        }
    }
    EXPECT_EQ("", Boxen());
}

TEST_F(UndoAusf, SeveralCommandsUndoneAndRedoneInOrder) {
    for (int ort : ORTE) {
        CKalDoc* d = Gefuellt(ort, 20);
        std::vector<std::string> stand{Abbild(d)};
        Kdo(d, u"A", [&] { Aendern(d, Nr(d, 4), u"four"); });
        stand.push_back(Abbild(d));
        Kdo(d, u"B", [&] { Loeschen(d, Nr(d, 4)); });
        stand.push_back(Abbild(d));
        Kdo(d, u"C", [&] { Einfuegen(d, Nr(d, 3), 45000, u"new"); });
        stand.push_back(Abbild(d));
        for (int i = 3; i > 0; --i) {
            Befehl(d, nullptr, u"UNDO");
            EXPECT_EQ(stand[size_t(i - 1)], Abbild(d)) << ort << " " << i;
        }
        for (int i = 1; i <= 3; ++i) {
            Befehl(d, nullptr, u"REDO");
            EXPECT_EQ(stand[size_t(i)], Abbild(d)) << ort << " " << i;
        }
        EXPECT_EQ(3, d->m_undo.undoanz);
        EXPECT_EQ(0, d->m_undo.redoanz);
        EXPECT_EQ(Gehalten(d), Belegt(d));
    }
    EXPECT_EQ("", Boxen());
}

// Undoing the only insertion empties the area, whose reset would have freed both
// stacks under the entry being applied.
TEST_F(UndoAusf, InsertOneLineUndoRedoUndoInANewArea) {
    for (int ort : ORTE) {
        stdopenmode = static_cast<unsigned char>(ort);
        CKalDoc* d = Neue_Arb(ort);
        CKalView* v = Neue_View(d);
        Kdo(d, u"INSERT", [&] { Einfuegen(d, nullref, 10000, u"line", SATZEND_UNIX); });
        const std::string eins = Abbild(d);
        struct Schritt {
            const char16_t* wort;
            int satzanz, undoanz, redoanz;
        };
        const Schritt schritte[] = {
            {u"UNDO", 0, 0, 1}, {u"REDO", 1, 1, 0}, {u"UNDO", 0, 0, 1}, {u"REDO", 1, 1, 0}};
        for (const Schritt& s : schritte) {
            Befehl(d, v, s.wort);
            EXPECT_EQ(s.satzanz, d->m_liste.satzanz) << ort;
            EXPECT_EQ(s.undoanz, d->m_undo.undoanz) << ort;
            EXPECT_EQ(s.redoanz, d->m_undo.redoanz) << ort;
            EXPECT_EQ(0, d->m_undo.undoein);
            EXPECT_EQ(s.satzanz ? eins : "n=0", Abbild(d)) << ort;
            EXPECT_EQ(Gehalten(d), Belegt(d)) << ort;
            EXPECT_EQ(1, Belegt(d)) << ort;
        }
        EXPECT_EQ(0u, interrzaehler) << ort;
    }
    EXPECT_EQ("", Boxen());
}

// The dispatcher's entry of the command that runs the undo stays open and whole.
TEST_F(UndoAusf, AnOpenEntrySurvivesUndoAndRedoInsideIt) {
    for (int ort : ORTE) {
        CKalDoc* d = Gefuellt(ort, 6);
        const std::string anfang = Abbild(d);
        Kdo(d, u"C1", [&] { Aendern(d, Nr(d, 0), u"one"); });
        ASSERT_EQ(0, Exec_Undo(d, nullptr, 0));
        ASSERT_EQ(0, Open_UndoText(0, u"CMD", d));
        EXPECT_EQ(0, Exec_Redo(d, nullptr, 0));
        Aendern(d, Nr(d, 1), u"two");
        EXPECT_EQ(0, Exec_Undo(d, nullptr, 0)); // C1 again
        Aendern(d, Nr(d, 2), u"three");
        Close_Undo(d, 0);
        ASSERT_EQ(1, d->m_undo.undoanz) << ort;
        EXPECT_EQ(u"CMD", std::u16string(d->m_undo.undotab[0].text.get()));
        EXPECT_EQ(Gehalten(d), Belegt(d)) << ort;
        EXPECT_EQ(0, Exec_Undo(d, nullptr, 0));
        EXPECT_EQ(anfang, Abbild(d)) << ort;
    }
    EXPECT_EQ("", Boxen());
}

// An operation failing part-way takes back what it booked after its mark in
// the open entry: the changes before the mark stay, and stay undoable; an
// entry taken back to its start is dropped when it closes.
TEST_F(UndoAusf, TheOpenEntryIsTakenBackToAMark) {
    for (int ort : ORTE) {
        CKalDoc* d = Gefuellt(ort, 6);
        const std::string anfang = Abbild(d);
        ASSERT_EQ(0, Open_UndoText(0, u"CMD", d));
        Aendern(d, Nr(d, 0), u"vorher");
        const std::string marke_abbild = Abbild(d);
        const UndoMarke marke = Undo_Marke(d);
        ASSERT_TRUE(marke.gilt) << ort;
        Aendern(d, Nr(d, 1), u"eins");
        Einfuegen(d, Nr(d, 1), 25000, u"neu");
        Loeschen(d, Nr(d, 4));
        Aendern(d, Nr(d, 2), u"neu2");
        EXPECT_EQ(0, Undo_ZurueckZu(d, marke)) << ort;
        EXPECT_EQ(marke_abbild, Abbild(d)) << ort;
        Aendern(d, Nr(d, 5), u"danach"); // the entry goes on after the mark
        Close_Undo(d, 0);
        ASSERT_EQ(1, d->m_undo.undoanz) << ort;
        EXPECT_EQ(Gehalten(d), Belegt(d)) << ort << ": no item left over";
        EXPECT_EQ(0, Exec_Undo(d, nullptr, 0));
        EXPECT_EQ(anfang, Abbild(d)) << ort;

        ASSERT_EQ(0, Open_UndoText(0, u"CMD2", d));
        const UndoMarke start = Undo_Marke(d);
        Loeschen(d, Nr(d, 0));
        EXPECT_EQ(0, Undo_ZurueckZu(d, start)) << ort;
        Close_Undo(d, 0);
        EXPECT_EQ(0, d->m_undo.undoanz) << ort << ": an entry without items is dropped";
        EXPECT_EQ(anfang, Abbild(d)) << ort;
    }
    // Nothing records: no mark, nothing taken back.
    CKalDoc* d = Gefuellt(DATENORT_M, 2);
    undoanz_aktiv = 0;
    ASSERT_EQ(0, Open_UndoText(0, u"AUS", d));
    EXPECT_FALSE(Undo_Marke(d).gilt);
    EXPECT_EQ(1, Undo_ZurueckZu(d, Undo_Marke(d)));
    Close_Undo(d, 0);
    EXPECT_EQ("", Boxen());
}

TEST_F(UndoAusf, DeletedBlockComesBackAfterItsPredecessor) {
    CKalDoc* d = Gefuellt(DATENORT_M, 10);
    Kdo(d, u"D1", [&] {
        for (int i = 0; i < 3; ++i)
            Loeschen(d, Nr(d, 4));
    });
    Kdo(d, u"D2", [&] { Loeschen(d, Nr(d, 3)); }); // the block's predecessor, still deleted at the undo below
    Kdo(d, u"D3", [&] { Loeschen(d, Nr(d, 0)); });
    // Undo D1 alone (the third newest): its records go after the nearest earlier record still there.
    Ausf_UndoListe(d, nullptr, 0, {2}, -1);
    EXPECT_EQ(2, d->m_undo.undoanz);
    std::string texte;
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
        texte += Satz_Utf8(Text(d, r)) + " ";
    EXPECT_EQ("r01 r02 r04 r05 r06 r07 r08 r09 ", texte);
    // The rest: everything as it was.
    Ausf_UndoListe(d, nullptr, 0, {}, 1);
    EXPECT_EQ(0, d->m_undo.undoanz);
    texte.clear();
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
        texte += Satz_Utf8(Text(d, r)) + " ";
    EXPECT_EQ("r00 r01 r02 r03 r04 r05 r06 r07 r08 r09 ", texte);
    EXPECT_EQ(3, d->m_undo.redoanz);
    EXPECT_EQ("", Boxen());
}

TEST_F(UndoAusf, ReinsertedRecordsAreNumberedWhenTheirNumbersNoLongerFit) {
    struct Fall {
        const char* name;
        int32_t folgenr; // number given to the record after the deleted ones, without undo
        const char* zeilen;
    };
    const Fall faelle[] = {
        {"numbers still fit", 50000, "10000 20000 30000 40000 50000"},
        // 2.0000..2.2000 holds two records: gap 2000 / 2 - 1 = 999, step 0.0100.
        {"next record moved down", 22000, "10000 20000 20100 20200 22000"},
    };
    for (const Fall& f : faelle) {
        CKalDoc* d = Gefuellt(DATENORT_M, 5);
        Kdo(d, u"D", [&] {
            Loeschen(d, Nr(d, 2));
            Loeschen(d, Nr(d, 2));
        });
        Get_Satz(Nr(d, 2), d)->zeilnum = f.folgenr;
        EXPECT_EQ(0, Exec_Undo(d, nullptr, 0));
        std::string z;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
            z += (z.empty() ? "" : " ") + std::to_string(Get_Satz(r, d)->zeilnum);
        EXPECT_EQ(f.zeilen, z) << f.name;
    }
}

TEST_F(UndoAusf, ItemsThatCannotBeAppliedAreCountedAndReported) {
    CKalDoc* d = Gefuellt(DATENORT_M, 6);
    const FarRef a = Nr(d, 1), b = Nr(d, 2);
    Kdo(d, u"C", [&] {
        Aendern(d, a, u"x");
        Aendern(d, b, u"y");
        Aendern(d, Nr(d, 3), u"z");
    });
    undoaus = 1; // two records go without undo
    Loeschen(d, a);
    Loeschen(d, b);
    undoaus = 0;
    EXPECT_EQ(1, Exec_Undo(d, nullptr, 0));
    EXPECT_NE(std::string::npos, Boxen().find("Undo-Aktionen können für 2 Sätze nicht ausgeführt werden"))
        << Boxen();
    EXPECT_EQ("r03", Satz_Utf8(Text(d, Nr(d, 1)))) << "the rest of the entry is applied";
    EXPECT_EQ(0, d->m_undo.undoanz);
    ASSERT_EQ(1, d->m_undo.redoanz);
    EXPECT_EQ(Gehalten(d), Belegt(d)) << "the old texts of the skipped items were freed";
    host.boxesShown.clear();
    Loeschen(d, Nr(d, 1)); // without an open entry: freed at once
    EXPECT_EQ(1, Exec_Redo(d, nullptr, 0));
    EXPECT_NE(std::string::npos, Boxen().find("Redo-Aktionen können für 1 Sätze nicht ausgeführt werden"))
        << Boxen();
}

TEST_F(UndoAusf, EmptyStacksAreReported) {
    CKalDoc* d = Gefuellt(DATENORT_M, 2);
    const std::string vorher = Abbild(d);
    Befehl(d, nullptr, u"UNDO");
    Befehl(d, nullptr, u"REDO");
    Befehl(d, nullptr, u"UNDO", u"?");
    EXPECT_EQ("Es sind keine UNDO-Informationen vorhanden|Es sind keine REDO-Informationen vorhanden|"
              "Es sind keine UNDO-Informationen vorhanden",
              Boxen());
    EXPECT_EQ(vorher, Abbild(d));
    EXPECT_EQ(0, d->m_undo.undoanz);
}

// "UNDO ?" and "REDO ?" list the stack, newest first, and apply what was chosen;
// list indices the dialog did not show are ignored.
TEST_F(UndoAusf, ListDialogUndoesWhatWasChosen) {
    struct Fall {
        const char* name;
        int ergebnis;
        std::vector<int> auswahl;
        int bis;
        std::string texte;
    };
    const Fall faelle[] = {
        {"cancelled", UNDOMEM_ABBRUCH, {0}, -1, "k0 k1 k2 "},
        {"the newest and the oldest", UNDOMEM_AUSWAHL, {2, 0, 0, 9}, -1, "r00 k1 r02 "},
        {"up to the second", UNDOMEM_BIS, {}, 1, "k0 r01 r02 "},
        {"up to a line not listed", UNDOMEM_BIS, {}, 3, "k0 k1 k2 "},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        kalw::HeadlessDialogHost dialoge;
        kalw::SetDialogs(&dialoge);
        CKalDoc* d = Gefuellt(DATENORT_M, 3);
        for (int i = 0; i < 3; ++i)
            Kdo(d, u"K" + std::u16string(1, char16_t(u'0' + i)),
                [&] { Aendern(d, Nr(d, i), u"k" + std::u16string(1, char16_t(u'0' + i))); });
        dialoge.answers = {{f.ergebnis, [&](kalw::DialogModel& m) {
                                auto& dlg = static_cast<CUndoMem&>(m);
                                dlg.m_auswahl = f.auswahl;
                                dlg.m_bis = f.bis;
                            }}};
        Befehl(d, nullptr, u"UNDO", u"?");
        kalw::SetDialogs(nullptr);
        ASSERT_EQ(1u, dialoge.shown.size());
        EXPECT_EQ(kalw::DialogKind::UndoMem, dialoge.shown[0].kind);
        EXPECT_EQ(u"K2\nK1\nK0", dialoge.shown[0].question);
        std::string texte;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
            texte += Satz_Utf8(Text(d, r)) + " ";
        EXPECT_EQ(f.texte, texte);
    }
}

// An entry without command text is not listed, and "Alle bis hier" on the line
// below it still undoes it: the line keeps its entry's place in the stack.
TEST_F(UndoAusf, UpToHereCoversAnUnlistedEntry) {
    kalw::HeadlessDialogHost dialoge;
    kalw::SetDialogs(&dialoge);
    CKalDoc* d = Gefuellt(DATENORT_M, 3);
    const std::u16string texte[] = {u"K0", u"", u"K2"};
    for (int i = 0; i < 3; ++i)
        Kdo(d, texte[i], [&] { Aendern(d, Nr(d, i), u"k" + std::u16string(1, char16_t(u'0' + i))); });
    std::vector<int> zeilen;
    dialoge.answers = {{UNDOMEM_BIS, [&](kalw::DialogModel& m) {
                            auto& dlg = static_cast<CUndoMem&>(m);
                            zeilen = dlg.Zeilen();
                            EXPECT_EQ(-1, dlg.BisHier({0, 1})) << "two lines: a beep";
                            EXPECT_EQ(UNDOMEM_BIS, dlg.BisHier({1}));
                        }}};
    Befehl(d, nullptr, u"UNDO", u"?");
    kalw::SetDialogs(nullptr);
    EXPECT_EQ((std::vector<int>{0, 2}), zeilen) << "two lines listed";
    std::string bild;
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
        bild += Satz_Utf8(Text(d, r)) + " ";
    EXPECT_EQ("r00 r01 r02 ", bild) << "all three undone";
    EXPECT_EQ(0, d->m_undo.undoanz);
}

TEST_F(UndoAusf, OffEmptiesEveryUserAreaAndOnRecordsAgain) {
    CKalDoc* a = Gefuellt(DATENORT_M, 4);
    CKalDoc* b = Gefuellt(DATENORT_P, 4);
    doktab[0] = a;
    doktab[31] = b;
    for (CKalDoc* d : {a, b}) {
        Kdo(d, u"C", [&] { Aendern(d, Nr(d, 0), u"x"); });
        Kdo(d, u"D", [&] { Loeschen(d, Nr(d, 1)); });
        Exec_Undo(d, nullptr, 0);
        d->m_posanz = 3;
    }
    Befehl(a, nullptr, u"UNDO", u"off");
    EXPECT_EQ(0, undoanz_aktiv);
    for (CKalDoc* d : {a, b}) {
        EXPECT_EQ(0, d->m_undo.undoanz);
        EXPECT_EQ(0, d->m_undo.redoanz);
        EXPECT_EQ(0, d->m_posanz);
        EXPECT_EQ(0, Belegt(d));
    }
    Kdo(a, u"E", [&] { Aendern(a, Nr(a, 0), u"unrecorded"); });
    EXPECT_EQ(0, a->m_undo.undoanz);
    Befehl(a, nullptr, u"UNDO", u"ON");
    EXPECT_EQ(numberofundos, undoanz_aktiv);
    Kdo(a, u"F", [&] { Aendern(a, Nr(a, 0), u"recorded"); });
    EXPECT_EQ(1, a->m_undo.undoanz);
    Befehl(a, nullptr, u"UNDO");
    EXPECT_EQ("unrecorded", Satz_Utf8(Text(a, Nr(a, 0))));
    EXPECT_EQ(1, a->m_undo.redoanz);
    EXPECT_EQ("", Boxen());
}

TEST_F(UndoAusf, ListChoicesUndoTheChosenEntries) {
    struct Fall {
        const char* name;
        std::vector<int> auswahl;
        int bis;
        std::vector<std::u16string> bleiben; // undo entries left, oldest first
        std::string texte;
    };
    const Fall faelle[] = {
        {"up to the third line", {}, 2, {u"K0"}, "k0 r01 r02 r03 "},
        {"lines 1 and 3", {2, 0}, -1, {u"K0", u"K2"}, "k0 r01 k2 r03 "},
        {"a line beyond the list", {7}, -1, {u"K0", u"K1", u"K2", u"K3"}, "k0 k1 k2 k3 "},
    };
    for (const Fall& f : faelle) {
        CKalDoc* d = Gefuellt(DATENORT_M, 4);
        for (int i = 0; i < 4; ++i)
            Kdo(d, u"K" + std::u16string(1, char16_t(u'0' + i)),
                [&] { Aendern(d, Nr(d, i), u"k" + std::u16string(1, char16_t(u'0' + i))); });
        Ausf_UndoListe(d, nullptr, 0, f.auswahl, f.bis);
        ASSERT_EQ(static_cast<short>(f.bleiben.size()), d->m_undo.undoanz) << f.name;
        for (size_t i = 0; i < f.bleiben.size(); ++i)
            EXPECT_EQ(f.bleiben[i], std::u16string(d->m_undo.undotab[i].text.get())) << f.name;
        std::string texte;
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
            texte += Satz_Utf8(Text(d, r)) + " ";
        EXPECT_EQ(f.texte, texte) << f.name;
    }
}

TEST_F(UndoAusf, TheViewIsPlacedOnTheNewestChange) {
    findposition = 2;
    CKalDoc* d = Gefuellt(DATENORT_M, 30);
    CKalView* v = Neue_View(d);
    v->m_raster.bildsaetze = 10;
    struct Fall {
        const char* name;
        int top;       // record on the first row
        int geaendert; // record changed
        bool loeschen;
        int neutop, curs; // expected; curs -1 = no cursor record
        int cursart;
    };
    const Fall faelle[] = {
        {"on screen", 0, 5, false, 0, 5, 3},
        {"below the window", 0, 20, false, 18, 20, 3},
        {"near the start", 15, 1, false, 0, 1, 3},
        {"deleted record back", 0, 25, true, 23, 25, 3},
    };
    for (const Fall& f : faelle) {
        v->Set_TopSatz(Nr(d, f.top), f.top);
        v->m_cursor.satz = nullref;
        const FarRef ziel = Nr(d, f.geaendert);
        if (f.loeschen)
            Kdo(d, u"D", [&] { Loeschen(d, ziel); });
        else
            Kdo(d, u"C", [&] { Aendern(d, ziel, u"c"); });
        v->Set_TopSatz(Nr(d, f.top), f.top);
        Befehl(d, v, u"UNDO");
        EXPECT_TRUE(v->m_topsatz == Nr(d, f.neutop)) << f.name;
        EXPECT_TRUE(v->TopPaar_Stimmt()) << f.name << ": top number " << v->m_topnummer;
        EXPECT_TRUE(v->m_cursor.satz == Nr(d, f.curs)) << f.name;
        EXPECT_EQ(f.cursart, v->m_cursor.art) << f.name;
        EXPECT_EQ(1, alleupdate);
    }
    // Undoing an insertion puts the cursor on the record after it; none after it: no cursor record.
    Kdo(d, u"I", [&] { Einfuegen(d, d->m_liste.letztsatz, 400000, u"end"); });
    v->Set_TopSatz(Nr(d, 25), 25);
    Befehl(d, v, u"UNDO");
    EXPECT_TRUE(Ref_Null(v->m_cursor.satz));
    EXPECT_EQ(5, v->m_cursor.art);
}

} // namespace
