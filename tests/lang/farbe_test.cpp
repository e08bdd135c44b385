// Colour runs of display lines per language: each case is an input line and the
// picture of its classes, one letter per position ('.' default colours; C
// comment, S string, P paragraph, W keyword, F function, O operation-column
// word, Q operand-column word, K command, N operand name, V operand value).
#include "interp/proc_fixture.h"
#include "sprachbau.h"

#include "core/satz.h"
#include "interp/kdotext.h"
#include "lang/syhili.h"
#include "lang/syhili_farbe.h"
#include "lang/sdfparam.h"

#include <string>
#include <vector>

using namespace sprachtest;

namespace {

struct Fall {
    const char* name;
    std::u16string zeile;
    std::string bild;
};

// Fixture for colouring: Farben colours one line with no record behind it, while Bereich fills
// area 1 and colours its records in order, so Bereich is the one to use for what runs from one
// record into the next.
class FarbeTest : public proctest::ProzTest {
  protected:
    Testsprachen sprachen;

    void SetUp() override {
        proctest::ProzTest::SetUp();
        // The languages are built once the base fixture is up and dropped before it goes down. As
        // this happens for each test, a test may empty a language's keywords and the next one
        // still finds them.
        sprachen.Bauen();
    }
    void TearDown() override {
        Testsprachen::Weg();
        proctest::ProzTest::TearDown();
    }

    // The picture of one line of language sprache (alone in its area).
    std::string Farben(int sprache, const std::u16string& zeile) {
        CKalDoc* d = Arb(1);
        d->m_sprache = static_cast<unsigned char>(sprache);
        std::vector<uint16_t> k(zeile.size() + 1, 0);
        // nullref stands for no record, so the line is coloured without neighbours. k has one
        // entry more than the line, and 0 is the return for a coloured line.
        EXPECT_EQ(0, Syhili_ColorZeile(d, View(1), zeile.data(), k.data(), nullptr,
                                       static_cast<int>(zeile.size()), nullref));
        return Klassenbild(k.data(), static_cast<int>(zeile.size()));
    }
    // The pictures of every record of area 1 filled with zeilen, as the view
    // shows them with tabs expanded to 8: in one paint, or (einzeln) each
    // record in a paint of its own.
    std::vector<std::string> Bereich(int sprache, const std::vector<std::u16string>& zeilen,
                                     bool einzeln = false) {
        Fuelle(1, zeilen);
        CKalDoc* d = Arb(1);
        d->m_sprache = static_cast<unsigned char>(sprache);
        // Gathers the block comments of the area, so it needs the records filled in and the
        // language set first; for another language such as COBOL it returns 0.
        Syhili_CppKommentare(d);
        return Bilder(einzeln);
    }
    // The pictures of records von to bis (excluded; -1 the last) of area 1.
    std::vector<std::string> Bilder(bool einzeln, int von = 0, int bis = -1) {
        CKalDoc* d = Arb(1);
        std::vector<std::string> bilder;
        sdfzeilstatus = 0; // as the painter begins a paint
        int nr = 0;
        // nr counts up from 0 and so never equals a bis of -1: the loop then runs to the last
        // record.
        for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r) && nr != bis; r = Get_NextSatz(r, d, nullptr)) {
            if (nr++ < von) continue;
            if (einzeln) sdfzeilstatus = 0;
            const std::vector<uint16_t> k = Satzklassen(d, View(1), r);
            bilder.push_back(Klassenbild(k.data(), static_cast<int>(k.size())));
        }
        return bilder;
    }
    void Tabelle(int sprache, const std::vector<Fall>& faelle) {
        for (const Fall& f : faelle) {
            // A picture of the wrong length is a slip in the table itself; ASSERT leaves Tabelle
            // here, so the cases after it do not run.
            ASSERT_EQ(f.zeile.size(), f.bild.size()) << f.name;
            EXPECT_EQ(f.bild, Farben(sprache, f.zeile)) << f.name << "\n" << proctest::U8(f.zeile);
        }
    }
};

