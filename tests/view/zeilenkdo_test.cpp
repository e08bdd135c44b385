// Mark-column line commands as the Enter pass runs them: marks are put into the
// records as typing does, then Check_WinSaetze (1), Mark_Pruefen and
// Check_WinSaetze (4) run on a painted window, and the area is compared as text.
#include "ansicht_fixture.h"

#include "core/meldnr.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "core/satzliste.h"
#include "core/textschreiber.h"
#include "core/undo.h"
#include "view/ansicht_intern.h"
#include "view/kopierpuffer.h"
#include "view/zeilenkdo.h"

#include <string>
#include <vector>

namespace {

using ansichttest::AnsichtTest;
using ansichttest::U8;

class ZeilenKdoTest : public AnsichtTest {
  protected:
    void SetUp() override {
        AnsichtTest::SetUp();
        markcolumnall = 0;
    }

    // The records of area n in list order, placeholders included.
    std::vector<FarRef> Alle(int n) {
        std::vector<FarRef> v;
        for (FarRef r = doktab[n]->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doktab[n], nullptr))
            v.push_back(r);
        return v;
    }
    // The i-th record with text of area n.
    FarRef Satz(int n, int i) {
        for (const FarRef& r : Alle(n)) {
            const SatzKopf* k = Get_Satz(r, doktab[n]);
            if (k && k->laenge >= 0 && i-- == 0) return r;
        }
        return nullref;
    }
    SatzKopf* Kopf(int n, int i) { return Get_Satz(Satz(n, i), doktab[n]); }
    // Marks as typed: character i goes to the i-th record with text; '.' none.
    void Markiere(int n, const std::string& marken) {
        for (size_t i = 0; i < marken.size(); ++i)
            if (marken[i] != '.')
                Kopf(n, static_cast<int>(i))->markzeichen = static_cast<char16_t>(marken[i]);
    }
    // Area n filled with the lines and shown in a window of 40 x 20 cells.
    void Zeilen(int n, const std::vector<std::u16string>& t, int32_t erst = 10000) {
        Fuelle(n, t, erst);
        Zeige(n, 40, 20);
    }
    // One Enter pass without its command-field step; the result of Mark_Pruefen.
    int Enter(int n, const std::u16string& kdo = u"") {
        CKalView* v = View(n);
        CKalDoc* d = doktab[n];
        std::fill(std::begin(v->m_kdofeld), std::end(v->m_kdofeld), u' ');
        std::copy(kdo.begin(), kdo.end(), v->m_kdofeld);
        Open_UndoText(0, u"Teilen Satz nach Split-Markierung", d);
        EXPECT_EQ(0, v->Check_WinSaetze(1));
        Close_Undo(d, 0);
        short lief = 0;
        const int c = v->Mark_Pruefen(&lief);
        v->Check_WinSaetze(4);
        Male(n); // the window after the pass, as the Enter pass's update gives it
        return c;
    }
    int Platzhalter(int n, int16_t laenge) {
        int z = 0;
        for (const FarRef& r : Alle(n))
            if (const SatzKopf* k = Get_Satz(r, doktab[n]); k && k->laenge == laenge) ++z;
        return z;
    }
    std::string Texte(int n) {
        std::string s = Bild(n);
        for (char& c : s)
            if (c == '\n') c = ' ';
        return s;
    }
    bool Box(int nummer) {
        std::string t = U8(Get_ResString(nummer));
        t = t.substr(0, t.find('%'));
        for (const auto& b : host.boxesShown)
            if (U8(b.text).starts_with(t)) return true;
        return false;
    }
};

