// Command table and option-word normaliser.
//  - lookup: longest prefix first, first row in table order among equal lengths,
//    no delimiter needed behind the keyword, at most 15 characters compared
//  - every row reachable by its full keyword and its shortest abbreviation, except
//    where an earlier row wins on purpose
//  - the settings-bound first four rows follow KdoTab_SetzeSonderzeichen
//  - the table's own shape (lengths, bounds, handlers, option lists)
//  - Kuerze_Optionen: glued words, user spelling kept, quotes and parentheses
//    untouched, the GOTO stop, longest word wins, position map, in place
//  - a handler not built yet answers with an error naming the command
#include <gtest/gtest.h>

#include "core/meldnr.h"
#include "core/meldung.h"
#include "interp/kdotab.h"
#include "interp/kdoziel.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <source_location>
#include <string>

using namespace kalw;

namespace {

const KdoTabEintrag* Zeile(const char16_t* wort, int nr = 0) {
    for (const KdoTabEintrag* z = kdotab; z->wort; ++z)
        if (std::u16string_view(z->wort) == wort && nr-- == 0) return z;
    return nullptr;
}

const KdoOptEintrag* Liste(const char16_t* wort) {
    return Zeile(wort)->optionen;
}

struct Suche {
    const char16_t* text;
    const char16_t* zeile; // keyword of the expected row, null = no row
    short laenge;
};

} // namespace

TEST(KdoTab, LongestPrefixThenFirstRowInTableOrder) {
    const Suche faelle[] = {
        {u"C", u"COPY", 1},   // CD and CHDIR need 2 and 3 characters
        {u"CH", u"CHECK", 2}, // CHDIR's shortest is 3
        {u"CHD", u"CHDIR", 3},
        {u"CD", u"CD", 2},
        {u"CHDIR", u"CHDIR", 5},
        {u"SHL", u"SHL", 3},
        {u"SH", u"SHL", 2},
        {u"SHOW", u"SHL", 2},        // no row at 4 or 3; argument OW
        {u"SHOWDIR", u"SHOWDIR", 7}, // longer match beats SHL
        {u"12", u"1", 1},            // row "1" with argument 2
        {u"+5", u"+", 1},
        {u"++", u"++", 2},
        {u"--X", u"--", 2},
        {u"<<", u"<<", 2},
        {u"COPYX", u"COPY", 4}, // no delimiter needed
        {u"C5", u"COPY", 1},
        {u"COPYFILE", u"COPYFILE", 8},
        {u"D", u"DELETE", 1},
        {u"S", u"S", 1},
        {u"SEA-OPT", u"SEA-OPTION", 7},
        {u"SEARCH", u"SEARCH", 6},
        {u"SEA", u"SEARCH", 3},
        {u"SEARCH-OPTIONCASELESS", u"SEARCH-OPTION", 13},
        {u"Q", u"QE", 1}, // QE before QUOTE
        {u"F", u"FILE", 1},
        {u"DIALOGBOX", u"DIALOGBOX", 9},
        {u"DIALOGB", u"DIALOG", 6},
        {u"INPUTNEW", u"INPUTNEW", 8},
        {u"INPUTNE", u"INPUT", 5},
        {u"XYZ", nullptr, 0},
        {u"", nullptr, 0},
        {u"c", nullptr, 0}, // the caller upper-cases
        {u"AAAAAAAAAAAAAAAAAAAAAAAA", u"ADS", 0},
    };
    for (const Suche& f : faelle) {
        const KdoTabEintrag* z = nullptr;
        const short l = KdoTab_Suchen(f.text, &z);
        const std::string text = U16ToUtf8(f.text);
        if (!f.zeile || f.laenge == 0) {
            EXPECT_EQ(0, l) << text;
            EXPECT_EQ(nullptr, z) << text;
            continue;
        }
        EXPECT_EQ(f.laenge, l) << text;
        ASSERT_NE(nullptr, z) << text;
        EXPECT_EQ(U16ToUtf8(f.zeile), U16ToUtf8(z->wort)) << text;
    }
}