TEST_F(FarbeTest, CobolColumnsCommentsParagraphsAndDigits) {
    // Six digits and 63 blanks put TO at index 69 and MOVE at index 72, which is column 73: TO is
    // still coloured, MOVE no more.
    const std::u16string weit = u"000400" + std::u16string(63, u' ') + u"TO MOVE";
    // A keyword's run takes the blank after it along, so MOVE gives five W; numbers share the
    // class of strings, so 12 gives SS.
    Tabelle(COB, {
                     {"asterisk in column 7", u"000100* COMMENT MOVE", "......CCCCCCCCCCCCCC"},
                     {"slash in column 7", u"000200/ PAGE", "......CCCCCC"},
                     {"keywords and digits", u"000300     MOVE 12 TO X.", "...........WWWWWSS.WWW.."},
                     {"nothing from column 73", weit, std::string(69, '.') + "WWW" + std::string(4, '.')},
                     {"paragraph in area A", u"000500 MAIN-PARA.", ".......PPPPPPPPP."},
                     {"digits in area A before a point", u"000600 0100.", ".......PPPP."},
                     {"name in area B", u"000800     OTHER.", "................."},
                     {"keyword inside a string", u"000900     DISPLAY 'MOVE IT'.",
                      "...........WWWWWWWW.SSSSSSS.."},
                     {"sequence area is no number", u"123456", "......"},
                 });
}

TEST_F(FarbeTest, AssemblerFieldsStringsAndColumnRules) {
    // The field decides: MVC is coloured as operation but not as operand, R1 the other way round.
    // In C'IT''S' the doubled apostrophe stays inside, which makes five S between the outer ones.
    // The apostrophe of L'FIELD opens no string, so the blanks behind FIELD end the operand and
    // the remark begins.
    Tabelle(ASS, {
                     {"label, doubled apostrophe, remark", u"LABEL    DC    C'IT''S'  REMARK MVC",
                      ".........OOOO....SSSSS...CCCCCCCCCC"},
                     {"length attribute is no string", u"         LA    R1,L'FIELD  GET LENGTH",
                      ".........OOOO..QQ..........CCCCCCCCCC"},
                     {"operation word in the operand field", u"         LA    MVC", ".........OOOO....."},
                     {"operand word in the operation field", u"         R1    X", "................"},
                     {"anywhere class", u"X        EQU   1", ".........WWWWW.S"},
                     {"comment line", u"* MVC IS HERE", "CCCCCCCCCCCCC"},
                     {"macro comment line", u".* MACRO", "CCCCCCCC"},
                     {"comment cut at 71", u"*" + std::u16string(75, u'X'), std::string(71, 'C') + "....."},
                 });
}

TEST_F(FarbeTest, CppStringsEscapesCommentsAndFunctions) {
    // In the printf case the escaped quotation mark does not end the string, so nine S run up to
    // the real end. After two backslashes the mark does close it, and int is a keyword again. A
    // library name is coloured when a bracket follows, with or without a blank between.
    Tabelle(CPP, {
                     {"number after a keyword", u"return 42;", "WWWWWWWSS."},
                     {"declaration", u"int x = 10;", "WWWW....SS."},
                     {"escaped quote and comment text in a string", u"printf(\"a\\\"b // c\");",
                      "FFFFFF..SSSSSSSSS..."},
                     {"function without a call", u"int printf;", "WWWW......."},
                     {"function called after a blank", u"x = strlen (s);", "....FFFFFFF...."},
                     {"apostrophe in a line comment", u"x = 1; // it's while", "....S..CCCCCCCCCCCCC"},
                     {"quotation mark as a character", u"c = '\"'; if", ".....S...WW"},
                     {"escaped backslash ends the string", u"s = \"\\\\\"; int", ".....SS...WWW"},
                     {"keyword in a string", u"\"while\"", ".SSSSS."},
                 });
}

