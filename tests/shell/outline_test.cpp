// The outline of a work area in the program, on the offscreen platform with the
// real start-up, main window and views:
// - going to an entry: the record comes to the middle of the first view; mode 1
//   selects it, mode 2 opens it and puts the cursor on it, mode 0 only shows it;
//   a group moves nothing; a line that is gone beeps and gives 1;
// - the tree's answers: the modes the tree passes, the double-click setting, the
//   tooltip, "Referenzen" (a name asked for once; the idle rebuild lists its uses
//   and opens the label);
// - the area's end: its records deleted or reset empty the outline's entries,
//   the area going takes the head;
// - the idle work: references pending rebuild at once, a stale outline within
//   the two-second tick, the plug-in host told once;
// - typing during a refresh: the build gives up (333), the old outline stays and
//   the key still reaches the view.
#include "fenster_fixture.h"

#include "lang/struktur_fixture.h"

#include "core/optionen.h"
#include "core/satzliste.h"
#include "interp/msgpump.h"
#include "core/shelldienste.h"
#include "lang/outline.h"
#include "lang/syhilidaten.h"
#include "platform/qt/uihost_qt.h"
#include "shell/leerlauf.h"
#include "shell/qt/hauptfenster_qt.h"
#include "shell/qt/kalframe_qt.h"
#include "shell/treeaktion.h"
#include "tree/drivedata.h"
#include "tree/outlinebaum.h"
#include "view/ansicht_intern.h"
#include "view/kalview.h"
#include "view/outlinegoto.h"
#include "view/qt/kalviewwidget.h"
#include "qtargs.h"

#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <source_location>

using namespace starttest;

namespace {

CEigTree& Arbbaum() {
    return Tree_Baum(BAUM_ARB);
}

class OutlineFenster : public FensterFixture {
  protected:
    static FarRef Satz_Nr(CKalDoc* doc, int nummer) {
        FarRef r = doc->m_liste.erstsatz;
        for (int i = 0; i < nummer && !Ref_Null(r); ++i)
            r = Get_NextSatz(r, doc, nullptr);
        return r;
    }
    // An entry of the area's outline for record nummer (0-based), made by hand.
    static std::unique_ptr<CDriveData> Eintrag(CKalDoc* doc, int nummer) {
        auto e = std::make_unique<CDriveData>(KN_OUTLINEEIN);
        e->m_objekt = doc;
        const SatzKopf* k = Get_Satz(Satz_Nr(doc, nummer), doc);
        e->m_zeilnum = k ? k->zeilnum : 0;
        return e;
    }
    static CDriveData* Arbknoten(CKalDoc* doc) { return Arbbaum().Knoten(doc->m_treeknoten); }
    // The area's "Outline" head in the work-area tree; null none.
    static CDriveData* Kopf(CKalDoc* doc) {
        CDriveData* arb = Arbknoten(doc);
        for (CDriveData* k : arb ? arb->m_items : std::vector<CDriveData*>{})
            if (k->m_art == KN_OUTLINE) return k;
        return nullptr;
    }
    // The first item below k (depth first) that wahl picks; null none.
    static CDriveData* Suche(CDriveData* k, const std::function<bool(const CDriveData&)>& wahl) {
        for (CDriveData* c : k ? k->m_items : std::vector<CDriveData*>{}) {
            if (wahl(*c)) return c;
            if (CDriveData* t = Suche(c, wahl)) return t;
        }
        return nullptr;
    }
    // Every item below k, depth first.
    static void Alle(CDriveData* k, std::vector<CDriveData*>& v) {
        for (CDriveData* c : k->m_items) {
            v.push_back(c);
            Alle(c, v);
        }
    }
};

TEST_F(OutlineFenster, GoingToAnEntryBringsItsRecordToTheMiddle) {
    CKalDoc* doc = Starte(300);
    ASSERT_NE(nullptr, doc);
    CKalView* view = Outline_View(doc);
    ASSERT_NE(nullptr, view);
    const int halb = view->m_raster.datenzeilen / 2;
    ASSERT_GE(halb, 3) << "the view shows rows";

    struct Fall {
        int nummer, modus;
        int top; // expected top position
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {150, OUTLINEGOTO_ZEIGEN, 150 - halb},
        {150, OUTLINEGOTO_WAEHLEN, 150 - halb},
        {200, OUTLINEGOTO_CURSOR, 200 - halb},
        {1, OUTLINEGOTO_CURSOR, 0}, // near the start the top cannot move back by half
        {299, OUTLINEGOTO_WAEHLEN, 299 - halb},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wo.line());
        view->Reset_SeleDok(3, 0);
        view->m_cursor.imkdofeld = 1;
        auto e = Eintrag(doc, f.nummer);
        const FarRef satz = Satz_Nr(doc, f.nummer);
        EXPECT_EQ(0, OutlineGoto(e.get(), f.modus));
        EXPECT_EQ(Satz_Nr(doc, f.top), FarRef(view->m_topsatz));
        EXPECT_EQ(f.top, view->m_topnummer);
        EXPECT_TRUE(view->TopPaar_Stimmt());
        const SatzKopf* k = Get_Satz(satz, doc);
        ASSERT_NE(nullptr, k);
        if (f.modus == OUTLINEGOTO_WAEHLEN) {
            EXPECT_EQ(1, view->m_sele.art);
            EXPECT_EQ(satz, FarRef(view->m_sele.anf));
            EXPECT_EQ(satz, FarRef(view->m_sele.end));
            EXPECT_EQ(0, view->m_sele.anfspalte);
            EXPECT_EQ(k->laenge, view->m_sele.endspalte);
        } else {
            EXPECT_EQ(0, view->m_sele.art);
        }
        if (f.modus == OUTLINEGOTO_CURSOR) {
            EXPECT_EQ(0, view->m_cursor.imkdofeld);
            EXPECT_EQ(satz, FarRef(view->m_cursor.satz));
            EXPECT_EQ(f.nummer - f.top, view->m_cursor.zeile);
            EXPECT_EQ(0, view->m_cursor.spalte);
            EXPECT_EQ(SATZMODUS_X, k->anzeige);
        } else {
            EXPECT_EQ(1, view->m_cursor.imkdofeld) << "the cursor stays where it was";
        }
    }
    // The paint takes the new top: the record shows in the middle row.
    QApplication::processEvents();
    EXPECT_EQ(Satz_Nr(doc, 299), view->GetSatzFromBildzeile(halb, 1));
    EXPECT_EQ(0, qthost.warnungen);
}

