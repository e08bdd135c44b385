// The run-time dialog's model on real work areas and variables, its definitions
// made with WINGEN statements: the set-up of every kind of control, the values
// collected into variables, the actions of buttons (close, DO, INPUT, the
// messages), Enter and Escape, the wait timer, and the show through the
// headless host (modal: a scripted user or the Escape path; asynchronous: kept
// open while the procedure goes on).
#include "interp/proc_fixture.h"

#include "core/kalglobals.h"
#include "core/meldnr.h"
#include "core/meldung.h"
#include "dialogs/eigdial.h"
#include "interp/variablen.h"
#include "platform/format.h"

#include <fstream>

namespace {

using proctest::U8;

class EigDialTest : public proctest::ProzTest {
  protected:
    kalw::HeadlessDialogHost dialoge;

    void SetUp() override {
        ProzTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        kalw::SetDialogs(&dialoge);
        Texte_Klein();
        // Records a list shows: line 1 to 5, the second empty.
        Fuelle(1, {u"alpha", u"", u"beta", u"gamma", u"delta"});
        Set_VarL(1, 10000);
        Set_VarL(2, 40000);
    }
    void TearDown() override {
        ProzTest::TearDown();
        dialoge.modeless.clear();
        kalw::SetDialogs(nullptr);
    }
    // The dialogs' texts are evaluated in the area that had the focus last: there
    // LOWER ON keeps their case.
    void Texte_Klein() {
        ASSERT_EQ(0, Kdo(0, u"LOWER ON"));
        lastfocusdoc = Arb(0);
    }
    short W(const std::u16string& anweisung) { return Kdo(0, u"WINGEN " + anweisung); }
    // Defines definition 0 anew from statements.
    void Def(const std::vector<std::u16string>& zeilen) {
        ASSERT_EQ(0, W(u"use=0"));
        ASSERT_EQ(0, W(u"clear"));
        for (const std::u16string& z : zeilen)
            ASSERT_EQ(0, W(z)) << U8(z) << " " << Boxen();
    }
    static std::string VarS(int n) {
        std::u16string t(static_cast<size_t>(maxsatzlen) + 1, u'\0');
        t.resize(static_cast<size_t>(Get_VarS(n, t.data(), false)));
        return U8(t);
    }
    static void SetS(int n, std::u16string_view t) { Set_VarS(n, t.data(), static_cast<int>(t.size())); }
    static std::string Zeilen(const EigSteuer& s) {
        std::string t;
        for (const std::u16string& z : s.zeilen)
            t += (t.empty() ? "" : "|") + U8(z);
        return t;
    }
};

// Lists and combo boxes: the records between the two lines, empty ones left
// out; the item chosen by the variable's kind, item 0 when none matches; a
// malformed binding or a range that does not exist leaves the control empty.
TEST_F(EigDialTest, ListsFillFromRecordsAndChooseByTheVariable) {
    struct Fall {
        std::u16string bindung;
        std::function<void()> vorher;
        std::string zeilen;
        int wahl;
    };
    const std::string abc = "alpha|beta|gamma";
    const Fall faelle[] = {
        {u"#L1,#L2,1,#I5", [] { Set_VarI(5, 1); }, abc, 1},
        {u"#L1,#L2,1,#I5", [] { Set_VarI(5, 3); }, abc, 0}, // beyond the last item
        {u"#L1,#L2,1,#I5", [] { Set_VarI(5, -1); }, abc, 0},
        {u"#L1,#L2,#I8,#I5", [] { Set_VarI(8, 1), Set_VarI(5, 2); }, abc, 2},
        {u"#l1,#l2,1,#l6", [] { Set_VarL(6, 40000); }, abc, 2},
        {u"#L1,#L2,1,#L6", [] { Set_VarL(6, 20000); }, abc, 0}, // the empty record is no item
        {u"#L1,#L2,1,#S7", [] { SetS(7, u"beta"); }, abc, 1},
        {u"#L1,#L2,1,#S7", [] { SetS(7, u"zeta"); }, abc, 0},
        {u"#L1,#L2,1,#I5,proc3,4", [] { Set_VarI(5, 1); }, abc, 1},
        {u"#L1,#L2,1", [] {}, "", -1},
        {u"#L1,#L3,1,#I5", [] { Set_VarL(3, 25000); }, "", -1}, // no record at 2.5
        {u"#L2,#L1,1,#I5", [] {}, "", -1},                      // the end before the start
        {u"#L1,#L2,9,#I5", [] {}, "", -1},                      // no area 9
    };
    for (const char16_t* art : {u"listbox", u"combobox"})
        for (const Fall& f : faelle) {
            const std::string name = U8(art) + " " + U8(f.bindung);
            Def({std::u16string(art) + u"=(0,0,80,40)," + f.bindung});
            f.vorher();
            CEigDial m(0, u"");
            m.OnInitDialog();
            const EigSteuer* s = m.Steuer(EIGDIAL_ERSTEID);
            ASSERT_NE(nullptr, s) << name;
            EXPECT_EQ(f.zeilen, Zeilen(*s)) << name;
            EXPECT_EQ(f.wahl, s->wahl) << name;
        }
    // With procN,value a double click updates and runs the area.
    Def({u"listbox=(0,0,80,40),#L1,#L2,1,#I5,proc3,4"});
    CEigDial m(0, u"");
    m.OnInitDialog();
    const EigDialCtrl& e = eigdialtab[0].controls[0];
    EXPECT_EQ(EIGAKT_UPDATE | EIGAKT_PROC, e.actions);
    EXPECT_EQ(3, e.procarea);
    EXPECT_EQ(4, e.value);
}

// What the user chose goes back by the variable's kind: the index, the line of
// the item's own record (an empty record between does not shift it), the text.
TEST_F(EigDialTest, ListValuesGoBackByTheVariableKind) {
    Def({u"listbox=(0,0,80,40),#L1,#L2,1,#I5", u"combobox=(0,50,80,40),#L1,#L2,1,#L6",
         u"listbox=(90,0,80,40),#L1,#L2,1,#S7", u"button=(0,100,40,12),'OK',update,close,1"});
    CEigDial m(0, u"");
    m.OnInitDialog();
    for (uint16_t id = EIGDIAL_ERSTEID; id < EIGDIAL_ERSTEID + 3; ++id)
        m.Wahl_Setzen(id, 1);
    m.Knopf(EIGDIAL_ERSTERKNOPF);
    EXPECT_TRUE(m.Beendet());
    EXPECT_EQ(1, m.Ergebnis());
    EXPECT_EQ(1, Get_VarI(5));
    EXPECT_EQ(30000, Get_VarL(6)); // "beta" stands at line 3
    EXPECT_EQ("beta", VarS(7));
}

// A table: columns from "title~width~" pairs, rows split at '~'. A double click
// sets the variable to the one selected row, else -1 (0, the empty text); the
// rows' records carry the selection as the marks of the area's first view.
TEST_F(EigDialTest, TableDoubleClickNeedsExactlyOneRow) {
    Fuelle(2, {u"a~1", u"b~2", u"c~3"});
    Fuelle(5, {u"@SET #I99=0"}); // the procedure of a double click: the dialog stays
    Set_VarL(3, 30000);
    struct Fall {
        std::vector<int> wahl;
        int64_t i;
        int32_t l;
        std::string s;
    };
    const Fall faelle[] = {
        {{}, -1, 0, ""},
        {{0, 2}, -1, 0, ""},
        {{1}, 1, 20000, "b~2"},
    };
    for (const Fall& f : faelle) {
        Def({u"table=(0,0,100,60),#L1,#L3,2,'Name~80~Wert~40~',#I5,proc5,0",
             u"table=(0,70,100,60),#L1,#L3,2,'N~8~',#L6,proc5,0",
             u"table=(0,140,100,60),#L1,#L3,2,'N~8~',#S7,proc5,0"});
        CEigDial m(0, u"");
        m.OnInitDialog();
        const EigSteuer* t = m.Steuer(EIGDIAL_ERSTEID);
        ASSERT_EQ(2u, t->spalten.size());
        EXPECT_EQ("Wert", U8(t->spalten[1].first));
        EXPECT_EQ(40, t->spalten[1].second);
        ASSERT_EQ(3u, t->zellen.size());
        EXPECT_EQ("c", U8(t->zellen[2][0]));
        EXPECT_EQ("3", U8(t->zellen[2][1]));
        Set_VarI(5, 99), Set_VarL(6, 99), SetS(7, u"x");
        for (uint16_t id = EIGDIAL_ERSTEID; id < EIGDIAL_ERSTEID + 3; ++id) {
            m.Zeilen_Waehlen(id, f.wahl);
            m.Doppelklick(id);
        }
        EXPECT_EQ(f.i, Get_VarI(5)) << f.wahl.size();
        EXPECT_EQ(f.l, Get_VarL(6)) << f.wahl.size();
        EXPECT_EQ(f.s, VarS(7)) << f.wahl.size();
        EXPECT_EQ(static_cast<int>(f.wahl.size()), View(2)->m_sele.zeilen);
        EXPECT_TRUE(Boxen().empty()) << Boxen();
    }
    // A table without a variable does nothing on a double click.
    Def({u"table=(0,0,100,60),#L1,#L3,2,'N~8~'"});
    CEigDial m(0, u"");
    m.OnInitDialog();
    m.Zeilen_Waehlen(EIGDIAL_ERSTEID, {0});
    m.Doppelklick(EIGDIAL_ERSTEID);
    EXPECT_TRUE(Boxen().empty()) << Boxen();
}

// Toggles, radio groups, sliders with their labels, spins with their edit, edits
// and a password: filled from the variables, the user's changes collected.
TEST_F(EigDialTest, ControlsShowAndCollectTheirVariables) {
    Set_VarI(10, 1), Set_VarI(11, 1), Set_VarI(12, 40), Set_VarI(13, 3);
    SetS(14, u"hallo");
    SetS(0, u"unberührt");
    Def({u"radiogroup=#I10", u"radio=(0,0,50,10),'Eins'", u"radio=(0,12,50,10),'Zwei'",
         u"toggle=(0,24,50,10),'Prüfen',#I11", u"slider=(20,40,100,14),16,8,0,100,#I12",
         u"spin=(0,60,40,12),1,9,#I13", u"edit=(0,80,80,12),#S14", u"edit=(0,96,80,12),#S15,P",
         u"button=(0,120,40,12),'OK',update,close,1"});
    CEigDial m(0, u"");
    m.OnInitDialog();
    const auto S = [&](int i) { return m.Steuer(static_cast<uint16_t>(EIGDIAL_ERSTEID + i)); };
    EXPECT_FALSE(S(0)->an);
    EXPECT_TRUE(S(1)->an);
    EXPECT_TRUE(S(2)->an);
    EXPECT_EQ("Prüfen", U8(S(2)->text));
    EXPECT_EQ(" 0 ", U8(S(3)->text));
    EXPECT_EQ(EIGRECHTS_RECHTS, S(3)->ausrichtung);
    EXPECT_EQ(" 100 ", U8(S(4)->text));
    EXPECT_EQ(EIGART_SLIDERH, S(5)->kind);
    EXPECT_EQ(40, S(5)->pos);
    EXPECT_EQ(100, S(5)->high);
    EXPECT_EQ("3", U8(S(6)->text)); // the spin's edit shows its position
    EXPECT_EQ(3, S(7)->pos);
    EXPECT_EQ("hallo", U8(S(8)->text));
    EXPECT_EQ(EIGART_PASSWORT, S(9)->kind);

    m.An_Setzen(S(0)->id, true);
    EXPECT_FALSE(S(1)->an); // auto radio: the group's other goes off
    m.An_Setzen(S(2)->id, false);
    m.Pos_Setzen(S(5)->id, 75);
    m.Text_Setzen(S(6)->id, u"7"); // typed into the spin's edit
    m.Text_Setzen(S(8)->id, u"welt");
    m.Text_Setzen(S(9)->id, u"geheim");
    m.Knopf(EIGDIAL_ERSTERKNOPF);
    ASSERT_TRUE(m.Beendet());
    EXPECT_EQ(0, Get_VarI(10));
    EXPECT_EQ(0, Get_VarI(11));
    EXPECT_EQ(75, Get_VarI(12));
    EXPECT_EQ(7, Get_VarI(13));
    EXPECT_EQ("welt", VarS(14));
    EXPECT_EQ("geheim", VarS(15));
    EXPECT_EQ("unberührt", VarS(0)); // the spin's edit binds no variable
}

// Buttons: close ends with the value; proc runs DO with #I99 set to the value
// first, and the #I99 the procedure leaves decides: above 0 ends, -1 shows the
// data again, else the dialog stays; INPUT the same with a procedure file.
TEST_F(EigDialTest, ButtonActionsAndTheValueTheProcedureLeaves) {
    const std::string datei = verz + "/knopf.prc";
    std::ofstream(datei) << "@SET #I97=#I99\n@SET #I20=1\n@SET #I99=4\n";
    struct Fall {
        std::u16string knopf;
        int64_t i99; // what the procedure in area 5 leaves
        bool beendet;
        int ergebnis;
        bool neu; // the toggle bound to #I20 shows the procedure's change
    };
    const Fall faelle[] = {
        {u"'OK',close,1", 0, true, 1, false},
        {u"'Run',proc5,7", 7, true, 7, false},
        {u"'Run',proc5,7", 0, false, 0, false},
        {u"'Run',proc5,7", -1, false, 0, true},
        {u"'Inp',input='" + kalw::Utf8ToU16(datei) + u"',3", 0, true, 4, false},
    };
    for (const Fall& f : faelle) {
        const std::string name = U8(f.knopf) + " " + std::to_string(f.i99);
        Neustart();
        Texte_Klein();
        Fuelle(5,
               {u"@SET #I98=#I99", u"@SET #I20=1", u"@SET #I99=" + kalw::Utf8ToU16(std::to_string(f.i99))});
        Set_VarI(20, 0), Set_VarI(98, 0), Set_VarI(97, 0);
        Def({u"toggle=(0,0,50,10),'Neu',#I20", u"button=(0,20,40,12)," + f.knopf});
        CEigDial m(0, u"");
        m.OnInitDialog();
        m.Knopf(EIGDIAL_ERSTERKNOPF);
        EXPECT_EQ(f.beendet, m.Beendet()) << name << " " << Boxen();
        if (f.beendet) {
            EXPECT_EQ(f.ergebnis, m.Ergebnis()) << name;
        }
        EXPECT_EQ(f.neu, m.Steuer(EIGDIAL_ERSTEID)->an) << name;
        if (f.knopf.starts_with(u"'Run'")) {
            EXPECT_EQ(7, Get_VarI(98)) << name;
        }
        if (f.knopf.starts_with(u"'Inp'")) {
            EXPECT_EQ(3, Get_VarI(97)) << name;
        }
        EXPECT_TRUE(Boxen().empty()) << name << " " << Boxen();
    }
}

// A button's area missing or busy, and a button without close or proc: a
// message in a box, the dialog stays open.
TEST_F(EigDialTest, ButtonMessagesLeaveTheDialogOpen) {
    Fuelle(5, {u"@SET #I99=1"});
    struct Fall {
        std::u16string knopf;
        std::function<void()> vorher;
        std::string meldung;
    };
    const Fall faelle[] = {
        {u"'X',proc9,1", [] {}, U8(kalw::Str_Format(Get_ResString(MELD_3674), 9))},
        {u"'X',proc5,1", [] { doktab[5]->m_proz.alsproz = 1; }, U8(Get_ResString(MELD_3675))},
        {u"'X',proc5,1", [] { doktab[5]->m_proz.alsdaten = 1; }, U8(Get_ResString(MELD_3675))},
        {u"'X',update,1", [] {}, U8(Get_ResString(MELD_3676))},
        {u"'X'", [] {}, U8(Get_ResString(MELD_3676))},
    };
    for (const Fall& f : faelle) {
        Def({u"button=(0,0,40,12)," + f.knopf});
        f.vorher();
        host.boxesShown.clear();
        Set_VarI(99, 0);
        CEigDial m(0, u"");
        m.OnInitDialog();
        EXPECT_EQ(99, m.Ausf_Aktion(0, false)) << U8(f.knopf);
        EXPECT_FALSE(m.Beendet()) << U8(f.knopf);
        EXPECT_EQ(f.meldung, Boxen()) << U8(f.knopf);
        EXPECT_EQ(0, Get_VarI(99)) << U8(f.knopf); // nothing ran
        doktab[5]->m_proz.alsproz = doktab[5]->m_proz.alsdaten = 0;
    }
}

// Enter takes the default button, nothing without one; Escape the cancel
// button, 2 without one; the wait timer presses the default button (else
// cancels), and a click stops it.
TEST_F(EigDialTest, EnterEscapeAndTheWaitTimer) {
    enum Tun { ENTER, ESCAPE, TIMER, KLICK_TIMER };
    struct Fall {
        std::vector<std::u16string> knoepfe;
        Tun tun;
        bool beendet;
        int ergebnis;
    };
    const Fall faelle[] = {
        {{u"'A',close,5"}, ENTER, false, 0},
        {{u"'A',close,5", u"'B',default,close,6"}, ENTER, true, 6},
        {{u"'A',close,5"}, ESCAPE, true, EIGDIAL_ABBRUCH},
        {{u"'A',close,5", u"'C',cancel,close,3"}, ESCAPE, true, 3},
        {{u"'B',default,close,6", u"'C',cancel,close,3"}, TIMER, true, 6},
        {{u"'C',cancel,close,3"}, TIMER, true, 3},
        {{u"'A',close,5"}, TIMER, true, EIGDIAL_ABBRUCH},
        {{u"'B',default,close,6"}, KLICK_TIMER, false, 0},
    };
    for (const Fall& f : faelle) {
        std::vector<std::u16string> zeilen;
        for (const std::u16string& k : f.knoepfe)
            zeilen.push_back(u"button=(0,0,40,12)," + k);
        Def(zeilen);
        eigdialtab[0].wait = 5;
        CEigDial m(0, u"");
        m.OnInitDialog();
        EXPECT_TRUE(m.Wartet());
        switch (f.tun) {
        case ENTER:
            m.OnOK();
            break;
        case ESCAPE:
            m.OnCancel();
            break;
        case TIMER:
            m.OnTimer(EIGDIAL_WARTETIMER);
            break;
        case KLICK_TIMER:
            m.Klick();
            EXPECT_FALSE(m.Wartet());
            EXPECT_EQ(0, eigdialtab[0].wait);
            m.OnTimer(EIGDIAL_WARTETIMER);
            break;
        }
        EXPECT_EQ(f.beendet, m.Beendet()) << f.tun << " " << U8(f.knoepfe.back());
        if (f.beendet) {
            EXPECT_EQ(f.ergebnis, m.Ergebnis()) << f.tun << " " << U8(f.knoepfe.back());
        }
    }
}

// Colours: a colour slot sets the text, a background slot the background; a
// blinking font inverts the text colour in every other phase.
TEST_F(EigDialTest, ColoursAndBlinking) {
    Def({});
    ASSERT_EQ(0, W(u"color=1,255,0,0"));
    ASSERT_EQ(0, W(u"color=2,0,0,255"));
    ASSERT_EQ(0, W(u"font=3,'DejaVu Sans',12,blink"));
    Def({u"static=(0,0,40,10,0,1,2),'rot'", u"static=(0,10,40,10,3,1),'blinkt'",
         u"static=(0,20,40,10,3),'grau'", u"button=(0,40,40,12,0,1,2),'K',close,1"});
    CEigDial m(0, u"");
    m.OnInitDialog();
    EXPECT_TRUE(m.Blinkend());
    EXPECT_EQ(0x0000FFu, m.Farben(4000, 0x123456).text.value());
    EXPECT_EQ(0xFF0000u, m.Farben(4000, 0x123456).grund.value());
    EXPECT_EQ(0x0000FFu, m.Farben(4001, 0x123456).text.value());
    EXPECT_EQ(0x123456u, m.Farben(4002, 0x123456).text.value());
    m.OnTimer(EIGDIAL_BLINKTIMER);
    EXPECT_EQ(0xFFFF00u, m.Farben(4001, 0x123456).text.value());
    EXPECT_EQ(0xEDCBA9u, m.Farben(4002, 0x123456).text.value());
    EXPECT_EQ(0x0000FFu, m.Farben(4000, 0x123456).text.value()); // not blinking: unchanged
    EXPECT_EQ(0xFF0000u, m.KnopfFarben(5000).grund.value());
    EXPECT_FALSE(m.KnopfFarben(4002).text.has_value());
}

// Shown by a procedure line through the headless host: without a user the
// Escape path; a scripted user fills and presses OK; the wait time presses the
// default button; a definition without controls shows nothing.
TEST_F(EigDialTest, ModalShowThroughTheHost) {
    Def({u"title='Frage'", u"edit=(0,0,80,12),#S1", u"button=(0,20,40,12),'OK',update,close,1",
         u"button=(50,20,40,12),'Abbrechen',cancel,close,3"});
    SetS(1, u"vorher");
    Set_VarI(99, 0);
    EXPECT_EQ(0, W(u"out=0"));
    EXPECT_EQ(3, Get_VarI(99));
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ("Frage", U8(dialoge.shown[0].question));
    EXPECT_EQ(nullptr, eigdialtab[0].window);

    dialoge.answers.push_back({0, [](kalw::DialogModel& d) {
                                   auto& m = static_cast<CEigDial&>(d);
                                   EXPECT_EQ("vorher", U8(m.Steuer(EIGDIAL_ERSTEID)->text));
                                   m.Text_Setzen(EIGDIAL_ERSTEID, u"Antwort");
                                   m.Knopf(EIGDIAL_ERSTERKNOPF);
                               }});
    EXPECT_EQ(0, W(u"out=0"));
    EXPECT_EQ(1, Get_VarI(99));
    EXPECT_EQ("Antwort", VarS(1));

    ASSERT_EQ(0, W(u"out=0,wait=2"));
    EXPECT_EQ(3, Get_VarI(99)); // no default button: the wait time ends as the cancel button
}

// An asynchronous dialog stays open while the procedure goes on; the element
// statements change it, out=n,close closes it.
TEST_F(EigDialTest, AsyncDialogStaysOpenUntilClosed) {
    Def({u":t:static=(0,0,80,10),'alt'", u":p:progress=(0,20,80,10),0,10",
         u":k:button=(0,40,40,12),'OK',close,1"});
    ASSERT_EQ(0, W(u"out=0,async"));
    ASSERT_EQ(1u, dialoge.modeless.size());
    auto* m = static_cast<CEigDial*>(dialoge.modeless[0].get());
    EXPECT_EQ(m, eigdialtab[0].window);
    EXPECT_EQ(0, eigdialtab[0].ended);
    ASSERT_EQ(1, W(u"text=t,'neu'"));
    EXPECT_EQ("neu", U8(m->Steuer(EIGDIAL_ERSTEID)->text));
    ASSERT_EQ(1, W(u"disable=k"));
    EXPECT_FALSE(m->Steuer(EIGDIAL_ERSTERKNOPF)->enabled);
    ASSERT_EQ(1, W(u"attrp=p,2,8,5"));
    EXPECT_EQ(8, m->Steuer(EIGDIAL_ERSTEID + 1)->high);
    EXPECT_EQ(5, m->Steuer(EIGDIAL_ERSTEID + 1)->pos);
    EXPECT_NE(0, W(u"out=0,async")); // already open
    ASSERT_EQ(0, W(u"out=0,close"));
    EXPECT_TRUE(dialoge.modeless.empty());
    EXPECT_EQ(nullptr, eigdialtab[0].window);
    EXPECT_EQ(1, eigdialtab[0].ended);
    EXPECT_EQ(0, eigdialtab[0].async);
    EXPECT_NE(0, W(u"out=0,close")); // none open
}

TEST_F(EigDialTest, NothingToShow) {
    Def({});
    EXPECT_EQ(1, Zeige_EigDial(0, 0, 10, 10, Arb(0), 0)); // no entries
    Def({u"static=(0,0,10,10),'x'"});
    eigdialtab[0].controls[0].kind = 99;
    EXPECT_EQ(1, Zeige_EigDial(0, 0, 10, 10, Arb(0), 0)); // an unknown kind
    EXPECT_TRUE(dialoge.shown.empty());
}

TEST(EigDialLage, StartPositionAndDialogUnits) {
    int16_t x = 0, y = 0;
    EigDial_Startlage(1000, 800, 200, 100, 22, x, y);
    EXPECT_EQ(240, x); // (500 - 100) * 0.6
    EXPECT_EQ(166, y); // (400 - 50) * 0.6 - 44
    const EigDialEinheit e{7, 16};
    EXPECT_EQ(70, e.X(40));
    EXPECT_EQ(24, e.Y(12));
}

} // namespace