TEST_F(ZeilenKdoTest, LineCommandsOfOnePass) {
    struct Fall {
        const char* marken;
        const char* danach;
        int ergebnis;
    };
    const Fall faelle[] = {
        {"D.D..", "b d e", 0},         {"DDDDD", "", 0},
        {"CC..A", "a b c d e a b", 0}, // C then A: in buffer order after the A record
        {"C.C.B", "a b c d a c e", 0}, // B: before the record
        {"B..MM", "d e a b c", 0},     // M then B on the first record: moved to the start
        {"MA...", "b a c d e", 0},     //
        {"CC.O.", "a b c a b", 0},     // O overwrites the records from its own on
        {"CCC.O", "a b c d a b c", 0}, // what does not fit is appended
        {".JJ..", "abc d e", 0},       // a run of J joins into one record
        {"J....", "a b c d e", 0},     // J without a previous record
        {"U.L..", "A b c d e", 0},     // upper and lower case
        {"C.M..", "a b c d e", 93},    // C and M mixed: nothing runs
        {"Q....", "a b c d e", 92},    // no line command
        {"A....", "a b c d e", 0},     // A with an empty buffer: 3018
        {"R...A", "a b c d e a", 0},   // R copies as C
        {"D...A", "b c d e", 0},       // D runs before A
    };
    // Headers in memory, and in the page file (a resolved header is a cache slot there).
    for (const int ort : {DATENORT_M, DATENORT_D})
        for (const Fall& f : faelle) {
            Neu();
            host.boxesShown.clear();
            Arb(1)->m_datenort = static_cast<unsigned char>(ort);
            Zeilen(1, {u"a", u"B", u"c", u"D", u"e"});
            // Lower-case letters show the case commands; the table's texts use them.
            Satztext_Ersetzen(doktab[1], Satz(1, 1), u"b", 1, 0);
            Satztext_Ersetzen(doktab[1], Satz(1, 3), u"d", 1, 0);
            Markiere(1, f.marken);
            EXPECT_EQ(f.ergebnis, Enter(1)) << f.marken << " " << ort;
            EXPECT_EQ(f.danach, Texte(1)) << f.marken << " " << ort;
            if (f.ergebnis == 92) {
                EXPECT_TRUE(Box(MELD_3006)) << f.marken;
            }
            if (std::string(f.marken) == "A....") {
                EXPECT_TRUE(Box(MELD_3018));
            }
        }
}

TEST_F(ZeilenKdoTest, InvalidMarkNamesItsLine) {
    Zeilen(1, {u"a", u"b", u"c"});
    Markiere(1, "..Z");
    EXPECT_EQ(92, Enter(1));
    ASSERT_EQ(1u, host.boxesShown.size());
    EXPECT_NE(std::string::npos, U8(host.boxesShown[0].text).find("0003.0000"))
        << U8(host.boxesShown[0].text);
    EXPECT_EQ(u'Z', Kopf(1, 2)->markzeichen); // nothing ran: the mark stays
}

TEST_F(ZeilenKdoTest, MarksWithACommandLineRunOnlyBeforePositioning) {
    Zeilen(1, {u"a", u"b", u"c"});
    Markiere(1, "D..");
    EXPECT_EQ(94, Enter(1, u"DELETE"));
    EXPECT_EQ("a b c", Texte(1));
    EXPECT_EQ(0, Enter(1, u"+5"));
    EXPECT_EQ("b c", Texte(1));
}

TEST_F(ZeilenKdoTest, CopyBufferIsUsedOnceRepeatStaysAndLettersReplaceEachOther) {
    Zeilen(1, {u"a", u"b", u"c", u"d"});
    Markiere(1, "CC.A");
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ("a b c d a b", Texte(1));
    EXPECT_EQ(0, Copy_PufferAnzahl()); // C nodes are used up
    Markiere(1, "A");
    EXPECT_EQ(0, Enter(1));
    EXPECT_TRUE(Box(MELD_3018));
    EXPECT_EQ("a b c d a b", Texte(1));

    Neu();
    Zeilen(1, {u"a", u"b", u"c"});
    Markiere(1, "R..");
    Enter(1);
    Markiere(1, "..A");
    Enter(1);
    Markiere(1, "...A");
    Enter(1);
    EXPECT_EQ("a b c a a", Texte(1)); // R nodes stay for the next A
    EXPECT_EQ(1, Copy_PufferAnzahl());

    // C in one pass, M in a later one: the buffer is replaced, with 3019.
    host.boxesShown.clear();
    Markiere(1, ".M");
    EXPECT_EQ(0, Enter(1));
    EXPECT_TRUE(Box(MELD_3019));
    EXPECT_EQ(1, Copy_PufferAnzahl());
    // * empties it.
    Markiere(1, "*");
    EXPECT_EQ(0, Enter(1));
    EXPECT_TRUE(Box(MELD_3020));
    EXPECT_EQ(0, Copy_PufferAnzahl());
}

