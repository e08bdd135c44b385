// The record-text writer.
//  - its rules, case by case: the old text to undo, the second text on a
//    length change, the modified mark, placeholders, the record end, and the
//    refusal of a text longer than the maximum record length
//  - a header that the undo writer cannot read back (a page file that fails
//    under it): the record still gets its new text and no text cell is lost,
//    as a census of the page file's cells shows
#include "undo_fixture.h"

#include "core/codeconv.h"
#include "core/meldung.h"
#include "core/textschreiber.h"
#include "interp/kdokontext.h"
#include "platform/format.h"

#include <fcntl.h>
#include <source_location>

namespace {

using namespace undotest;

class TextSchreiber : public UndoTest {
  protected:
    // Cells of a text chain (page cells only).
    int Zellen(CKalDoc* d, FarRef r) {
        int n = 0;
        for (; Ref_Art(r) == TEXT_PAGZELLEN; ++n) {
            TextZelle* z = Get_Zelle(r, d);
            if (!z) return -1000; // unreadable: no census
            r = z->naechste;
        }
        return n;
    }
    // Every page cell ever placed is free, or belongs to a record of the area or
    // to an item of the undo or redo stack: cells placed minus those accounted for.
    int Zellen_Verloren(CKalDoc* d) {
        int gezaehlt = 0;
        for (uint64_t off = d->m_pagzellfrei.kopf; off != 0;) {
            ++gezaehlt;
            TextZelle* z = Get_Zelle(Ref_Datei(TEXT_PAGZELLEN, off), d);
            if (!z) return -1000;
            off = Ref_Null(z->naechste) ? 0 : Ref_Offset(z->naechste);
        }
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
            const SatzKopf* k = Get_Satz(r, d);
            const FarRef text = k->text, text2 = Satz_Zusatz(*k).text2;
            gezaehlt += Zellen(d, text) + Zellen(d, text2);
        }
        for (const auto* tab : {&d->m_undo.undotab, &d->m_undo.redotab}) {
            const int anz = tab == &d->m_undo.undotab ? d->m_undo.undoanz : d->m_undo.redoanz;
            for (int e = 0; e < anz; ++e) {
                FarRef p = (*tab)[static_cast<size_t>(e)].erst;
                while (!Ref_Null(p)) {
                    const UndoPosten* u = Get_Undo(p, d);
                    if (!u) return -1000;
                    const FarRef alt = u->alttext, naechster = u->naechster;
                    const bool letzt = p == (*tab)[static_cast<size_t>(e)].letzt;
                    gezaehlt += Zellen(d, alt);
                    if (letzt) break;
                    p = naechster;
                }
            }
        }
        return d->m_pagzellanz - gezaehlt;
    }
    // Gives a record a second text of one mark word a character.
    void Marken(CKalDoc* d, const FarRef& r) {
        const std::u16string w(static_cast<size_t>(Get_Satz(r, d)->laenge), u'\x0001');
        const FarRef t2 = Mem_StoreText(w.data(), static_cast<int32_t>(w.size()), d);
        Zusatz_Schreiben(Get_Satz(r, d), d)->text2 = t2;
    }
};