TEST_F(OutlineFenster, AGroupMovesNothingAndAGoneLineBeeps) {
    CKalDoc* doc = Starte(100);
    ASSERT_NE(nullptr, doc);
    CKalView* view = Outline_View(doc);
    auto ziel = Eintrag(doc, 60);
    ASSERT_EQ(0, OutlineGoto(ziel.get(), OUTLINEGOTO_CURSOR));
    const FarRef top = view->m_topsatz, cursor = view->m_cursor.satz;
    const int zeile = view->m_cursor.zeile;

    // A group (line 0) and the head: the view is repainted, nothing moves.
    auto gruppe = std::make_unique<CDriveData>(KN_OUTLINEEIN);
    gruppe->m_objekt = doc;
    auto kopf = std::make_unique<CDriveData>(KN_OUTLINE);
    kopf->m_objekt = doc;
    for (CDriveData* k : {gruppe.get(), kopf.get()}) {
        EXPECT_EQ(0, OutlineGoto(k, OUTLINEGOTO_CURSOR));
        EXPECT_EQ(top, FarRef(view->m_topsatz));
        EXPECT_EQ(cursor, FarRef(view->m_cursor.satz));
        EXPECT_EQ(zeile, view->m_cursor.zeile);
    }
    EXPECT_EQ(0, qthost.warnungen);

    // Renumbered since the build: a line between two records is gone (beep);
    // one past the last is not there either (no beep); nothing moves.
    struct Fall {
        int32_t zeilnum;
        int warnungen;
    };
    const SatzKopf* k60 = Get_Satz(Satz_Nr(doc, 60), doc);
    const SatzKopf* k61 = Get_Satz(Satz_Nr(doc, 61), doc);
    const SatzKopf* letzter = Get_Satz(Satz_Nr(doc, 99), doc);
    ASSERT_LT(k60->zeilnum + 1, k61->zeilnum);
    for (const Fall& f : {Fall{k60->zeilnum + 1, 1}, Fall{letzter->zeilnum + 10000, 0}}) {
        qthost.warnungen = 0;
        auto e = std::make_unique<CDriveData>(KN_OUTLINEEIN);
        e->m_objekt = doc;
        e->m_zeilnum = f.zeilnum;
        EXPECT_EQ(1, OutlineGoto(e.get(), OUTLINEGOTO_WAEHLEN));
        EXPECT_EQ(f.warnungen, qthost.warnungen);
        EXPECT_EQ(top, FarRef(view->m_topsatz));
        EXPECT_EQ(0, view->m_sele.art);
    }
    // A node of no open area, or of another kind, goes nowhere.
    auto fremd = std::make_unique<CDriveData>(KN_OUTLINEEIN);
    fremd->m_zeilnum = k60->zeilnum;
    EXPECT_EQ(1, OutlineGoto(fremd.get(), OUTLINEGOTO_ZEIGEN));
    auto datei = std::make_unique<CDriveData>(KN_DATEI);
    datei->m_objekt = doc;
    EXPECT_EQ(nullptr, Outline_Dok(datei.get()));
}

