// Work-area and window commands run through the real execution entry: the
// area digits and the line-number command, SETF, VIEW, WINSIZE, DROP, HT, TABS
// and the Window-menu commands, with window requests seen by the headless host.
#include "interp/proc_fixture.h"

#include "arbflow_rufe.h"

#include "commands/fenster.h"
#include "core/meldung.h"
#include "core/protokoll.h"
#include "interp/kdotab.h"
#include "interp/kdotext.h"
#include "interp/variablen.h"

#include <source_location>

namespace {

using proctest::ProzTest;
using proctest::U8;

constexpr const char* PARAM_FEHLER = "Ungültige oder fehlende Parameter";

using arbflowtest::rufe;

class ArbFenster : public ProzTest {
  protected:
    void SetUp() override {
        ProzTest::SetUp();
        rufe.clear();
    }
    // Area 32 is made only by the protocol writer.
    void Protokollbereich() {
        Prot_Text(u"x", 1, 1);
        ASSERT_NE(nullptr, doktab[ARB_PROTOKOLL]);
    }
    bool Oben(CKalView* v) const {
        return !host.framesShown.empty() && host.framesShown.back().first == v &&
               host.framesShown.back().second == kalw::FrameShow::Top;
    }
};

TEST_F(ArbFenster, AreaDigitsSelectAreasOrSetTheCurrentLine) {
    struct Fall {
        std::u16string zeile;
        short rc;
        int bereich;      // area that must exist and have the focus afterwards, -1 none
        int32_t zeile0;   // current line of area 0 afterwards
        int32_t schritt0; // its step
        std::string fehler;
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"5", 0, 5, 10000, 10000, ""},
        {u"12", 0, 12, 10000, 10000, ""},
        {u"32", 0, 32, 10000, 10000, ""},
        {u"33", 1, -1, 10000, 10000, PARAM_FEHLER},
        {u"123", 1, -1, 10000, 10000, PARAM_FEHLER},
        {u"5x", 1, -1, 10000, 10000, PARAM_FEHLER},
        {u"@10", 0, -1, 100000, 10000, ""},
        {u"@10.5", 0, -1, 105000, 1000, ""},
        {u"10(2)", 0, -1, 100000, 20000, ""},
        {u"@4(0.5)", 0, -1, 40000, 5000, ""},
        {u"10(2", 1, -1, 10000, 10000, PARAM_FEHLER},
        {u"@0", 1, -1, 10000, 10000, PARAM_FEHLER},
        {u"@10x", 1, -1, 10000, 10000, PARAM_FEHLER},
        // Outside procedures a follow-up has no meaning: the old line comes back.
        {u"@10:text", 0, -1, 10000, 10000, ""},
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        host.framesShown.clear();
        Arb(0);
        Protokollbereich();
        EXPECT_EQ(f.rc, Kdo(0, f.zeile)) << "line " << f.ort.line();
        EXPECT_EQ(f.fehler, Boxen()) << "line " << f.ort.line();
        EXPECT_EQ(f.zeile0, doktab[0]->m_format.zeilschritt[0]) << "line " << f.ort.line();
        EXPECT_EQ(f.schritt0, doktab[0]->m_format.zeilschritt[1]) << "line " << f.ort.line();
        EXPECT_EQ(f.zeile0 != 10000 ? 1 : 0, doktab[0]->m_zeilegesetzt) << "line " << f.ort.line();
        if (f.bereich >= 0) {
            ASSERT_NE(nullptr, doktab[f.bereich]) << "line " << f.ort.line();
            EXPECT_EQ(f.bereich, focusdoknum) << "line " << f.ort.line();
            EXPECT_TRUE(Oben(View(f.bereich))) << "line " << f.ort.line();
        }
        EXPECT_EQ(nullptr, doktab[10]) << "line " << f.ort.line();
    }
}

TEST_F(ArbFenster, LineNumberCommandsPositionTheDataLinesOfAProcedure) {
    // The data line behind ':' keeps its blanks and goes to the line named; the
    // step in parentheses numbers the lines after it.
    Fuelle(5, {u"@10:data  line", u"@30(5)", u"more", u"last"});
    EXPECT_EQ(0, Kdo(0, u"DO 5")) << Boxen();
    EXPECT_EQ("100000:data  line\n300000:more\n350000:last", Bild(0, true));
    EXPECT_EQ("", Boxen());
}

