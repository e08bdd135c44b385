// The option pages of single characters (Tabulator, Sonderzeichen 1 and 2) in
// the real sheet, loaded from a settings file:
// - a field is the character or its three-digit code; anything else keeps the
//   page with 3120, and a bad standard tab definition with 3122, writing nothing;
// - apply reaches the globals, the view, the wildcard copies, the command table
//   and the file the settings writer makes;
// - the tab characters are shared by pages 3 and 11; "Als ein Pixel" follows the
//   setting in force when page 11 is shown again;
// - "&Zeichensatz" opens one table shared with the views; it inserts into the
//   focused field of the page shown, and goes when the pages go.
#include "core/options_test.h"

#include "core/inisektionen.h"
#include "core/meldung.h"
#include "dialogs/optseiten_zeichen.h"
#include "dialogs/zeichentabelle.h"
#include "interp/kdotab.h"
#include "interp/kdoziel.h"
#include "view/festeschrift.h"

#include <memory>

namespace {

// A command target that counts as a view, for the settings apply hands to it.
struct TestView : KdoZiel {
    bool Ist_View() const override { return true; }
};

class OptZeichen : public Optionen {
  protected:
    kalw::HeadlessDialogHost dialoge; // before the sheet: the sheet's table closes first
    TestView view;
    std::unique_ptr<COptNeu> blatt;

    void SetUp() override {
        Optionen::SetUp();
        kalw::SetDialogs(&dialoge);
        // The settings the pages start from.
        kalw::Profile_WriteString(U(prv), SEK_SINGLECHARS, u"CmdSplit", u"44"); // ','
        kalw::Profile_WriteString(U(prv), SEK_SINGLECHARS, u"NilPixel", u"1");
        kalw::Profile_WriteString(U(prv), SEK_TABULATOR, u"Output", u"126"); // '~'
        kalw::Profile_WriteString(U(prv), SEK_TABULATOR, u"Expand", u"4");
        kalw::Profile_WriteString(U(prv), SEK_TABULATOR, u"TabsCmdo", u"5,9");
        LiesAlles();
        Oeffnen();
    }
    void TearDown() override {
        blatt.reset();
        kalw::SetDialogs(nullptr);
        Optionen::TearDown();
    }
    void Oeffnen() {
        blatt.reset();
        blatt = std::make_unique<COptNeu>();
        blatt->m_view = &view;
        blatt->Oeffnen();
    }
    OptZeichSeite& Z(int nr) { return dynamic_cast<OptZeichSeite&>(blatt->Seite(nr)); }
    COptTabulator& Tab() { return dynamic_cast<COptTabulator&>(blatt->Seite(OPTS_TABULATOR)); }
    COptSondZeich2& Sz2() { return dynamic_cast<COptSondZeich2&>(blatt->Seite(OPTS_SONDZEICH2)); }
    std::string Boxen() {
        std::string s;
        for (const kalw::BoxRequest& b : host.boxesShown)
            s += (s.empty() ? "" : "|") + kalw::U16ToUtf8(b.text);
        host.boxesShown.clear();
        return s;
    }
    // The binding of control id on page nr.
    OptBindung Bindung(int nr, int id) {
        for (OptBindung& b : blatt->Seite(nr).Bindungen())
            if (b.id == id) return b;
        ADD_FAILURE() << "no control " << id << " on page " << nr;
        return {};
    }
    // The control id gets the focus.
    void Fokus(int nr, int id) { Bindung(nr, id).fokus(); }
    std::string Datei(std::u16string_view sektion, std::u16string_view schluessel) {
        Ini_Einstellungen(OPT_SCHREIBEN);
        return Roh(prv, sektion, schluessel);
    }
};

TEST_F(OptZeichen, AFieldIsTheCharacterOrItsThreeDigitCode) {
    EXPECT_EQ(u",", *Z(OPTS_SONDZEICH1).Feld(1074));
    struct Fall {
        std::u16string eingabe;
        char16_t zeichen; // 0: refused
    };
    const Fall faelle[] = {{u"065", u'A'}, {u"", u' '}, {u"+", u'+'}, {u"65", 0}, {u"0A5", 0}, {u"000", 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(kalw::U16ToUtf8(f.eingabe));
        Oeffnen();
        ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_SONDZEICH1));
        *Z(OPTS_SONDZEICH1).Feld(1074) = f.eingabe;
        if (!f.zeichen) {
            EXPECT_EQ(0, blatt->Seite_Waehlen(OPTS_SONDZEICH2));
            EXPECT_EQ(OPTS_SONDZEICH1, blatt->m_aktseite);
            EXPECT_EQ(0, blatt->Apply_Werte());
            EXPECT_EQ("Die Angabe der Sonderzeichen-Daten enthält Fehler|"
                      "Die Angabe der Sonderzeichen-Daten enthält Fehler",
                      Boxen());
            EXPECT_EQ(u',', cmdsplit[0]);
            EXPECT_EQ("44", Datei(SEK_SINGLECHARS, u"CmdSplit"));
            continue;
        }
        EXPECT_EQ(1, blatt->Seite_Waehlen(OPTS_SONDZEICH2));
        EXPECT_EQ(1, blatt->Apply_Werte());
        EXPECT_EQ("", Boxen());
        EXPECT_EQ(f.zeichen, cmdsplit[0]);
        EXPECT_EQ(std::to_string(f.zeichen), Datei(SEK_SINGLECHARS, u"CmdSplit"));
        Opt_SetzeZahl(SEK_SINGLECHARS, u"CmdSplit", u',');
    }
}

