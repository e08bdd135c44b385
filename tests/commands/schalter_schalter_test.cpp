// The switch commands through the execution entry: one on/off rule for every
// switch, EDIT reaching them by letter, SHOWNIL, INDEX, SEARCH-OPTION and BEEP.
#include "schalter_fixture.h"

#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/inispeicher.h"
#include "interp/variablen.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using schaltertest::SchalterTest;
using schaltertest::U8;

// Runs the switch commands as typed text and checks the field or global each one changes, the
// repaint hints the view receives and the message shown on refusal. Before a command the target is
// usually preset to a value that no accepted operand produces, so an untouched target can be told
// from one that was set. Ziel hides whether a switch lives in the view or in a global, which lets
// one table cover both kinds. The sound test swaps in its own UI host, and the last test follows
// three switches into the settings files.
class Schalter : public SchalterTest {};

// Where a switch lands: the view's member or a global, read and preset as int.
struct Ziel {
    // The view is passed in at each call and not captured, so one entry works for whichever view a
    // test looks at. Targets in globals ignore it.
    std::function<int(CKalView*)> lesen;
    std::function<void(CKalView*, int)> setzen;
};

// The type is deduced from the member, so view fields of different types fit the same table and
// are all compared as int.
template <class T> Ziel ViewZiel(T ViewSchalter::*glied) {
    return {[glied](CKalView* v) { return static_cast<int>(v->m_schalter.*glied); },
            [glied](CKalView* v, int w) { v->m_schalter.*glied = static_cast<T>(w); }};
}
// Keeps only the pointer, so the variable must outlive the Ziel; the tables pass globals.
template <class T> Ziel GlobalZiel(T* var) {
    return {[var](CKalView*) { return static_cast<int>(*var); },
            [var](CKalView*, int w) { *var = static_cast<T>(w); }};
}

struct Schalterzeile {
    const char16_t* wort;
    Ziel ziel;
    // Off is not always 0: EW shares eingabemodus with EF, and its off value 1 is what EF sets for
    // on.
    int ein, aus;
    bool neuzeichnen; // the area's views are told to repaint
};

TEST_F(Schalter, EverySwitchFollowsTheOnOffRule) {
    const Schalterzeile zeilen[] = {
        {u"EL", ViewZiel(&ViewSchalter::lang), 1, 0, true},
        {u"SCALE", ViewZiel(&ViewSchalter::skala), 1, 0, true},
        {u"SC", ViewZiel(&ViewSchalter::skala), 1, 0, true},
        {u"EF", ViewZiel(&ViewSchalter::eingabemodus), 1, 0, false},
        {u"EW", ViewZiel(&ViewSchalter::eingabemodus), 2, 1, false},
        {u"EI", ViewZiel(&ViewSchalter::einrueck), 1, 0, false},
        {u"HEXA", ViewZiel(&ViewSchalter::hexa), 1, 0, true},
        {u"HEX", ViewZiel(&ViewSchalter::hexa), 1, 0, true},
        {u"SHOWLOW", ViewZiel(&ViewSchalter::kleinanz), 1, 0, true},
        {u"SL", ViewZiel(&ViewSchalter::kleinanz), 1, 0, true},
        {u"SHOWNIL", ViewZiel(&ViewSchalter::kleinanz), 1, 0, true}, // without operand as SHOWLOW
        {u"ES", GlobalZiel(&seqmodus), 1, 0, false},
        {u"RESINS", GlobalZiel(&insertreset), 1, 0, false},
        {u"ERPR", GlobalZiel(&protokollerase), 1, 0, false},
        {u"TRACE", GlobalZiel(&debugwrite), 1, 0, false},
    };
    struct Operand {
        const char16_t* text;
        bool ein; // else off
    };
    // No operand means on. An operand beginning with O is on if N follows and off otherwise, so
    // "once" is on while "O", "ox" and "Of" are off. Case does not matter.
    const Operand operanden[] = {{u"", true},    {u" ON", true},  {u" once", true}, {u" OFF", false},
                                 {u" O", false}, {u" ox", false}, {u" Of", false}};
    // Neither an on nor an off value of any row, so a command that sets nothing is noticed in both
    // directions.
    constexpr int VORHER = 7;
    for (const Schalterzeile& z : zeilen) {
        if (std::u16string_view(z.wort) == u"SHOWNIL") continue; // its operands differ: own test
        for (const Operand& o : operanden) {
            const std::u16string zeile = std::u16string(z.wort) + o.text;
            CKalView* v = View(1);
            z.ziel.setzen(v, VORHER);
            // Drops the hints of earlier commands; the preset writes the field directly and adds
            // none.
            Merk(1)->hints.clear();
            EXPECT_EQ(0, Kdo(1, zeile)) << U8(zeile) << Boxen();
            EXPECT_EQ(o.ein ? z.ein : z.aus, z.ziel.lesen(v)) << U8(zeile);
            // Checked both ways: switches that do not alter the display must send no hint at all.
            EXPECT_EQ(z.neuzeichnen, !Merk(1)->hints.empty()) << U8(zeile);
        }
        // Anything else is refused and changes nothing.
        for (const char16_t* falsch : {u" X", u" 1", u" NO"}) {
            const std::u16string zeile = std::u16string(z.wort) + falsch;
            host.boxesShown.clear();
            z.ziel.setzen(View(1), VORHER);
            EXPECT_EQ(1, Kdo(1, zeile)) << U8(zeile);
            EXPECT_EQ(VORHER, z.ziel.lesen(View(1))) << U8(zeile);
            EXPECT_EQ(Fehlertext(), Boxen()) << U8(zeile);
        }
    }
    // SHOWNIL without operand switches the lower-case display on.
    View(1)->m_schalter.kleinanz = 0;
    EXPECT_EQ(0, Kdo(1, u"SHOWNIL"));
    EXPECT_EQ(1, View(1)->m_schalter.kleinanz);
}

