// The message pump and the cancel entry.
// - Msg_Pump: which modes pump the host, run the idle work, wait, or look for a
//   key press; a waiting loop keeps the fake window responsive.
// - The cancel entry: when it is enabled, when it offers the dialog, and what
//   each choice (or the entry without dialog) stops; a plug-in host gets the
//   keyboard back.
#include "cmdfile_fixture.h"

#include "fileio/kdoread.h"
#include "interp/msgpump.h"

#include <source_location>

using namespace cmdfiletest;

namespace {

int leerlaeufe = 0;
void ZaehleLeerlauf(long zaehler) {
    EXPECT_EQ(0, zaehler);
    ++leerlaeufe;
}

class Pumpe : public CmdFileTest {
  protected:
    void SetUp() override {
        CmdFileTest::SetUp();
        leerlaeufe = 0;
        msgpumpleerlauf = ZaehleLeerlauf;
    }
    void TearDown() override {
        msgpumpleerlauf = nullptr;
        CmdFileTest::TearDown();
    }
};

TEST_F(Pumpe, ModesPumpIdleAndWaitAsTheySay) {
    struct Fall {
        int modus;
        int pumpen, leerlauf, warten, ergebnis;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {0, 1, 1, 0, 0}, {1, 1, 1, 1, 0}, {2, 0, 1, 0, 0}, {3, 0, 0, 0, 0}, {4, 0, 0, 0, 0}, {-1, 0, 0, 0, 0},
    };
    for (const Fall& f : faelle) {
        host.pumpCount = host.waitCount = leerlaeufe = 0;
        EXPECT_EQ(f.ergebnis, Msg_Pump(f.modus)) << "row at line " << f.wo.line();
        EXPECT_EQ(f.pumpen, host.pumpCount) << "row at line " << f.wo.line();
        EXPECT_EQ(f.leerlauf, leerlaeufe) << "row at line " << f.wo.line();
        EXPECT_EQ(f.warten, host.waitCount) << "row at line " << f.wo.line();
    }
    EXPECT_EQ(0, eingabewartet);
}

// An outline build asks with mode 3 and stops when the user pressed a key.
TEST_F(Pumpe, AKeyPressSetsTheInputWaitingFlag) {
    host.keyInputWaiting = true;
    EXPECT_EQ(1, Msg_Pump(3));
    EXPECT_EQ(1, eingabewartet);
    EXPECT_EQ(0, host.pumpCount);
}

// A loop that waits as WAIT does: the window's events are handled all along,
// and the wait ends on the cancel the user chose meanwhile.
TEST_F(Pumpe, WaitingLoopKeepsTheWindowResponsiveUntilCancelled) {
    waitlaeuft = 1;
    int ereignisse = 0;
    host.onPump = [&] {
        if (++ereignisse == 25 && Abbruch_Moeglich()) Abbruch_OhneDialog();
    };
    host.statusText = u"Wait 10";
    int runden = 0;
    while (waitlaeuft && runden < 1000) {
        Msg_Pump(0);
        ++runden;
    }
    EXPECT_EQ(25, runden);
    EXPECT_EQ(25, host.pumpCount);
    EXPECT_EQ(25, leerlaeufe);
    EXPECT_EQ(1, waitabbruch);
    EXPECT_EQ(u"", host.statusText);
}

TEST_F(Pumpe, CancelEntryIsEnabledWhileSomethingRuns) {
    struct Fall {
        short prozstufe, batchmodus, startkdomodus;
        unsigned char waitlaeuft, dateilauf, fernlesen;
        bool moeglich, dialog;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {0, 0, 0, 0, 0, 0, false, false}, {1, 0, 0, 0, 0, 0, true, true},  {0, 1, 0, 0, 0, 0, true, true},
        {0, 0, 1, 0, 0, 0, true, true},   {0, 0, 0, 1, 0, 0, true, false}, {0, 0, 0, 0, 1, 0, true, false},
        {0, 0, 0, 0, 0, 1, true, false},
    };
    for (const Fall& f : faelle) {
        prozstufe = f.prozstufe;
        batchmodus = f.batchmodus;
        startkdomodus = f.startkdomodus;
        waitlaeuft = f.waitlaeuft;
        dateilauf = f.dateilauf;
        fernlesen = f.fernlesen;
        EXPECT_EQ(f.moeglich, Abbruch_Moeglich()) << "row at line " << f.wo.line();
        EXPECT_EQ(f.dialog, Abbruch_MitDialog()) << "row at line " << f.wo.line();
    }
}

TEST_F(Pumpe, EachChoiceStopsWhatItNames) {
    struct Flags {
        unsigned char prozabbruch, dateiabbruch, waitlaeuft, waitabbruch, dateilauf, fernlesen, fernabbruch,
            kdolaeuft;
        bool operator==(const Flags&) const = default;
    };
    const auto lies = [] {
        return Flags{prozabbruch, dateiabbruch, waitlaeuft,  waitabbruch,
                     dateilauf,   fernlesen,    fernabbruch, kdolaeuft};
    };
    struct Fall {
        AbbruchWahl wahl;
        Flags nachher;
        std::source_location wo = std::source_location::current();
    };
    const Fall faelle[] = {
        {ABBRUCH_PROZEDUR, {1, 1, 1, 0, 1, 1, 0, 0}},
        {ABBRUCH_WAIT, {0, 0, 0, 1, 1, 1, 0, 0}},
        {ABBRUCH_DATEIEN, {0, 0, 1, 0, 0, 0, 1, 0}},
        {ABBRUCH_NICHTS, {0, 0, 1, 0, 1, 1, 0, 0}},
    };
    for (const Fall& f : faelle) {
        prozstufe = 1;
        prozabbruch = dateiabbruch = waitabbruch = fernabbruch = 0;
        waitlaeuft = dateilauf = fernlesen = kdolaeuft = 1;
        Abbruch_Ausfuehren(f.wahl);
        EXPECT_TRUE(f.nachher == lies()) << "row at line " << f.wo.line();
    }
    // a procedure that has ended meanwhile is not cancelled
    prozstufe = 0;
    prozabbruch = dateiabbruch = 0;
    Abbruch_Ausfuehren(ABBRUCH_PROZEDUR);
    EXPECT_EQ(0, prozabbruch);
    EXPECT_EQ(0, dateiabbruch);
}

TEST_F(Pumpe, PluginHostGetsTheKeyboardBackAfterTheCancel) {
    CKalDoc* doc = Neu(1);
    focusview = ErsteView(doc);
    embeddingmodus = 1;
    Abbruch_Ausfuehren(ABBRUCH_NICHTS);
    EXPECT_EQ(focusview, host.focusedView);
    host.focusedView = nullptr;
    Abbruch_OhneDialog();
    EXPECT_EQ(focusview, host.focusedView);
}

// From the keyboard there is no dialog: the entry stops what runs.
TEST_F(Pumpe, WithoutDialogTheRunningWaitWalkOrRemoteReadStops) {
    waitlaeuft = dateilauf = fernlesen = 1;
    Abbruch_OhneDialog();
    EXPECT_EQ(0, waitlaeuft);
    EXPECT_EQ(1, waitabbruch);
    EXPECT_EQ(0, dateilauf);
    EXPECT_EQ(0, fernlesen);
    EXPECT_EQ(1, fernabbruch);
    EXPECT_EQ(0, prozabbruch);
}

} // namespace