TEST_F(OutlineFenster, TheTreeReachesTheEntriesThroughTheInstalledAnswers) {
    CKalDoc* doc = Starte(100);
    ASSERT_NE(nullptr, doc);
    CKalView* view = Outline_View(doc);
    // The tree's modes are those of OutlineGoto.
    auto e = Eintrag(doc, 70);
    Outline_Baum().Goto(e.get(), 2);
    EXPECT_EQ(0, view->m_cursor.imkdofeld);
    EXPECT_EQ(Satz_Nr(doc, 70), FarRef(view->m_cursor.satz));
    // The double click puts the cursor there only with the setting on.
    const unsigned char alt = outlinedblclk;
    outlinedblclk = 0;
    EXPECT_FALSE(Outline_Baum().DoppelklickWaehlt());
    outlinedblclk = 1;
    EXPECT_TRUE(Outline_Baum().DoppelklickWaehlt());
    outlinedblclk = alt;
    EXPECT_TRUE(Outline_Baum().ReferenzenAn());

    // "Referenzen": a name is asked for once, ignoring case; it marks the outline stale.
    doc->m_outlinealt = 0;
    e->m_refname = u"WS-SUMME";
    EXPECT_TRUE(Outline_Baum().Referenz(e.get()));
    EXPECT_EQ(1, doc->m_outlinealt);
    ASSERT_NE(nullptr, Ref_SucheEintrag(u"ws-summe", doc));
    e->m_refname = u"ws-Summe";
    EXPECT_FALSE(Outline_Baum().Referenz(e.get()));
    e->m_refname.clear();
    EXPECT_FALSE(Outline_Baum().Referenz(e.get()));
    ASSERT_TRUE(doc->m_outline.m_refliste);
    EXPECT_EQ(1u, doc->m_outline.m_refliste->size());

    // Markieren needs an SDF structure entry.
    e->m_outlinetyp = 206;
    EXPECT_FALSE(Outline_Baum().Markieren(e.get()));
    // The head's rebuild of an area without a language: nothing to show.
    EXPECT_EQ(1, Outline_Baum().Aufbau(doc, 0));
    EXPECT_EQ(1, Outline_Baum().Aufbau(nullptr, 0));
}

TEST_F(OutlineFenster, TheDoubleClickLeavesTheViewAsTheSettingSays) {
    CKalDoc* doc = Starte(100);
    ASSERT_NE(nullptr, doc);
    CKalView* view = Outline_View(doc);
    auto e = Eintrag(doc, 70);
    const unsigned char alt = outlinedblclk;
    // Off: the record is selected and the cursor waits in the command field.
    outlinedblclk = 0;
    Outline_Baum().Goto(e.get(), Outline_Baum().DoppelklickWaehlt() ? 2 : 1);
    Outline_Baum().NachDoppelklick(e.get());
    EXPECT_NE(0, view->Test_Sele());
    EXPECT_EQ(1, view->m_cursor.imkdofeld);
    EXPECT_EQ(0, view->m_cursor.kdospalte);
    // On: the cursor stands on the record and nothing is selected.
    outlinedblclk = 1;
    Outline_Baum().Goto(e.get(), Outline_Baum().DoppelklickWaehlt() ? 2 : 1);
    Outline_Baum().NachDoppelklick(e.get());
    EXPECT_EQ(0, view->Test_Sele());
    EXPECT_EQ(0, view->m_cursor.imkdofeld);
    EXPECT_EQ(Satz_Nr(doc, 70), FarRef(view->m_cursor.satz));
    outlinedblclk = alt;
}