TEST(KdoTab, EveryRowReachableByFullAndShortestSpelling) {
    // Where an earlier row admits the same length, it wins by design.
    const KdoTabEintrag* zweitesNummernzeichen = Zeile(u"#", 1);
    int zeilen = 0;
    for (const KdoTabEintrag* z = kdotab; z->wort; ++z, ++zeilen) {
        for (uint16_t n : {z->voll, z->kuerzest}) {
            const std::u16string text(z->wort, n);
            const KdoTabEintrag* gefunden = nullptr;
            EXPECT_EQ(n, KdoTab_Suchen(text.c_str(), &gefunden)) << U16ToUtf8(text);
            const KdoTabEintrag* erwartet = z;
            if (z == zweitesNummernzeichen) erwartet = Zeile(u"#");
            if (z == Zeile(u"QUOTE") && n == 1) erwartet = Zeile(u"QE");
            EXPECT_EQ(erwartet, gefunden) << "row " << zeilen << " " << U16ToUtf8(text);
        }
    }
    EXPECT_EQ(149, zeilen);
}

TEST(KdoTab, SettingsBoundRowsFollowTheSpecialCharacters) {
    struct Zurueck {
        ~Zurueck() { KdoTab_SetzeSonderzeichen(u'!', u'#', u'%', u'$'); }
    } zurueck;
    const KdoTabEintrag* z = nullptr;

    KdoTab_SetzeSonderzeichen(u'$', u'&', u'%', u'$');
    ASSERT_EQ(1, KdoTab_Suchen(u"$", &z));
    EXPECT_EQ(&kdotab[0], z); // the first row now owns "$": it runs the system command
    EXPECT_EQ(0, KdoTab_Suchen(u"!", &z));
    ASSERT_EQ(1, KdoTab_Suchen(u"&S01", &z));
    EXPECT_EQ(&kdotab[1], z);
    ASSERT_EQ(1, KdoTab_Suchen(u"#S01", &z));
    EXPECT_EQ(&kdotab[6], z); // the fixed "#" row keeps the variable commands working
    EXPECT_EQ(kdotab[1].optionen, kdotab[6].optionen);

    KdoTab_SetzeSonderzeichen(u'!', u'#', u'%', u'$');
    ASSERT_EQ(1, KdoTab_Suchen(u"!ls", &z));
    EXPECT_EQ(Kdo_System, z->funktion);
    ASSERT_EQ(1, KdoTab_Suchen(u"$", &z));
    EXPECT_EQ(&kdotab[3], z);
}

TEST(KdoTab, RowsAreWellFormed) {
    for (const KdoTabEintrag* z = kdotab; z->wort; ++z) {
        const std::string wort = U16ToUtf8(z->wort);
        EXPECT_EQ(U16Len(z->wort), z->voll) << wort;
        EXPECT_LE(z->voll, 15) << wort;
        EXPECT_GE(z->kuerzest, 1) << wort;
        EXPECT_LE(z->kuerzest, z->voll) << wort;
        EXPECT_NE(nullptr, z->funktion) << wort;
        for (const KdoOptEintrag* o = z->optionen; o && o->wort; ++o) {
            EXPECT_EQ(U16Len(o->wort), o->voll) << wort;
            EXPECT_GE(o->kuerzest, 1) << wort;
            EXPECT_LE(o->kuerzest, o->voll) << wort;
            for (const char16_t* c = o->wort; *c; ++c)
                EXPECT_TRUE(*c >= u'a' && *c <= u'z') << wort;
        }
    }
    // Rows that share a handler or a list.
    EXPECT_EQ(Zeile(u"READ")->funktion, Zeile(u"FILE")->funktion);
    EXPECT_EQ(Zeile(u"READ")->optionen, Zeile(u"FILE")->optionen);
    EXPECT_EQ(Zeile(u"COPY")->optionen, Zeile(u"MOVE")->optionen);
    EXPECT_EQ(Zeile(u"PREFIX")->optionen, Zeile(u"SUFFIX")->optionen);
    EXPECT_EQ(Zeile(u"SET")->optionen, Zeile(u"#")->optionen);
    EXPECT_EQ(kdoopt_proc, Zeile(u"PROC")->optionen);
    EXPECT_EQ(nullptr, Zeile(u"ON")->optionen);
    EXPECT_EQ(Kdo_Var, Zeile(u"VAR")->funktion);
}

namespace {

struct Kuerzung {
    const KdoOptEintrag* liste;
    const char16_t* ein;
    const char16_t* aus;
    unsigned char beidequotes = 0;
};

void Pruefe(const Kuerzung& k, std::source_location ort = std::source_location::current()) {
    const std::u16string ein(k.ein);
    std::u16string aus(ein.size() + 1, u'?');
    const short n = Kuerze_Optionen(ein.c_str(), static_cast<short>(ein.size()), aus.data(), k.liste, nullptr,
                                    k.beidequotes);
    EXPECT_EQ(U16Len(aus.c_str()), static_cast<size_t>(n)) << "line " << ort.line();
    aus.resize(static_cast<size_t>(n));
    EXPECT_EQ(U16ToUtf8(k.aus), U16ToUtf8(aus)) << "input " << U16ToUtf8(ein) << ", line " << ort.line();
}

} // namespace

