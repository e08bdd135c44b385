// The bracket check of STRUCT through the real interpreter, the bracket- and
// directive-partner searches of the view, and the command 33029 (Ctrl+5) run
// through the menu table on a view in a test window.
#include "struktur_fixture.h"

#include "core/meldung.h"
#include "interp/kdohandler.h"
#include "shell/menue.h"
#include "view/kontextmenue.h"

using namespace strukturtest;

namespace {

const std::string KEIN_FEHLER = "Arbeitsbereich: Kein Klammerungsfehler aufgetreten";
std::string Fehler(int g, int e, int r) {
    return "Arbeitsbereich - Klammerungsfehler:|Geschweifte = " + std::to_string(g) +
           "|Eckige = " + std::to_string(e) + "|Runde = " + std::to_string(r);
}
std::string Verbunden(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& z : v)
        s += (s.empty() ? "" : "|") + z;
    return s;
}

TEST_F(StrukturTest, StructCheckCountsBracketsOutsideStringsAndComments) {
    struct Fall {
        const char* name;
        int sprache;
        std::vector<std::u16string> zeilen;
        int rc;
        std::string prot;
    } faelle[] = {
        {"nested and balanced",
         CPP,
         {u"int f(int a[3]) {", u"  if ((a[0])) { return [1]; }", u"}"},
         0,
         KEIN_FEHLER},
        {"a brace in one record, its partner in the next", CPP, {u"{", u"}"}, 0, KEIN_FEHLER},
        {"open round brackets left", CPP, {u"f(((", u")"}, 3, Fehler(0, 0, 2)},
        {"closers without openers count below zero", CPP, {u"x)))"}, 3, Fehler(0, 0, -3)},
        {"each kind counted apart", CPP, {u"{[(", u"]]"}, 3, Fehler(1, -1, 1)},
        {"strings, character constants and comments hide brackets",
         CPP,
         {u"s = \"(((\"; c = '{';", u"x = 1; // ]]]", u"/* [[[", u" ((( */ y = 2;", u"t = \"\\\"(\";"},
         0,
         KEIN_FEHLER},
        {"an unclosed block comment hides the rest", CPP, {u"f(", u"/* )", u")"}, 3, Fehler(0, 0, 1)},
        {"a quote left open in C ends with its record", CPP, {u"c = 'x;", u"f("}, 3, Fehler(0, 0, 1)},
        {"elsewhere an open quote runs into the next record", COB, {u"c = 'x", u"f(", u"'"}, 0, KEIN_FEHLER},
        {"an area without language is checked the same",
         0,
         {u"c = \"x", u"f(", u"\" [", u"// ]"},
         3,
         Fehler(0, 1, 0)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        Bereich(f.sprache, f.zeilen);
        EXPECT_EQ(f.rc != 0, Kdo(1, u"STRUCT check") != 0); // a fault fails the command
        EXPECT_EQ(f.prot, Verbunden(ProtZeilen()));
        EXPECT_EQ("", Boxen());
    }
}

TEST_F(StrukturTest, StructChoosesByArgumentOrLanguage) {
    const std::string falsch = "Ungültige oder fehlende Parameter";
    struct Fall {
        const char* name;
        int sprache;
        unsigned char ok, ansicht;
        const char16_t* zeile;
        int rc;
        std::string box, prot;
    } faelle[] = {
        {"C/C++ without argument checks brackets", CPP, 1, 1, u"STRUCT", 3, "", Fehler(0, 0, 1)},
        {"the check is also named", CPP, 1, 1, u"STRUCT CHECK", 3, "", Fehler(0, 0, 1)},
        {"an unknown argument", CPP, 1, 1, u"STRUCT CHECKS", 1, falsch, ""},
        {"no language", 0, 1, 1, u"STRUCT", 1, falsch, ""},
        {"a language that has no structure", COB, 1, 1, u"STRUCT", 1, falsch, ""},
        {"unsound definitions", CPP, 0, 1, u"STRUCT", 1, falsch, ""},
        {"highlighting off in the view", CPP, 1, 0, u"STRUCT", 1, falsch, ""},
        {"the bracket check needs no language", 0, 1, 1, u"STRUCT CHECK", 3, "", Fehler(0, 0, 1)},
        {"the SDF check needs sound definitions", SDF, 0, 1, u"STRUCT SDF", 2,
         "Kein Syntax-Highlighting für SDF aktiv", ""},
        {"the SDF check needs a language", 0, 1, 1, u"STRUCT SDF", 2,
         "Kein Syntax-Highlighting für SDF aktiv", ""},
        {"the SDF check in another language does nothing", CPP, 1, 1, u"STRUCT SDF", 0, "", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        Bereich(f.sprache, {u"f(x"});
        shlok = f.ok;
        View(1)->m_schalter.syhili = f.ansicht;
        EXPECT_EQ(f.rc != 0, Kdo(1, f.zeile) != 0);
        EXPECT_EQ(f.box, Boxen());
        EXPECT_EQ(f.prot, Verbunden(ProtZeilen()));
        // The handler's own result tells the faults apart.
        std::u16string arg = f.zeile + 6;
        EXPECT_EQ(f.rc, Kdo_Aufruf(Kdo_Struct, doktab[1], View(1), u"STRUCT", arg.data(),
                                   static_cast<int>(arg.size())));
    }
}

// The search from each bracket reaches its partner and selects the pair; the
// line-number and column variables tell where they are.
TEST_F(StrukturTest, BracketPartnerSearchSelectsThePair) {
    Bereich(CPP, {u"a(b[c]{d}", u"  e)", u"\"(\" [x] /* ( */", u"z"});
    struct Fall {
        int satz, spalte;
        std::string auswahl; // "" nothing found
    } faelle[] = {
        {0, 1, "0:1-1:4"}, // the outer "(" to its ")" in the next record
        {1, 3, "0:1-1:4"}, // and back
        {0, 3, "0:3-0:6"}, // the inner "[" in the middle of the nesting
        {0, 4, "0:3-0:6"}, // just right of the "[": its bracket
        {0, 6, "0:6-0:9"}, // on "{": the brace pair
        {0, 9, "0:6-0:9"}, // right of the last "}", beyond the text
        {2, 5, "2:4-2:7"}, // right of "[" after a string holding "("
        {2, 1, ""},        // the "(" inside the string is no usable bracket
        {2, 11, ""},       // nor the one in the comment
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.satz) + ":" + std::to_string(f.spalte));
        View(1)->Reset_SeleDok(3, 1);
        Cursor(f.satz, f.spalte);
        ASSERT_EQ(0, View(1)->SucheKlammerPartner(2));
        EXPECT_EQ(f.auswahl.empty() ? 1 : 0, View(1)->SucheKlammerPartner(1));
        EXPECT_EQ(f.auswahl, Auswahl());
    }
    Cursor(0, 1);
    ASSERT_EQ(0, View(1)->SucheKlammerPartner(1));
    EXPECT_EQ(10000, Get_VarL(0));
    EXPECT_EQ(20000, Get_VarL(1));
    EXPECT_EQ(1, Get_VarI(0));
    EXPECT_EQ(3, Get_VarI(1));
}