TEST_F(Schalter, ViewSwitchesActOnTheViewOfTheCommandOnly) {
    Arb(1);
    // The second area needs its own view, or there would be nothing to show that the switch stayed
    // local.
    Arb(2);
    EXPECT_EQ(0, Kdo(1, u"EL"));
    EXPECT_EQ(0, Kdo(1, u"HEXA ON"));
    EXPECT_EQ(1, View(1)->m_schalter.lang);
    EXPECT_EQ(1, View(1)->m_schalter.hexa);
    EXPECT_EQ(0, View(2)->m_schalter.lang);
    EXPECT_EQ(0, View(2)->m_schalter.hexa);
}

TEST_F(Schalter, EditHandsTheRestToTheSwitchItsLetterNames) {
    struct Fall {
        const char16_t* zeile;
        short ergebnis;
        Ziel ziel;
        int erwartet;
    };
    // The first letter picks the switch, except that SC means the scale and any other S the
    // sequential mode. The rest of the word is skipped up to a blank or "=", and what follows is
    // that switch's operand: EDIT WORD OFF acts like EW OFF and gives 1. EDIT alone turns the
    // sequential mode off.
    const Fall faelle[] = {
        {u"EDIT LONG ON", 0, ViewZiel(&ViewSchalter::lang), 1},
        {u"EDIT L=OFF", 0, ViewZiel(&ViewSchalter::lang), 0},
        {u"EDIT F=OFF", 0, ViewZiel(&ViewSchalter::eingabemodus), 0},
        {u"EDIT FULL", 0, ViewZiel(&ViewSchalter::eingabemodus), 1},
        {u"EDIT WORD", 0, ViewZiel(&ViewSchalter::eingabemodus), 2},
        {u"EDIT WORD OFF", 0, ViewZiel(&ViewSchalter::eingabemodus), 1},
        {u"EDIT INDENT", 0, ViewZiel(&ViewSchalter::einrueck), 1},
        {u"EDIT H", 0, ViewZiel(&ViewSchalter::hexa), 1},
        {u"EDIT SC", 0, ViewZiel(&ViewSchalter::skala), 1},
        {u"EDIT SC=OFF", 0, ViewZiel(&ViewSchalter::skala), 0},
        {u"EDIT SEQUENTIAL", 0, GlobalZiel(&seqmodus), 1},
        {u"EDIT S=OFF", 0, GlobalZiel(&seqmodus), 0},
        {u"EDIT", 0, GlobalZiel(&seqmodus), 0},
        {u"EDIT L=X", 1, ViewZiel(&ViewSchalter::lang), 5},
        {u"EDIT Q", 1, GlobalZiel(&seqmodus), 5},
    };
    for (const Fall& f : faelle) {
        host.boxesShown.clear();
        // 5 is no result of an accepted case, so finding it again after L=X or Q shows that the
        // refusal changed nothing.
        f.ziel.setzen(View(1), 5);
        EXPECT_EQ(f.ergebnis, Kdo(1, f.zeile)) << U8(f.zeile) << Boxen();
        EXPECT_EQ(f.erwartet, f.ziel.lesen(View(1))) << U8(f.zeile);
        EXPECT_EQ(f.ergebnis ? Fehlertext() : "", Boxen()) << U8(f.zeile);
    }
}