TEST_F(OutlineFenster, TheAreasEndTakesItsOutline) {
    CKalDoc* doc = Starte(20);
    ASSERT_NE(nullptr, doc);
    CDriveData* arb = Arbknoten(doc);
    ASSERT_NE(nullptr, arb);
    // An outline as the builder leaves it: the head below the area's item, entries below it.
    auto Aufbauen = [&] {
        CDriveData* kopf = Arbbaum().Neu_Item(arb, KN_OUTLINE, u"Outline", 229);
        kopf->m_objekt = doc;
        CDriveData* gruppe = Arbbaum().Neu_Item(kopf, KN_OUTLINEEIN, u"PROCEDURE", 226);
        gruppe->m_objekt = doc;
        CDriveData* e = Arbbaum().Neu_Item(gruppe, KN_OUTLINEEIN, u"A000.", 236);
        e->m_objekt = doc;
        e->m_zeilnum = 10000;
        doc->m_outline.m_outlineitem = kopf->m_nummer;
        doc->m_outline.m_outlinesel = e->m_nummer;
        return kopf;
    };
    CDriveData* kopf = Aufbauen();
    const uint64_t nummer = kopf->m_nummer;
    // The contents deleted: the entries go, the head stays for the next build.
    doc->DeleteContents();
    ASSERT_EQ(kopf, Arbbaum().Knoten(nummer));
    EXPECT_TRUE(kopf->m_kinder.empty());
    EXPECT_EQ(0u, doc->m_outline.m_outlinesel);
    EXPECT_EQ(nummer, doc->m_outline.m_outlineitem);
    Arbbaum().Loesche_Knoten(kopf);

    // The area reset does the same.
    kopf = Aufbauen();
    Reset_Arb(doc, 0, 0);
    EXPECT_TRUE(kopf->m_kinder.empty());

    // The area going takes the head and forgets both numbers.
    Arbbaum().Loesche_Knoten(kopf);
    kopf = Aufbauen();
    const uint64_t kopfnr = kopf->m_nummer;
    MainFrame_TreeAktion(TREE_WEG, doc);
    EXPECT_EQ(nullptr, Arbbaum().Knoten(kopfnr));
    EXPECT_EQ(0u, doc->m_outline.m_outlineitem);
    EXPECT_EQ(0u, doc->m_outline.m_outlinesel);
    EXPECT_EQ(0u, doc->m_treeknoten);
}

TEST_F(OutlineFenster, TheIdleWorkRebuildsAsTheMarksSay) {
    CKalDoc* doc = Starte(20);
    ASSERT_NE(nullptr, doc);
    // References pending: rebuilt at once (not from inside a build that runs);
    // the marks go also when nothing is to show.
    doc->m_outline.m_refoffen = 1;
    doc->m_outlinealt = 1;
    outlinelaeuft = 1;
    Idle_ArbPflege();
    outlinelaeuft = 0;
    EXPECT_EQ(1, doc->m_outline.m_refoffen);
    Idle_ArbPflege();
    EXPECT_EQ(0, doc->m_outline.m_refoffen);
    EXPECT_EQ(0, doc->m_outlinealt);

    // Stale: rebuilt at the next even second, not before (a hang guard, not a timing).
    doc->m_outlinealt = 1;
    const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (doc->m_outlinealt && std::chrono::steady_clock::now() < frist)
        Idle_ArbPflege();
    EXPECT_EQ(0, doc->m_outlinealt);

    // For the plug-in host: one event per stale outline, no build.
    embeddingmodus = 1;
    doc->m_ereignisse.ereignis2001.clear();
    doc->m_outlinealt = 1;
    Idle_ArbPflege();
    Idle_ArbPflege();
    ASSERT_EQ(1u, doc->m_ereignisse.ereignis2001.size());
    EXPECT_EQ(u"-255\x1A-255\x1A-255\x1A-255\x1Arefresh outline data", doc->m_ereignisse.ereignis2001[0]);
    EXPECT_EQ(1, doc->m_outline.m_outlinegemeldet);
    EXPECT_EQ(1, doc->m_outlinealt);
}

