// The mouse in the edit view: clicks, drags that select, autoscroll by the
// timer, double clicks, the context menu and its paste target, the rules of a
// drag over the view, and the free lines below the end after a drop or paste.
// Events are sent as the window sends them, each followed by the paint the
// window does at once (the next event reads its tables). Cells are 8 x 16
// pixels; with six-digit line numbers the data starts at cell 9; the window
// lies at (1000, 500) on the screen.
#include "ansicht_fixture.h"
#include "clipstrom.h"

#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/undo.h"
#include "dialogs/dialoghost.h"
#include "fileio/leser.h"
#include "interp/kdotext.h"
#include "view/kontextmenue.h"
#include "view/maus.h"
#include "view/zwischenablage.h"

#include "tempverz.h"

#include <map>
#include <string>

namespace {

using ansichttest::AnsichtTest;
using bildtest::ZB;
using bildtest::ZH;

constexpr unsigned L = MAUS_LINKS, STRG = MAUS_STRG;

// Pixels of data column c, of screen row r, of the line-number column.
int Px(int c) {
    return (9 + c) * ZB + 2;
}
int Py(int r) {
    return r * ZH + 4;
}
constexpr int NRX = 4 * ZB + 2;

// Data a drag carries, by MIME type.
struct ZiehDaten : ClipObjekt {
    std::map<std::string, std::string> m;
    bool Hat(const std::string& mime) const override { return m.count(mime) != 0; }
    std::optional<std::string> Daten(const std::string& mime) const override {
        const auto i = m.find(mime);
        return i == m.end() ? std::nullopt : std::optional<std::string>(i->second);
    }
};

class Maus : public AnsichtTest {
  protected:
    kalw::HeadlessDialogHost dialoge;
    kalw::DialogHost* dialogealt = nullptr;
    unsigned char dragdropalt = 0;
    int scrollalt = 0;
    void SetUp() override {
        AnsichtTest::SetUp();
        dialogealt = &kalw::Dialogs();
        kalw::SetDialogs(&dialoge);
        dragdropalt = dragdrop;
        scrollalt = scrollspeed;
    }
    void TearDown() override {
        kalw::SetDialogs(dialogealt);
        dragdrop = dragdropalt;
        scrollspeed = scrollalt;
        ziehview = nullptr;
        kdoselziehen = 0;
        tabsein = 0;
        rklicksatz = nullref;
        AnsichtTest::TearDown();
    }
    // Area 1 with the records, shown spalten x zeilen cells, with the focus
    // and the click that came with it.
    CKalView* Bereit(const std::vector<std::u16string>& saetze, int spalten = 40, int zeilen = 8) {
        Fuelle(1, saetze);
        Zeige(1, spalten, zeilen);
        CKalView* v = View(1);
        v->OnSetFocus();
        v->m_cursor.fokusstatus = 3;
        return v;
    }
    CKalView* V() { return View(1); }
    void Runter(int x, int y, unsigned t = L) {
        V()->OnLButtonDown(t, x, y);
        Male(1);
    }
    void Zieh(int x, int y, unsigned t = L) {
        V()->OnMouseMove(t, x, y);
        Male(1);
    }
    void Hoch(int x, int y, unsigned t = 0) {
        V()->OnLButtonUp(t, x, y);
        Male(1);
    }
    void Klick(int x, int y, unsigned t = 0) {
        Runter(x, y, L | t);
        Hoch(x, y, t);
    }
    // Selects columns von to bis - 1 of screen row 0 with the mouse and moves
    // them by a drag of the view's own data, dropped on column ziel of row 0.
    void Spalten_Verschieben(int von, int bis, int ziel) {
        CKalView* v = V();
        Runter(Px(von), Py(0));
        Zieh(Px(bis), Py(0), L);
        Hoch(Px(bis), Py(0));
        ASSERT_EQ(1, v->m_sele.art);
        bildtest::TestFenster& fenster = F(1);
        fenster.ziehantwort = ZIEH_VERSCHIEBEN;
        fenster.beimziehen = [&] {
            ZiehDaten d;
            for (const std::string& m : fenster.ziehquelle->Formate())
                d.m[m] = fenster.ziehquelle->Liefern(m);
            EXPECT_TRUE(v->OnDrop(d, ZIEH_VERSCHIEBEN, Px(ziel), Py(0)));
        };
        v->Start_Drag();
    }
    // The record at screen row r and whether this view selects it.
    FarRef Satz(int r) { return V()->m_zeiltab[static_cast<size_t>(r)].satz; }
    bool Markiert(int r) { return (Get_Satz(Satz(r), Arb(1))->selebits & V()->m_viewbit) != 0; }
    // The rows of screen rows von..bis as "text/background letters".
    std::string Hinten(int zeile) { return Male(1).hinten[static_cast<size_t>(zeile)]; }
};

TEST_F(Maus, TheClickThatBringsTheFocusOnlyActivates) {
    CKalView* v = Bereit({u"ALPHA", u"BETA"});
    v->OnKillFocus();
    v->OnSetFocus();
    EXPECT_EQ(1, v->m_cursor.fokusstatus);
    Runter(Px(3), Py(1));
    EXPECT_EQ(2, v->m_cursor.fokusstatus);
    EXPECT_EQ(0, v->m_maus.linksunten);
    EXPECT_EQ(1, v->m_cursor.imkdofeld) << "the cursor did not move";
    Hoch(Px(3), Py(1));
    // The next click acts.
    Runter(Px(3), Py(1));
    EXPECT_EQ(1, v->m_maus.linksunten);
    EXPECT_TRUE(F(1).gefangen);
    EXPECT_EQ(0, v->m_cursor.imkdofeld);
    EXPECT_EQ(3, v->m_cursor.spalte);
    EXPECT_EQ(Satz(1), FarRef(v->m_cursor.satz));
    Hoch(Px(3), Py(1));
    EXPECT_FALSE(F(1).gefangen);
}

TEST_F(Maus, LineNumbersSelectRecordsAndCtrlUnselectsOnlyTheOneClicked) {
    CKalView* v = Bereit({u"A", u"B", u"C", u"D"});
    Klick(NRX, Py(0));
    EXPECT_TRUE(Markiert(0)) << "a click that selects a record keeps it at button-up";
    Klick(NRX, Py(2), STRG);
    Klick(NRX, Py(3), STRG);
    EXPECT_EQ(3, v->m_sele.zeilen);
    Klick(NRX, Py(2), STRG);
    EXPECT_TRUE(Markiert(0));
    EXPECT_FALSE(Markiert(2));
    EXPECT_TRUE(Markiert(3));
    EXPECT_EQ(2, v->m_sele.zeilen);
    // A plain click on a selected record arms a drag over its line-number cells
    // and changes nothing yet; released without a move it removes the selection.
    Runter(NRX, Py(3));
    EXPECT_EQ(1, v->m_maus.ziehbereit);
    EXPECT_EQ((Rechteck{1000 + ZB, 500 + 3 * ZH, 8 * ZB, ZH}), ziehrect);
    EXPECT_EQ(2, v->m_sele.zeilen);
    Hoch(NRX, Py(3));
    EXPECT_EQ(0, v->m_sele.zeilen);
    // Shift adds the range from the anchor.
    Klick(NRX, Py(1));
    Klick(NRX, Py(3), MAUS_UMSCHALT);
    EXPECT_EQ(3, v->m_sele.zeilen);
    const std::string nr = {Hinten(0)[4], Hinten(1)[4], Hinten(2)[4], Hinten(3)[4]};
    EXPECT_EQ("rRRR", nr);
}

TEST_F(Maus, DraggingInTheTextMakesARectangleThenAStream) {
    CKalView* v = Bereit({u"0123456789", u"ABCDEFGHIJ", u"abcdefghij"});
    Runter(Px(2), Py(0));
    Zieh(Px(5), Py(0), L);
    EXPECT_EQ(1, v->m_sele.art) << "within one record: a rectangle";
    EXPECT_EQ(2, v->m_sele.anfspalte);
    EXPECT_EQ(5, v->m_sele.endspalte);
    Zieh(Px(2), Py(2), L);
    EXPECT_EQ(0, v->m_sele.art) << "the same column of another record selects nothing";
    Zieh(Px(4), Py(2), L);
    EXPECT_EQ(2, v->m_sele.art);
    EXPECT_EQ(Satz(2), FarRef(v->m_sele.end));
    Hoch(Px(4), Py(2));
    EXPECT_EQ(2, v->m_sele.art) << "a stream from inside a record stays one";
    const std::string s =
        "|" + Hinten(0).substr(9, 10) + "|" + Hinten(1).substr(9, 10) + "|" + Hinten(2).substr(9, 10) + "|";
    EXPECT_EQ("|nnssssssss|ssssssssss|ssssnnnnnn|", s);
    // With the rectangle switch the same drag over records makes a rectangle.
    v->m_sele.rechteck = 1;
    Runter(Px(1), Py(0));
    Zieh(Px(3), Py(2), L);
    EXPECT_EQ(1, v->m_sele.art);
    Hoch(Px(3), Py(2));
    EXPECT_EQ("|nssnnnnnnn|", "|" + Hinten(1).substr(9, 10) + "|");
}

TEST_F(Maus, AClickWithoutAMoveRemovesTheSelection) {
    CKalView* v = Bereit({u"0123456789", u"ABCDEFGHIJ"});
    Runter(Px(1), Py(0));
    Zieh(Px(6), Py(0), L);
    Hoch(Px(6), Py(0));
    ASSERT_EQ(1, v->m_sele.art);
    // Inside the selection the click arms a drag; up without a move removes it.
    Runter(Px(3), Py(0));
    EXPECT_EQ(1, v->m_maus.ziehbereit);
    EXPECT_EQ(1, v->m_sele.art);
    Hoch(Px(3), Py(0));
    EXPECT_EQ(0, v->m_sele.art);
}

TEST_F(Maus, HoldingTheMouseAboveTheWindowExtendsMarkedRecordsToTheNewTopRow) {
    std::vector<std::u16string> saetze;
    for (int i = 0; i < 30; ++i)
        saetze.push_back(u"R" + kalw::Utf8ToU16(std::to_string(i)));
    CKalView* v = Bereit(saetze, 40, 6);
    scrollspeed = 77;
    for (int i = 0; i < 10; ++i)
        v->OnVScroll(SB_ZEILERUNTER, 0);
    Male(1);
    const FarRef r12 = Satz(2);
    Runter(NRX, Py(2));
    ASSERT_EQ(1, v->m_sele.zeilen);
    Zieh(NRX, -5, L);
    EXPECT_EQ(77, F(1).timer[ZIEHTIMER_HOCH]) << "the up timer runs every ScrollSpeed ms";
    // Each tick scrolls one row; the paint marks from the anchor to the new top row.
    v->OnTimer(ZIEHTIMER_HOCH);
    Male(1);
    EXPECT_EQ(4, v->m_sele.zeilen);
    EXPECT_TRUE(Markiert(0) && Markiert(3));
    EXPECT_FALSE(Markiert(4));
    v->OnTimer(ZIEHTIMER_HOCH);
    Male(1);
    EXPECT_EQ(5, v->m_sele.zeilen);
    EXPECT_TRUE(Markiert(0) && Markiert(4));
    EXPECT_EQ(r12, Satz(2 + 2));
    // Back in the window the timer stops.
    Zieh(NRX, Py(1), L);
    EXPECT_EQ(0u, F(1).timer.count(ZIEHTIMER_HOCH));
    Hoch(NRX, Py(1));
    EXPECT_TRUE(F(1).timer.empty());
}

TEST_F(Maus, ADoubleClickSelectsTheWordUnderIt) {
    CKalView* v = Bereit({u"CALL PGM(ABC),X=LAST"});
    struct Fall {
        int spalte, anf, ende;
    } const faelle[] = {{1, 0, 4}, {6, 5, 8}, {10, 9, 12}, {18, 16, 20}, {16, 16, 20}};
    for (const Fall& f : faelle) {
        v->OnLButtonDblClk(L, Px(f.spalte), Py(0));
        Male(1);
        EXPECT_EQ(1, v->m_sele.art) << f.spalte;
        EXPECT_EQ(f.anf, v->m_sele.anfspalte) << f.spalte;
        EXPECT_EQ(f.ende, v->m_sele.endspalte) << f.spalte;
        // The button-up of the double click is ignored.
        Hoch(Px(f.spalte), Py(0));
        EXPECT_EQ(1, v->m_sele.art);
    }
    // Behind the text: a beep, no selection.
    v->Reset_Sele(3);
    v->OnLButtonDblClk(L, Px(25), Py(0));
    EXPECT_EQ(0, v->m_sele.art);
}

TEST_F(Maus, ADoubleClickOnALineNumberMakesTheRecordOverwritable) {
    CKalView* v = Bereit({u"A", u"B"});
    v->OnLButtonDblClk(L, NRX, Py(1));
    Male(1);
    EXPECT_EQ(1, Get_Satz(Satz(1), Arb(1))->anzeige);
    EXPECT_EQ(0, v->m_cursor.imkdofeld);
    EXPECT_EQ(1, v->m_cursor.zeile);
}

TEST_F(Maus, ARightDoubleClickOnAProtocolLineJumpsToItsRecord) {
    std::vector<std::u16string> saetze;
    for (int i = 0; i < 40; ++i)
        saetze.push_back(u"R" + kalw::Utf8ToU16(std::to_string(i)));
    Bereit(saetze);
    // The record with line number 25 (the 25th) is reported in the protocol.
    FarRef ziel = Arb(1)->m_liste.erstsatz;
    for (int i = 0; i < 24; ++i)
        ziel = Get_Satz(ziel, Arb(1))->naechster;
    ASSERT_EQ(250000, Get_Satz(ziel, Arb(1))->zeilnum);
    const std::u16string zeile = u"   25.00 (01) R24";
    Prot_TextRef(zeile.c_str(), static_cast<int>(zeile.size()), 0, ziel);
    CKalDoc* prot = Arb(ARB_PROTOKOLL);
    ASSERT_TRUE(prot);
    // A view of the protocol in a window of its own.
    fenster.push_back(std::make_unique<bildtest::TestFenster>());
    views.push_back(std::make_unique<CKalView>());
    CKalView* pv = views.back().get();
    pv->m_fenster = fenster.back().get();
    pv->AttachDocument(prot);
    ASSERT_EQ(0, pv->OnCreate());
    pv->OnInitialUpdate();
    bildtest::Malen(*pv, *fenster.back());
    int zeilnr = -1;
    for (size_t i = 0; i < pv->m_zeiltab.size(); ++i)
        if (Get_Satz(pv->m_zeiltab[i].satz, prot)->laenge == static_cast<int16_t>(zeile.size()))
            zeilnr = int(i);
    ASSERT_GE(zeilnr, 0);
    findposition = 3;
    pv->OnRButtonDblClk(0, Px(2), Py(zeilnr));
    EXPECT_EQ(220000, Get_Satz(V()->m_topsatz, Arb(1))->zeilnum) << "three records above the one reported";
    EXPECT_NE(0, Get_Satz(ziel, Arb(1))->markbits & V()->m_viewbit);
}

// Found under X: the first press of a right double click opened the context
// menu and the second press only closed it, so a line of a compare listing
// never brought the compared area forward.
TEST_F(Maus, TheContextMenuWaitsForTheDoubleClickTimeOnARecordRow) {
    std::vector<std::u16string> a;
    for (int i = 0; i < 40; ++i)
        a.push_back(u"R" + kalw::Utf8ToU16(std::to_string(i)));
    std::vector<std::u16string> b = a;
    b[29] = u"anders";
    Bereit(a);
    Fuelle(3, b);
    ASSERT_EQ(0, Kdo(1, u"COMPARE 3")) << Boxen();
    CKalView* lv = View(9);
    ASSERT_NE(nullptr, lv);
    const bildtest::Schirm liste = Zeige(9, 60, 10);
    int zeile = -1;
    for (size_t i = 0; i < liste.text.size(); ++i)
        if (liste.text[i].find("0030.0000") == 9) zeile = static_cast<int>(i);
    ASSERT_GE(zeile, 0) << ansichttest::Text(liste.text);
    bildtest::TestFenster& f = F(9);
    f.doppelklick = 400;
    const int x = Px(2), y = Py(zeile);

    // The double click: no menu, the first area's view starts at the line.
    lv->OnRButtonDown(MAUS_RECHTS, x, y);
    EXPECT_EQ(400, f.timer[KONTEXTTIMER]);
    lv->OnRButtonUp(0, x, y);
    lv->OnRButtonDblClk(MAUS_RECHTS, x, y);
    lv->OnRButtonUp(0, x, y);
    EXPECT_TRUE(f.menues.empty());
    EXPECT_EQ(0u, f.timer.count(KONTEXTTIMER));
    EXPECT_EQ(300000, Get_Satz(V()->m_topsatz, Arb(1))->zeilnum);

    // A single click: the menu opens at the release once the time is over,
    // whichever comes last.
    lv->OnRButtonDown(MAUS_RECHTS, x, y);
    lv->OnRButtonUp(0, x, y);
    EXPECT_TRUE(f.menues.empty());
    lv->OnTimer(KONTEXTTIMER);
    EXPECT_EQ(1u, f.menues.size());
    lv->OnRButtonDown(MAUS_RECHTS, x, y);
    lv->OnTimer(KONTEXTTIMER);
    EXPECT_EQ(1u, f.menues.size()) << "the button is still down";
    lv->OnRButtonUp(0, x, y);
    EXPECT_EQ(2u, f.menues.size());
    EXPECT_EQ(0u, f.timer.count(KONTEXTTIMER));
    // A left press in the time drops the menu.
    lv->OnRButtonDown(MAUS_RECHTS, x, y);
    lv->OnRButtonUp(0, x, y);
    lv->OnLButtonDown(L, x, y);
    lv->OnTimer(KONTEXTTIMER);
    EXPECT_EQ(2u, f.menues.size());
}

TEST_F(Maus, TheContextMenuSetsThePasteTargetAndOffersTheFileOfAMultiFileArea) {
    const std::u16string beg = openheaderbeg, end = openheaderend;
    const std::u16string begzu = u" ---<<<---<<<###BEG$$$", endzu = u" ---<<<---<<<###END$$$";
    CKalView* v = Bereit({beg + u" /a.txt size=3" + begzu, u"a1", u"a2", end + u" /a.txt size=3" + endzu,
                          beg + u" /b.txt size=9" + begzu, u"b1", end + u" /c.txt size=9" + endzu},
                         120, 10);
    auto ids = [](const KontextMenue& m) {
        std::string s;
        for (const KontextZeile& z : m.zeilen)
            s += z.Trenner() ? "- "
                 : z.Popup() ? "[" + kalw::U16ToUtf8(z.text) + "] "
                             : std::to_string(z.id) + " ";
        return s;
    };
    v->OnRButtonDown(MAUS_RECHTS, Px(1), Py(2));
    ASSERT_EQ(1u, F(1).menues.size());
    EXPECT_EQ("57634 57635 32787 32788 32838 32828 - 32789 32790 33029 - 33037 - 32822 [/a.txt] ",
              ids(F(1).menues[0]));
    const KontextZeile& popup = F(1).menues[0].zeilen.back();
    ASSERT_EQ(10u, popup.unter.size());
    EXPECT_EQ(32864, popup.unter[0].id);
    EXPECT_EQ(2, multianfnr);
    EXPECT_EQ(1, multiendnr);
    EXPECT_EQ(Satz(0), multianf);
    EXPECT_EQ(Satz(3), multiend);
    EXPECT_EQ(3, v->m_kontextziel.art);
    EXPECT_EQ(1, v->m_kontextziel.spalte);
    EXPECT_EQ(Satz(2), v->m_kontextziel.satz);
    EXPECT_EQ(Satz(2), rklicksatz);
    EXPECT_EQ(1000 + Px(1) + 1, F(1).menuepunkte[0].x);
    EXPECT_EQ(500 + Py(2) + 1, F(1).menuepunkte[0].y);
    // The second file's headers name different files: no popup.
    v->OnRButtonDown(MAUS_RECHTS, Px(1), Py(5));
    EXPECT_EQ("57634 57635 32787 32788 32838 32828 - 32789 32790 33029 - 33037 ", ids(F(1).menues[1]));
    // Inside a selection the target is the cursor and the selection goes first.
    // (The first move after a right click is not taken.)
    Runter(Px(0), Py(1));
    Zieh(Px(1), Py(1), L);
    Zieh(Px(2), Py(1), L);
    Hoch(Px(2), Py(1));
    v->OnRButtonDown(MAUS_RECHTS, Px(1), Py(1));
    EXPECT_EQ(1, v->m_kontextziel.selloesch);
    EXPECT_TRUE(Ref_Null(rklicksatz));
    EXPECT_EQ(1, v->m_sele.art);
    // The line numbers: whole records; the command field: its column.
    v->OnRButtonDown(MAUS_RECHTS, NRX, Py(5));
    EXPECT_EQ(2, v->m_kontextziel.art);
    EXPECT_EQ(1, v->m_kontextziel.selloesch) << "the click selected the record, which the paste replaces";
    v->OnRButtonDown(MAUS_RECHTS, 7 * ZB + 2, 9 * ZH + 4);
    EXPECT_EQ(1, v->m_kontextziel.art);
    EXPECT_EQ(7, v->m_kontextziel.spalte);
    // The position display takes no input: no menu.
    const size_t n = F(1).menues.size();
    v->OnRButtonDown(MAUS_RECHTS, 107 * ZB + 2, 9 * ZH + 4);
    EXPECT_EQ(n, F(1).menues.size());
}

TEST_F(Maus, OverwritableFromTheContextMenuOrTheSelection) {
    CKalView* v = Bereit({u"A", u"B", u"C"});
    EXPECT_FALSE(v->Ueberschreibbar_Frei(false));
    v->OnRButtonDown(MAUS_RECHTS, Px(0), Py(1));
    EXPECT_FALSE(v->Ueberschreibbar_Frei(false));
    EXPECT_TRUE(v->Ueberschreibbar_Frei(true));
    v->OnUeberschreibbar(true);
    Male(1);
    EXPECT_EQ("010", std::to_string(Get_Satz(Satz(0), Arb(1))->anzeige) +
                         std::to_string(Get_Satz(Satz(1), Arb(1))->anzeige) +
                         std::to_string(Get_Satz(Satz(2), Arb(1))->anzeige));
    v->OnSelectAll();
    EXPECT_EQ(3, v->m_sele.zeilen);
    v->OnUeberschreibbar(false);
    EXPECT_EQ(0, v->m_sele.zeilen);
    EXPECT_EQ(1, Get_Satz(Satz(2), Arb(1))->anzeige);
}

TEST_F(Maus, TheRulesOfADragOverTheView) {
    scalemode = 1;
    CKalView* v = Bereit({u"0123456789", u"ABCDEFGHIJ", u"abc"});
    v->m_schalter.skala = 1;
    Male(1);
    // Rows: 0 ruler, 1-3 records; the command field is the last row.
    Runter(Px(2), Py(1));
    Zieh(Px(5), Py(1), L);
    Hoch(Px(5), Py(1));
    ASSERT_EQ(1, v->m_sele.art);
    ZiehDaten zeilen, spalten, text, nichts;
    zeilen.m[MIME_ZEILEN] = "";
    spalten.m[MIME_SPALTEN] = "";
    text.m[MIME_TEXT] = "x";
    nichts.m["text/uri-list"] = "file:///x";
    const int kdo = 7 * ZH + 4;
    struct Fall {
        const char* name;
        const ZiehDaten& d;
        unsigned tasten;
        int x, y, erwartet;
    } const faelle[] = {
        {"text on text", text, 0, Px(7), Py(2), ZIEH_VERSCHIEBEN},
        {"Ctrl copies", text, STRG, Px(7), Py(2), ZIEH_KOPIE},
        {"records on the line numbers", zeilen, 0, NRX, Py(2), ZIEH_VERSCHIEBEN},
        {"on its own selection", zeilen, 0, Px(3), Py(1), ZIEH_KEINE},
        {"columns on the ruler", spalten, 0, Px(8), Py(0), ZIEH_VERSCHIEBEN},
        {"records on the ruler", zeilen, 0, Px(8), Py(0), ZIEH_KEINE},
        {"the command field copies", zeilen, 0, 3 * ZB + 2, kdo, ZIEH_KOPIE},
        {"the position display", text, 0, 30 * ZB + 2, kdo, ZIEH_KEINE},
        {"no clipboard format", nichts, 0, Px(7), Py(2), ZIEH_KEINE},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.erwartet, v->OnDragOver(f.d, f.tasten, f.x, f.y)) << f.name;
    // A selected record refuses on its line number.
    Klick(NRX, Py(3));
    EXPECT_EQ(ZIEH_KEINE, v->OnDragOver(zeilen, 0, NRX, Py(3)));
    // While its drag runs, the start rectangle refuses, and a drag of the
    // command field only copies.
    ziehview = v;
    ziehrect = {1000 + Px(7) - ZB, 500 + Py(2) - 4, 3 * ZB, ZH};
    EXPECT_EQ(ZIEH_KEINE, v->OnDragOver(text, 0, Px(7), Py(2)));
    EXPECT_EQ(ZIEH_VERSCHIEBEN, v->OnDragOver(text, 0, Px(1), Py(2)));
    kdoselziehen = 1;
    EXPECT_EQ(ZIEH_KOPIE, v->OnDragOver(text, 0, Px(1), Py(2)));
}

// A move deletes the records of the source's selection after the paste: text
// dropped into one of them went with them (and so did the record before).
TEST_F(Maus, ADropOnAnyRecordOfARecordSelectionIsRefused) {
    CKalView* v = Bereit({u"A0", u"B1", u"C2", u"D3"});
    Klick(NRX, Py(1));
    Klick(NRX, Py(2), MAUS_UMSCHALT);
    ASSERT_EQ(2, v->m_sele.zeilen);
    ZiehDaten zeilen;
    zeilen.m[MIME_ZEILEN] = clipstrom::Eintrag(1, u"neu", 0, 0) + clipstrom::Ende(0);
    struct Fall {
        const char* name;
        int x, y, erwartet;
    } const faelle[] = {
        {"text of a selected record", Px(1), Py(1), ZIEH_KEINE},
        {"behind its end", Px(20), Py(2), ZIEH_KEINE},
        {"its mark cell", ZB / 2, Py(2), ZIEH_KEINE},
        {"its line number", NRX, Py(1), ZIEH_KEINE},
        {"text of a record outside", Px(1), Py(3), ZIEH_VERSCHIEBEN},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(f.erwartet, v->OnDragOver(zeilen, 0, f.x, f.y)) << f.name;
        // A drop without a move answered before it keeps the rule.
        if (f.erwartet == ZIEH_KEINE) {
            EXPECT_FALSE(v->OnDrop(zeilen, ZIEH_VERSCHIEBEN, f.x, f.y)) << f.name;
        }
    }
    EXPECT_EQ("A0\nB1\nC2\nD3", Bild(1));
    // The drag comes from a second view of the area, which alone selects the
    // last record: this view refuses a drop there too.
    v->Reset_Sele(3);
    bildtest::TestFenster fenster2;
    CKalView zweite;
    zweite.m_fenster = &fenster2;
    zweite.AttachDocument(Arb(1));
    ASSERT_EQ(0, zweite.OnCreate());
    Get_Satz(Satz(3), Arb(1))->selebits |= zweite.m_viewbit;
    ziehview = &zweite;
    ziehdok = Arb(1)->m_doknum;
    EXPECT_EQ(ZIEH_KEINE, v->OnDragOver(zeilen, 0, Px(1), Py(3)));
    EXPECT_FALSE(v->OnDrop(zeilen, ZIEH_VERSCHIEBEN, Px(1), Py(3)));
    EXPECT_EQ(ZIEH_VERSCHIEBEN, v->OnDragOver(zeilen, 0, Px(1), Py(2)));
    ziehview = nullptr;
}

TEST_F(Maus, TheDragDropSettingRefusesOrAsks) {
    CKalView* v = Bereit({u"0123456789"});
    ZiehDaten text;
    text.m[MIME_TEXT] = "x";
    dragdrop = 2;
    EXPECT_FALSE(v->OnDrop(text, ZIEH_KOPIE, Px(3), Py(0)));
    EXPECT_EQ("0123456789", Bild(1)) << "a refused drop pastes nothing";
    EXPECT_TRUE(dialoge.shown.empty());
    dragdrop = 1;
    dialoge.answers.push_back({kalw::ID_CANCEL, nullptr});
    EXPECT_FALSE(v->OnDrop(text, ZIEH_KOPIE, Px(3), Py(0)));
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::FragDragDrop, dialoge.shown[0].kind);
    EXPECT_EQ("0123456789", Bild(1));
    // A drop on no segment and one of no effect are refused at once.
    dragdrop = 0;
    EXPECT_FALSE(v->OnDrop(text, ZIEH_KEINE, Px(3), Py(0)));
    EXPECT_FALSE(v->OnDrop(text, ZIEH_KOPIE, 30 * ZB + 2, 7 * ZH + 4));
}