TEST_F(FarbeTest, CppBlockCommentsSpanRecordsAndTabs) {
    // The comment opened in the third record closes in the seventh, so the rows between are
    // comment whatever they hold: a keyword, quotation marks, tabs. The comment marks inside the
    // string of the ninth record open nothing.
    const auto bilder = Bereich(CPP, {
                                         u"int a;",
                                         u"int b;",
                                         u"\tx = 1; /* start",
                                         u"inside while",
                                         u"\"quote\" it's",
                                         u"\t\tmore",
                                         u"end */ int c;",
                                         u"/* one */ int d; /* two */",
                                         u"s = \"/* no */\";",
                                         u"x; /* open",
                                         u"int e;",
                                     });
    // Widths are those of the expanded text: in the third record x stands at 8 and the comment at
    // 15, and two tabs with "more" give 16 + 4 = 20 letters.
    const std::vector<std::string> erwartet = {
        "WWWW..",
        "WWWW..",
        "............S..CCCCCCCC",
        std::string(12, 'C'),
        std::string(12, 'C'),
        std::string(20, 'C'),
        "CCCCCC.WWWW..",
        "CCCCCCCCC.WWWW...CCCCCCCCC",
        ".....SSSSSSSS..",
        "...CCCCCCC",
        "CCCCCC",
    };
    EXPECT_EQ(erwartet, bilder);
    const auto& l = doktab[1]->m_sprachstand.kommliste;
    ASSERT_EQ(4u, l.size());
    // Records count in steps of 10000 here: 30000 is the third and 70000 the seventh.
    EXPECT_EQ(30000, l[0].erste);
    EXPECT_EQ(70000, l[0].letzte);
    EXPECT_EQ(8, l[0].anfang); // a text column: the tab is one character
    // Counted from 0, this is the asterisk of the closing mark after "end", not the place behind
    // it.
    EXPECT_EQ(4, l[0].schluss);
    // A comment that is never closed runs to the largest record number, so the records after it
    // are covered too.
    EXPECT_EQ(0x7FFFFFFF, l[3].letzte);
}

TEST_F(FarbeTest, CppBlockCommentsNeedTheLanguageAndShlok) {
    Fuelle(1, {u"/* a */"});
    CKalDoc* d = Arb(1);
    d->m_sprache = COB;
    // 0 means that no comments were gathered, for the wrong language here and for shlok 0 below;
    // -1 means they were.
    EXPECT_EQ(0, Syhili_CppKommentare(d));
    d->m_sprache = CPP;
    shlok = 0;
    EXPECT_EQ(0, Syhili_CppKommentare(d));
    shlok = 1;
    EXPECT_EQ(-1, Syhili_CppKommentare(d));
    EXPECT_EQ(1u, d->m_sprachstand.kommliste.size());
}

TEST_F(FarbeTest, WithoutKeywordsOrLengthNothingIsColoured) {
    CKalDoc* d = Arb(1);
    d->m_sprache = COB;
    uint16_t k[4] = {};
    // Both a length of 0 and a language without keywords give 1, and k keeps its zeros, which the
    // picture shows as dots.
    EXPECT_EQ(1, Syhili_ColorZeile(d, nullptr, u"MOVE", k, nullptr, 0, nullref));
    Syhili_SprachTab[COB - 1].keywords = Syhili_WortPuffer{};
    EXPECT_EQ(1, Syhili_ColorZeile(d, nullptr, u"MOVE", k, nullptr, 4, nullref));
    EXPECT_EQ("....", Klassenbild(k, 4));
}

TEST_F(FarbeTest, AssemblerFieldSplit) {
    struct {
        std::u16string zeile;
        // Where operation, operand and remark begin, counted from 0; -1 for a field the line
        // lacks. In the first line the blank in 'A B' does not end the operand, so the remark
        // begins at 32, two blanks behind the closing apostrophe at 29.
        int op, operand, bem;
    } faelle[] = {
        {u"LABEL    MVC   A(2,R1),=C'A B'  REMARK", 9, 15, 32},
        {u"         LA    R1,L'F  X", 9, 15, 23},
        {u"LABEL", -1, -1, -1},
        {u"         BR    R14", 9, 15, -1},
    };
    for (const auto& f : faelle) {
        int op, operand, bem;
        Syhili_AssFelder(f.zeile.data(), static_cast<int>(f.zeile.size()), &op, &operand, &bem);
        EXPECT_EQ(f.op, op) << proctest::U8(f.zeile);
        EXPECT_EQ(f.operand, operand) << proctest::U8(f.zeile);
        EXPECT_EQ(f.bem, bem) << proctest::U8(f.zeile);
    }
}