TEST_F(OptZeichen, TheStandardTabsAreCheckedOnLeavingAndTakeEffectOnApply) {
    ASSERT_EQ(2, tabanzahl);
    ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_TABULATOR));
    EXPECT_EQ(4, Tab().m_expand);
    EXPECT_EQ(u"5,9", Tab().m_tabscmdo);
    EXPECT_EQ(u"~", Tab().m_tabaus);

    Tab().m_tabscmdo = u"20,10";
    EXPECT_EQ(0, blatt->Seite_Waehlen(OPTS_SUCHEN));
    EXPECT_EQ("Werte für TABS sind fehlerhaft", Boxen());
    EXPECT_EQ(OPTS_TABULATOR, blatt->m_aktseite);
    EXPECT_EQ(0, blatt->Apply_Werte());
    EXPECT_EQ("Werte für TABS sind fehlerhaft", Boxen());
    EXPECT_EQ("5,9", Datei(SEK_TABULATOR, u"TabsCmdo"));

    // An accepted check parses, but the definition in force waits for apply.
    Tab().m_tabscmdo = u":;:10,20,30";
    Tab().m_tabein = u"009";
    Tab().m_expand = 3;
    EXPECT_EQ(1, blatt->Seite_Waehlen(OPTS_SUCHEN));
    EXPECT_EQ(2, tabanzahl);
    EXPECT_EQ(u' ', fensterschrift.tabeingabe[0]);
    EXPECT_EQ(u'\t', fensterschrift2.tabeingabe[0]);

    EXPECT_EQ(1, blatt->Apply_Werte());
    EXPECT_EQ(3, tabanzahl);
    EXPECT_EQ(u';', tabzeichen);
    EXPECT_EQ((std::vector<short>{9, 19, 29, 0}), std::vector<short>(tabpositionen, tabpositionen + 4));
    EXPECT_EQ(u'\t', fensterschrift.tabeingabe[0]);
    EXPECT_EQ(3, tabexpand);
    const ViewSchalter& s = view.m_schalter;
    EXPECT_EQ(u'\t', s.htzeichen);
    EXPECT_EQ(3, s.tabweite);
    EXPECT_EQ(3, s.tabanz);
    EXPECT_EQ(u';', s.tabzeichen);
    EXPECT_EQ(29, s.tabpos[2]);
    EXPECT_EQ(":;:10,20,30", Datei(SEK_TABULATOR, u"TabsCmdo"));
    EXPECT_EQ("3", Roh(prv, SEK_TABULATOR, u"Expand"));
    EXPECT_EQ("9", Roh(prv, SEK_TABULATOR, u"Input"));
}

