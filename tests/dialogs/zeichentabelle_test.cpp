// The character table's model: the font's ranges or the built-in ones, the
// blocks of the combo in the interface language, the grid's scroll and click
// rules, the code text, where Einfügen puts the character, and the one table
// the views share through the modeless path of the headless dialog host.
#include "interp/proc_fixture.h"

#include "core/kalglobals.h"
#include "core/meldung.h"
#include "dialogs/zeichentabelle.h"
#include "view/festeschrift.h"
#include "view/kalview.h"
#include "view/kontextmenue.h"

#include <source_location>

namespace {

using proctest::U8;

// A font that has exactly the listed code points, or whose ranges cannot be read.
struct GlyphSchrift : FesteSchrift {
    bool lesbar = true;
    std::vector<std::pair<int, int>> bereiche; // first, count
    bool Glyphen(const SchriftWahl&, std::vector<uint8_t>& hat) override {
        if (!lesbar) return false;
        hat.assign(65536, 0);
        for (auto [erst, anzahl] : bereiche)
            std::fill_n(hat.begin() + erst, anzahl, 1);
        return true;
    }
};

class ZeichTabelle : public proctest::ProzTest {
  protected:
    GlyphSchrift schrift;
    CZeichNsa m;
    // Basic Latin's printable part and Latin-1's: 191 glyphs.
    void SetUp() override {
        ProzTest::SetUp();
        Set_ResSprache(SPRACHE_DEU, {});
        schrift.bereiche = {{0x20, 95}, {0xA0, 96}};
    }
    void TearDown() override {
        Set_ResSprache(SPRACHE_DEU, {});
        ProzTest::TearDown();
    }
    void Laden() { m.Laden(&schrift, SchriftWahl{}); }
    // The cell that shows code in the grid as it stands, -1 none.
    int Zelle_Von(int code) const {
        for (int z = 0; z < 256; ++z)
            if (m.Zell_Code(z) == code) return z;
        return -1;
    }
};

TEST_F(ZeichTabelle, AFontWithoutReadableRangesShowsTheBuiltInGlyphs) {
    schrift.lesbar = false;
    Laden();
    EXPECT_TRUE(m.m_ersatz);
    EXPECT_EQ(2304, m.m_glyphen);
    EXPECT_TRUE(m.Scroll_An());
    EXPECT_EQ(144, m.Scroll_Max());
    // Glyph indices walk the five ranges.
    const std::pair<int, int> faelle[] = {{0, 0x0000},   {383, 0x017F},  {384, 0x0380}, {767, 0x04FF},
                                          {768, 0x1E00}, {2303, 0x25FF}, {2304, -1},    {-1, -1}};
    for (auto [index, code] : faelle)
        EXPECT_EQ(code, m.Glyph_Code(index)) << index;
}

TEST_F(ZeichTabelle, ConsecutiveGlyphsOfTheFontMakeOneRange) {
    Laden();
    EXPECT_FALSE(m.m_ersatz);
    ASSERT_EQ(2u, m.m_bereiche.size());
    EXPECT_EQ(0x20, m.m_bereiche[0].erstes);
    EXPECT_EQ(95, m.m_bereiche[0].anzahl);
    EXPECT_EQ(0xA0, m.m_bereiche[1].erstes);
    EXPECT_EQ(191, m.m_glyphen);
    EXPECT_EQ(0xA0, m.Glyph_Code(95));
}

// The scroll bar is enabled only with more than 15 full rows.
TEST_F(ZeichTabelle, TheScrollBarNeedsMoreThan255Glyphs) {
    for (auto [anzahl, an] : {std::pair{191, false}, {255, false}, {256, true}}) {
        schrift.bereiche = {{0x20, anzahl}};
        Laden();
        EXPECT_EQ(an, m.Scroll_An()) << anzahl;
    }
}

TEST_F(ZeichTabelle, TheComboListsTheBlocksWithGlyphsInTheInterfaceLanguage) {
    ASSERT_EQ(161u, zeichbloecke.size());
    schrift.bereiche = {{0x41, 2}, {0xE4, 1}, {0x2500, 1}, {0x0800, 1}};
    Laden();
    const std::vector<std::u16string> deutsch = {
        u"Standard Lateinisch  -  (X'0000' - X'007F')", u"Lateinisch-1  -  (X'0080' - X'00FF')",
        u"Samaritan  -  (X'0800' - X'083F')", u"Linienzeichen  -  (X'2500' - X'257F')"};
    EXPECT_EQ(deutsch, m.m_combo);
    EXPECT_EQ(0, m.m_comboindex);
    EXPECT_EQ(0, m.m_block);
    EXPECT_EQ(2, m.m_blockerst[1]); // Latin-1's first glyph

    ASSERT_EQ(0,
              Set_ResSprache(SPRACHE_ENG, kalw::Utf8ToU16(KALW_SOURCE_DIR + "/resources/data/kalw_en.txt")));
    Laden();
    ASSERT_EQ(4u, m.m_combo.size());
    EXPECT_EQ(u"Basic Latin  -  (X'0000' - X'007F')", m.m_combo[0]);
    EXPECT_EQ(u"Box Drawing  -  (X'2500' - X'257F')", m.m_combo[3]);
}

TEST_F(ZeichTabelle, AClickSelectsACellAndItsBlockButNotBeyondTheLastGlyph) {
    Laden();
    constexpr int B = 20, H = 24; // cell size in pixels
    // 'A' (0x41) is glyph 33: row 2, column 1.
    EXPECT_EQ(CZeichNsa::KLICK_ZELLE, m.Klick(1 * B + 3, 2 * H + 5, B, H));
    EXPECT_EQ(33, m.m_wahl);
    EXPECT_EQ(u"X'0041' (65)", m.Code_Text());
    // ä (0xE4) lies in Latin-1: the combo follows.
    const int ae = Zelle_Von(0xE4);
    ASSERT_GE(ae, 0);
    EXPECT_EQ(CZeichNsa::KLICK_BLOCK, m.Klick(ae % 16 * B, ae / 16 * H, B, H));
    EXPECT_EQ(33, m.m_altwahl);
    EXPECT_EQ(1, m.m_block);
    EXPECT_EQ(1, m.m_comboindex);
    EXPECT_EQ(u"X'00E4' (228)", m.Code_Text());

    // Past the last glyph (191 = row 11, column 15) and outside the grid nothing changes.
    struct Fall {
        int x, y;
    };
    for (const Fall f : {Fall{15 * B + 1, 11 * H + 1}, Fall{0, 15 * H + 1}, Fall{16 * B, 0}, Fall{-1, 0}}) {
        EXPECT_EQ(CZeichNsa::KLICK_NICHTS, m.Klick(f.x, f.y, B, H)) << f.x << "," << f.y;
        EXPECT_EQ(ae, m.m_wahl);
        EXPECT_EQ(33, m.m_altwahl);
    }
}

TEST_F(ZeichTabelle, ScrollingMovesByRowsAndPagesWithinTheGlyphsAndClearsTheSelection) {
    schrift.lesbar = false; // 2,304 glyphs: rows 0..143
    Laden();
    struct Fall {
        int von;
        CZeichNsa::Scrollart art;
        int pos;
        int nach;
        std::source_location ort = std::source_location::current();
    };
    using S = CZeichNsa;
    const Fall faelle[] = {
        {0, S::ZEILE_RUNTER, 0, 16},
        {0, S::ZEILE_HOCH, 0, 0},
        {32, S::ZEILE_HOCH, 0, 16},
        {0, S::SEITE_RUNTER, 0, 256},
        {100 * 16, S::SEITE_HOCH, 0, 84 * 16},
        {16, S::SEITE_HOCH, 0, 0},
        {512, S::ANFANG, 0, 0},
        {0, S::ENDE, 0, 2288},
        {2288, S::ZEILE_RUNTER, 0, 2288},
        {2200, S::SEITE_RUNTER, 0, 2288},
        {0, S::DAUMEN, 10, 160},
        {0, S::DAUMEN, 144, 2288},
        {0, S::DAUMEN, -3, 0},
    };
    for (const Fall& f : faelle) {
        m.m_versatz = f.von;
        m.m_wahl = 3;
        m.m_altwahl = 2;
        m.Scrollen(f.art, f.pos);
        EXPECT_EQ(f.nach, m.m_versatz) << "line " << f.ort.line();
        EXPECT_EQ(-1, m.m_wahl) << "line " << f.ort.line();
        EXPECT_EQ(-1, m.m_altwahl) << "line " << f.ort.line();
    }
    // The last row shown holds the last glyph.
    m.Scrollen(S::ENDE);
    EXPECT_EQ(0x25FF, m.Zell_Code(15));
}

TEST_F(ZeichTabelle, ChoosingABlockStartsTheGridTheRowBeforeItsFirstGlyph) {
    schrift.lesbar = false;
    Laden();
    m.m_wahl = 5;
    // Box Drawing starts at glyph 2048: the grid starts a row earlier.
    const auto linien = std::find_if(zeichbloecke.begin(), zeichbloecke.end(),
                                     [](const ZeichBlock& b) { return b.erstes == 0x2500; });
    const int block = static_cast<int>(linien - zeichbloecke.begin());
    const int box = m.m_blockcombo[static_cast<size_t>(block)];
    ASSERT_EQ(u"Linienzeichen", m.m_combo[static_cast<size_t>(box)].substr(0, 13));
    m.Block_Waehlen(box);
    EXPECT_EQ(block, m.m_block);
    EXPECT_EQ(-1, m.m_wahl);
    EXPECT_EQ(2048 - 16, m.m_versatz);
    m.Block_Waehlen(0);
    EXPECT_EQ(0, m.m_versatz);

    // A font of fewer than 256 glyphs keeps its grid where it is.
    schrift.lesbar = true;
    Laden();
    m.m_versatz = 0;
    m.Block_Waehlen(1);
    EXPECT_EQ(1, m.m_comboindex);
    EXPECT_EQ(0, m.m_versatz);
}

TEST_F(ZeichTabelle, EinfuegenHandsTheCharacterToWhoOpenedTheTableOrBeeps) {
    Laden();
    std::u16string feld;
    int zu = 0;
    m.m_feldsetzen = [&](char16_t c) { feld.push_back(c); };
    m.m_seitezu = [&] { ++zu; };
    focusview = nullptr;
    struct Fall {
        int art;
        bool gewaehlt;
        int rc;
        std::u16string feld;
    };
    const Fall faelle[] = {
        {ZEICH_OPTSONDER1, true, 0, u"A"},
        {ZEICH_OPTSONDER2, true, 0, u"A"},
        {ZEICH_OPTTABS, true, 0, u"A"},
        {ZEICH_OPTTABS, false, 1, u""},
        {ZEICH_MENUE, true, 1, u""}, // no current view
        {0, true, 1, u""},
    };
    for (const Fall& f : faelle) {
        feld.clear();
        m.m_art = f.art;
        m.m_wahl = f.gewaehlt ? Zelle_Von(u'A') : -1;
        EXPECT_EQ(f.rc, m.Einfuegen()) << f.art;
        EXPECT_EQ(U8(f.feld), U8(feld)) << f.art;
    }
    EXPECT_EQ(0, zu);
}

// The views share one table: a second command brings it to the front for the
// view that asked; closing it, or the view going, leaves no stale pointer.
TEST_F(ZeichTabelle, TheViewsShareOneTableThroughTheModelessHost) {
    kalw::HeadlessDialogHost host;
    kalw::SetDialogs(&host);
    Fuelle(1, {u"abc"});
    Fuelle(2, {u"xyz"});
    CKalView* v1 = View(1);
    CKalView* v2 = View(2);
    Zeich_Oeffnen(v1, ZEICH_MENUE);
    ASSERT_NE(nullptr, zeichnsadlg);
    ASSERT_EQ(1u, host.shown.size());
    EXPECT_EQ(kalw::DialogKind::ZeichNsa, host.shown[0].kind);
    EXPECT_EQ(v1, zeichnsadlg->m_ziel);
    EXPECT_EQ(ZEICH_MENUE, zeichnsadlg->m_art);

    CZeichNsa* erst = zeichnsadlg;
    Zeich_Oeffnen(v2, ZEICH_KONTEXT);
    EXPECT_EQ(erst, zeichnsadlg);
    EXPECT_EQ(1u, host.shown.size());
    EXPECT_EQ(1u, host.modeless.size());
    EXPECT_EQ(1, host.activated);
    EXPECT_EQ(v2, zeichnsadlg->m_ziel);
    EXPECT_EQ(ZEICH_KONTEXT, zeichnsadlg->m_art);

    // The target view goes: the table stays, naming no view.
    for (auto& v : views)
        if (v.get() == v2) v.reset();
    ASSERT_NE(nullptr, zeichnsadlg);
    EXPECT_EQ(nullptr, zeichnsadlg->m_ziel);

    zeichnsadlg->Schliessen();
    EXPECT_EQ(nullptr, zeichnsadlg);
    EXPECT_TRUE(host.modeless.empty());
    // The next command opens a new one.
    Zeich_Oeffnen(v1, ZEICH_MENUE);
    ASSERT_NE(nullptr, zeichnsadlg);
    EXPECT_EQ(2u, host.shown.size());
    zeichnsadlg->Schliessen();
    kalw::SetDialogs(nullptr);

    // A host without the table's form closes it at once.
    struct OhneForm : kalw::DialogHost {
        int RunModal(kalw::DialogModel& d) override { return d.DefaultResult(); }
    } ohneform;
    kalw::SetDialogs(&ohneform);
    Zeich_Oeffnen(v1, ZEICH_MENUE);
    EXPECT_EQ(nullptr, zeichnsadlg);
    kalw::SetDialogs(nullptr);
}

} // namespace