TEST_F(FarbeTest, WordClassification) {
    struct {
        const char16_t* zeile;
        // pos is where the word begins, name its length, zu the closing brackets after it. art
        // depends on both sides of the word: v behind an equals sign gives 2, with two brackets
        // after it 6. The double sign in A == B is not taken for the single one of NAME=X, so it
        // gives 16 like a plain word.
        int pos, art, name, zu;
    } faelle[] = {
        {u"NAME=X", 0, 1, 4, 0},     {u"A == B", 0, 16, 1, 0}, {u"f(x)", 0, 3, 1, 0},
        {u"x = f(x)", 4, 4, 1, 0},   {u"f()", 0, 8, 1, 1},     {u"x = f( ))", 4, 7, 1, 2},
        {u"v) y", 0, 5, 1, 1},       {u"= v))", 2, 6, 1, 2},   {u"= v", 2, 2, 1, 0},
        {u"word next", 0, 16, 4, 0},
    };
    for (const auto& f : faelle) {
        // No case expects -1, so an output the call leaves unset fails the check.
        int name = -1, zu = -1;
        EXPECT_EQ(f.art, Syhili_KlassOperand(f.zeile, f.pos, &name, &zu)) << proctest::U8(f.zeile);
        EXPECT_EQ(f.name, name) << proctest::U8(f.zeile);
        EXPECT_EQ(f.zu, zu) << proctest::U8(f.zeile);
    }
}

TEST_F(FarbeTest, SdfStatementsOverRecordsCommandsStringsAndComments) {
    // A hyphen at the end carries the statement into the next record, even with a note behind it,
    // and a semicolon begins a new command unless it stands in a string. Operands belong to their
    // command: FILE-NAME is coloured for SHOW-FILE but not for DELETE-FILE. A command name given
    // as a value stays uncoloured.
    const auto bilder = Bereich(SDF, {
                                         u"/SHOW-FILE -",
                                         u"/  FILE-NAME=ABC, -",
                                         u"/  INFORMATION=*ALL",
                                         u"/SHOW-FILE -  # note",
                                         u"/  FILE-NAME=A",
                                         u"/SHOW-FILE FILE-NAME=A;DELETE-FILE PASSWORD='X;Y'",
                                         u"/DELETE-FILE FILE-NAME=A",
                                         u"/SHOW-FILE FILE-NAME=DELETE-FILE",
                                         u"/SHOW-FILE FILE-NAME='A&(LENGTH(X))B'",
                                         u"/SHOW-FILE \"SEE MOVE\" FILE-NAME=A",
                                         u"/REMARK SHOW-FILE HERE",
                                         u"NO SDF LINE SHOW-FILE",
                                         u"/.LAB SHOW-FILE",
                                     });
    auto n = [](char c, int k) { return std::string(static_cast<size_t>(k), c); };
    const std::vector<std::string> erwartet = {
        "." + n('K', 10) + ".",
        "..." + n('N', 9) + n('.', 7),
        "..." + n('N', 11) + "." + n('V', 4),
        "." + n('K', 10) + "..." + n('C', 6),
        "..." + n('N', 9) + "..",
        "." + n('K', 10) + n('N', 9) + "..." + n('K', 12) + n('N', 8) + ".." + "SSS" + ".",
        "." + n('K', 12) + n('.', 11),
        "." + n('K', 10) + n('N', 9) + n('.', 12),
        "." + n('K', 10) + n('N', 9) + "..S.." + n('F', 6) + "....S.",
        "." + n('K', 10) + "." + n('C', 8) + ".." + n('N', 9) + "..",
        "." + n('K', 6) + n('C', 15),
        n('.', 21),
        n('.', 6) + n('K', 9),
    };
    EXPECT_EQ(erwartet, bilder);
}