TEST_F(ArbFenster, SetfActivatesAnAreaAndPositionsItsView) {
    arbflowtest::Fange_Rufe({u"#", u"+", u"-", u"<", u">"});
    EXPECT_EQ(0, Kdo(0, u"SETF (3)"));
    ASSERT_NE(nullptr, doktab[3]);
    EXPECT_EQ(3, focusdoknum);
    EXPECT_TRUE(rufe.empty());

    EXPECT_EQ(0, Kdo(0, u"SETF (3):12:"));
    EXPECT_EQ(11, View(3)->m_erstespalte);
    EXPECT_TRUE(rufe.empty());

    EXPECT_EQ(0, Kdo(0, u"SETF (3)7<5"));
    ASSERT_EQ(2u, rufe.size());
    EXPECT_EQ(u"#", rufe[0].wort);
    EXPECT_EQ(u"7", rufe[0].text);
    EXPECT_EQ(3, rufe[0].doknum);
    EXPECT_EQ(u"<", rufe[1].wort);
    EXPECT_EQ(u"5", rufe[1].text);

    rufe.clear();
    EXPECT_EQ(0, Kdo(0, u"SETF (4)+2:3:"));
    ASSERT_EQ(1u, rufe.size());
    EXPECT_EQ(u"+", rufe[0].wort);
    EXPECT_EQ(4, rufe[0].doknum);
    EXPECT_EQ(2, View(4)->m_erstespalte);

    // Faulty operands change nothing: no area, no command, no column.
    rufe.clear();
    host.boxesShown.clear();
    for (const char16_t* z : {u"SETF 3", u"SETF (33)", u"SETF (6", u"SETF (6)1:5", u"SETF (6)1:x:", u"SETF"})
        EXPECT_EQ(1, Kdo(0, z)) << U8(z);
    EXPECT_EQ(nullptr, doktab[6]);
    EXPECT_TRUE(rufe.empty());
    EXPECT_EQ(6u, host.boxesShown.size());
}

TEST_F(ArbFenster, ViewOpensShowsAndClosesWindowsOfTheArea) {
    Fuelle(0, {u"a", u"b"});
    EXPECT_EQ(0, Kdo(0, u"VIEW 1"));
    EXPECT_TRUE(Oben(View(0)));
    EXPECT_EQ(1u, doktab[0]->Views().size());

    fensteranordnung = u'V';
    EXPECT_EQ(0, Kdo(0, u"VIEW 2"));
    ASSERT_EQ(2u, doktab[0]->Views().size());
    EXPECT_EQ(u'V', anordnungfaellig);
    auto* zweite = dynamic_cast<CKalView*>(doktab[0]->Views()[1]);
    EXPECT_EQ(zweite, Get_ViewMitNummer(doktab[0], 2));
    EXPECT_EQ(0, Kdo(0, u"V 2")); // there now: only shown
    EXPECT_TRUE(Oben(zweite));
    EXPECT_EQ(2u, doktab[0]->Views().size());

    for (const char16_t* z : {u"VIEW", u"VIEW 9", u"VIEW 0", u"VIEW 12", u"VIEW X"})
        EXPECT_EQ(1, Kdo(0, z)) << U8(z);
    EXPECT_EQ("a\nb", Bild(0));

    doktab[0]->Set_Modif();
    EXPECT_EQ(0, Kdo(0, u"VIEW c"));
    EXPECT_EQ("", Bild(0));
    EXPECT_EQ(1, doktab[0]->m_schliessen);
    EXPECT_FALSE(doktab[0]->IsModified());
}