TEST_F(ZeilenKdoTest, CopyBufferReachesAcrossAreas) {
    Arb(1)->m_datenort = DATENORT_D; // the source's headers in its page file
    Zeilen(1, {u"eins", u"zwei", u"drei"});
    ASSERT_EQ(SATZ_PAG, Ref_Art(Satz(1, 0)));
    Zeilen(2, {u"x", u"y"});
    Markiere(1, "C.C");
    Enter(1);
    Markiere(2, ".A");
    Enter(2);
    EXPECT_EQ("x y eins drei", Texte(2));
    EXPECT_EQ("eins zwei drei", Texte(1));

    // M in area 1, B on the first record of area 2: moved, an undo entry in each.
    Markiere(1, "MM.");
    Enter(1);
    const short undo1 = doktab[1]->m_undo.undoanz;
    Markiere(2, "B");
    Enter(2);
    EXPECT_EQ("eins zwei x y eins drei", Texte(2));
    EXPECT_EQ("drei", Texte(1));
    EXPECT_EQ(undo1 + 1, doktab[1]->m_undo.undoanz);
    ASSERT_EQ(0, Exec_Undo(doktab[1], nullptr, 0));
    EXPECT_EQ("eins zwei drei", Texte(1));
}

TEST_F(ZeilenKdoTest, SourceRecordsGoneAreCountedNotCopied) {
    Zeilen(1, {u"a", u"b", u"c"});
    Zeilen(2, {u"x"});
    Markiere(1, "CC.");
    Enter(1);
    Markiere(1, "D");
    Enter(1); // the first source record goes
    Markiere(2, "A");
    Enter(2);
    EXPECT_EQ("x b", Texte(2));
    EXPECT_TRUE(Box(MELD_3036));

    // The source area emptied meanwhile: its old references name nothing.
    host.boxesShown.clear();
    Markiere(1, "CC");
    Enter(1);
    Clear_Arb(doktab[1]);
    Fuelle(1, {u"neu1", u"neu2", u"neu3"}, 50000);
    Markiere(2, "A");
    Enter(2);
    EXPECT_EQ("x b", Texte(2));
    EXPECT_TRUE(Box(MELD_3036));
}

TEST_F(ZeilenKdoTest, OverwriteLeavesTheSourceAndItsMarksAlone) {
    Zeilen(1, {u"quelle"});
    Zeilen(2, {u"ziel", u"rest"});
    // Per-character marks on both records.
    const std::u16string marken1(6, u'\x0001'), marken2(4, u'\x0001');
    Zusatz_Schreiben(Kopf(1, 0), doktab[1])->text2 = Mem_StoreText(marken1.data(), 6, doktab[1]);
    Kopf(1, 0)->markbits = 1;
    Zusatz_Schreiben(Kopf(2, 0), doktab[2])->text2 = Mem_StoreText(marken2.data(), 4, doktab[2]);
    Kopf(2, 0)->markbits = View(2)->m_viewbit;
    Markiere(1, "C");
    Enter(1);
    Markiere(2, "O");
    EXPECT_EQ(0, Enter(2));
    EXPECT_EQ("quelle rest", Texte(2));
    EXPECT_EQ(0, Kopf(2, 0)->markbits & View(2)->m_viewbit);
    EXPECT_TRUE(Ref_Null(Satz_Zusatz(*Kopf(2, 0)).text2));
    // The source keeps its text, its marks and its second text.
    EXPECT_EQ("quelle", Texte(1));
    ASSERT_FALSE(Ref_Null(Satz_Zusatz(*Kopf(1, 0)).text2));
    std::u16string t2(6, u' ');
    Get_SatzText2(Satz(1, 0), doktab[1], t2.data());
    EXPECT_EQ(marken1, t2);
    EXPECT_EQ(1, Kopf(1, 0)->markbits);
    EXPECT_FALSE(doktab[1]->m_undo.undoanz > 1); // nothing booked in the source area but its C pass
}

