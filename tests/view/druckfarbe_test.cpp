// The print in the colours of the area's language: every cut the layout makes
// (selection, LIST columns, control characters, page markers, long-record
// slices) keeps each printed character in the class of the record position it
// came from; hexadecimal print and every case without highlighting print black.
#include "druck_fixture.h"

#include "lang/sprachbau.h"

#include "core/kalglobals.h"
#include "interp/variablen.h"
#include "lang/syhili.h"
#include "view/schrift.h"

namespace drucktest {
namespace {

using namespace sprachtest;

class DruckFarbe : public DruckTest {
  protected:
    Testsprachen sprachen;

    void SetUp() override {
        DruckTest::SetUp();
        sprachen.Bauen();
        printheadfoot = 0;
        printlinenr = 0;
    }
    void TearDown() override {
        Testsprachen::Weg();
        DruckTest::TearDown();
    }
    // Area 1 in language sprache with the records given.
    void Area(int sprache, const std::vector<std::u16string>& saetze) {
        Fuelle(1, saetze);
        doktab[1]->m_sprache = static_cast<unsigned char>(sprache);
        if (sprache == CPP) Syhili_CppKommentare(doktab[1]);
    }
    // One letter per cell from cell von of each row that holds text: W a bold
    // keyword, S a string, C a comment on its background, . black on white.
    std::vector<std::string> Bilder(int von) const {
        std::vector<std::string> v;
        for (const Seite& s : ziel.seiten)
            for (size_t r = 0; r < s.zeilen.size(); ++r) {
                if (s.zeilen[r].empty()) continue;
                std::string b;
                const std::vector<Zelle>& zellen = s.zellen[r];
                const size_t bis = kalw::Utf8ToU16(s.zeilen[r]).size();
                for (size_t i = static_cast<size_t>(von); i < bis; ++i)
                    b += i < zellen.size() ? Buchstabe(zellen[i]) : '.';
                v.push_back(b);
            }
        return v;
    }
    static char Buchstabe(const Zelle& c) {
        const bool weiss = c.bg == Farbe_RGB(255, 255, 255);
        if (c.fg == FARBE_WORT && c.stil == SHL_FETT && weiss) return 'W';
        if (c.fg == FARBE_STRING && c.stil == 0 && weiss) return 'S';
        if (c.fg == FARBE_KOMM && c.stil == 0 && c.bg == FARBE_KOMMGRUND) return 'C';
        if (c.fg == 0 && c.stil == 0 && weiss) return '.';
        return '?';
    }
};

const std::vector<std::u16string> COBOL = {u"000100     MOVE 'ABC' TO WS-X.", u"000200* MOVE IS A COMMENT"};
const std::vector<std::u16string> CTEXT = {u"if (n) return \"ab\"; // x", u"/* a */ int x;"};

TEST_F(DruckFarbe, RunsPrintInTheirClassColoursThroughEveryCut) {
    struct Fall {
        const char* name;
        int sprache;
        std::vector<std::u16string> saetze;
        const char16_t* kdo; // a LIST command, or null: the whole area printed directly
        int spalten;         // cells of the paper
        int von;             // the first cell of the text
        std::vector<std::string> text, bild;
    };
    const Fall faelle[] = {
        {"COBOL: keywords, a string, a comment line",
         COB,
         COBOL,
         nullptr,
         40,
         0,
         {"000100     MOVE 'ABC' TO WS-X.", "000200* MOVE IS A COMMENT"},
         {"...........WWWWW.SSS..WWW.....", "......CCCCCCCCCCCCCCCCCCC"}},
        {"C: keywords, a string, a line and a block comment",
         CPP,
         CTEXT,
         nullptr,
         40,
         0,
         {"if (n) return \"ab\"; // x", "/* a */ int x;"},
         {"WWW....WWWWWWW.SS...CCCC", "CCCCCCC.WWWW.."}},
        {"LIST columns: the classes of the columns printed",
         CPP,
         CTEXT,
         u"LIST 1:8-20: N H",
         40,
         0,
         {"return \"ab\";"},
         {"WWWWWWW.SS.."}},
        {"a long record continues in slices with their classes",
         CPP,
         CTEXT,
         u"LIST 1 L H",
         20,
         10,
         {"   1.0000 if (n) ret", "(11)      urn \"ab\";", "(21)      // x"},
         {"WWW....WWW", "WWWW.SS..", "CCCC"}},
        {"control mode C: the control character goes, the classes move with the text",
         CPP,
         {u" return 1;"},
         u"LIST 1 C",
         40,
         0,
         {"return 1;"},
         {"WWWWWWWS."}},
        {"page markers: a leading form feed goes with its class",
         CPP,
         {u"\fx = 1; return 0;"},
         u"LIST 1 N H F",
         40,
         0,
         {"x = 1; return 0;"},
         {"....S..WWWWWWWS."}},
        {"hexadecimal print is black", CPP, CTEXT, u"LIST 1 X N H", 40, 0, {}, {"........................"}},
    };
    for (const Fall& f : faelle) {
        Area(f.sprache, f.saetze);
        ziel.seiten.clear();
        ziel.spalten = f.spalten;
        if (f.kdo) {
            ASSERT_EQ(0, Kdo(1, f.kdo)) << f.name << Gemeldet();
        } else {
            ASSERT_EQ(0, Druck_Befehl(*View(1), ID_DRUCK_DIREKT)) << f.name;
        }
        if (!f.text.empty()) {
            EXPECT_EQ(Text(f.text), Text(Gedruckt())) << f.name;
        }
        const std::vector<std::string> b = Bilder(f.von);
        ASSERT_GE(b.size(), f.bild.size()) << f.name << Text(b);
        EXPECT_EQ(Text(f.bild), Text({b.begin(), b.begin() + static_cast<ptrdiff_t>(f.bild.size())}))
            << f.name;
    }
}

// A selection that starts in the middle of a keyword prints the keyword's rest
// in its colour.
TEST_F(DruckFarbe, ASelectionCutKeepsTheClassesOfItsColumns) {
    Area(COB, COBOL);
    CKalView& v = *View(1);
    port.dialog = [](DruckInfo& i) {
        i.auswahl = true;
        return true;
    };
    v.m_sele.art = 1;
    v.m_sele.spalten = 0;
    v.m_sele.anf = v.m_sele.end = Satz_An(0);
    v.m_sele.anfspalte = 13;
    v.m_sele.endspalte = 20;
    ASSERT_EQ(0, Druck_Befehl(v, ID_DRUCK_MENUE));
    EXPECT_EQ(Text({"VE 'ABC"}), Text(Gedruckt()));
    EXPECT_EQ(Text({"WWW.SSS"}), Text(Bilder(0)));
}

// Without highlighting in force the print is black on white.
TEST_F(DruckFarbe, WithoutHighlightingThePrintIsBlack) {
    const std::string schwarz(CTEXT[0].size(), '.');
    struct Fall {
        const char* name;
        std::function<void(CKalView&)> vorher, nachher;
    };
    const Fall faelle[] = {
        {"the view's switch is off",
         [](CKalView& v) {
             ViewSchalter s = v.m_schalter;
             s.syhili = 0;
             v.Set_Schalter(s);
         },
         nullptr},
        {"a command file runs", [](CKalView&) { batchmodus = 1; }, [](CKalView&) { batchmodus = 0; }},
        {"the definitions are not sound", [](CKalView&) { shlok = 0; }, nullptr},
        {"the area has no language", [](CKalView&) { doktab[1]->m_sprache = 0; }, nullptr},
    };
    for (const Fall& f : faelle) {
        sprachen.Bauen();
        Area(CPP, CTEXT);
        f.vorher(*View(1));
        ziel.seiten.clear();
        ASSERT_EQ(0, Kdo(1, u"LIST 1 N H")) << f.name << Gemeldet();
        if (f.nachher) f.nachher(*View(1));
        EXPECT_EQ(Text({U8(CTEXT[0])}), Text(Gedruckt())) << f.name;
        EXPECT_EQ(Text({schwarz}), Text(Bilder(0))) << f.name;
    }
    // String variables have no record of the area's language.
    sprachen.Bauen();
    Area(CPP, CTEXT);
    Set_VarS(1, CTEXT[0].c_str(), static_cast<int>(CTEXT[0].size()));
    ziel.seiten.clear();
    ASSERT_EQ(0, Kdo(1, u"LIST #S01 H")) << Gemeldet();
    EXPECT_EQ(Text({"#S01      " + U8(CTEXT[0])}), Text(Gedruckt()));
    EXPECT_EQ(Text({schwarz}), Text(Bilder(10)));
}

// The styled print fonts are the print font's variants at the printer's size.
TEST_F(DruckFarbe, TheStyledFontsAreMadeFromThePrintFont) {
    Area(CPP, CTEXT);
    fensterschrift.druckgroesse = 240; // a print font larger than the window font
    ASSERT_EQ(0, Druck_Befehl(*View(1), ID_DRUCK_DIREKT));
    const SchriftWahl& druck = Druck_Job().druckschrift;
    const SchriftWahl& fett = Syhili_StilSchrift(1, SHL_FETT | K_WORT);
    EXPECT_EQ(druck.name, fett.name);
    EXPECT_EQ(druck.pixelhoehe, fett.pixelhoehe);
    EXPECT_EQ(700, fett.gewicht);
    EXPECT_TRUE(Syhili_StilSchrift(1, SHL_KURSIV).kursiv);
}

} // namespace
} // namespace drucktest