TEST_F(ArbFenster, WinsizeSetsTheMainWindowOrAFrame) {
    Arb(0);
    Arb(1);
    Kdo(1, u"VIEW 2");
    CKalView* v12 = dynamic_cast<CKalView*>(Get_ViewMitNummer(doktab[1], 2));
    ASSERT_NE(nullptr, v12);
    using kalw::FrameShow;
    struct Fall {
        const char16_t* zeile;
        std::vector<FrameShow> haupt;
        std::vector<std::pair<kalw::CViewBase*, FrameShow>> rahmen;
    };
    const Fall faelle[] = {
        {u"WINSIZE MAX", {FrameShow::Maximize}, {}},
        {u"WINSIZE min", {FrameShow::Minimize}, {}},
        {u"WINSIZE NORMAL", {FrameShow::Normal}, {}},
        {u"WINSIZE RESTORE", {FrameShow::Normal}, {}},
        {u"WINSIZE MAX,1", {}, {{View(1), FrameShow::Maximize}, {View(1), FrameShow::Top}}},
        // After minimising another frame the view of the command comes back to the top.
        {u"WINSIZE MIN,1V2", {}, {{v12, FrameShow::Minimize}, {View(0), FrameShow::Top}}},
    };
    for (const Fall& f : faelle) {
        host.mainWindowShown.clear();
        host.framesShown.clear();
        EXPECT_EQ(0, Kdo(0, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(f.haupt, host.mainWindowShown) << U8(f.zeile);
        EXPECT_EQ(f.rahmen, host.framesShown) << U8(f.zeile);
    }
    host.mainWindowShown.clear();
    host.framesShown.clear();
    for (const char16_t* z : {u"WINSIZE", u"WINSIZE BIG", u"WINSIZE MAX,", u"WINSIZE MAX,5", u"WINSIZE MAX,33",
                              u"WINSIZE MAX,1V3", u"WINSIZE MAX,1V9", u"WINSIZE MAX,1X"})
        EXPECT_EQ(1, Kdo(0, z)) << U8(z);
    EXPECT_TRUE(host.mainWindowShown.empty());
    EXPECT_TRUE(host.framesShown.empty());
}

TEST_F(ArbFenster, DropEmptiesAreasAndSparesThoseOfARunningProcedure) {
    auto Vorbereiten = [this] {
        Neustart();
        host.boxesShown.clear();
        Protokollbereich();
        for (int n : {0, 1, 2, 3, 32}) {
            Fuelle(n, {u"x"});
            doktab[n]->Set_Modif();
        }
        doktab[3]->m_proz.alsproz = 1; // as DO marks its procedure area
        doktab[2]->m_proz.alsdaten = 1;
    };
    auto Gedroppt = [](int n) { return doktab[n]->m_schliessen == 1 && doktab[n]->m_liste.satzanz == 0; };

    Vorbereiten();
    EXPECT_EQ(0, Kdo(0, u"DROP A"));
    EXPECT_TRUE(Gedroppt(1));
    EXPECT_TRUE(Gedroppt(32));
    EXPECT_FALSE(Gedroppt(0)); // A counts down to area 1
    EXPECT_FALSE(Gedroppt(2));
    EXPECT_FALSE(Gedroppt(3));
    EXPECT_EQ("", Boxen());

    Vorbereiten();
    EXPECT_EQ(1, Kdo(0, u"DROP 1,3,2,32"));
    EXPECT_TRUE(Gedroppt(1));
    EXPECT_TRUE(Gedroppt(32)); // the list goes on after a refusal
    EXPECT_FALSE(Gedroppt(3));
    EXPECT_FALSE(Gedroppt(2));
    EXPECT_EQ("Arbeitsbereich 3 wird als Prozedur- oder Datenbereich benutzt und kann daher nicht geschlossen "
              "werden|Arbeitsbereich 2 wird als Prozedur- oder Datenbereich benutzt und kann daher nicht "
              "geschlossen werden",
              Boxen());

    Vorbereiten();
    EXPECT_EQ(1, Kdo(1, u"DROP 3"));
    EXPECT_EQ("DROP ist nur Arbeitsbereich 0 gestattet", Boxen());
    EXPECT_FALSE(Gedroppt(1));
    EXPECT_EQ(0, Kdo(1, u"DROP F32"));
    EXPECT_TRUE(Gedroppt(32));

    Vorbereiten();
    EXPECT_EQ(1, Kdo(0, u"DROP 1,99"));
    EXPECT_TRUE(Gedroppt(1)); // dropped before the error
    EXPECT_EQ(PARAM_FEHLER, Boxen());

    Vorbereiten();
    Create_Arb(52);
    ASSERT_NE(nullptr, doktab[52]);
    EXPECT_EQ(0, Kdo(1, u"DROP I2"));
    EXPECT_EQ(1, doktab[52]->m_schliessen);
    EXPECT_EQ(1, Kdo(1, u"DROP I17"));
    EXPECT_EQ(1, Kdo(1, u"DROP I0"));

    // Without a list the area of the command goes; N clears its mark first.
    Vorbereiten();
    EXPECT_EQ(0, Kdo(1, u"DROP"));
    EXPECT_TRUE(Gedroppt(1));
    EXPECT_EQ(0, Kdo(2, u"DROP N"));
    EXPECT_TRUE(Gedroppt(2));
    EXPECT_FALSE(doktab[2]->IsModified());
    for (const char16_t* z : {u"DROP X", u"DROP Q", u"DROP A1", u"DROP 1,", u"DROP 123"}) {
        Vorbereiten();
        EXPECT_EQ(1, Kdo(0, z)) << U8(z);
        EXPECT_FALSE(Gedroppt(2)) << U8(z);
    }
}

TEST_F(ArbFenster, HtSetsTheTabCharacterAndWidth) {
    struct Fall {
        const char16_t* zeile;
        short rc;
        char16_t zeichen;
        short breite;
    };
    const Fall faelle[] = {
        {u"HT", 0, u' ', 8},       {u"HT x", 0, u'x', 8},   {u"HT ,,4", 0, u',', 4},  {u"HT y,3", 0, u'y', 3},
        {u"HT ,5", 0, u'@', 5},    {u"HT x,0", 1, u'@', 8}, {u"HT x,a", 1, u'@', 8},  {u"HT x,99999", 1, u'@', 8},
    };
    for (const Fall& f : faelle) {
        View(0)->m_schalter.htzeichen = u'@';
        View(0)->m_schalter.tabweite = 8;
        EXPECT_EQ(f.rc, Kdo(0, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(f.zeichen, View(0)->m_schalter.htzeichen) << U8(f.zeile);
        EXPECT_EQ(f.breite, View(0)->m_schalter.tabweite) << U8(f.zeile);
    }
    // The width lies below the maximum record length.
    const std::u16string grenze = u"HT x," + kalw::Utf8ToU16(std::to_string(maxsatzlen - 1));
    EXPECT_EQ(0, Kdo(0, grenze));
    EXPECT_EQ(maxsatzlen - 1, View(0)->m_schalter.tabweite);
    EXPECT_EQ(1, Kdo(0, u"HT x," + kalw::Utf8ToU16(std::to_string(maxsatzlen))));
}

TEST_F(ArbFenster, TabsDefinesPositionsAndSpreadsTabCharacters) {
    CKalView* v = View(0);
    EXPECT_EQ(0, Kdo(0, u"TABS :|:5,10"));
    EXPECT_EQ(1, tabsein);
    EXPECT_EQ(u'|', v->m_schalter.tabzeichen);
    ASSERT_EQ(2, v->m_schalter.tabanz);
    EXPECT_EQ(4, v->m_schalter.tabpos[0]);
    EXPECT_EQ(9, v->m_schalter.tabpos[1]);

    // A tab with no position left stays; so does a record outside the range.
    Fuelle(0, {u"a|b|c", u"abcdefghij|x", u"||z", u"q|r"});
    EXPECT_EQ(0, Kdo(0, u"TABS R 1-3"));
    EXPECT_EQ("a   b    c\nabcdefghij|x\n    z\nq|r", Bild(0));
    EXPECT_TRUE(doktab[0]->IsModified());
    EXPECT_EQ(0, Kdo(0, u"UNDO")); // one step takes the spreading back
    EXPECT_EQ("a|b|c\nabcdefghij|x\n||z\nq|r", Bild(0));
    EXPECT_EQ(0, Kdo(0, u"REDO"));
    EXPECT_EQ("a   b    c\nabcdefghij|x\n    z\nq|r", Bild(0));
    EXPECT_EQ(0, Kdo(0, u"TABS R=4"));
    EXPECT_EQ("q   r", Bild(0).substr(Bild(0).rfind('\n') + 1));

    Set_VarS(3, u"1|2", 3);
    EXPECT_EQ(0, Kdo(0, u"TABS R #S3-#S3"));
    char16_t puf[40] = {};
    EXPECT_EQ(5, Get_VarS(3, puf, true));
    EXPECT_EQ(u"1   2", std::u16string(puf));

    EXPECT_EQ(0, Kdo(0, u"TABS OFF"));
    EXPECT_EQ(0, tabsein);
    EXPECT_EQ(0, Kdo(0, u"TABS ON"));
    EXPECT_EQ(1, tabsein);

    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(0, u"TABS 10,5"));
    EXPECT_EQ(1, Kdo(0, u"TABS :|:x"));
    EXPECT_EQ("Werte für TABS sind fehlerhaft|Werte für TABS sind fehlerhaft", Boxen());
    EXPECT_EQ(2, v->m_schalter.tabanz); // a faulty definition keeps the old one

    EXPECT_EQ(0, Kdo(0, u"TABS ::"));
    EXPECT_EQ(0, v->m_schalter.tabanz);
    EXPECT_EQ(0, tabanzahl);
    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(0, u"TABS R"));
    EXPECT_EQ("Es sind keine Tabulatoren definiert", Boxen());
}

TEST_F(ArbFenster, WindowMenuSwitchesAreasAndViewsWithWrapAround) {
    for (int n : {0, 2, 5})
        Arb(n);
    EXPECT_EQ(doktab[2], Get_NextArb(1, doktab[0]));
    EXPECT_EQ(doktab[0], Get_NextArb(1, doktab[5]));
    EXPECT_EQ(doktab[5], Get_NextArb(-1, doktab[0]));
    EXPECT_EQ(doktab[0], Get_NextArb(-1, doktab[2]));
    Protokollbereich();
    EXPECT_EQ(doktab[32], Get_NextArb(-1, doktab[0])); // the highest existing area, 32 included

    EXPECT_EQ(0, Fenster_MenueKdo(View(0), ID_VORHERIGER_ARB));
    EXPECT_TRUE(Oben(View(32)));
    EXPECT_EQ(0, Fenster_MenueKdo(View(5), ID_NAECHSTER_ARB));
    EXPECT_TRUE(Oben(View(32)));
    // One view only: the next view is the next area.
    EXPECT_EQ(0, Fenster_MenueKdo(View(0), ID_NAECHSTE_VIEW));
    EXPECT_TRUE(Oben(View(2)));

    Kdo(0, u"VIEW 2");
    CKalView* v1 = View(0);
    CKalView* v2 = dynamic_cast<CKalView*>(Get_ViewMitNummer(doktab[0], 2));
    ASSERT_NE(nullptr, v2);
    EXPECT_EQ(0, Fenster_MenueKdo(v1, ID_NAECHSTE_VIEW));
    EXPECT_TRUE(Oben(v2));
    EXPECT_EQ(0, Fenster_MenueKdo(v2, ID_NAECHSTE_VIEW));
    EXPECT_TRUE(Oben(v1)); // wraps to the first view
    EXPECT_EQ(0, Fenster_MenueKdo(v1, ID_VORHERIGE_VIEW));
    EXPECT_TRUE(Oben(v2)); // backward to the last one
    EXPECT_EQ(0, Fenster_MenueKdo(v2, ID_VORHERIGE_VIEW));
    EXPECT_TRUE(Oben(v1));

    // The toolbar buttons: a view, or with Shift an area.
    EXPECT_EQ(0, Fenster_MenueKdo(v1, ID_NAECHSTER_ARBVIEW));
    EXPECT_TRUE(Oben(v2));
    v1->m_umschalt = 1;
    EXPECT_EQ(0, Fenster_MenueKdo(v1, ID_VORHERIGER_ARBVIEW));
    EXPECT_TRUE(Oben(View(32)));

    EXPECT_EQ(0, Fenster_MenueKdo(v1, ID_FENSTER_UNTEREINANDER));
    EXPECT_EQ(0, Fenster_MenueKdo(v1, ID_FENSTER_NEBENEINANDER));
    EXPECT_EQ(0, Fenster_MenueKdo(v1, ID_FENSTER_UEBERLAPPEND));
    using kalw::FrameArrangement;
    EXPECT_EQ(
        (std::vector{FrameArrangement::Stacked, FrameArrangement::SideBySide, FrameArrangement::Cascaded}),
        host.framesArranged);
    EXPECT_EQ(u'C', fensteranordnung);
    EXPECT_EQ(1, Fenster_MenueKdo(v1, 4711));
}

} // namespace