TEST_F(ZeilenKdoTest, OnePassIsOneUndoEntry) {
    Zeilen(1, {u"a", u"b", u"c", u"d", u"e", u"f"});
    const std::string vorher = Bild(1, true);
    const short undo = doktab[1]->m_undo.undoanz;
    Markiere(1, "DC.JUA");
    EXPECT_EQ(0, Enter(1));
    EXPECT_NE(vorher, Bild(1, true));
    EXPECT_EQ(undo + 1, doktab[1]->m_undo.undoanz); // the tidying entry had no item
    ASSERT_EQ(0, Exec_Undo(doktab[1], View(1), 0));
    EXPECT_EQ(vorher, Bild(1, true));
}

TEST_F(ZeilenKdoTest, DigitsInsertOpenLinesThatVanishWhenLeftEmpty) {
    Zeilen(1, {u"a", u"b", u"c"});
    Markiere(1, "..3");
    EXPECT_EQ(0, Enter(1));
    std::vector<FarRef> r = Alle(1);
    // a b, three open placeholders, c.
    ASSERT_GE(r.size(), 6u);
    for (int i = 2; i < 5; ++i) {
        const SatzKopf* k = Get_Satz(r[static_cast<size_t>(i)], doktab[1]);
        EXPECT_EQ(LAENGE_OHNETEXT, k->laenge);
        EXPECT_EQ(SATZMODUS_X, k->anzeige);
    }
    const SatzKopf* b = Get_Satz(r[1], doktab[1]);
    const SatzKopf* p = Get_Satz(r[2], doktab[1]);
    const SatzKopf* c = Get_Satz(r[5], doktab[1]);
    EXPECT_LT(static_cast<uint32_t>(b->zeilnum), static_cast<uint32_t>(p->zeilnum));
    EXPECT_LT(static_cast<uint32_t>(p->zeilnum), static_cast<uint32_t>(c->zeilnum));
    // Typing into the second one, then Enter: the other two go.
    Satztext_Ersetzen(doktab[1], r[3], u"neu", 3, SCHREIB_MODIF);
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ("a b neu c", Texte(1));
    EXPECT_EQ(0, Platzhalter(1, LAENGE_OHNETEXT));
}

TEST_F(ZeilenKdoTest, InsertGoesOnWhileTheLastLineGetsText) {
    Zeilen(1, {u"a", u"b"});
    Markiere(1, ".I");
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ(9, Platzhalter(1, LAENGE_OHNETEXT));
    EXPECT_EQ(SATZMODUS_I, Kopf(1, 1)->anzeige);
    // Text into the ninth line: nine more before b.
    FarRef neunte = Get_Satz(Satz(1, 1), doktab[1])->vorher;
    Satztext_Ersetzen(doktab[1], neunte, u"x", 1, SCHREIB_MODIF);
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ(9, Platzhalter(1, LAENGE_OHNETEXT));
    EXPECT_EQ("a x b", Texte(1));
    EXPECT_EQ(SATZMODUS_I, Kopf(1, 2)->anzeige);
    // Enter with the ninth left empty ends the insertion.
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ(0, Platzhalter(1, LAENGE_OHNETEXT));
    EXPECT_EQ(0, Kopf(1, 2)->anzeige);
    EXPECT_EQ("a x b", Texte(1));
}