TEST_F(OptZeichen, Page11ShowsTheTabCharactersOfPage3AndTheNilPixelInForce) {
    ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_SONDZEICH2));
    EXPECT_EQ(1, Sz2().m_nilpixel);
    EXPECT_FALSE(Sz2().m_nilaktiv);
    // "Als ein Pixel" off enables "Nil-Punkt".
    Sz2().m_nilpixel = 0;
    Bindung(OPTS_SONDZEICH2, 1472).aktion();
    EXPECT_TRUE(Sz2().m_nilaktiv);
    EXPECT_EQ(&Sz2().m_nilaktiv, Bindung(OPTS_SONDZEICH2, 1072).aktiv);

    int gezeigt = 0;
    Tab().m_zeigen = [&] { ++gezeigt; };
    Sz2().m_tabaus = u"043";
    ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_TABULATOR));
    EXPECT_EQ(u"+", Tab().m_tabaus);
    EXPECT_EQ(1, gezeigt);
    Tab().m_zeigen = nullptr;

    // Back on page 11 the unapplied tick is gone.
    ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_SONDZEICH2));
    EXPECT_EQ(1, Sz2().m_nilpixel);
    EXPECT_FALSE(Sz2().m_nilaktiv);
    EXPECT_EQ(u"+", Sz2().m_tabaus);
}

TEST_F(OptZeichen, ApplyOfTheSpecialCharactersReachesTheirCopiesAndTheCommandTable) {
    ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_SONDZEICH1));
    *Z(OPTS_SONDZEICH1).Feld(1081) = u"?";   // SinglePattern
    *Z(OPTS_SONDZEICH1).Feld(1082) = u"=";   // MultiPattern
    *Z(OPTS_SONDZEICH1).Feld(1077) = u"035"; // VariableSign '#' as its code
    ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_SONDZEICH2));
    *Z(OPTS_SONDZEICH2).Feld(1073) = u"^"; // DosCmd
    *Z(OPTS_SONDZEICH2).Feld(1080) = u"Z"; // LastRecord
    *Z(OPTS_SONDZEICH2).Feld(1083) = u"_";
    Sz2().m_nilpixel = 0;
    EXPECT_EQ(1, blatt->Apply_Werte());

    EXPECT_EQ(u'?', singlepatternakt[0]);
    EXPECT_EQ(u'=', multipatternakt[0]);
    EXPECT_EQ(u'^', doscmd[0]);
    EXPECT_EQ(u'Z', lastrecord[0]);
    EXPECT_EQ(0, nilpixel);
    EXPECT_EQ(u'_', view.m_schalter.htzeichen);
    EXPECT_EQ(u"^", std::u16string(kdotab[0].wort));
    EXPECT_EQ(u"#", std::u16string(kdotab[1].wort));
    EXPECT_EQ(u"Z", std::u16string(kdotab[3].wort));
    EXPECT_EQ("63", Datei(SEK_SINGLECHARS, u"SinglePattern"));
    EXPECT_EQ("94", Roh(prv, SEK_SINGLECHARS, u"DosCmd"));
    EXPECT_EQ("0", Roh(prv, SEK_SINGLECHARS, u"NilPixel"));
    EXPECT_EQ("95", Roh(prv, SEK_TABULATOR, u"Input"));
    KdoTab_SetzeSonderzeichen(u'!', u'#', u'%', u'$');
}

