// Geometry, cursor and status line: the grid from font and client size (narrow
// and one-row windows), segments at cells (the edges of a line number), the
// cursor cell with and without ProtectPositioning, the three caret shapes, the
// cursor kept inside the window or sent to the command field with a beep, and
// the status panes.
#include "ansicht_fixture.h"

#include "core/kalglobals.h"
#include "core/optionen.h"
#include "view/ansicht_intern.h"

namespace {

using ansichttest::AnsichtTest;
using bildtest::ZB;
using bildtest::ZH;

class Geometrie : public AnsichtTest {
  protected:
    void TearDown() override {
        protectpositioning = 2;
        einfmodus = 1;
        AnsichtTest::TearDown();
    }
};

TEST_F(Geometrie, TheGridFollowsClientSizeAndLineNumberMode) {
    Fuelle(1, {u"x"});
    CKalView* v = View(1);
    struct Fall {
        int breite, hoehe, zeilnr; // pixels
        int zeilen, datenzeilen, spalten, datenspalten, kdobreite, datenx;
    };
    const Fall faelle[] = {
        {80 * ZB, 25 * ZH, 1, 25, 24, 80, 71, 65, 9 * ZB},
        {80 * ZB + 7, 25 * ZH + 15, 2, 25, 24, 80, 69, 65, 11 * ZB}, // parts of cells do not count
        {80 * ZB, 25 * ZH, 0, 25, 24, 80, 79, 65, ZB},
        {14 * ZB, 3 * ZH, 1, 3, 2, 14, 5, 0, 9 * ZB}, // narrower than 15 cells: no command field
        {6 * ZB, ZH, 1, 1, 0, 6, 0, 0, 9 * ZB},       // one row: no data rows
    };
    for (const Fall& f : faelle) {
        F(1).breite = f.breite;
        F(1).hoehe = f.hoehe;
        v->m_schalter.zeilnrmodus = f.zeilnr;
        v->Calc_WinSize(1);
        EXPECT_EQ(f.zeilen, v->m_raster.zeilen) << f.breite;
        EXPECT_EQ(f.datenzeilen, v->m_raster.datenzeilen) << f.breite;
        EXPECT_EQ(f.spalten, v->m_raster.spalten) << f.breite;
        EXPECT_EQ(f.datenspalten, v->m_raster.datenspalten) << f.breite;
        EXPECT_EQ(f.kdobreite, v->m_raster.kdobreite) << f.breite;
        EXPECT_EQ(f.datenx, v->m_raster.datenx) << f.breite;
        EXPECT_EQ(f.datenspalten / 8 + 1, v->m_raster.hschritt);
        EXPECT_EQ(f.datenzeilen * ZH, v->m_raster.kdoy);
        EXPECT_EQ(f.kdobreite * ZB, v->m_raster.posx);
    }
    // The cell size is measured once and kept until it is cleared.
    schrift.hoehe = 20;
    EXPECT_EQ(0, v->Calc_WinSize(1));
    EXPECT_EQ(ZH, v->m_raster.zellhoehe);
    Schrift_Vergessen();
    EXPECT_EQ(1, v->Calc_WinSize(1));
    EXPECT_EQ(20, v->m_raster.zellhoehe);
}

TEST_F(Geometrie, TheEdgesOfALineNumberAnswerWithTheirNeighbours) {
    Fuelle(1, {u"abc"});
    CKalView* v = View(1);
    Zeige(1, 20, 3);
    struct Fall {
        int spalte;
        int art, neuespalte;
    };
    const Fall faelle[] = {
        {0, SEG_MARKE, 0},       {1, SEG_MARKE, 0},     // first cell of the number: the mark column
        {4, SEG_ZEILNR, 4},      {8, SEG_DATEN_NUE, 9}, // last cell: the first data cell
        {12, SEG_DATEN_NUE, 12},
    };
    for (const Fall& f : faelle) {
        int zeile = 0, spalte = f.spalte;
        const SegmentTab* seg = nullptr;
        EXPECT_EQ(f.art, v->GetSegFromPos(zeile, spalte, &seg, nullptr)) << f.spalte;
        EXPECT_EQ(f.neuespalte, spalte) << f.spalte;
    }
    int zeile = 0, spalte = 40;
    EXPECT_EQ('X', v->GetSegFromPos(zeile, spalte, nullptr, nullptr));
    v->m_segtab.clear();
    EXPECT_EQ('Y', v->GetSegFromPos(zeile, spalte, nullptr, nullptr));
}

TEST_F(Geometrie, TheCaretTakesTheShapeOfTheModeAndFindsItsCell) {
    Fuelle(1, {u"abcdef", u"ghijkl"});
    CKalView* v = View(1);
    Zeige(1, 20, 4);
    v->m_cursor.imkdofeld = 0;
    v->m_cursor.zeile = 1;
    v->m_cursor.spalte = 3;
    v->m_cursor.art = SEG_DATEN_NUE;
    struct Fall {
        unsigned char einf;
        int typ, typu;
        Rechteck soll;
    };
    const int x = (9 + 3) * ZB, y = ZH;
    const Fall faelle[] = {
        {1, 0, 1, {x, y, ZB, ZH}},
        {1, 1, 0, {x, y, 3, ZH}},
        {1, 2, 0, {x, y + ZH - 3, ZB, 3}},
        {0, 2, 1, {x, y, 3, ZH}}, // overwrite mode takes its own shape
    };
    for (const Fall& f : faelle) {
        einfmodus = f.einf;
        v->m_schalter.curstype = f.typ;
        v->m_schalter.curstypu = f.typu;
        EXPECT_EQ(0, v->Posit_Caret(1, u"test"));
        EXPECT_EQ(f.soll, F(1).caret.r) << f.typ;
        EXPECT_TRUE(F(1).caret.sichtbar);
    }
    // In the command field at its column.
    v->m_cursor.imkdofeld = 1;
    v->m_cursor.kdospalte = 2;
    einfmodus = 1;
    v->m_schalter.curstype = 0;
    v->Posit_Caret(0, u"test");
    EXPECT_EQ((Rechteck{2 * ZB, 3 * ZH, ZB, ZH}), F(1).caret.r);
    EXPECT_FALSE(F(1).caret.sichtbar);
    // While the caret is held nothing moves.
    v->m_cursor.caretsperre = 1;
    v->m_cursor.kdospalte = 5;
    v->Posit_Caret(1, u"test");
    EXPECT_EQ(2 * ZB, F(1).caret.r.x);
    v->m_cursor.caretsperre = 0;
}

TEST_F(Geometrie, ProtectPositioningDecidesWhetherTheCursorFollowsTheMarkColumn) {
    Fuelle(1, {u"abc"});
    CKalView* v = View(1);
    Zeige(1, 20, 3);
    // The record is not overwritable: its mark column is kind 1, its text kind 7.
    v->m_cursor.imkdofeld = 0;
    v->m_cursor.zeile = 0;
    v->m_cursor.spalte = 2;
    struct Fall {
        unsigned char schutz;
        unsigned char art;
        int erg, zelle, artdanach, inmark;
    };
    const Fall faelle[] = {
        {2, SEG_DATEN, 0, 11, SEG_DATEN_NUE, 0}, // a pair: the cursor takes the segment's kind
        {0, SEG_DATEN, 0, 0, SEG_MARKE, 1},      // without protection: into the mark column
        {0, SEG_MARKE, 0, 0, SEG_MARKE, 0},      {2, SEG_MARKE_UE, 0, 0, SEG_MARKE, 0},
        {0, SEG_HEX4, 1, 0, SEG_HEX4, 0}, // no such segment
    };
    for (const Fall& f : faelle) {
        protectpositioning = f.schutz;
        v->m_cursor.art = f.art;
        v->m_cursor.inmarkspalte = 0;
        int zeile = -1, zelle = -1;
        EXPECT_EQ(f.erg, v->Get_CursSegment(zeile, zelle)) << int(f.art);
        if (f.erg) continue;
        EXPECT_EQ(0, zeile);
        EXPECT_EQ(f.zelle, zelle) << int(f.art);
        EXPECT_EQ(f.artdanach, v->m_cursor.art) << int(f.art);
        EXPECT_EQ(f.inmark, v->m_cursor.inmarkspalte) << int(f.art);
    }
}

TEST_F(Geometrie, ACursorWithoutCellGoesToTheCommandFieldAndColumnsStayInView) {
    Fuelle(1, {u"abc"});
    CKalView* v = View(1);
    Zeige(1, 20, 4);
    v->m_cursor.imkdofeld = 0;
    v->m_cursor.zeile = 5; // no such row
    v->m_cursor.art = SEG_DATEN_NUE;
    EXPECT_EQ(1, v->Posit_Caret(1, u"test"));
    EXPECT_EQ(1, v->m_cursor.imkdofeld);
    EXPECT_EQ(0, v->m_cursor.kdospalte);

    // Check_CursPos holds column and row inside the window.
    v->m_cursor.imkdofeld = 0;
    v->m_erstespalte = 4;
    struct Fall {
        int zeile, spalte, zeileDanach, spalteDanach;
    };
    const Fall faelle[] = {{0, 2, 0, 4}, {1, 40, 1, 14}, {7, 5, 2, 5}};
    for (const Fall& f : faelle) {
        v->m_cursor.zeile = f.zeile;
        v->m_cursor.spalte = f.spalte;
        v->Check_CursPos(0);
        EXPECT_EQ(f.zeileDanach, v->m_cursor.zeile) << f.zeile;
        EXPECT_EQ(f.spalteDanach, v->m_cursor.spalte) << f.spalte;
    }
    // A window of one row has no data rows: the cursor ends in the command field.
    Zeige(1, 20, 1);
    v->m_cursor.imkdofeld = 0;
    v->Check_CursPos(0);
    EXPECT_EQ(1, v->m_cursor.imkdofeld);
    // The command field scrolls to keep its cursor visible.
    Zeige(1, 20, 4);
    v->m_cursor.kdospalte = 30;
    v->Check_CursPos(0);
    EXPECT_EQ(30 - v->m_raster.kdobreite + 1, v->m_cursor.kdoerstespalte);
    v->m_cursor.kdospalte = 3;
    v->Check_CursPos(0);
    EXPECT_EQ(3, v->m_cursor.kdoerstespalte);
}

TEST_F(Geometrie, PositioningOnARecordMovesTheWindowOnlyWhenNeeded) {
    std::vector<std::u16string> t;
    for (int i = 1; i <= 20; ++i)
        t.push_back(kalw::AsciiToU16(std::to_string(i)));
    Fuelle(1, t);
    CKalView* v = View(1);
    Zeige(1, 20, 5); // 4 data rows, 11 data columns
    auto satz = [&](int i) {
        FarRef r = doktab[1]->m_liste.erstsatz;
        while (i-- > 0)
            r = Get_NextSatz(r, doktab[1], nullptr);
        return r;
    };
    struct Fall {
        int satz, spalte;
        unsigned char bewegt;
        int curszeile, erstespalte, oben; // oben: index of the top record
    };
    const Fall faelle[] = {
        {2, 4, 0, 2, 0, 0},   // on screen: only the cursor row
        {9, 4, 1, 0, 0, 9},   // below the window: it becomes the top record
        {9, 40, 1, 0, 35, 9}, // far right: the first column follows, five columns of context
        {9, 36, 0, 0, 35, 9}, {9, 2, 1, 0, 0, 9}, // left of the window: back to column 0
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(f.bewegt, v->Posit_WinCursor(satz(f.satz), f.spalte)) << f.satz << "," << f.spalte;
        EXPECT_EQ(f.curszeile, v->m_cursor.zeile);
        EXPECT_EQ(f.erstespalte, v->m_erstespalte);
        EXPECT_EQ(satz(f.oben), v->m_topsatz);
        EXPECT_EQ(f.spalte, v->m_cursor.spalte);
        Zeige(1, 20, 5);
    }
}

TEST_F(Geometrie, MovingTheCursorSidewaysScrollsByTheStep) {
    Fuelle(1, {std::u16string(200, u'x'), u"y"});
    CKalView* v = View(1);
    Zeige(1, 20, 5); // 11 data columns: the step is 11 / 8 + 1 = 2
    v->m_cursor.imkdofeld = 0;
    v->m_cursor.art = SEG_DATEN_NUE;
    struct Fall {
        int spalte, erstevorher, erstenachher;
    };
    const Fall faelle[] = {
        {11, 0, 2},  // one beyond the window: the step
        {30, 0, 21}, // far beyond: the overshoot and two more
        {10, 10, 8}, // the column equal to the first column scrolls left by the step
        {0, 10, 0},  // far left: the whole difference and one more, at least 0
        {5, 0, 0},
    };
    for (const Fall& f : faelle) {
        v->m_erstespalte = f.erstevorher;
        Zeige(1, 20, 5);
        v->Check_WinPos(0, f.spalte, 1, 0);
        EXPECT_EQ(f.erstenachher, v->m_erstespalte) << f.spalte;
        EXPECT_EQ(f.spalte, v->m_cursor.spalte);
    }
    // Beyond the maximum record length the column is cut back.
    v->Check_WinPos(0, maxsatzlen + 10, 0, 0);
    EXPECT_EQ(maxsatzlen - 1, v->m_cursor.spalte);
}

TEST_F(Geometrie, PlacingTheCursorBelowTheLastRecordMakesPlaceholdersOnTheStepGrid) {
    Fuelle(1, {u"a", u"b"});
    CKalView* v = View(1);
    Zeige(1, 20, 3); // 2 data rows: both records
    v->m_raster.bildsaetze = 5;
    const FarRef r = v->GetSatzFromBildzeile(4, 2);
    const SatzKopf* k = Get_Satz(r, doktab[1]);
    ASSERT_NE(nullptr, k);
    EXPECT_EQ(50000, k->zeilnum);
    EXPECT_EQ(LAENGE_BILDPLATZ, k->laenge);
    EXPECT_EQ(2, doktab[1]->m_liste.satzanz);
    EXPECT_TRUE(Ref_Null(v->GetSatzFromBildzeile(5, 2)));
    EXPECT_TRUE(Ref_Null(v->GetSatzFromBildzeile(-1, 2)));
}

TEST_F(Geometrie, TheStatusPanesTellCodeModeCountGridColumnAndLine) {
    Fuelle(1, {u"a", u"b", u"c"});
    CKalView* v = View(1);
    Zeige(1, 20, 4);
    einfmodus = 1;
    v->Show_StatusZeile();
    EXPECT_EQ(u"EINF", host.statusPanes[5]);
    EXPECT_EQ(u"000000003     ", host.statusPanes[1]);
    EXPECT_EQ(u"003/011    ", host.statusPanes[4]);
    EXPECT_EQ(u"00001    ", host.statusPanes[3]);
    EXPECT_EQ(u"Kdo.Feld     ", host.statusPanes[2]);
    EXPECT_EQ(12u, host.statusPanes[6].size());

    einfmodus = 0;
    v->m_cursor.imkdofeld = 0;
    v->m_cursor.zeile = 1;
    v->m_cursor.spalte = 6;
    v->Show_StatusZeile();
    EXPECT_EQ(u"UEB", host.statusPanes[5]);
    EXPECT_EQ(u"00007    ", host.statusPanes[3]);
    EXPECT_EQ(u"0002.0000      ", host.statusPanes[2]);
    v->m_cursor.inmarkspalte = 1;
    v->Show_StatusZeile();
    EXPECT_EQ(u"Msp.       ", host.statusPanes[3]);
    EXPECT_EQ(doktab[1]->m_liste.erstsatz, v->m_topsatz);

    // The position display: the top line number and the first column.
    v->m_erstespalte = 41;
    EXPECT_EQ(u"   1.0000:00042", v->Position_Text());
}

} // namespace
