// The pages "Bearbeiten", "Suchen", "Verschiedenes", "Standard-Werte", "Nächster
// Start" and "Eclipse" in the options sheet, without windows:
// - each setting is loaded from the settings file, changed, applied, and read back
//   from the globals and from the file the settings are written to;
// - the search switches set their value in force too; the indent mode reaches the
//   sheet's view; a negative hit position is shown as its absolute value;
// - the dock setting makes the main window lay itself out again only when changed;
// - the font filter boxes change the working display record at once;
// - "Nächster Start" refuses a bad record length and stores the language at once.
#include "core/options_test.h"

#include "core/fensterlage.h"
#include "core/inisektionen.h"
#include "dialogs/optneu.h"
#include "dialogs/optseiten_allg.h"
#include "interp/kdoziel.h"

using namespace kalw;

namespace {

struct Lage : RahmenLage {
    int erneuert = 0;
    void Setze_DockPos(int, int, const FensterRechteck&) override {}
    int Hole_DockPos(int, int&, FensterRechteck&) override { return 1; }
    void Zeige_Balken(int, bool) override {}
    bool Ist_BalkenSichtbar(int) override { return false; }
    int Userbar_Erstellt() override { return 1; }
    void Setze_BaumModus(int) override {}
    void Setze_BaumSchrift(std::u16string_view) override {}
    int Start_Zeigebefehl() override { return ZEIGE_NORMAL; }
    void Setze_Platzierung(const FensterRechteck&, int) override {}
    int Hole_Platzierung(FensterRechteck&, int&) override { return 1; }
    void Dock_Erneuern() override { ++erneuert; }
};

class OptAllg : public Optionen {
  protected:
    void SetUp() override {
        Optionen::SetUp();
        tundock = 0;
        writeohnenameueberschreib = 0;
        optmaxsatzlen = 32767;
        optzellgroesse = 64;
    }
    void TearDown() override {
        hauptrahmen = nullptr;
        Optionen::TearDown();
    }
    void Datei(std::u16string_view sek, std::u16string_view key, std::u16string_view wert) {
        ASSERT_EQ(0, Profile_WriteString(U(prv), sek, key, wert));
    }
    static OptSchalterSeite& Tab(COptNeu& b, int nr) { return dynamic_cast<OptSchalterSeite&>(b.Seite(nr)); }
};

struct Fall {
    int seite, id;
    const char16_t* sek;
    const char16_t* key;
    const char16_t* datei; // in the file before
    int geladen;           // the field after opening
    int neu;               // set and applied
};

const Fall FAELLE[] = {
    {1, 1041, SEK_SETTINGS, u"IndentMode", u"1", 1, 0},
    {1, 1052, SEK_SETTINGS, u"InsertMode", u"0", 0, 1},
    {1, 1241, SEK_SETTINGS, u"CursorAfterData", u"1", 1, 0},
    {1, 1217, SEK_SETTINGS, u"DragDrop", u"2", 2, 1},
    {1, 1285, SEK_SETTINGS, u"ProtectPositioning", u"0", 0, 1},
    {4, 1053, SEK_FIND, u"AutoFindReset", u"1", 1, 0},
    {4, 1067, SEK_FIND, u"CaseSensitive", u"0", 0, 1},
    {4, 1313, SEK_FIND, u"FindAll", u"0", 0, 1},
    {4, 1068, SEK_FIND, u"FindPosition", u"-5", 5, 0}, // shown as its absolute value; 0 stays 0
    {14, 1040, SEK_SETTINGS, u"Beep", u"1", 1, 0},
    {14, 1438, SEK_SETTINGS, u"StringSubstOn", u"1", 1, 0},
    {14, 1639, SEK_FIND, u"OutlineDblClk", u"0", 0, 1},
    {15, 1480, SEK_SETTINGS, u"SeqStart", u"250", 250, 300},
    {15, 1484, SEK_SETTINGS, u"RenStep", u"20000", 20000, 5},
    {17, 1043, SEK_BACKUP, u"LastRecentFiles", u"8", 8, 12},
    {17, 1044, SEK_SETTINGS, u"NumberOfUndos", u"30", 30, 50},
    {17, 1370, SEK_SETTINGS, u"Language", u"1", 1, 0},
    {18, 1672, SEK_SETTINGS, u"ButtonUpLow", u"1", 1, 0},
};

TEST_F(OptAllg, EachSettingLoadsAppliesAndReachesTheFile) {
    for (const Fall& f : FAELLE)
        Datei(f.sek, f.key, f.datei);
    Datei(SEK_FIND, u"Delimiters", u"+-");
    LiesAlles();
    COptNeu blatt;
    blatt.Oeffnen();
    for (const Fall& f : FAELLE) {
        const std::string zeile = U16ToUtf8(f.key);
        EXPECT_EQ(f.geladen, Tab(blatt, f.seite).Wert(f.id)) << zeile;
        Tab(blatt, f.seite).Wert(f.id) = f.neu;
    }
    auto& suchen = dynamic_cast<COptSuchen&>(blatt.Seite(OPTS_SUCHEN));
    EXPECT_EQ(u"+-", suchen.m_delimiters);
    suchen.m_delimiters = u"+\t;";
    ASSERT_EQ(1, blatt.Apply_Werte());
    for (const Fall& f : FAELLE)
        EXPECT_EQ(f.neu, Opt_Zahl(f.sek, f.key)) << U16ToUtf8(f.key);
    // The values in force of the two search switches follow; the insert mode in
    // force is set from the stored one only at start.
    EXPECT_EQ(0, autofindreset);
    EXPECT_EQ(1, casesensitive);
    EXPECT_EQ(std::u16string(u"+\t;"), std::u16string(delimiters));
    Ini_Einstellungen(OPT_SCHREIBEN);
    for (const Fall& f : FAELLE)
        EXPECT_EQ(std::to_string(f.neu), Roh(prv, f.sek, f.key)) << U16ToUtf8(f.key);
    EXPECT_EQ("+\\t;", Roh(prv, SEK_FIND, u"Delimiters"));
}

TEST_F(OptAllg, CancelLeavesTheSettingsAndApplyingTwiceWritesTheSame) {
    LiesAlles();
    Ini_Einstellungen(OPT_SCHREIBEN);
    const std::string vorher = Roh(prv, SEK_SETTINGS, u"SeqCol");
    {
        COptNeu blatt; // opened, changed, never applied: "Abbrechen"
        blatt.Oeffnen();
        Tab(blatt, OPTS_ZUSATZ1).Wert(1479) = 12;
    }
    EXPECT_EQ(73, seqcol);
    COptNeu blatt;
    blatt.Oeffnen();
    Tab(blatt, OPTS_ZUSATZ1).Wert(1479) = 12;
    blatt.Uebernehmen();
    Ini_Einstellungen(OPT_SCHREIBEN);
    const std::string einmal = Roh(prv, SEK_SETTINGS, u"SeqCol");
    blatt.Uebernehmen();
    Ini_Einstellungen(OPT_SCHREIBEN);
    EXPECT_EQ("73", vorher);
    EXPECT_EQ("12", einmal);
    EXPECT_EQ("12", Roh(prv, SEK_SETTINGS, u"SeqCol"));
}

TEST_F(OptAllg, TheIndentModeReachesTheSheetsView) {
    LiesAlles();
    KdoZiel view;
    COptNeu blatt;
    blatt.m_view = &view;
    blatt.Oeffnen();
    Tab(blatt, OPTS_BEARBEITEN).Wert(1041) = 1;
    ASSERT_EQ(1, blatt.Apply_Werte());
    EXPECT_EQ(1, view.m_schalter.einrueck);
    EXPECT_EQ(1, indentmode);
}

TEST_F(OptAllg, TheDockSettingLaysTheWindowOutOnlyWhenChanged) {
    Lage lage;
    hauptrahmen = &lage;
    LiesAlles();
    COptNeu blatt;
    blatt.Oeffnen();
    auto& seite = dynamic_cast<COptVerschiedene&>(blatt.Seite(OPTS_VERSCHIEDENE));
    ASSERT_EQ(1, blatt.Apply_Werte());
    EXPECT_EQ(0, lage.erneuert);
    seite.m_tundock = 1;
    ASSERT_EQ(1, blatt.Apply_Werte());
    EXPECT_EQ(1, tundock);
    EXPECT_EQ(1, lage.erneuert);
    ASSERT_EQ(1, blatt.Apply_Werte());
    EXPECT_EQ(1, lage.erneuert);
}

TEST_F(OptAllg, FontFilterBoxesChangeTheWorkingRecordAtOnce) {
    LiesAlles();
    fensterschrift.nurfix = fensterschrift.nurtruetype = 1;
    COptNeu blatt;
    blatt.Oeffnen();
    auto& seite = dynamic_cast<COptVerschiedene&>(blatt.Seite(OPTS_VERSCHIEDENE));
    int gezeigt = 0;
    seite.m_zeigen = [&] { ++gezeigt; };
    seite.m_nurtruetype = 0;
    seite.Filter_Geklickt(true);
    EXPECT_EQ(0, fensterschrift2.nurtruetype);
    EXPECT_EQ(1, fensterschrift2.nurfix);
    EXPECT_EQ(1, gezeigt);
    // Another page changes the working record; showing page 14 reloads both boxes.
    fensterschrift2.nurfix = 0;
    ASSERT_EQ(1, blatt.Seite_Waehlen(OPTS_VERSCHIEDENE));
    EXPECT_EQ(0, seite.m_nurfix);
    EXPECT_EQ(0, seite.m_nurtruetype);
    seite.m_zeigen = nullptr;
}

TEST_F(OptAllg, NextStartRefusesABadRecordLengthAndStoresTheLanguageAtOnce) {
    LiesAlles();
    sprache = 0;
    COptNeu blatt;
    blatt.Oeffnen();
    auto& seite = dynamic_cast<COptNext&>(blatt.Seite(OPTS_NEXT));
    EXPECT_EQ((std::vector<std::u16string>{u"Deutsch", u"English"}), seite.m_sprachen);
    ASSERT_EQ(1, blatt.Seite_Waehlen(OPTS_NEXT));
    seite.Wert(1370) = 1;
    for (int falsch : {63, 32768}) {
        seite.m_maxsatz = falsch;
        host.boxesShown.clear();
        EXPECT_EQ(0, blatt.Seite_Waehlen(OPTS_BEARBEITEN)) << falsch;
        EXPECT_EQ(OPTS_NEXT, blatt.m_aktseite);
        EXPECT_EQ(0, blatt.Apply_Werte());
        EXPECT_EQ(0, sprache);
        EXPECT_FALSE(host.boxesShown.empty());
    }
    seite.m_maxsatz = 64;
    ASSERT_EQ(1, blatt.Seite_Waehlen(OPTS_BEARBEITEN));
    // Stored at once: cancelling the sheet now keeps it, and the next save writes it.
    EXPECT_EQ(1, sprache);
    EXPECT_EQ(32767, optmaxsatzlen);
    Ini_Einstellungen(OPT_SCHREIBEN);
    EXPECT_EQ("1", Roh(prv, SEK_SETTINGS, u"Language"));
}

} // namespace