TEST_F(StrukturTest, BracketSearchIsNotPossibleAwayFromABracket) {
    Bereich(CPP, {u"ab (c)", u""});
    struct Fall {
        const char* name;
        int satz, spalte;
        unsigned char markspalte;
    } faelle[] = {
        {"a letter", 0, 1, 0},         {"a blank before the bracket", 0, 2 - 1, 0},
        {"beyond the text", 0, 20, 0}, {"an empty record", 1, 0, 0},
        {"the mark column", 0, 3, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Cursor(f.satz, f.spalte);
        View(1)->m_cursor.inmarkspalte = f.markspalte;
        EXPECT_EQ(1, View(1)->SucheKlammerPartner(2));
        EXPECT_EQ(1, View(1)->SucheKlammerPartner(1));
        EXPECT_EQ("", Auswahl());
        EXPECT_FALSE(View(1)->Klammersuche_Frei());
    }
}

TEST_F(StrukturTest, BracketSearchOverFirstLastAndManyRecords) {
    std::vector<std::u16string> zeilen = {u"("};
    for (int i = 0; i < 3000; ++i)
        zeilen.push_back(i % 2 ? u"{ x[1]; }" : u"// )");
    zeilen.push_back(u")");
    Bereich(CPP, zeilen);
    Cursor(0, 0);
    ASSERT_EQ(0, View(1)->SucheKlammerPartner(1));
    EXPECT_EQ("0:0-3001:1", Auswahl());
    Cursor(3001, 0);
    ASSERT_EQ(0, View(1)->SucheKlammerPartner(1));
    EXPECT_EQ("0:0-3001:1", Auswahl());
}

TEST_F(StrukturTest, BracketSearchDepthLimit) {
    for (const int tiefe : {255, 256}) {
        SCOPED_TRACE(tiefe);
        Neu();
        std::u16string t(static_cast<size_t>(tiefe), u'(');
        t += std::u16string(static_cast<size_t>(tiefe), u')');
        Bereich(CPP, {t});
        Cursor(0, tiefe - 1); // the innermost "("
        const int rc = View(1)->SucheKlammerPartner(1);
        if (tiefe == 255) {
            EXPECT_EQ(0, rc);
            EXPECT_EQ("0:254-0:256", Auswahl());
            EXPECT_TRUE(ProtZeilen().empty() || ProtZeilen()[0].empty());
        } else {
            EXPECT_EQ(1, rc);
            EXPECT_EQ("", Auswahl());
            EXPECT_EQ("Suche - Klammerungsfehler:|Geschweifte = 0|Eckige = 0|Runde = 0",
                      Verbunden(ProtZeilen()));
        }
    }
}

// In a C/C++ area the directives pair: the lines from the "#if" of a block to
// the directive under the cursor are selected.
TEST_F(StrukturTest, DirectivePartnerSearch) {
    Bereich(CPP, {u"#if A", u"x", u"#else", u"#ifdef B", u"#ifndef C", u"#endif", u"#endif", u"#endif",
                  u"#else", u"  #if"});
    struct Fall {
        int satz, spalte;
        int test;
        std::string auswahl;
    } faelle[] = {
        {2, 2, 0, "0:0-2:999"}, // "#else": from its "#if"
        {7, 6, 0, "0:0-7:999"}, // "#endif" (the cursor just behind it): from the "#if"
        {0, 0, 0, "0:0-7:999"}, // from the "#if" to its "#endif"
        {4, 3, 0, "4:0-5:999"}, // a nested pair
        {6, 1, 0, "3:0-6:999"}, // "#endif" of the "#ifdef"; the cursor on its "e"
        {1, 0, 1, ""},          // no directive
        {8, 1, 0, ""},          // an "#else" after the block ended: the matching stopped there
        {9, 3, 0, ""},          // an indented directive: no entry
        {9, 1, 1, ""},          // the blanks before it
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.satz) + ":" + std::to_string(f.spalte));
        View(1)->Reset_SeleDok(3, 1);
        Cursor(f.satz, f.spalte);
        EXPECT_EQ(f.test, View(1)->SucheStrukturPartner(2));
        if (f.test) continue;
        EXPECT_EQ(1, View(1)->SucheStrukturPartner(1));
        EXPECT_EQ(f.auswahl, Auswahl());
    }
}