TEST_F(ZeilenKdoTest, SplitAtTheCursorColumn) {
    Zeilen(1, {u"a", u"abcdefghij", u"c"});
    Markiere(1, ".S.");
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ(SATZMODUS_S, Kopf(1, 1)->anzeige);
    CKalView* v = View(1);
    v->m_cursor.zeile = 1;
    v->m_cursor.spalte = 4;
    v->m_cursor.imkdofeld = 0;
    v->m_cursor.inmarkspalte = 0;
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ("a abcd efghij c", Texte(1));
    EXPECT_EQ(0, Kopf(1, 1)->anzeige);
}

TEST_F(ZeilenKdoTest, RecordModesHitMarksRecordEndsAndTheCommandField) {
    Zeilen(1, {u"eins", u"zwei", u"drei", u"vier", u"fuenf", u"sechs"});
    Kopf(1, 4)->markbits = View(1)->m_viewbit;
    Markiere(1, "XHFENK");
    EXPECT_EQ(200, Enter(1));
    EXPECT_EQ(SATZMODUS_X, Kopf(1, 0)->anzeige);
    EXPECT_EQ(SATZMODUS_H, Kopf(1, 1)->anzeige);
    EXPECT_TRUE(Kopf(1, 2)->markbits & View(1)->m_viewbit);
    EXPECT_EQ(SATZEND_CONT, Kopf(1, 3)->satzende);
    EXPECT_FALSE(Kopf(1, 4)->markbits & View(1)->m_viewbit);
    EXPECT_EQ(u"sechs ", std::u16string(View(1)->m_kdofeld, 6));
    // E again toggles back; undo of that pass restores the continuation.
    Markiere(1, "...E");
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ(SATZEND_AREA, Kopf(1, 3)->satzende);
    Exec_Undo(doktab[1], View(1), 0);
    EXPECT_EQ(SATZEND_CONT, Kopf(1, 3)->satzende);
}

TEST_F(ZeilenKdoTest, PlusAndMinusMoveTheWindow) {
    std::vector<std::u16string> t;
    for (int i = 1; i <= 40; ++i)
        t.push_back(u"z" + kalw::Utf8ToU16(std::to_string(i)));
    Zeilen(1, t);
    Zeige(1, 40, 8);
    Markiere(1, std::string(5, '.') + "+");
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ(Satz(1, 5), static_cast<FarRef>(View(1)->m_topsatz));
    EXPECT_TRUE(View(1)->TopPaar_Stimmt());
    // - on the record now on row 5: it becomes the last data row.
    Kopf(1, 10)->markzeichen = u'-';
    EXPECT_EQ(0, Enter(1));
    const int zeilen = View(1)->m_raster.datenzeilen;
    ASSERT_LT(zeilen, 10);
    EXPECT_EQ(Satz(1, 10 - (zeilen - 1)), static_cast<FarRef>(View(1)->m_topsatz));
    EXPECT_TRUE(View(1)->TopPaar_Stimmt());
}

TEST_F(ZeilenKdoTest, MarkColumnAllReachesRecordsOffScreen) {
    std::vector<std::u16string> t;
    for (int i = 1; i <= 40; ++i)
        t.push_back(u"z" + kalw::Utf8ToU16(std::to_string(i)));
    Zeilen(1, t);
    Kopf(1, 35)->markzeichen = u'D';
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ(40, doktab[1]->m_liste.satzanz); // not on screen: not processed
    markcolumnall = 1;
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ(39, doktab[1]->m_liste.satzanz);
}

TEST_F(ZeilenKdoTest, JoinBeyondTheLongestRecordIsRefused) {
    const int alt = maxsatzlen;
    Zeilen(1, {std::u16string(static_cast<size_t>(maxsatzlen - 2), u'a'), u"bcd"});
    Markiere(1, ".J");
    EXPECT_EQ(0, Enter(1));
    EXPECT_TRUE(Box(MELD_3016));
    EXPECT_EQ(2, doktab[1]->m_liste.satzanz);
    EXPECT_EQ(alt, maxsatzlen);
}