TEST_F(Maus, AMoveLeftOfTheSelectionDeletesBeforeThePasteRightOfItAfter) {
    CKalView* v = Bereit({u"0123456789"});
    Runter(Px(4), Py(0));
    Zieh(Px(7), Py(0), L);
    Hoch(Px(7), Py(0));
    ASSERT_EQ(1, v->m_sele.art);
    ZiehDaten spalten;
    spalten.m[MIME_SPALTEN] = clipstrom::Eintrag(1, u"ab", 0, 0) + clipstrom::Ende(0);
    ziehview = v;
    ziehdok = Arb(1)->m_doknum;
    clipbreite = 2; // the width of the columns dragged
    // The columns go in at the column dropped on, once the selection "456" went.
    v->OnDrop(spalten, ZIEH_VERSCHIEBEN, Px(1), Py(0));
    EXPECT_EQ(1, ziehvorher);
    EXPECT_EQ("0ab123789", Bild(1));
    v->OnDrop(spalten, ZIEH_VERSCHIEBEN, Px(9), Py(0));
    EXPECT_EQ(0, ziehvorher);
    EXPECT_EQ("0ab123789ab", Bild(1));
    // From another area (no drag of this process): never deleted here.
    ziehview = nullptr;
    v->OnDrop(spalten, ZIEH_VERSCHIEBEN, Px(1), Py(0));
    EXPECT_EQ(0, ziehvorher);
}