// A MenueZiel that runs the engine's handlings with the test's view.
class ViewZiel : public MenueZiel {
  public:
    MenueLage lage;
    MenueLage Menue_Lage() const override { return lage; }
    void Menue_Fenster(MenueHandlung, int) override {}
    void Menue_Zustaende() override {}
};

TEST_F(StrukturTest, CtrlFiveRunsTheFirstSearchThatCanRun) {
    EXPECT_EQ(u"Ctrl+5", Menue_Taste(ID_KLAMMERSUCHE));
    Bereich(CPP, {u"#if A", u"f(x,", u"  y)", u"#endif"});
    ViewZiel ziel;
    ziel.lage.view = View(1);
    struct Fall {
        int satz, spalte;
        bool frei;
        std::string auswahl;
    } faelle[] = {
        {1, 1, true, "1:1-2:4"},   // a bracket
        {3, 3, true, "0:0-3:999"}, // a directive
        {1, 3, false, ""},         // neither
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::to_string(f.satz) + ":" + std::to_string(f.spalte));
        View(1)->Reset_SeleDok(3, 1);
        Cursor(f.satz, f.spalte);
        EXPECT_EQ(f.frei, Menue_Zustand(ziel.lage, ID_KLAMMERSUCHE).frei);
        Menue_Befehl(ziel, ID_KLAMMERSUCHE);
        EXPECT_EQ(f.auswahl, Auswahl());
    }
    // The pair's brackets are hits within the selection; what the screen shows.
    View(1)->Reset_SeleDok(3, 1);
    Cursor(1, 2);
    Menue_Befehl(ziel, ID_KLAMMERSUCHE);
    EXPECT_EQ("1:1-2:4", Auswahl());
    EXPECT_NE(0, Get_Satz(Satz(1, 1), doktab[1])->markbits) << Boxen();
    EXPECT_NE(0, Get_Satz(Satz(1, 2), doktab[1])->markbits);
}

} // namespace