TEST_F(TextSchreiber, RulesOfTheWriter) {
    struct Fall {
        const char* name;
        bool platzhalter; // the record is a placeholder (length -1) at first
        std::u16string neu;
        unsigned art;
        int satzende;
        // expected
        bool marken; // the second text is still there
        int satzanz; // records of the area afterwards
        bool geaendert;
        int satzendeNach;
        std::source_location wo = std::source_location::current();
    };
    const std::u16string lang(static_cast<size_t>(maxsatzlen) + 1, u'x');
    const Fall faelle[] = {
        {"same length", false, u"xyz", 0, -1, true, 3, false, SATZEND_UNIX},
        {"same length, marks dropped", false, u"xyz", SCHREIB_MARKENWEG, -1, false, 3, false, SATZEND_UNIX},
        {"longer", false, u"abcd", 0, -1, false, 3, false, SATZEND_UNIX},
        {"empty", false, u"", SCHREIB_MODIF, -1, false, 3, true, SATZEND_UNIX},
        {"record end given", false, u"abc", SCHREIB_MODIF, SATZEND_DOS, true, 3, true, SATZEND_DOS},
        {"placeholder given a text", true, u"new", SCHREIB_MODIF, -1, false, 3, true, SATZEND_UNIX},
        {"too long", false, lang, SCHREIB_MODIF, -1, true, 3, false, SATZEND_UNIX},
    };
    *kdokontext = KdoKontext{};
    for (int ort : {DATENORT_M, DATENORT_D}) {
        for (const Fall& f : faelle) {
            const std::string wo = std::string(f.name) + " (line " + std::to_string(f.wo.line()) +
                                   ", location " + std::to_string(ort) + ")";
            host.boxesShown.clear();
            CKalDoc* d = Neue_Arb(ort);
            Satz_Neu(d, 10000, u"one");
            const FarRef r = Satz_Neu(d, 20000, u"abc");
            Satz_Neu(d, 30000, u"three");
            Get_Satz(r, d)->satzende = SATZEND_UNIX;
            Marken(d, r);
            if (f.platzhalter) { // no text, no marks, not counted
                SatzKopf* p = Get_Satz(r, d);
                const FarRef t1 = p->text, t2 = Satz_Zusatz(*p).text2;
                Mem_FreeZellen(t1, 3, d);
                Mem_FreeZellen(t2, 3, d);
                p = Get_Satz(r, d);
                p->text = nullref;
                Zusatz_Frei(p, d);
                p->laenge = LAENGE_OHNETEXT;
                d->m_liste.satzanz--;
            }
            d->m_maxsatzgueltig = 1;
            d->Reset_Modif();
            const std::string vorher = Abbild(d);
            int rc = -1;
            Kdo(d, u"X", [&] {
                rc = Satztext_Ersetzen(d, r, f.neu.data(), static_cast<int>(f.neu.size()), f.art, f.satzende);
            });
            const bool zulang = f.neu.size() > static_cast<size_t>(maxsatzlen);
            EXPECT_EQ(zulang ? 1 : 0, rc) << wo;
            const SatzKopf* k = Get_Satz(r, d);
            EXPECT_EQ(zulang ? (f.platzhalter ? u"" : u"abc") : f.neu, Text(d, r)) << wo;
            EXPECT_EQ(f.marken, !Ref_Null(Satz_Zusatz(*k).text2)) << wo;
            EXPECT_EQ(f.satzanz, d->m_liste.satzanz) << wo;
            EXPECT_EQ(f.geaendert, d->IsModified()) << wo;
            EXPECT_EQ(f.satzendeNach, k->satzende) << wo;
            if (zulang) {
                EXPECT_EQ(1, d->m_formstand.satzueberlauf) << wo;
                EXPECT_EQ(0, d->m_undo.undoanz) << wo;
                EXPECT_EQ(kalw::U16ToUtf8(kalw::Str_Format(Get_ResString(3488), u"", u"")), Boxen()) << wo;
                continue;
            }
            EXPECT_EQ("", Boxen()) << wo;
            // The cached longest record goes with a length change (and with the modified mark).
            const bool gueltig = f.neu.size() == 3 && !f.platzhalter && !(f.art & SCHREIB_MODIF);
            EXPECT_EQ(gueltig, d->m_maxsatzgueltig != 0) << wo;
            // One undo step brings the old text, record end and count back.
            ASSERT_EQ(1, d->m_undo.undoanz) << wo;
            ASSERT_EQ(0, Exec_Undo(d, nullptr, 0)) << wo;
            EXPECT_EQ(vorher, Abbild(d)) << wo;
        }
    }
}