// The whole move with the real copy and paste: the drag's own data dropped
// into the record it came from.
TEST_F(Maus, AMoveWithinARecordKeepsItsTargetColumn) {
    struct Fall {
        const char* was;
        int zielspalte;
        const char* danach;
    };
    const Fall faelle[] = {
        {"left of the selection: deleted first, inserted at the unchanged column", 1, "0456123789"},
        {"right of it: inserted first, the source deleted afterwards", 9, "0123784569"},
    };
    for (const Fall& f : faelle) {
        Neu();
        CKalView* v = Bereit({u"0123456789"});
        SCOPED_TRACE(f.was);
        Spalten_Verschieben(4, 7, f.zielspalte);
        EXPECT_EQ(f.danach, Bild(1)) << f.was;
        // One undo entry holds the deletion and the paste.
        ASSERT_EQ(0, Exec_Undo(Arb(1), v, 0)) << f.was;
        EXPECT_EQ("0123456789", Bild(1)) << f.was;
    }
}

// Each paste goes where its own gesture aimed, whatever ran before it: the
// context menu's paste at the place right-clicked after a keyboard paste went
// elsewhere, and a keyboard paste by the TABS fields after a move whose
// deletion across fields left the TABS rule of its paste behind.
TEST_F(Maus, EachPasteLandsAtItsOwnTarget) {
    CKalView* v = Bereit({u"0123456789", u"abcdef"});
    auto ablage = std::make_shared<clipstrom::SpeicherQuelle>();
    ablage->daten[MIME_TEXT] = "XY";
    host.SetClipboard(ablage);
    v->OnRButtonDown(MAUS_RECHTS, Px(3), Py(1));
    ASSERT_EQ(1u, F(1).menues.size());
    Klick(Px(1), Py(0));
    v->OnEditEinfuegen(1);
    EXPECT_EQ("0XY123456789\nabcdef", Bild(1));
    v->OnKontextEinfuegen(1);
    EXPECT_EQ("0XY123456789\nabcXYdef", Bild(1)) << "the context menu's paste goes where it was opened";

    Neu();
    v = Bereit({u"0123456789ABCDEFGHIJKLMNO"}, 60);
    tabsein = 1;
    v->m_schalter.tabzeichen = u'\t';
    v->m_schalter.tabanz = 2;
    v->m_schalter.tabpos[0] = 10;
    v->m_schalter.tabpos[1] = 20;
    // Columns 8 to 11 cross the field end at 10; dropped right of them, they
    // are deleted after the paste.
    Spalten_Verschieben(8, 12, 22);
    ASSERT_EQ(0, Exec_Undo(Arb(1), v, 0));
    ASSERT_EQ("0123456789ABCDEFGHIJKLMNO", Bild(1));
    ablage->daten[MIME_TEXT] = "xyz";
    host.SetClipboard(ablage); // the drag put its own data there
    Klick(Px(2), Py(0));
    v->OnEditEinfuegen(1);
    EXPECT_EQ("01xyz23456ABCDEFGHIJKLMNO", Bild(1)) << "only the field up to column 10 moves";
}