// The message pump's test for waiting input (what a refresh asks before each
// record): a key held for the view is found within one round of 64 questions,
// kept from the view meanwhile, and reaches it when the event loop runs again.
TEST_F(OutlineFenster, WaitingInputIsFoundAndStillReachesTheView) {
    CKalDoc* doc = Starte(10);
    ASSERT_NE(nullptr, doc);
    CKalView* view = Outline_View(doc);
    QtKalFrame* rahmen = fenster->Rahmen().at(0);
    ASSERT_NE(nullptr, rahmen->Widget(view));
    QWidget* flaeche = rahmen->Widget(view)->Flaeche();
    view->m_cursor.imkdofeld = 1;
    view->m_cursor.kdospalte = 0;
    view->Set_KdoFeld(u"");
    QApplication::processEvents();

    // Nothing waits: no round finds anything.
    eingabewartet = 0;
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(0, Msg_Pump(3));
    EXPECT_EQ(0, eingabewartet);

    QCoreApplication::postEvent(flaeche, new QKeyEvent(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, u"x"_qs));
    int fragen = 0;
    while (fragen < 64 && !Msg_Pump(3))
        ++fragen;
    EXPECT_LT(fragen, 64);
    EXPECT_EQ(1, eingabewartet);
    EXPECT_EQ(u' ', view->m_kdofeld[0]) << "the key waits for the event loop";
    QApplication::processEvents();
    EXPECT_EQ(u'x', view->m_kdofeld[0]);
    eingabewartet = 0;
}

// The tooltip of an entry: its record and the records it continues into, by the
// language's rule for the entry's kind; one record alone is a tip only for an
// SDF structure entry; a macro call's records are cut to 80 characters.
TEST_F(OutlineFenster, TheTooltipShowsTheRecordWithItsContinuations) {
    const std::string lang(100, 'A');
    std::string makro = lang;
    makro[71] = 'X'; // column 72 not blank: the call goes on
    CKalDoc* doc =
        Starte_Mit("       MOVE 'AAA\n      -    'BBB'.\n       X.\n" + makro + "\n         NEXT\n");
    ASSERT_NE(nullptr, doc);
    struct Fall {
        int nummer, unterart;
        std::u16string tip;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {1, 207, u"      -    'BBB'.\r\n       X."},
        {0, 207, u""},
        {0, 7, u"       MOVE 'AAA"},
        {3, 108, kalw::Utf8ToU16(makro.substr(0, 80)) + u"\r\n         NEXT"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wo.line());
        auto e = Eintrag(doc, f.nummer);
        e->m_outlinetyp = static_cast<short>(f.unterart);
        EXPECT_EQ(f.tip, Outline_Baum().TipText(e.get()));
    }
    auto gruppe = std::make_unique<CDriveData>(KN_OUTLINE);
    gruppe->m_objekt = doc;
    EXPECT_EQ(u"", Outline_Baum().TipText(gruppe.get()));
}

// "Referenzen" on a data item of a COBOL program: the next idle rebuild lists
// the lines that use the name below the item and opens it.
TEST_F(OutlineFenster, ReferencesAskedForAreListedByTheIdleRebuild) {
    CKalDoc* doc = Starte_Mit("       IDENTIFICATION DIVISION.\n"
                              "       DATA DIVISION.\n"
                              "       WORKING-STORAGE SECTION.\n"
                              "       01  WS-SUMME PIC 9(4).\n"
                              "       01  WS-ANDERE PIC 9(4).\n"
                              "       PROCEDURE DIVISION.\n"
                              "       A000-START.\n"
                              "           ADD 1 TO WS-SUMME.\n"
                              "           MOVE WS-ANDERE TO X.\n"
                              "           DISPLAY WS-SUMME.\n",
                              "ref.cob");
    ASSERT_NE(nullptr, doc);
    Cobol(doc);
    ASSERT_EQ(0, Outline_Aufbau(doc, OUTLINE_BAUM));
    const auto summe = [](const CDriveData& k) { return k.m_refname == u"WS-SUMME"; };
    CDriveData* eintrag = Suche(Kopf(doc), summe);
    ASSERT_NE(nullptr, eintrag);
    EXPECT_TRUE(eintrag->m_items.empty());
    ASSERT_TRUE(Outline_Baum().Referenz(eintrag));
    EXPECT_EQ(1, doc->m_outlinealt);

    // The idle work rebuilds within its two-second tick (the deadline only guards a hang).
    const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (doc->m_outlinealt && std::chrono::steady_clock::now() < frist)
        Idle_ArbPflege();
    ASSERT_EQ(0, doc->m_outlinealt);
    eintrag = Suche(Kopf(doc), summe);
    ASSERT_NE(nullptr, eintrag);
    std::vector<std::u16string> texte;
    for (const CDriveData* k : eintrag->m_items) {
        EXPECT_EQ(208, k->m_outlinetyp);
        texte.push_back(k->m_text);
    }
    EXPECT_EQ(
        (std::vector<std::u16string>{u"           ADD 1 TO WS-SUMME.", u"           DISPLAY WS-SUMME."}),
        texte);
    EXPECT_TRUE(eintrag->m_auf) << "the label opens to show its references";
    // The other name was not asked for.
    CDriveData* andere = Suche(Kopf(doc), [](const CDriveData& k) { return k.m_refname == u"WS-ANDERE"; });
    ASSERT_NE(nullptr, andere);
    EXPECT_TRUE(andere->m_items.empty());
}