TEST_F(ZeilenKdoTest, OverwriteOnTheEmptyRowBelowTheEndAppends) {
    Zeilen(1, {u"a", u"b"});
    Markiere(1, "CC");
    Enter(1);
    // The rows below the last record are placeholders of the paint.
    SatzKopf* unten = Get_Satz(Get_Satz(Satz(1, 1), doktab[1])->naechster, doktab[1]);
    ASSERT_NE(nullptr, unten);
    ASSERT_LT(unten->laenge, 0);
    unten->markzeichen = u'O';
    EXPECT_EQ(0, Enter(1));
    EXPECT_EQ("a b a b", Texte(1));
    EXPECT_EQ(4, doktab[1]->m_liste.satzanz);
}

TEST_F(ZeilenKdoTest, TheUndoTextNamesMarksAndLines) {
    Zeilen(1, {u"a", u"b", u"c"}, 120000);
    Markiere(1, "D.U");
    std::u16string text;
    ZeilenKdo(*View(1)).UndoText(text);
    EXPECT_EQ(U8(Get_ResString(MELD_3038)) + "D12 U14 ", U8(text));
}

TEST_F(ZeilenKdoTest, TidyingModesRemovePlaceholdersAndRecordModes) {
    struct Fall {
        int modus;
        int bleiben1, bleiben2, bleiben4; // placeholders of length -1, -2, -4 left
        int ergebnis;
    };
    const Fall faelle[] = {
        {2, 0, 1, 1, 1}, // before scrolling: inserted lines go
        {3, 0, 0, 1, 1}, // after undo: the rows below the end go too
        {4, 1, 1, 0, 1}, // after the line commands: the marked ones go
    };
    for (const Fall& f : faelle) {
        Neu();
        Zeilen(1, {u"a", u"b", u"c"});
        Markiere(1, "X2.");
        Enter(1); // two open placeholders before b, record mode X on a
        ASSERT_EQ(2, Platzhalter(1, LAENGE_OHNETEXT));
        // One of them as a tidied placeholder that carried a mark.
        Get_Satz(Get_Satz(Satz(1, 1), doktab[1])->vorher, doktab[1])->laenge = -4;
        const int vorher2 = Platzhalter(1, -2);
        ASSERT_GT(vorher2, 0);
        EXPECT_EQ(f.ergebnis, View(1)->Check_WinSaetze(f.modus)) << f.modus;
        EXPECT_EQ(f.bleiben1, Platzhalter(1, LAENGE_OHNETEXT)) << f.modus;
        EXPECT_EQ(f.bleiben2 ? vorher2 : 0, Platzhalter(1, -2)) << f.modus;
        EXPECT_EQ(f.bleiben4, Platzhalter(1, -4)) << f.modus;
        EXPECT_EQ(f.modus == 4 ? SATZMODUS_X : 0, Kopf(1, 0)->anzeige) << f.modus;
        EXPECT_EQ("a b c", Texte(1));
    }
}

TEST_F(ZeilenKdoTest, InsertedLinesShowOpenForInputOnTheScreen) {
    Zeilen(1, {u"a", u"b", u"c"});
    Markiere(1, "..2");
    EXPECT_EQ(0, Enter(1));
    const ansichttest::Schirm b = Zeige(1, 20, 6);
    EXPECT_EQ(
        (std::vector<std::string>{"    1.00 a          ", "    2.00 b          ", "    2.10            ",
                                  "    2.20            ", "    3.00 c          "}),
        std::vector<std::string>(b.text.begin(), b.text.begin() + 5))
        << ansichttest::Text(b.text);
    // The two new rows take input; the records around them do not.
    EXPECT_EQ(
        (std::vector<std::string>{"mnnnnnnnnDDDDDDDDDDD", "mnnnnnnnnDDDDDDDDDDD", "Mnnnnnnnnddddddddddd",
                                  "Mnnnnnnnnddddddddddd", "mnnnnnnnnDDDDDDDDDDD"}),
        std::vector<std::string>(b.arten.begin(), b.arten.begin() + 5))
        << ansichttest::Text(b.arten);
}

} // namespace
