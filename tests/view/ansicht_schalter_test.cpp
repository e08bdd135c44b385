// The display switches of the View and Options menus (member, default for new
// views, command-memory entry, menu tick), the word and full-screen modes, the
// code submenu, and the font: widths of fixed and proportional fonts, the glyph
// map, size, weight, slant and the cell-width step.
#include "ansicht_fixture.h"

#include "core/codetab.h"
#include "core/optionen.h"
#include "interp/kdomem.h"
#include "view/anzeige.h"

#include <functional>

namespace {

using ansichttest::AnsichtTest;
using bildtest::ZB;
using bildtest::ZH;

// The command memory is global, so it is emptied before and after each test. Letzter() then
// reports only what the running test has entered.
class Schalter : public AnsichtTest {
  protected:
    void SetUp() override {
        AnsichtTest::SetUp();
        CmdMem_Leeren();
    }
    void TearDown() override {
        CmdMem_Leeren();
        AnsichtTest::TearDown();
    }
    // The newest command-memory entry (each is its length, its text, its length); empty when none.
    std::u16string Letzter() {
        // With no entry there is no length in front of the write position, so reading
        // kdomemschreib[-1] would fetch something that is no entry.
        if (!kdomempuf || !kdomemschreib || kdomemanz == 0) return u"";
        const int n = kdomemschreib[-1];
        // The write position stands just behind the closing length. For "SCALE ON" n is 8, so the
        // text starts 9 places back: one for the length, 8 for the characters.
        return std::u16string(kdomemschreib - 1 - n, static_cast<size_t>(n));
    }
};

// One view goes through the whole table, so each row starts from the state the row before left
// behind. ID_ANZ_KLEIN, for example, stands there twice to switch off and then on again. Moving or
// removing a row changes what later rows must expect.
TEST_F(Schalter, EachSwitchSetsViewAndDefaultAndNamesItsCommand) {
    Fuelle(1, {u"x"});
    CKalView* v = View(1);
    Zeige(1, 40, 5);
    struct Fall {
        int id;
        const char16_t* befehl; // command-memory entry, null: none
        // Getters instead of values, because both must be read after the switch has run: ansicht
        // from the view, vorgabe from the global default for new views.
        std::function<int()> ansicht, vorgabe;
        // One number serves for both, since a switch must leave the view and the default equal.
        int soll;
        bool gehakt; // the menu tick afterwards
    };
    auto klein = [&] { return int(v->m_schalter.kleinanz); };
    auto nr = [&] { return v->m_schalter.zeilnrmodus; };
    auto nrvorgabe = [] { return int(linenumbermode); };
    auto modus = [&] { return v->m_schalter.eingabemodus; };
    auto modusvorgabe = [] { return int(inputmode); };
    const Fall faelle[] = {
        {ID_ANZ_KLEIN, u"LOWER DISP OFF", klein, [] { return int(showlowmode); }, 0, false},
        {ID_ANZ_KLEIN, u"LOWER DISP ON", klein, [] { return int(showlowmode); }, 1, true},
        {ID_ANZ_SKALA, u"SCALE ON", [&] { return int(v->m_schalter.skala); }, [] { return int(scalemode); },
         1, true},
        {ID_ANZ_LANG, u"EDIT LONG ON", [&] { return int(v->m_schalter.lang); }, [] { return int(longmode); },
         1, true},
        {ID_ANZ_LOWER, u"LOWER OFF", [&] { return int(v->m_schalter.klein); }, [] { return int(lowmode); }, 0,
         false},
        {ID_ANZ_NUMMER8, u"INDEX 8", nr, nrvorgabe, 2, true},
        {ID_ANZ_NUMMERAUS, u"INDEX OFF", nr, nrvorgabe, 0, true},
        {ID_ANZ_NUMMER6, u"INDEX 6", nr, nrvorgabe, 1, true},
        {ID_ANZ_NUMMERSCHRITT, nullptr, nr, nrvorgabe, 2, true}, // the toolbar cycle names no command
        {ID_ANZ_NUMMERSCHRITT, nullptr, nr, nrvorgabe, 0, false},
        {ID_ANZ_ENDEZEICHEN, nullptr, [&] { return v->m_schalter.satzendeanz; },
         [] { return int(recordendmode); }, 2, true},
        {ID_ANZ_EINF_WAAG, nullptr, [&] { return v->m_schalter.curstype; }, [] { return int(cursortype); }, 2,
         true},
        {ID_ANZ_UEB_VOLL, nullptr, [&] { return v->m_schalter.curstypu; }, [] { return int(cursortypu); }, 0,
         true},
        {ID_ANZ_WORT, u"EDIT WORD ON", modus, modusvorgabe, 2, true},
        {ID_ANZ_WORT, u"EDIT WORD OFF", modus, modusvorgabe, 1, false}, // word mode off: full screen
        {ID_ANZ_WORT, u"EDIT WORD ON", modus, modusvorgabe, 2, true},
        {ID_ANZ_VOLLBILD, u"EDIT FULL OFF", modus, modusvorgabe, 0, false}, // from word mode to 0
        {ID_ANZ_VOLLBILD, u"EDIT FULL ON", modus, modusvorgabe, 1, true},
    };
    // The insert and overwrite cursor shapes are globals that outlive the test, and two rows
    // change them.
    const short einf = cursortype, ueb = cursortypu;
    for (const Fall& f : faelle) {
        // Without this a row with no command would find the entry of an earlier row and fail.
        CmdMem_Leeren();
        ASSERT_TRUE(Ansicht_Schalter(v, f.id)) << f.id;
        EXPECT_EQ(f.soll, f.ansicht()) << f.id;
        EXPECT_EQ(f.soll, f.vorgabe()) << f.id;
        EXPECT_EQ(f.befehl ? std::u16string(f.befehl) : u"", Letzter()) << f.id;
        // The tick is asked for after the switch. A choice such as INDEX OFF is ticked once it is
        // chosen, though its value is 0, while the cycle entry is ticked at 2 and not at 0.
        EXPECT_EQ(f.gehakt, Ansicht_Zustand(v, f.id).gehakt) << f.id;
    }
    cursortype = einf;
    cursortypu = ueb;
    // The last row left the full-screen mode on, and the input mode being shown must have followed
    // the one that was set.
    EXPECT_EQ(v->m_schalter.eingabemodus, v->m_schalter.eingabeanz);
    // An id that belongs to no switch is reported as not handled.
    EXPECT_FALSE(Ansicht_Schalter(v, 4711));
}

TEST_F(Schalter, LineNumbersMoveTheDataAreaAndHexadecimalNeedsNoCommand) {
    Fuelle(1, {u"abc"});
    CKalView* v = View(1);
    Zeige(1, 40, 4);
    // The data starts behind 9 cells at first. INDEX 8 needs two cells more, which the data
    // columns lose, and INDEX OFF leaves a single cell in front of the data.
    EXPECT_EQ(9 * ZB, v->m_raster.datenx);
    Ansicht_Schalter(v, ID_ANZ_NUMMER8);
    EXPECT_EQ(11 * ZB, v->m_raster.datenx);
    EXPECT_EQ(40 - 11, v->m_raster.datenspalten);
    Ansicht_Schalter(v, ID_ANZ_NUMMERAUS);
    EXPECT_EQ(ZB, v->m_raster.datenx);
    EXPECT_EQ(" abc", Male(1).text[0].substr(0, 4));
    // The two number switches above may have left entries, which would hide whether the
    // hexadecimal switch adds one.
    CmdMem_Leeren();
    Ansicht_Schalter(v, ID_ANZ_HEXA);
    EXPECT_EQ(1, v->m_schalter.hexa);
    EXPECT_EQ(1, v->m_cursor.caretsperre);
    EXPECT_EQ(u"", Letzter());
}

TEST_F(Schalter, TheCodeSubmenuListsEveryCodeAndPicksTheDisplayCode) {
    Fuelle(1, {u"x"});
    CKalView* v = View(1);
    const std::vector<MenueEintrag> m = Ansicht_CodeMenue();
    // The loop and the ids below rely on the position in the menu being the code number, so the
    // count must match first.
    ASSERT_EQ(static_cast<size_t>(anzcodes), m.size());
    for (size_t k = 0; k < m.size(); ++k) {
        EXPECT_EQ(ID_ANZ_CODE + static_cast<int>(k), m[k].id);
        EXPECT_NE(std::u16string::npos, m[k].text.find(u"  \t(")) << k;
    }
    const int ebcdic = codeebcdic8;
    ASSERT_TRUE(Ansicht_Schalter(v, ID_ANZ_CODE + ebcdic));
    EXPECT_EQ(ebcdic, doktab[1]->m_format.code);
    // Choosing a code also changes the fill character of the area: 0x40 is the blank in EBCDIC.
    EXPECT_EQ(0x40, doktab[1]->m_format.fuellzeichen);
    EXPECT_EQ(u"CODE " + std::u16string(Get_CodeAlias(ebcdic, 0, nullptr)), Letzter());
    EXPECT_TRUE(Ansicht_Zustand(v, ID_ANZ_CODE + ebcdic).gehakt);
    // No highlighting yet: only the entry for no language, and it is disabled.
    EXPECT_EQ(1u, Ansicht_SprachMenue().size());
    EXPECT_FALSE(Ansicht_Zustand(v, ID_ANZ_SYHILI).aktiv);
}

TEST_F(Schalter, FixedAndProportionalFontsGetTheirCellWidth) {
    struct Fall {
        std::vector<int> breiten; // empty: all 8
        int prozent;
        unsigned char prop;
        int zelle;
    };
    std::vector<int> prop(256, 6);
    // A single wide character decides the cell: all others are 6 wide, yet the cell must become
    // 11, and 22 at 200 per cent.
    prop['W'] = 11;
    std::vector<int> ende(256, 7);
    // Characters 0 to 254 are all 7 wide, so the font must still pass as fixed, and the expected
    // cell is the 8 handed in.
    ende[255] = 30; // character 255 does not count
    const Fall faelle[] = {
        {{}, 100, 0, 8},
        {prop, 100, 1, 11},
        {prop, 200, 1, 22},
        {ende, 100, 0, 8},
    };
    for (const Fall& f : faelle) {
        schrift.breiten = f.breiten;
        // Neither 0 nor 1, so a call that forgets to set the flag is noticed.
        unsigned char p = 9;
        int zelle = 8;
        int32_t b[256];
        EXPECT_EQ(
            0, Get_CharWidths(&schrift, Get_BildSchriftWahl(), &p, b, nullptr, &zelle, f.prozent, nullptr));
        EXPECT_EQ(f.prop, p);
        EXPECT_EQ(f.zelle, zelle);
    }
    // A proportional font: the step changes the cell within 30..500 per cent.
    schrift.breiten = prop;
    Fuelle(1, {u"x"});
    // The widths of the test font have changed, so the remembered measurements must go before the
    // window is shown.
    Schrift_Vergessen();
    CKalView* v = View(1);
    Zeige(1, 40, 4);
    EXPECT_EQ(1, propschrift);
    EXPECT_EQ(11, v->m_raster.zellbreite);
    fensterschrift.bildzusatzbreite = 200;
    Font_Schritt(10);
    EXPECT_EQ(210, fensterschrift.bildzusatzbreite);
    EXPECT_EQ(0, bildschrift.zellbreite); // measured anew at the next geometry computation
    v->Calc_WinSize(1);
    // Integer arithmetic: 11 * 210 / 100 gives 23.
    EXPECT_EQ(11 * 210 / 100, v->m_raster.zellbreite);
    fensterschrift.bildzusatzbreite = 500;
    Font_Schritt(10);
    EXPECT_EQ(500, fensterschrift.bildzusatzbreite);
    // The step does nothing for a fixed-pitch font.
    propschrift = 0;
    // Well inside the limits, so that only the fixed pitch can be what stops the step.
    fensterschrift.bildzusatzbreite = 100;
    Font_Schritt(10);
    EXPECT_EQ(100, fensterschrift.bildzusatzbreite);
}

TEST_F(Schalter, WeightSlantAndSizeChangeTheFont) {
    Fuelle(1, {u"x"});
    CKalView* v = View(1);
    Zeige(1, 40, 4);
    // A weight of 600 does not count as bold yet: the first command goes up to 700, the second
    // down to 400 and not back to 600.
    fensterschrift.bildgewicht = 600;
    ASSERT_TRUE(Schrift_Kommando(v, ID_SCHRIFT_FETT));
    EXPECT_EQ(700, fensterschrift.bildgewicht);
    Schrift_Kommando(v, ID_SCHRIFT_FETT);
    EXPECT_EQ(400, fensterschrift.bildgewicht);
    const unsigned char kursiv = fensterschrift.bildkursiv;
    Schrift_Kommando(v, ID_SCHRIFT_KURSIV);
    EXPECT_NE(kursiv, fensterschrift.bildkursiv);
    const int groesse = fensterschrift.bildgroesse;
    Schrift_Kommando(v, ID_SCHRIFT_GROESSER);
    EXPECT_EQ(groesse + 10, fensterschrift.bildgroesse);
    // The division drops the fraction: a size of 110 would give 14 pixels.
    EXPECT_EQ(Get_BildSchriftWahl().pixelhoehe, (groesse + 10) * 96 / 720);
    Schrift_Kommando(v, ID_SCHRIFT_KLEINER);
    EXPECT_EQ(groesse, fensterschrift.bildgroesse);
    // The font change measures again: a taller font makes fewer rows.
    schrift.hoehe = 32;
    Schrift_Kommando(v, ID_SCHRIFT_GROESSER);
    EXPECT_EQ(32, bildschrift.zellhoehe);
    EXPECT_FALSE(F(1).ungueltig.empty());
    Male(1);
    // The window keeps its height of 4 * ZH pixels. It is divided into rows of 32, less the one
    // row that holds no data.
    EXPECT_EQ(4 * ZH / 32 - 1, v->m_raster.datenzeilen);
    EXPECT_FALSE(Schrift_Kommando(v, 1));
}

TEST_F(Schalter, CharactersTheFontLacksBecomeTheNotPrintableCharacterOrBlanks) {
    Fuelle(1, {u"a\u00a4b"});
    CKalView* v = View(1);
    v->m_schalter.zeilnrmodus = 0;
    Arb(1)->m_format.code = codeunicode;
    // The replacement set below is a local array, so the global pointer must be put back before
    // the test returns.
    char16_t* alt = outnotprintable;
    char16_t ersatz[] = u"?";
    outnotprintable = ersatz;
    schrift.fehlt = u"\u00a4";
    Schrift_Vergessen();
    fensterschrift.bildgroesse += 10; // another font: the glyph map is built anew
    EXPECT_EQ(" a?b", Zeige(1, 20, 2).text[0].substr(0, 4));
    // Now the font lacks the replacement character as well, which leaves only a blank to show.
    schrift.fehlt = u"\u00a4?";
    fensterschrift.bildgroesse += 10;
    EXPECT_EQ(" a b", Zeige(1, 20, 2).text[0].substr(0, 4));
    outnotprintable = alt;
}

} // namespace