// Typing while the idle work refreshes a large outline: the build gives up as
// soon as the key waits, and the key is the view's afterwards.
TEST_F(OutlineFenster, TypingDuringARefreshStopsItAndTheKeyArrives) {
    std::string quelle = "       IDENTIFICATION DIVISION.\n       PROCEDURE DIVISION.\n";
    for (int i = 0; i < 20000; ++i)
        quelle += "       P" + std::to_string(i) + ".\n           DISPLAY 'X'.\n";
    CKalDoc* doc = Starte_Mit(quelle, "gross.cob");
    ASSERT_NE(nullptr, doc);
    Cobol(doc);
    ASSERT_EQ(0, Outline_Aufbau(doc, OUTLINE_BAUM));
    CDriveData* kopf = Kopf(doc);
    ASSERT_NE(nullptr, kopf);
    std::vector<CDriveData*> alt;
    Alle(kopf, alt);
    ASSERT_GT(alt.size(), 20000u) << "every paragraph is an item";
    CKalView* view = Outline_View(doc);
    QWidget* flaeche = fenster->Rahmen().at(0)->Widget(view)->Flaeche();
    view->m_cursor.imkdofeld = 1;
    view->m_cursor.kdospalte = 0;
    view->Set_KdoFeld(u"");
    QApplication::processEvents();

    // Without input the refresh runs through.
    EXPECT_EQ(0, Outline_Aufbau(doc, OUTLINE_NEUAUFBAU));
    QCoreApplication::postEvent(flaeche, new QKeyEvent(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, u"q"_qs));
    alt.clear();
    kopf = Kopf(doc);
    Alle(kopf, alt);
    EXPECT_EQ(OUTLINE_ABGEBROCHEN, Outline_Aufbau(doc, OUTLINE_NEUAUFBAU));
    EXPECT_EQ(0, outlinelaeuft);
    // The old outline stays, item for item.
    ASSERT_EQ(kopf, Kopf(doc));
    std::vector<CDriveData*> danach;
    Alle(kopf, danach);
    EXPECT_EQ(alt, danach);
    QApplication::processEvents();
    EXPECT_EQ(u'q', view->m_kdofeld[0]);
    eingabewartet = 0;
}