TEST(KuerzeOptionen, GluedWordsAreCutToTheirShortestAbbreviation) {
    const KdoOptEintrag* copy = Liste(u"COPY");
    const KdoOptEintrag* fstat = Liste(u"FSTAT");
    const KdoOptEintrag* del = Liste(u"DELETE");
    const KdoOptEintrag* halt = Liste(u"HALT");
    const KdoOptEintrag* iff = Liste(u"IF");
    const KdoOptEintrag* params = Liste(u"PARAMS");
    const Kuerzung faelle[] = {
        {copy, u"10:20TO30", u"10:20T30"},
        {copy, u"1-10AFTER20", u"1-10A20"},
        {copy, u"1-10after20", u"1-10a20"}, // the user's own case stays
        {copy, u"1-10AfT20", u"1-10A20"},   // any abbreviation
        {copy, u"", u""},
        {fstat, u"x,SHORT", u"x,S"},
        {fstat, u"C:\\TOOLS", u"C:\\TOLS"}, // found inside longer words too
        {del, u"XALLY", u"XAY"},
        {del, u"VARIABLESALL", u"VA"},
        {halt, u"INOSAVE", u"IN"}, // shortest 2 keeps two characters
        {halt, u"ISAVE", u"IS"},
        {halt, u"I", u"I"},        // below the shortest abbreviation
        {iff, u"DMSERRORS", u"D"}, // longest word wins over "dms"
        {iff, u"ERRORS", u"E"},
        {params, u"SCALE=5", u"SC=5"},
        {params, u"SEQUENTIAL", u"S"}, // a ten-character word
        {nullptr, u"TOAFTER", u"TOAFTER"},
    };
    for (const Kuerzung& k : faelle)
        Pruefe(k);
}

TEST(KuerzeOptionen, QuotesParenthesesAndGotoStayUntouched) {
    const KdoOptEintrag* copy = Liste(u"COPY");
    const KdoOptEintrag* del = Liste(u"DELETE");
    const Kuerzung faelle[] = {
        {Liste(u"FSTAT"), u"'C:\\TOOLS',SHORT", u"'C:\\TOOLS',S"},
        {del, u"'ALL'ALL", u"'ALL'A"},
        {del, u"'IT''SALL'ALL", u"'IT''SALL'A"}, // doubled quote inside a literal
        {del, u"'ALL", u"'ALL"},                 // unclosed literal runs to the end
        {del, u"(ALL)ALL", u"(ALL)A"},
        {del, u"((ALL)ALL)ALL", u"((ALL)A)A"}, // one flag, no nesting count
        {del, u"\"ALL\"ALL", u"\"A\"A"},       // the double quote counts only with both quotes
        {del, u"\"ALL\"ALL", u"\"ALL\"A", 1},
        {del, u"\"ALL'ALL", u"\"ALL'A", 1}, // with both quotes either one closes the quoted text
        {del, u"'ALL\"ALL", u"'ALL\"A", 1},
        {copy, u"1TO2GOTOafterLAST", u"1T2GOTOafterLAST"},
        {copy, u"1TO2gOtOAFTER", u"1T2gOtOAFTER"},
        {copy, u"'GOTO'AFTER", u"'GOTO'A"}, // a quoted goto does not stop
        {copy, u"GOT", u"GOT"},
    };
    for (const Kuerzung& k : faelle)
        Pruefe(k);
}

TEST(KuerzeOptionen, PositionMapFollowsTheCopiedCharactersAlsoInPlace) {
    std::u16string text = u"10:20TO30";
    short map[16];
    for (short i = 0; i < 9; ++i)
        map[i] = static_cast<short>(i + 100);
    const short n = Kuerze_Optionen(text.data(), 9, text.data(), Liste(u"COPY"), map, 0);
    ASSERT_EQ(8, n);
    EXPECT_EQ(u"10:20T30", std::u16string(text.c_str()));
    const short erwartet[] = {100, 101, 102, 103, 104, 105, 107, 108};
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(erwartet[i], map[i]) << i;
}

TEST(KdoTab, SdfTestRowRunsItsOwnHandler) {
    const KdoTabEintrag* z = nullptr;
    ASSERT_EQ(7, KdoTab_Suchen(u"SDFTEST", &z));
    EXPECT_EQ(Kdo_SdfTest, z->funktion);
}