// The header of the record being converted is pushed out of the page cache
// while the undo writer clears the redo stack, and the page file cannot give it
// back as it was: the file ends below the header. The record must still get its
// new text and keep its links, and every cell must stay accounted for.
TEST_F(TextSchreiber, AHeaderTheUndoWriterCannotReadBackLosesNothing) {
    pagcacheslots = 3;
    CKalDoc* d = Neue_Arb(DATENORT_D);
    for (int i = 1; i <= 4; ++i)
        Satz_Neu(d, i * 100000, u"other");
    // Three records inserted and undone: the redo entry keeps them, and clearing
    // it at the next change touches their headers.
    Kdo(d, u"I", [&] {
        FarRef nach = d->m_liste.letztsatz;
        for (int i = 0; i < 3; ++i)
            nach = Einfuegen(d, nach, 500000 + i, u"kept");
    });
    ASSERT_EQ(0, Exec_Undo(d, nullptr, 0));
    ASSERT_EQ(1, d->m_undo.redoanz);
    // The record to convert: its text first, its header the last object of the
    // file, linked at the start so that the conversion meets it first.
    const std::u16string utf8 = {0xC3, 0xA4, u'x'};
    const FarRef t = Mem_StoreText(utf8.data(), 3, d);
    SatzKopf* k = nullptr;
    const FarRef r = Mem_AllocSatz(d, &k);
    k->text = t;
    k->laenge = 3;
    Einf_Satz(d, 1, r, nullref);
    Get_Satz(r, d)->zeilnum = 10000;
    ASSERT_EQ(0, Zellen_Verloren(d));
    Pag_Flush(d);
    ASSERT_NE(nullptr, Get_Satz(r, d)); // in the cache, where the conversion finds it
    ASSERT_EQ(0, ::ftruncate(d->m_pagehandle, static_cast<off_t>(Ref_Offset(r))));

    int rc = -1;
    Kdo(d, u"REFORMAT", [&] { rc = Conv_ArbCode(0, 0, d, CONVART_UTF8); });
    EXPECT_EQ(0, rc) << Boxen();
    EXPECT_EQ(u"\u00E4x", Text(d, r));
    EXPECT_EQ("10000:\xC3\xA4x\n100000:other\n200000:other\n300000:other\n400000:other", Bild(d));
    EXPECT_EQ(0, Zellen_Verloren(d));
}

// The record to delete may be named by the area's own first or last field,
// which the unlink moves on: the record named when the call began goes, and
// only it, also when it empties the area.
TEST_F(TextSchreiber, DeletingThroughTheAreasOwnEndFields) {
    *kdokontext = KdoKontext{};
    for (int ort : {DATENORT_M, DATENORT_D}) {
        CKalDoc* d = Neue_Arb(ort);
        Satz_Neu(d, 10000, u"one");
        Satz_Neu(d, 20000, u"two");
        Satz_Neu(d, 30000, u"three");
        Kdo(d, u"D", [&] {
            Satz_Loeschen(d, d->m_liste.erstsatz, SCHREIB_MODIF);
            Satz_Loeschen(d, d->m_liste.letztsatz, SCHREIB_MODIF);
        });
        EXPECT_EQ("20000:two", Bild(d)) << ort;
        EXPECT_EQ(1, d->m_liste.satzanz) << ort;
        Kdo(d, u"D", [&] { Satz_Loeschen(d, d->m_liste.erstsatz, SCHREIB_MODIF); });
        EXPECT_TRUE(Ref_Null(d->m_liste.erstsatz) && Ref_Null(d->m_liste.letztsatz)) << ort;
        ASSERT_EQ(0, Exec_Undo(d, nullptr, 0)) << ort;
        ASSERT_EQ(0, Exec_Undo(d, nullptr, 0)) << ort;
        EXPECT_EQ("10000:one\n20000:two\n30000:three", Bild(d)) << ort;
    }
}

} // namespace