// Found under X: after records were dropped or pasted, the free lines below the
// last record showed grey as records that take no input, and the first free line
// the paint added was numbered after all of them (6.20, then 20.00).
TEST_F(Maus, FreeLinesStayOpenForInputAfterADropOrAPaste) {
    const auto frei = [&](const bildtest::Schirm& b, int von, int bis) {
        std::string s;
        for (int r = von; r < bis; ++r)
            s += b.text[size_t(r)].substr(0, 8) + " " + b.arten[size_t(r)].substr(0, 12) + "\n";
        return s;
    };
    struct Fall {
        const char* was;
        bool ablegen; // a drop from another program, else a paste
    };
    for (const Fall f : {Fall{"drop", true}, Fall{"paste", false}}) {
        Neu();
        CKalView* v = Bereit({u"a", u"b"});
        ASSERT_EQ("a\nb", Bild(1));
        // Rows 2 to 6 are free lines, open for input and numbered on; the new
        // record takes row 2 and the rest stay as they were.
        const std::string vorher = frei(Male(1), 3, 7);
        ZiehDaten text;
        text.m[MIME_TEXT] = "X\n";
        if (f.ablegen) {
            ASSERT_TRUE(v->OnDrop(text, ZIEH_KOPIE, Px(0), Py(2))) << f.was;
        } else {
            Klick(Px(0), Py(2));
            EinfZiel ziel;
            ziel.art = 3;
            ziel.satz = v->m_cursor.satz;
            const std::optional<kalw::GeteilteBytes> inhalt = Clip_Holen(text, CLIPF_TEXT);
            ASSERT_TRUE(inhalt);
            v->Einf_Ausfuehren(*inhalt, CLIPF_TEXT, ziel, 0, nullptr);
        }
        EXPECT_EQ("a\nb\nX", Bild(1)) << f.was;
        const bildtest::Schirm b = Male(1);
        EXPECT_EQ("    3.00 mnnnnnnnnDDD\n", frei(b, 2, 3)) << f.was;
        EXPECT_EQ(vorher, frei(b, 3, 7)) << f.was;
        // The free line under the new record takes typed text.
        Klick(Px(0), Py(3));
        v->OnChar(u'Y', 1, 0);
        EXPECT_EQ("a\nb\nX\nY", Bild(1)) << f.was;
        const std::string ziel = verz + "/" + f.was + ".txt";
        ASSERT_EQ(0, Kdo(1, u"WRITE '" + kalw::Utf8ToU16(ziel) + u"'")) << f.was;
        EXPECT_EQ("a\nb\nX\nY\n", LiesDatei(ziel)) << f.was;
    }
}

} // namespace
