// The font and colour pages of the options sheet as models:
// - the size combo's series and where a size between two of it goes; typed sizes;
// - a page edits only its half of the working record, so an unapplied change
//   (bold, then "Abbrechen") leaves the font in force;
// - the filter flags choose the families and are one flag for both font pages;
// - the added width counts only after the page is prepared, and is offered only
//   for a proportional font;
// - the colour table's rows and keys; apply reaches the painter's colours and the
//   settings file; "unbenutzte Stellen" has no foreground to change.
#include "view/ansicht_fixture.h"

#include "core/einstlisten.h"
#include "core/inispeicher.h"
#include "core/meldung.h"
#include "core/optionen.h"
#include "dialogs/optseiten_schrift.h"
#include "view/festeschrift.h"

#include <source_location>

namespace {

using ansichttest::AnsichtTest;
using proctest::U8;

class SchriftSeiten : public AnsichtTest {
  protected:
    AnzeigeEinst arbeitalt;
    void SetUp() override {
        AnsichtTest::SetUp();
        arbeitalt = fensterschrift2;
        Set_ResSprache(SPRACHE_DEU, {});
    }
    void TearDown() override {
        fensterschrift2 = arbeitalt;
        AnsichtTest::TearDown();
    }
    // A page as the sheet opens it: the working record from the one in force.
    std::unique_ptr<COptSchrift> Seite(bool druck) {
        Set_Fonts(0, fensterschrift2, fensterschrift);
        auto s = std::make_unique<COptSchrift>(druck);
        s->Laden();
        s->Vorbereiten();
        return s;
    }
};

std::string Liste_Text(const std::vector<std::u16string>& reihe) {
    std::string s;
    for (const std::u16string& z : reihe)
        s += (s.empty() ? "" : " ") + U8(z);
    return s;
}

TEST(OptGroessen, TheSeriesRunsFrom3To95AndTakesTheCurrentSizeWhereItFalls) {
    const std::string reihe =
        "3 4 5 6 7 8 9 10 11 12 13 15 16 17 19 20 22 23 25 27 30 32 35 38 41 44 47 51 55 60 "
        "65 70 76 82 88 95";
    // The series with text inserted after the line davor.
    const auto Mit = [&](const std::string& davor, const std::string& text) {
        const size_t pos = (" " + reihe + " ").find(" " + davor + " ") + davor.size();
        return reihe.substr(0, pos) + " " + text + reihe.substr(pos);
    };
    struct Fall {
        int groesse;
        std::string erwartet;
        int zeile; // the line selected
    };
    const Fall faelle[] = {
        {100, reihe, 7},
        {105, Mit("10", "10.5"), 8},
        {-105, Mit("10", "10.5"), 8}, // a negative size counts by its amount
        {140, Mit("13", "14"), 11},
        {950, reihe, 35},
        {1000, reihe + " 100", 36}, // before the next step of the series, 102
        {25, reihe, -1},            // below the series
        {1100, reihe, -1},          // beyond it
    };
    for (const Fall& f : faelle) {
        int zeile = -2;
        EXPECT_EQ(f.erwartet, Liste_Text(Opt_GroessenReihe(f.groesse, &zeile))) << f.groesse;
        EXPECT_EQ(f.zeile, zeile) << f.groesse;
    }
}

TEST_F(SchriftSeiten, TypedSizesAbove3PointsTakeOthersLeaveTheSize) {
    struct Fall {
        const char16_t* text;
        int groesse; // tenths of a point afterwards, from 100
    };
    const Fall faelle[] = {{u"12", 120},  {u"10.5", 105}, {u"-14", 140}, {u"12.55x", 125}, {u"3", 100},
                           {u"2.5", 100}, {u"abc", 100},  {u"", 100},    {u"3.1", 31}};
    for (const Fall& f : faelle) {
        fensterschrift.bildgroesse = 100;
        fensterschrift.druckgroesse = 90;
        auto s = Seite(false);
        s->Groesse_Getippt(f.text);
        EXPECT_EQ(f.groesse, s->m_groesse) << U8(f.text);
        EXPECT_EQ(f.groesse, fensterschrift2.bildgroesse) << U8(f.text);
        EXPECT_EQ(90, fensterschrift2.druckgroesse) << U8(f.text);
        EXPECT_EQ(100, fensterschrift.bildgroesse) << U8(f.text);
    }
    // A line of the combo counts by its number.
    auto s = Seite(true);
    const auto zehnhalb = std::find(s->m_reihe.begin(), s->m_reihe.end(), u"13") - s->m_reihe.begin();
    s->Groesse_Gewaehlt(static_cast<int>(zehnhalb));
    EXPECT_EQ(130, fensterschrift2.druckgroesse);
    EXPECT_EQ(100, fensterschrift2.bildgroesse);
}

TEST_F(SchriftSeiten, BoldOnThePageThenCancelLeavesTheWindowFont) {
    fensterschrift.bildgewicht = 400;
    auto s = Seite(false);
    EXPECT_EQ(0, s->m_fett);
    s->Fett_Geaendert(true);
    s->Kursiv_Geaendert(true);
    EXPECT_EQ(700, fensterschrift2.bildgewicht);
    EXPECT_EQ(1, fensterschrift2.bildkursiv);
    EXPECT_EQ(400, fensterschrift2.druckgewicht); // the print half is the other page's
    // "Abbrechen" applies nothing; the next opening starts from the font in force.
    EXPECT_EQ(400, fensterschrift.bildgewicht);
    EXPECT_EQ(0, fensterschrift.bildkursiv);
    EXPECT_EQ(400, Get_BildSchriftWahl().gewicht);
    auto wieder = Seite(false);
    EXPECT_EQ(0, wieder->m_fett);
    EXPECT_EQ(0, wieder->m_kursiv);
}

TEST_F(SchriftSeiten, TheFilterFlagsChooseTheFamiliesOnBothFontPages) {
    const std::vector<SchriftFamilie> familien = {{u"Mono", true, true},
                                                  {u"Sans", false, true},
                                                  {u"Fixed Bitmap", true, false},
                                                  {u"Serif Bitmap", false, false},
                                                  {u"MONO", true, true}}; // found by the list's search
    struct Fall {
        bool nurfix, nurtruetype;
        std::string liste;
    };
    const Fall faelle[] = {{false, false, "Mono Sans Fixed Bitmap Serif Bitmap"},
                           {true, false, "Mono Fixed Bitmap"},
                           {false, true, "Mono Sans"},
                           {true, true, "Mono"}};
    fensterschrift.bildname = u"Sans";
    auto fenster = Seite(false);
    auto druck = Seite(true);
    fenster->m_familien = druck->m_familien = [&] { return familien; };
    for (const Fall& f : faelle) {
        fenster->Filter_Geaendert(f.nurfix, f.nurtruetype);
        EXPECT_EQ(f.liste, Liste_Text(fenster->m_liste)) << f.nurfix << f.nurtruetype;
        EXPECT_EQ(f.nurfix ? -1 : 1, fenster->m_listenzeile) << "Sans is selected while it is listed";
        // The print page and "Verschiedenes" read the same flags from the working record.
        EXPECT_EQ(f.nurfix ? 1 : 0, fensterschrift2.nurfix);
        druck->Gezeigt();
        EXPECT_EQ(f.nurfix ? 1 : 0, druck->m_nurfix);
        EXPECT_EQ(f.liste, Liste_Text(druck->m_liste));
    }
    EXPECT_EQ(1, fensterschrift.nurfix); // in force only after apply
}

TEST_F(SchriftSeiten, TheAddedWidthCountsAfterPreparingAndOnlyAProportionalFontOffersIt) {
    fensterschrift.bildzusatzbreite = 100;
    Set_Fonts(0, fensterschrift2, fensterschrift);
    COptSchrift s(false);
    s.Laden();
    s.Zusatz_Geaendert(150); // the form filling its field
    EXPECT_EQ(100, fensterschrift2.bildzusatzbreite);
    s.Vorbereiten();
    s.Zusatz_Geaendert(150);
    EXPECT_EQ(150, fensterschrift2.bildzusatzbreite);

    FesteSchrift fest;
    EXPECT_EQ(8, s.Vorschau_Messen(&fest, 96));
    EXPECT_FALSE(s.m_zusatzaktiv);
    FesteSchrift prop;
    prop.breiten.assign(256, 6);
    prop.breiten['W'] = 10;
    EXPECT_EQ(15, s.Vorschau_Messen(&prop, 96)); // the widest character, 150 %
    EXPECT_TRUE(s.m_zusatzaktiv);
}

// A face whose bold variant is wider than its plain one ("Breit").
struct FettBreiter : FesteSchrift {
    bool Metrik(const SchriftWahl& s, int* h, int* b) override {
        *h = s.pixelhoehe + 3;
        *b = s.name == u"Breit" && s.gewicht >= 700 ? 11 : 8;
        return true;
    }
};

TEST_F(SchriftSeiten, SetFontsInForceMeasuresTheNewFaceAndItsBoldVariant) {
    FettBreiter quelle;
    schriftquelle = &quelle;
    fensterschrift.bildname = u"Eng";
    Schrift_Messen();
    EXPECT_EQ(0, bildschrift.fettbreiter);
    const int hoehe = bildschrift.zellhoehe;

    Set_Fonts(0, fensterschrift2, fensterschrift);
    fensterschrift2.bildname = u"Breit";
    fensterschrift2.bildgroesse = 200;
    Set_Fonts(0, fensterschrift2, fensterschrift2);
    EXPECT_EQ(hoehe, bildschrift.zellhoehe) << "mode 0 only copies";
    Set_Fonts(1, fensterschrift, fensterschrift2);
    EXPECT_EQ(u"Breit", fensterschrift.bildname);
    EXPECT_GT(bildschrift.zellhoehe, hoehe);
    EXPECT_EQ(8, bildschrift.zellbreite);
    EXPECT_EQ(1, bildschrift.fettbreiter);
    EXPECT_EQ(11, bildschrift.fettmittelbreite);
    EXPECT_EQ(u"Breit", schriftbildname);
}

// ---- Colours ----

TEST(OptFarbTab, TheRowsNameTheFieldKindsWithTheirKeys) {
    Set_ResSprache(SPRACHE_DEU, {});
    const char* erwartet[OPT_FARBZEILEN][3] = {
        {"Markierungsspalte überschreibbar", "FCMarkOv", "BCMarkOv"},
        {"Markierungsspalte nicht überschreibbar", "FCMarkNOv", "BCMarkNOv"},
        {"Datenzeile überschreibbar", "FCOver", "BCOver"},
        {"Datenzeile nicht überschreibbar", "FCNOver", "BCNOver"},
        {"Datenbereich mit Maus selektiert", "FCDatSel", "BCDatSel"},
        {"Kommandozeile nicht selektiert", "FCCmdLine", "BCCmdLine"},
        {"Kommandozeile selektiert", "FCCmdLSel", "BCCmdLSel"},
        {"Positionsfeld", "FCStatus", "BCStatus"},
        {"Satznummer normal", "FCRecNum", "BCRecNum"},
        {"Satznummer mit Maus selektiert", "FCRecSel", "BCRecSel"},
        {"Satznummer als Treffer markiert", "FCRecMark", "BCRecMark"},
        {"Satznummer als Treffer markiert und mit Maus selektiert", "FCRecMarkSele", "BCRecMarkSeke"},
        {"Skalenzeile normal", "FCScale", "BCScale"},
        {"Skalenzeile mit Maus selektiert", "FCScaleSel", "BCScaleSel"},
        {"Treffer in Daten", "FCFind", "BCFind"},
        {"Treffer in Bearbeitung", "FCFindAsk", "BCFindAsk"},
        {"Treffer in Daten und mit Maus selektiert", "FCFindSel", "BCFindSel"},
        {"Treffer in Bearbeitung und mit Maus selektiert", "FCFindAskSel", "BCFindAskSel"},
        {"Markierung INFO", "FCMarkInfo", "BCMarkInfo"},
        {"Markierung WARNING", "FCMarkWarn", "BCMarkWarn"},
        {"Markierung SERROR", "FCMarkSErr", "BCMarkSErr"},
        {"Markierung ERROR", "FCMarkErr", "BCMarkErr"},
        {"unbenutzte Stellen", "", "BCNUsed"},
    };
    const std::vector<std::u16string> namen = COptFarben::Namen();
    ASSERT_EQ(size_t(OPT_FARBZEILEN), namen.size());
    for (size_t i = 0; i < namen.size(); ++i) {
        const FarbTabZeile& z = Farben_Tab[i];
        EXPECT_EQ(erwartet[i][0], U8(namen[i])) << i;
        EXPECT_EQ(erwartet[i][1], z.vorder < 0 ? std::string() : U8(Farb_Schluessel(z.vorder))) << i;
        EXPECT_EQ(erwartet[i][2], U8(Farb_Schluessel(z.hinter))) << i;
    }
}

class FarbSeite : public SchriftSeiten {
  protected:
    std::u16string privat;
    void SetUp() override {
        SchriftSeiten::SetUp();
        privat = kalw::Utf8ToU16(verz + "/privat.ini");
        Ini_SetzePfade(privat, kalw::Utf8ToU16(verz + "/standard.ini"), kalw::Utf8ToU16(verz + "/KALW.INI"),
                       kalw::Utf8ToU16(verz + "/KALW-ZUB.INI"));
    }
    void TearDown() override {
        Ini_SetzePfade(u"", u"", u"", u"");
        SchriftSeiten::TearDown();
    }
    std::string Datei(const char16_t* schluessel) {
        return U8(Ini_LeseString(u"Colors", schluessel, u"fehlt", INI_PRIVAT));
    }
};

TEST_F(FarbSeite, ApplyGivesThePainterAndTheSettingsFileTheChosenColours) {
    Fuelle(1, {u"abc"});
    COptFarben s;
    s.Vorbereiten();
    s.m_zeile = 3; // "Datenzeile nicht überschreibbar", a record of a new area
    s.Farbe_Gewaehlt(true, Farbe_RGB(1, 2, 3));
    s.Farbe_Gewaehlt(false, Farbe_RGB(250, 240, 230));
    EXPECT_NE(Farbe_RGB(250, 240, 230), farben[FARB_BCNOVER]); // nothing before apply
    s.Anwenden();
    EXPECT_EQ(Farbe_RGB(1, 2, 3), farben[FARB_FCNOVER]);
    // The painter fills the record's text with the new colours.
    F(1).breite = 20 * ansichttest::ZB;
    F(1).hoehe = 4 * ansichttest::ZH;
    bildtest::TextCanvas c(20, 4);
    View(1)->OnEraseBkgnd(c);
    View(1)->OnDraw(c);
    int zeile = 0;
    while (zeile < 4 && c.zeichen[size_t(zeile)].find(u"abc") == std::u16string::npos)
        ++zeile;
    ASSERT_LT(zeile, 4);
    const size_t spalte = c.zeichen[size_t(zeile)].find(u"abc");
    EXPECT_EQ(Farbe_RGB(250, 240, 230), c.hinten[size_t(zeile)][spalte]);
    EXPECT_EQ(Farbe_RGB(1, 2, 3), c.vorne[size_t(zeile)][spalte]);
    Ini_Einstellungen(OPT_SCHREIBEN);
    EXPECT_EQ("001 002 003", Datei(u"FCNOver"));
    EXPECT_EQ("250 240 230", Datei(u"BCNOver"));
}

TEST_F(FarbSeite, UnusedPlacesHaveNoForegroundToChange) {
    COptFarben s;
    s.Vorbereiten();
    s.m_zeile = OPT_FARBZEILEN - 1;
    EXPECT_FALSE(s.Hat_Vordergrund());
    const std::array<uint32_t, FARB_ANZ> vorher = std::to_array(farben);
    s.Farbe_Gewaehlt(true, Farbe_RGB(9, 9, 9));
    s.Anwenden();
    EXPECT_EQ(vorher, std::to_array(farben));
    s.Farbe_Gewaehlt(false, Farbe_RGB(9, 9, 9));
    s.Anwenden();
    EXPECT_EQ(Farbe_RGB(9, 9, 9), farben[FARB_BCNUSED]);
}

} // namespace