TEST_F(Schalter, ShownilPicksTheEntryModeByItsFirstLetter) {
    struct Fall {
        const char16_t* zeile;
        short ergebnis;
        int nil;
    };
    // S gives 1, P gives 2 and F gives 0, in either case. ON is refused here although the bare
    // command acts as a switch.
    const Fall faelle[] = {{u"SHOWNIL S", 0, 1},
                           {u"SHOWNIL p", 0, 2},
                           {u"SHOWNIL FULL", 0, 0},
                           {u"SHOWNIL X", 1, 9},
                           {u"SHOWNIL ON", 1, 9}};
    for (const Fall& f : faelle) {
        nilmodus = 9;
        // Starts at 0 because the bare SHOWNIL would set 1; a letter form falling into that path
        // would be seen.
        View(1)->m_schalter.kleinanz = 0;
        EXPECT_EQ(f.ergebnis, Kdo(1, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(f.nil, nilmodus) << U8(f.zeile);
        EXPECT_EQ(0, View(1)->m_schalter.kleinanz) << U8(f.zeile); // the display switch stays
    }
    // SHOWLOW with a letter of SHOWNIL is an on/off switch as ever.
    EXPECT_EQ(1, Kdo(1, u"SHOWLOW S"));
}

TEST_F(Schalter, IndexSetsTheLineNumberColumnAndRepaints) {
    struct Fall {
        const char16_t* zeile;
        short ergebnis;
        int modus;
    };
    // Column mode 1 comes from no operand, 6 or ONCE, mode 2 from 8 or L, and mode 0 from OFF or a
    // lone O.
    const Fall faelle[] = {{u"INDEX", 0, 1},     {u"INDEX 8", 0, 2}, {u"IND L", 0, 2},
                           {u"INDEX OFF", 0, 0}, {u"INDEX 6", 0, 1}, {u"INDEX ONCE", 0, 1},
                           {u"INDEX O", 0, 0},   {u"INDEX 7", 1, 5}, {u"INDEX X", 1, 5}};
    for (const Fall& f : faelle) {
        View(1)->m_schalter.zeilnrmodus = 5;
        Merk(1)->hints.clear();
        EXPECT_EQ(f.ergebnis, Kdo(1, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(f.modus, View(1)->m_schalter.zeilnrmodus) << U8(f.zeile);
        // A refused operand must not cause a repaint either.
        EXPECT_EQ(f.ergebnis == 0, !Merk(1)->hints.empty()) << U8(f.zeile);
    }
}

TEST_F(Schalter, SearchOptionSetsTheCaseSwitchInForceOnly) {
    struct Fall {
        const char16_t* zeile;
        short ergebnis;
        int gross; // casesensitive afterwards (start 7)
    };
    // The switch works in reverse: CASELESS=ON stores 0 in casesensitive and OFF stores 1. Without
    // "=" the result is 1, even with an extra letter as in CASELESSX, but "=" with nothing after
    // it is refused.
    const Fall faelle[] = {
        {u"SEARCH-OPTION CASELESS", 0, 1}, // alone: case is respected
        {u"SEARCH-OPTION CASELESS=ON", 0, 0},
        {u"SEARCH caseless=off", 0, 1},
        {u"SEARCH-O CASELESS=ONCE", 0, 0},
        {u"S-OPTION CASELESS=OF", 0, 1},
        {u"SE-OPTION CASELESSX", 0, 1},
        {u"SEARCH", 1, 7},
        {u"SEARCH CASE", 1, 7},
        {u"SEARCH CASELESS=", 1, 7},
        {u"SEARCH CASELESS=YES", 1, 7},
    };
    for (const Fall& f : faelle) {
        casesensitive = 7;
        // A mark of its own for the saved setting: the command may change only the value in force.
        // The fixture puts the setting back afterwards.
        inicasesensitive = 4;
        host.boxesShown.clear();
        EXPECT_EQ(f.ergebnis, Kdo(1, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(f.gross, casesensitive) << U8(f.zeile);
        EXPECT_EQ(4, inicasesensitive) << U8(f.zeile);
        EXPECT_EQ(f.ergebnis ? Fehlertext() : "", Boxen()) << U8(f.zeile);
    }
}

// A host that keeps the sounds it was asked to play.
struct KlangHost : kalw::HeadlessUiHost {
    // Sounds and tones go into one list, so the comparison covers their number and order as well
    // as their kind.
    std::vector<std::string> klaenge;
    void Beep(kalw::BeepKind art) override {
        klaenge.push_back("beep" + std::to_string(static_cast<int>(art)));
    }
    // Frequency and duration are both recorded, e.g. "440Hz100", so a wrong default time is
    // noticed.
    void Tone(int hz, int ms) override { klaenge.push_back(std::to_string(hz) + "Hz" + std::to_string(ms)); }
};

TEST_F(Schalter, BeepPlaysSoundsAndTonesAndNeverFails) {
    using kalw::BeepKind;
    const auto b = [](BeepKind k) { return "beep" + std::to_string(static_cast<int>(k)); };
    struct Fall {
        const char16_t* zeile;
        std::vector<std::string> klaenge;
    };
    // The operands are sound or frequency, count and milliseconds. Up to 50 the first selects a
    // sound: 1 to 5 have their own, while 0, 50, a missing number or X give the simple one. From
    // 51 it is a tone in Hz. A count below 1 plays once, and a missing or negative time becomes
    // 300.
    const Fall faelle[] = {
        {u"BEEP", {b(BeepKind::Simple)}},
        {u"BEEP 1", {b(BeepKind::Info)}},
        {u"BEEP 2,,0", {b(BeepKind::Warning)}},
        {u"BEEP 3,2", {b(BeepKind::Error), b(BeepKind::Error)}},
        {u"BEEP 4", {b(BeepKind::Question)}},
        {u"BEEP 5,0", {b(BeepKind::Default)}},
        {u"BEEP 0", {b(BeepKind::Simple)}},
        {u"BEEP 50", {b(BeepKind::Simple)}},
        {u"BEEP 440,3,100", {"440Hz100", "440Hz100", "440Hz100"}},
        {u"BEEP 51", {"51Hz300"}},
        {u"BEEP 800,-2,-5", {"800Hz300"}},
        {u"BEEP ,2", {b(BeepKind::Simple), b(BeepKind::Simple)}},
        {u"BEEP X", {b(BeepKind::Simple)}},
    };
    KlangHost klang;
    klang.echoToStderr = false;
    // From here on the UI goes through this local object, so message boxes no longer reach the
    // fixture's host.
    kalw::SetUi(&klang);
    for (const Fall& f : faelle) {
        klang.klaenge.clear();
        EXPECT_EQ(0, Kdo(1, f.zeile)) << U8(f.zeile);
        EXPECT_EQ(f.klaenge, klang.klaenge) << U8(f.zeile);
    }
    // The count may come from a variable.
    Set_VarI(3, 2);
    // Removes the sounds of the last table case, leaving only the two that #I3 asks for.
    klang.klaenge.clear();
    EXPECT_EQ(0, Kdo(1, u"BEEP 1,#I3"));
    EXPECT_EQ((std::vector<std::string>{b(BeepKind::Info), b(BeepKind::Info)}), klang.klaenge);
    // Must happen before klang goes out of scope, or the UI pointer would refer to a destroyed
    // object. The checks above are all EXPECT, so a failed one cannot skip this line.
    kalw::SetUi(&host);
}

} // namespace

namespace {

// RESINS, ERPR and TRACE set what the settings store writes.
TEST_F(Schalter, SettingSwitchesAreWhatTheSettingsStoreWrites) {
    const std::u16string privat = kalw::Utf8ToU16(verz + "/privat.ini");
    // All four paths point into the test's own directory, so the write below does not touch a
    // user's settings.
    Ini_SetzePfade(privat, kalw::Utf8ToU16(verz + "/standard.ini"), kalw::Utf8ToU16(verz + "/KALW.INI"),
                   kalw::Utf8ToU16(verz + "/KALW-ZUB.INI"));
    struct Fall {
        const char16_t* zeilen[3];
        int insertreset, erase, debugwrite;
    };
    // The second round reverses all three values, so an entry left over from the first round
    // cannot pass.
    const Fall faelle[] = {{{u"RESINS", u"ERPR OFF", u"TRACE ON"}, 1, 0, 1},
                           {{u"RESINS OFF", u"ERPR", u"TRACE OFF"}, 0, 1, 0}};
    for (const Fall& f : faelle) {
        for (const char16_t* z : f.zeilen)
            ASSERT_EQ(0, Kdo(1, z)) << U8(z);
        // The commands set only the globals; this call writes them to the store, from which they
        // are read back below.
        Ini_Einstellungen(OPT_SCHREIBEN);
        EXPECT_EQ(f.insertreset, Ini_LeseInt(u"Settings", u"InsertReset", -1, 1, nullptr));
        EXPECT_EQ(f.erase, Ini_LeseInt(u"Protocoll", u"Erase", -1, 1, nullptr));
        EXPECT_EQ(f.debugwrite, Ini_LeseInt(u"Protocoll", u"DebugWrite", -1, 1, nullptr));
    }
    // The paths outlast this test, so they are cleared to keep later ones from using its files.
    Ini_SetzePfade(u"", u"", u"", u"");
}

} // namespace