// Opening a large source in the window: the view paints before the outline is
// built; the idle work builds it afterwards, the same outline a build at once
// gives, its entries on the line numbers the records have after the open.
TEST_F(OutlineFenster, TheWindowPaintsBeforeTheOutlineOfALargeSourceIsBuilt) {
    // COBOL for ".cob" already at the start, so that the open chooses it.
    sprachealt = Syhili_SprachTab[0];
    shlokalt = shlok;
    Syhili_SprachTab[0] = Syhili_Sprache{};
    Syhili_SprachTab[0].nameshort = Syhili_SprachTab[0].namelong = u"COBOL";
    Syhili_SprachTab[0].kind = SHLART_COBOL;
    Syhili_SprachTab[0].fileextensions = u"cob";
    shlok = 1;
    std::string quelle = "       IDENTIFICATION DIVISION.\n       PROCEDURE DIVISION.\n";
    for (int i = 0; i < 20000; ++i)
        quelle += "       P" + std::to_string(i) + ".\n           DISPLAY 'X'.\n";

    // Notes at each paint of an edit view whether the outline was there.
    struct Maler : QObject {
        int gemalt = 0, mitoutline = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && dynamic_cast<KalViewFlaeche*>(o)) {
                ++gemalt;
                if (doktab[0] && Kopf(doktab[0])) ++mitoutline;
            }
            return false;
        }
    } maler;
    app->installEventFilter(&maler);
    CKalDoc* doc = Starte_Mit(quelle, "gross.cob");
    ASSERT_NE(nullptr, doc);
    ASSERT_EQ(1, doc->m_sprache);
    EXPECT_EQ(nullptr, Kopf(doc)) << "no outline before the idle time";
    EXPECT_EQ(2, doc->m_outline.m_refoffen);
    for (int i = 0; i < 50 && !maler.gemalt; ++i)
        QApplication::processEvents();
    Idle_ArbPflege();
    app->removeEventFilter(&maler);
    EXPECT_GT(maler.gemalt, 0);
    EXPECT_LT(maler.mitoutline, maler.gemalt) << "the first paint came before the outline";
    EXPECT_EQ(0, doc->m_outline.m_refoffen);
    CDriveData* kopf = Kopf(doc);
    ASSERT_NE(nullptr, kopf);
    std::vector<CDriveData*> spaeter;
    Alle(kopf, spaeter);
    ASSERT_GT(spaeter.size(), 20000u) << "every paragraph is an item";
    std::vector<std::pair<std::u16string, int32_t>> eintraege;
    for (const CDriveData* k : spaeter)
        eintraege.emplace_back(k->m_text, k->m_zeilnum);
    // Each paragraph's entry names the line number its record has now.
    const auto p123 = std::find_if(spaeter.begin(), spaeter.end(),
                                   [](const CDriveData* k) { return k->m_text.find(u"P123") == 0; });
    ASSERT_NE(spaeter.end(), p123);
    const SatzKopf* satz = Get_Satz(Satz_Nr(doc, 2 + 2 * 123), doc);
    ASSERT_NE(nullptr, satz);
    EXPECT_EQ(satz->zeilnum, (*p123)->m_zeilnum);

    // A build at once gives the same entries.
    ASSERT_EQ(0, Outline_Aufbau(doc, OUTLINE_NEUAUFBAU));
    std::vector<CDriveData*> sofort;
    Alle(Kopf(doc), sofort);
    std::vector<std::pair<std::u16string, int32_t>> sofortliste;
    for (const CDriveData* k : sofort)
        sofortliste.emplace_back(k->m_text, k->m_zeilnum);
    EXPECT_EQ(sofortliste, eintraege);
}

// "Markieren" on an SDF structure entry: from the entry's record and column the
// structure is selected from its opener to its closer and shown; an entry of no
// complete structure changes nothing but beeps (false), the AutoFindReset
// setting back as it was either way.
class OutlineMarkieren : public strukturtest::StrukturTest {};

TEST_F(OutlineMarkieren, AnSdfEntrySelectsItsStructure) {
    CKalDoc* doc = Bereich(sprachtest::SDF, {u"/IF (&A = 1)", u"/  WHILE (&B)", u"/  END-WHILE", u"/ELSE",
                                             u"/END-IF", u"/SHOW-FILE X", u"/IF (&C)"});
    CKalView* v = View(1);
    struct Fall {
        int satz, spalte;
        std::string auswahl; // "" nothing marked
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {0, 1, "0:1-4:7"},
        {1, 3, "1:3-2:12"},
        {5, 1, ""}, // no structure statement
        {6, 1, ""}, // an IF without END-IF
    };
    autofindreset = 1;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wo.line());
        v->Reset_SeleDok(3, 1);
        CDriveData e(KN_OUTLINEEIN);
        e.m_objekt = doc;
        e.m_outlinetyp = 7;
        e.m_satzref = Satz(1, f.satz);
        e.m_fptyp = static_cast<uint16_t>(f.spalte);
        e.m_zeilnum = Get_Satz(e.m_satzref, doc)->zeilnum;
        EXPECT_EQ(!f.auswahl.empty(), Outline_Baum().Markieren(&e));
        EXPECT_EQ(f.auswahl, Auswahl());
        EXPECT_EQ(1, autofindreset);
    }
    // Only SDF structure entries are marked.
    CDriveData anders(KN_OUTLINEEIN);
    anders.m_objekt = doc;
    anders.m_outlinetyp = 8;
    anders.m_satzref = Satz(1, 0);
    anders.m_fptyp = 1;
    EXPECT_FALSE(Outline_Baum().Markieren(&anders));
}

} // namespace
