// Procedure-flow and setting commands through the real execution entry: WAIT
// (ended by the timer tick, HALT and the cancel entry, driven through the
// headless host's pump hook), MSGBOX, SYMBOLS, QUOTE, DELIMIT, DMR, DMA, CHECK
// with its two hooks, S and the unrealised GREP.
#include "interp/proc_fixture.h"

#include "arbflow_rufe.h"

#include "commands/check.h"
#include "commands/fenster.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "interp/kdotab.h"
#include "interp/msgpump.h"
#include "interp/variablen.h"

#include <source_location>

namespace {

using proctest::ProzTest;
using proctest::U8;

constexpr const char* PARAM = "Ungültige oder fehlende Parameter";

using arbflowtest::rufe;

class Ablauf : public ProzTest {
  protected:
    void SetUp() override {
        ProzTest::SetUp();
        rufe.clear();
        gesichert = delimiters;
    }
    void TearDown() override {
        Setze(gesichert);
        ProzTest::TearDown();
    }
    static void Setze(const std::u16string& d) {
        std::copy(d.begin(), d.end(), delimiters);
        delimiters[d.size()] = 0;
    }
    std::u16string VarS(int n) {
        char16_t puf[64] = {};
        Get_VarS(n, puf, true);
        return puf;
    }
    std::u16string gesichert;
};

TEST_F(Ablauf, WaitCountsDownThroughTheTimerTick) {
    struct Fall {
        const char16_t* zeile;
        int pumpen; // timer ticks until the wait ends
    };
    waittimer = 1; // the hook plays the main frame's one-second timer
    for (const Fall& f : {Fall{u"WAIT 3", 3}, Fall{u"WAIT", 10}, Fall{u"WAIT 0", 10}, Fall{u"WA 1", 1}}) {
        int pumpen = 0;
        host.onPump = [&] {
            EXPECT_EQ(1, waitlaeuft);
            ++pumpen;
            Wait_Takt();
            if (pumpen > 100) waitabbruch = 1; // never hang the test
        };
        EXPECT_EQ(0, Kdo(0, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(f.pumpen, pumpen) << U8(f.zeile);
        EXPECT_EQ(0, waitlaeuft);
        EXPECT_EQ(0, waitabbruch);
    }
    host.onPump = [] { FAIL() << "no wait for a faulty operand"; };
    for (const char16_t* z : {u"WAIT x", u"WAIT 5x", u"WAIT -1"})
        EXPECT_EQ(1, Kdo(0, z)) << U8(z);
}

TEST_F(Ablauf, WaitEndsOnTheCancelEntryAndOnHalt) {
    // Without a timer WAIT follows the clock; the cancel entry ends it at once.
    int pumpen = 0;
    host.onPump = [&] {
        ++pumpen;
        Abbruch_OhneDialog();
    };
    EXPECT_EQ(0, Kdo(0, u"WAIT 3600"));
    EXPECT_EQ(1, pumpen);

    // HALT while a command file runs ends the wait and the run.
    pumpen = 0;
    batchmodus = 1;
    host.onPump = [&] {
        ++pumpen;
        EXPECT_EQ(0, Kdo(1, u"HALT"));
    };
    EXPECT_EQ(0, Kdo(0, u"WAIT 3600"));
    EXPECT_EQ(1, pumpen);
    EXPECT_EQ(1, haltoffen);
    EXPECT_EQ(0, waitlaeuft);
}

TEST_F(Ablauf, AWaitInsideAnotherGivesTheOuterOneItsCountdownBack) {
    waittimer = 1;
    int pumpen = 0;
    host.onPump = [&] {
        if (++pumpen == 1) {
            EXPECT_EQ(0, Kdo(1, u"WAIT 2")); // a command run from the message pump
            EXPECT_EQ(1, waitlaeuft);
            EXPECT_EQ(3, waitrest);
            return;
        }
        Wait_Takt();
        if (pumpen > 100) waitabbruch = 1;
    };
    EXPECT_EQ(0, Kdo(0, u"WAIT 3"));
    EXPECT_EQ(6, pumpen); // 1 + 2 ticks for the inner, 3 for the outer
    EXPECT_EQ(0, waitlaeuft);
}

TEST_F(Ablauf, MsgBoxShowsButtonsAndStoresTheAnswer) {
    struct Fall {
        std::u16string zeile;
        std::vector<int> antworten;
        int var;
        std::u16string antwort;
        std::u16string text;
        int knoepfe;
        kalw::BoxIcon symbol;
        int vorgabe;
        std::source_location ort = std::source_location::current();
    };
    using kalw::BoxIcon;
    const Fall faelle[] = {
        {u"MSGBOX 'Weiter?',YNQ,#S5", {kalw::ID_YES}, 5, u"Y", u"Weiter?", kalw::BOX_YESNO, BoxIcon::Question, 0},
        {u"MSGBOX 'Weiter?',YNQ,#S5", {kalw::ID_NO}, 5, u"N", u"Weiter?", kalw::BOX_YESNO, BoxIcon::Question, 0},
        {u"MSGBOX 'a0x41b 0x4'", {}, 0, u"O", u"aAb 0x4", kalw::BOX_OK, BoxIcon::None, 0},
        {u"MSGBOX 'x',oc2x", {}, 0, u"C", u"x", kalw::BOX_OKCANCEL, BoxIcon::Warning, 1},
        {u"MSGBOX 'x',YNC3S,#S07", {}, 7, u"C", u"x", kalw::BOX_YESNOCANCEL, BoxIcon::Error, 2},
        {u"MSGBOX 'x',ARIF", {kalw::ID_IGNORE}, 0, u"I", u"x", kalw::BOX_ABORTRETRYIGNORE, BoxIcon::Info, 0},
        {u"MSGBOX 'x',RC", {kalw::ID_RETRY}, 0, u"R", u"x", kalw::BOX_RETRYCANCEL, BoxIcon::None, 0},
        {u"MSGBOX 'x',#S9", {}, 9, u"O", u"x", kalw::BOX_OK, BoxIcon::None, 0},
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        host.boxAnswers.assign(f.antworten.begin(), f.antworten.end());
        EXPECT_EQ(0, Kdo(0, f.zeile)) << "line " << f.ort.line();
        ASSERT_EQ(1u, host.boxesShown.size()) << "line " << f.ort.line();
        const kalw::BoxRequest& b = host.boxesShown[0];
        EXPECT_EQ(f.text, b.text) << "line " << f.ort.line();
        EXPECT_EQ(f.knoepfe, b.buttons) << "line " << f.ort.line();
        EXPECT_EQ(f.symbol, b.icon) << "line " << f.ort.line();
        EXPECT_EQ(f.vorgabe, b.defaultButton) << "line " << f.ort.line();
        EXPECT_EQ(f.antwort, VarS(f.var)) << "line " << f.ort.line();
    }
    for (const char16_t* z : {u"MSGBOX", u"MSGBOX ''", u"MSGBOX 'x',YN,#S100", u"MSGBOX 'x',#I1", u"MSGBOX 'x'y",
                              u"MSGBOX 'x',#S1,YN"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, z)) << U8(z);
        EXPECT_EQ(PARAM, Boxen()) << U8(z);
    }
}

TEST_F(Ablauf, SymbolsQuoteAndDelimitSetTheCharactersOfTheLanguage) {
    EXPECT_EQ(0, Kdo(0, u"SYMBOLS A=%,S=?"));
    EXPECT_EQ(u'%', multipatternakt[0]);
    EXPECT_EQ(u'?', singlepatternakt[0]);
    EXPECT_EQ(0, Kdo(0, u"SYMBOLS SLASH='=',ASTERISK=+"));
    EXPECT_EQ(u'+', multipatternakt[0]);
    EXPECT_EQ(u'=', singlepatternakt[0]);
    for (const char16_t* z : {u"SYMBOLS A=*,S=*", u"SYMBOLS X=1", u"SYMBOLS A=", u"SYMBOLS A=1,"})
        EXPECT_EQ(1, Kdo(0, z)) << U8(z);
    EXPECT_EQ(u'+', multipatternakt[0]); // unchanged by the faulty ones
    EXPECT_EQ(0, Kdo(0, u"SYMBOLS"));
    EXPECT_EQ(multipattern[0], multipatternakt[0]);
    EXPECT_EQ(singlepattern[0], singlepatternakt[0]);

    EXPECT_EQ(1, Kdo(0, u"QUOTE \"")); // equal to the second quote character
    EXPECT_EQ(u'\'', quotezeichen[0]);
    EXPECT_EQ(0, Kdo(0, u"QUOTE \"'"));
    EXPECT_EQ(u'"', quotezeichen[0]);
    EXPECT_EQ(u'\'', quotezeichen2[0]);
    EXPECT_EQ(0, Kdo(0, u"Q ,,&"));
    EXPECT_EQ(u'&', stringsubst[0]);
    EXPECT_EQ(u'"', quotezeichen[0]);
    for (const char16_t* z : {u"QUOTE", u"QUOTE A", u"QUOTE ,1", u"QUOTE ,,\"", u"QUOTE !\"#%"})
        EXPECT_EQ(1, Kdo(0, z)) << U8(z);
    EXPECT_EQ(u'&', stringsubst[0]);
    EXPECT_EQ(u'\'', quotezeichen2[0]);

    Neustart(); // the quote characters back
    Setze(u"+.");
    EXPECT_EQ(0, Kdo(0, u"DELIMIT =+_"));
    EXPECT_EQ(u"+._", std::u16string(delimiters));
    EXPECT_EQ(0, Kdo(0, u"DELIMIT =+'_ab'"));
    EXPECT_EQ(u"+._ab", std::u16string(delimiters));
    EXPECT_EQ(0, Kdo(0, u"DELIMIT =-'+a'"));
    EXPECT_EQ(u"._b", std::u16string(delimiters));
    EXPECT_EQ(0, Kdo(0, u"DELIMIT ='xyx'"));
    EXPECT_EQ(u"xy", std::u16string(delimiters));
    EXPECT_EQ(0, Kdo(0, u"DELIMIT ="));
    EXPECT_EQ(u"", std::u16string(delimiters));
    EXPECT_EQ(0, Kdo(0, u"DELIMIT =R"));
    EXPECT_EQ(u"+.!*();-/,?:'=\" \t", std::u16string(delimiters));
    host.boxesShown.clear();
    Setze(std::u16string(45, u'x') + u"+");
    EXPECT_EQ(0, Kdo(0, u"DELIMIT =?"));
    EXPECT_EQ("Aktuelle Text-Begrenzer sind:\n" + std::string(40, 'x') + "\nxxxxx+\n", Boxen());
    for (const std::u16string& z : {std::u16string(u"DELIMIT x"), std::u16string(u"DELIMIT =+"),
                                    u"DELIMIT ='" + std::u16string(256, u'a') + u"'"})
        EXPECT_EQ(1, Kdo(0, z)) << U8(z);
    EXPECT_EQ(std::u16string(45, u'x') + u"+", std::u16string(delimiters));
}

TEST_F(Ablauf, DmrDeletesMarkedRecordsUndoably) {
    Fuelle(0, {u"a", u"b", u"c", u"d"});
    int i = 0;
    for (FarRef r = doktab[0]->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, doktab[0], nullptr), ++i)
        Get_Satz(r, doktab[0])->markbits = i % 2 ? 1 : 2; // b and d carry view 1's mark
    EXPECT_EQ(0, Kdo(0, u"DMR"));
    EXPECT_EQ("a\nc", Bild(0));
    EXPECT_TRUE(doktab[0]->IsModified());
    EXPECT_EQ(0, Kdo(0, u"UNDO"));
    EXPECT_EQ("a\nb\nc\nd", Bild(0));
}

TEST_F(Ablauf, DmaRemovesMarksMarkersAndCharacterMarks) {
    Fuelle(0, {u"abc", u"d"});
    CKalDoc* d = doktab[0];
    auto Vorbereiten = [d] {
        SatzKopf* k = Get_Satz(d->m_liste.erstsatz, d);
        k->markbits = 3;
        k->markerbits = u'N';
        const char16_t worte[3] = {1, 3, 2};
        Free_SatzText2(d->m_liste.erstsatz, d);
        const FarRef t2 = Mem_StoreText(worte, 3, d);
        Zusatz_Schreiben(Get_Satz(d->m_liste.erstsatz, d), d)->text2 = t2;
    };
    Vorbereiten();
    EXPECT_EQ(0, Kdo(0, u"DMA"));
    SatzKopf* k = Get_Satz(d->m_liste.erstsatz, d);
    EXPECT_EQ(2, k->markbits); // view 2's mark stays
    EXPECT_EQ(0, k->markerbits);
    ASSERT_FALSE(Ref_Null(Satz_Zusatz(*k).text2));
    char16_t worte[3] = {};
    Get_SatzText2(d->m_liste.erstsatz, d, worte);
    EXPECT_EQ(std::u16string({0, 2, 2}), std::u16string(worte, 3));

    Vorbereiten();
    EXPECT_EQ(0, Kdo(0, u"DMA ALL"));
    k = Get_Satz(d->m_liste.erstsatz, d);
    EXPECT_EQ(0, k->markbits);
    EXPECT_EQ(0, k->markerbits);
    EXPECT_TRUE(Ref_Null(Satz_Zusatz(*k).text2));

    EXPECT_EQ(0, Kdo(0, u"DMA ON"));
    EXPECT_EQ(1, autofindreset);
    EXPECT_EQ(0, Kdo(0, u"DMA OFF"));
    EXPECT_EQ(0, autofindreset);
    EXPECT_EQ(0, Kdo(0, u"DMA ON"));
    EXPECT_EQ(1, Kdo(0, u"DMA X"));
    EXPECT_EQ(1, autofindreset);
}

TEST_F(Ablauf, CheckSwitchesTheModeAndTheLimit) {
    struct Fall {
        const char16_t* zeile;
        short rc;
        unsigned char modus;
        short limit;
    };
    const Fall faelle[] = {
        {u"CHECK", 0, 1, 0},        {u"CHECK OFF", 0, 0, 0},   {u"CHECK ON,80", 0, 1, 80}, {u"CHECK ,5", 0, 0, 5},
        {u"CHECK O,7", 0, 0, 7},    {u"CHECK X", 1, 0, 0},     {u"CHECK ,0", 1, 0, 0},     {u"CHECK ,", 1, 0, 0},
        {u"CHECK ,2000", 1, 0, 0},  {u"CHECK ON,x", 1, 0, 0},
    };
    for (const Fall& f : faelle) {
        checkmodus = 0;
        checklimit = 0;
        EXPECT_EQ(f.rc, Kdo(0, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(f.modus, checkmodus) << U8(f.zeile);
        EXPECT_EQ(f.limit, checklimit) << U8(f.zeile);
    }
}

TEST_F(Ablauf, CheckHooksReportChangedRecordsAndTheLimit) {
    Fuelle(3, {u"first", u""});
    CKalDoc* d = doktab[3];
    const FarRef r1 = d->m_liste.erstsatz, r2 = Get_NextSatz(r1, d, nullptr);
    Check_ProtSatz(u"first", 5, 10000, d, r1);
    EXPECT_EQ(0, Get_Satz(r1, d)->markbits); // CHECK is off
    checkmodus = 1;
    Check_ProtSatz(u"first", 5, 10000, d, r1);
    Check_ProtSatz(u"", 0, 20000, d, r2); // an empty record prints nothing behind its number
    EXPECT_EQ(1, Get_Satz(r1, d)->markbits);
    EXPECT_EQ(1, Get_Satz(r2, d)->markbits);
    EXPECT_EQ("   1.0000 (03) first\n   2.0000 (03) ", Protokoll());

    EXPECT_EQ(0, Check_SatzLimit(5000, 10000)); // no limit set
    checklimit = 80;
    EXPECT_EQ(0, Check_SatzLimit(80, 10000));
    EXPECT_EQ(1, Check_SatzLimit(81, 123400));
    EXPECT_EQ("Satz   12.3400 überschreitet mit 81 Bytes\ndas mit CHECK gesetzte Limit von 80 Bytes", Boxen());
}

TEST_F(Ablauf, SRunsThePositioningCommandsAndSearchesCountedRecords) {
    arbflowtest::Fange_Rufe({u"ON", u"+", u"-", u"++", u"--"});
    EXPECT_EQ(0, Kdo(0, u"S")); // an empty area: nothing
    EXPECT_TRUE(rufe.empty());

    Fuelle(0, {u"a", u"b", u"c", u"d", u"e"});
    struct Fall {
        const char16_t* zeile;
        std::u16string wort;
        int taste;
    };
    for (const Fall& f : {Fall{u"S", u"+", 0x72}, Fall{u"S +", u"+", 0x72}, Fall{u"S -", u"-", 0x73},
                          Fall{u"S ++", u"++", 0x4072}, Fall{u"S --", u"--", 0x4073}}) {
        rufe.clear();
        EXPECT_EQ(0, Kdo(0, f.zeile)) << U8(f.zeile);
        ASSERT_EQ(1u, rufe.size()) << U8(f.zeile);
        EXPECT_EQ(f.wort, rufe[0].wort) << U8(f.zeile);
        EXPECT_EQ(f.taste, rufe[0].taste) << U8(f.zeile);
    }

    CKalView* v = View(0);
    const FarRef c = Find_SatzZeilnum(doktab[0], 30000, 0, 0);
    v->Set_TopSatz(c, 2);
    rufe.clear();
    EXPECT_EQ(0, Kdo(0, u"S 2,'x y'"));
    ASSERT_EQ(1u, rufe.size());
    EXPECT_EQ(u"OS", rufe[0].wort);
    EXPECT_EQ(u"3.0000 - 4.0000 Search 'x y'", rufe[0].text);

    rufe.clear();
    EXPECT_EQ(0, Kdo(0, u"S 'q'")); // no count: every record from the top on
    ASSERT_EQ(1u, rufe.size());
    EXPECT_EQ(u"3.0000 - 5.0000 Search 'q'", rufe[0].text);

    // Backward from the record before the top; then - from the range's first record.
    rufe.clear();
    EXPECT_EQ(0, Kdo(0, u"S 2-,'b'"));
    ASSERT_EQ(2u, rufe.size());
    EXPECT_EQ(u"1.0000 - 2.0000 Search 'b'", rufe[0].text);
    EXPECT_EQ(u"-", rufe[1].wort);
    EXPECT_EQ(0x73, rufe[1].taste);
    EXPECT_EQ(Find_SatzZeilnum(doktab[0], 10000, 0, 0), v->m_topsatz);
    EXPECT_EQ(0, v->m_topnummer);

    rufe.clear();
    EXPECT_EQ(1, Kdo(0, u"S 0,'x'"));
    EXPECT_TRUE(rufe.empty());
}

TEST_F(Ablauf, GrepAndWordWrapAreNotRealised) {
    for (const char16_t* z : {u"GREP x", u"WORDWRAP", u"WW 5"}) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, z)) << U8(z);
        EXPECT_EQ("Die gewünschte Funktion ist\nin dieser Version des Programmes\nnoch nicht realisiert", Boxen());
    }
}

} // namespace