// The table the pages open serves the page shown and the field that had the
// focus; a second "&Zeichensatz" only brings it forward for its page.
TEST_F(OptZeichen, ZeichensatzOpensOneTableThatInsertsIntoTheFocusedField) {
    FesteSchrift schrift;
    ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_TABULATOR));
    Fokus(OPTS_TABULATOR, 1084);
    Bindung(OPTS_TABULATOR, 1265).aktion();
    ASSERT_NE(nullptr, zeichnsadlg);
    ASSERT_EQ(1u, dialoge.modeless.size());
    EXPECT_FALSE(optzeichknopf);
    EXPECT_EQ(&optzeichknopf, Bindung(OPTS_SONDZEICH1, 1265).aktiv);
    CZeichNsa& tabelle = *zeichnsadlg;
    tabelle.Laden(&schrift, SchriftWahl{});
    tabelle.m_wahl = u'A'; // the built-in ranges start at 0
    EXPECT_EQ(0, tabelle.Einfuegen());
    EXPECT_EQ(u"A", Tab().m_tabaus);

    ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_SONDZEICH1));
    Fokus(OPTS_SONDZEICH1, 1074);
    Bindung(OPTS_SONDZEICH1, 1265).aktion();
    EXPECT_EQ(1u, dialoge.modeless.size());
    EXPECT_EQ(1, dialoge.activated);
    EXPECT_EQ(ZEICH_OPTSONDER1, tabelle.m_art);
    tabelle.m_wahl = u'B';
    EXPECT_EQ(0, tabelle.Einfuegen());
    EXPECT_EQ(u"B", *Z(OPTS_SONDZEICH1).Feld(1074));
    EXPECT_EQ(u"A", Tab().m_tabaus);

    // The focus of a field that holds no character leaves no target.
    ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_TABULATOR));
    Fokus(OPTS_TABULATOR, 1083);
    Fokus(OPTS_TABULATOR, 1065);
    tabelle.m_wahl = u'C';
    tabelle.Einfuegen();
    EXPECT_EQ(u" ", Tab().m_tabein);
    // A page without character fields: the table beeps.
    ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_SUCHEN));
    EXPECT_EQ(1, tabelle.Einfuegen());

    // Closing it, whatever page it serves, turns the buttons on again.
    tabelle.Schliessen();
    EXPECT_EQ(nullptr, zeichnsadlg);
    EXPECT_TRUE(optzeichknopf);
}

// A table a view opened is taken over by the pages; either way the sheet's
// end closes the table its pages had, so nothing calls a page that is gone.
TEST_F(OptZeichen, TheViewsTableServesThePagesAndGoesWithThem) {
    Zeich_Oeffnen(&view, ZEICH_MENUE);
    ASSERT_NE(nullptr, zeichnsadlg);
    // Showing pages does not take a table of the views.
    ASSERT_EQ(1, blatt->Seite_Waehlen(OPTS_SONDZEICH2));
    EXPECT_EQ(ZEICH_MENUE, zeichnsadlg->m_art);
    Bindung(OPTS_SONDZEICH2, 1265).aktion();
    EXPECT_EQ(1u, dialoge.modeless.size());
    EXPECT_EQ(ZEICH_OPTSONDER2, zeichnsadlg->m_art);
    EXPECT_TRUE(optzeichknopf);
    blatt.reset();
    EXPECT_EQ(nullptr, zeichnsadlg);
    EXPECT_TRUE(dialoge.modeless.empty());

    // A host that shows no window: the table closes at once, the buttons stay on.
    struct OhneFenster : kalw::DialogHost {
        int RunModal(kalw::DialogModel& dlg) override { return dlg.DefaultResult(); }
    } ohne;
    kalw::SetDialogs(&ohne);
    Oeffnen();
    Bindung(OPTS_TABULATOR, 1265).aktion();
    EXPECT_EQ(nullptr, zeichnsadlg);
    EXPECT_TRUE(optzeichknopf);
    blatt.reset();
}

} // namespace