// The rows of a continued statement painted one after the other share the
// statement's colouring; they must come out as each row coloured alone, and a
// new paint must see records changed since.
TEST_F(FarbeTest, SdfLongStatementRowByRowAsEachRowAlone) {
    // Each row ends in a hyphen, the last one before its note, so the rows can be repeated and
    // still continue one another; the second also begins a new command in mid-row.
    const std::vector<std::u16string> teile = {
        u"/  FILE-NAME=ABC, -",
        u"/  INFORMATION=*ALL; DELETE-FILE -",
        u"/  FILE-NAME='X;Y', -",
        u"/  PASSWORD='A&(LENGTH(X))B' -",
        u"/  \"SEE MOVE\" FILE-NAME=A, -",
        u"/  FILE-NAME=DELETE-FILE, -  # note",
    };
    std::vector<std::u16string> zeilen = {u"/DELETE-FILE FILE-NAME=A", u"/SHOW-FILE -"};
    for (int i = 0; i < 60; ++i)
        zeilen.push_back(teile[static_cast<size_t>(i) % teile.size()]);
    zeilen.push_back(u"/  INFORMATION=*ALL");
    zeilen.push_back(u"/SHOW-FILE FILE-NAME=A;DELETE-FILE PASSWORD='X;Y'");
    const auto alleine = Bereich(SDF, zeilen, true);
    ASSERT_EQ(zeilen.size(), alleine.size());
    // Without these two checks, both ways of painting could agree on rows with no colours at all.
    EXPECT_NE(std::string::npos, alleine[2].find("NNNNNNNNN")) << "the operands are coloured";
    EXPECT_NE(std::string::npos, alleine[3].find("KKKKKKKKKKK")) << "so is the second command";
    EXPECT_EQ(alleine, Bereich(SDF, zeilen));
    // The statement's first record changed in place, then a paint that begins
    // below it, on the rows the paint before ended with.
    EXPECT_EQ(std::vector<std::string>(alleine.begin(), alleine.begin() + 20), Bilder(false, 0, 20));
    zeilen[1] = u"/REMARK -";
    SatzKopf* k = Get_Satz(Get_NextSatz(Arb(1)->m_liste.erstsatz, Arb(1), nullptr), Arb(1));
    // The cells are freed with the old length, so this comes before laenge takes the new one.
    Mem_FreeZellen(k->text, k->laenge, Arb(1));
    k->text = Mem_StoreText(zeilen[1].data(), static_cast<int32_t>(zeilen[1].size()), Arb(1));
    k->laenge = static_cast<int16_t>(zeilen[1].size());
    // The test does not call Set_Modif, so the new paint, with sdfzeilstatus back at 0, has to
    // drop what was kept of the old statement. The pictures are taken before Bereich fills the
    // area anew.
    const auto bemerkung = Bilder(false, 2, 20);
    const auto neu = Bereich(SDF, zeilen, true);
    EXPECT_EQ(std::vector<std::string>(neu.begin() + 2, neu.begin() + 20), bemerkung);
    // Row 2 had operand names and is now part of a remark; the same picture would mean that the
    // old colouring was used again.
    EXPECT_NE(alleine[2], bemerkung[0]);
}

TEST_F(FarbeTest, SdfStatementLineWithoutProgramSearchesOnce) {
    Fuelle(1, {u"//SHOW-FILE"});
    CKalDoc* d = Arb(1);
    d->m_sprache = SDF;
    std::u16string z = u"//SHOW-FILE";
    uint16_t k[12] = {};
    Syhili_ColorZeile(d, View(1), z.data(), k, nullptr, static_cast<int>(z.size()), d->m_liste.erstsatz);
    // No program was started in this area, so the statement line stays uncoloured; stmtgesucht
    // notes that the search was made, stmtaktiv that it found none.
    EXPECT_EQ("...........", Klassenbild(k, 11));
    EXPECT_EQ(1, d->m_sprachstand.stmtgesucht);
    EXPECT_EQ(0, d->m_sprachstand.stmtaktiv);
    EXPECT_EQ(1, d->m_sprachstand.sdfzeile);
    // A change of the area allows a new search.
    d->Set_Modif();
    EXPECT_EQ(0, d->m_sprachstand.stmtgesucht);
}

TEST_F(FarbeTest, SdfCheckModeTakesTheFirstWordAndCountsRecords) {
    Fuelle(1, {u"/SHOW-FILE -", u"/  FILE-NAME=ABC, -", u"/  INFORMATION=*ALL"});
    CKalDoc* d = Arb(1);
    d->m_sprache = SDF;
    sdfpruefmodus = 1;
    std::u16string z = u"/SHOW-FILE -";
    uint16_t k[13] = {};
    Syhili_ColorZeile(d, View(1), z.data(), k, nullptr, static_cast<int>(z.size()), d->m_liste.erstsatz);
    EXPECT_EQ(".KKKKKKKKKK.", Klassenbild(k, 12));
    // The three records of the statement are counted, though the call was given the text of the
    // first one only.
    EXPECT_EQ(3, sdfsatzanz);
    const FarRef zweiter = Get_NextSatz(d->m_liste.erstsatz, d, nullptr);
    z = u"/  FILE-NAME=ABC, -";
    uint16_t k2[20] = {};
    // In a normal paint FILE-NAME in this record would show as nine N; the check stops at the
    // command.
    Syhili_ColorZeile(d, View(1), z.data(), k2, nullptr, static_cast<int>(z.size()), zweiter);
    EXPECT_EQ(std::string(19, '.'), Klassenbild(k2, 19)); // operands are not the check's
}

} // namespace
