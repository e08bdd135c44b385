// Keyword files: where they are found, plain and coded, their comment,
// directive and end rules, and the words of SDF and function classes.
#include "syhili_fixture.h"

#include "lang/sdfparam.h"

namespace shltest {
namespace {

// Language 1 with class 1 reading "worte.txt"; kind and the rest as given.
std::string EineSprache(const std::string& typ, const std::string& klassen = "k||worte.txt") {
    // The class entry has three parts divided by "|", the last being the keyword file. The middle
    // one is empty here; the function class test passes FUNCTION in it.
    return Sektion(1, "L", typ, {klassen});
}

TEST_F(SyhiliTest, SchluesselDateiKlarUndKodiert) {
    // The text mixes CR LF line ends, a tab, a line of 300 characters and a last line without a
    // line end, so LAST also shows that the end of the file closes a word.
    const std::string text = "; a comment line BALR\r\nBALR  USING\r\n:XYZ ignored directive\r\n"
                             "MVC\tMVI\r\n" +
                             std::string(300, 'A') + "\r\nLAST";
    struct Fall {
        const char* name;
        bool kodiert;
    } faelle[] = {{"plain", false}, {"coded with header 2", true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        if (f.kodiert) {
            Datei("klar.txt", text);
            // The coded copy gets the name the plain file has in the other row, so the same
            // definitions load either of them.
            Kodiere(verz + "/klar.txt", inst + "worte.txt");
        } else {
            Datei("inst/worte.txt", text);
        }
        Definitionen(EineSprache("ASS"));
        Syhili_HandleFile(0, 1);
        // Stops the test if the load failed, since the word checks below would then say nothing;
        // the boxes shown give the reason.
        ASSERT_EQ(1, shlok) << Boxen();
        EXPECT_EQ(1, Klasse(1, u"BALR"));
        EXPECT_EQ(1, Klasse(1, u"USING"));
        EXPECT_EQ(0, Klasse(1, u"comment"));  // a comment line
        EXPECT_EQ(0, Klasse(1, u":XYZ"));     // directives are no words
        EXPECT_EQ(1, Klasse(1, u"MVC\tMVI")); // only blanks separate words
        EXPECT_EQ(1, Klasse(1, u"LAST"));
        // A plain line is cut at 255 characters, the rest is a line of its own.
        EXPECT_EQ(f.kodiert ? 0 : 1, Klasse(1, std::u16string(255, u'A')));
        // The coded file keeps the line whole, so the word of 300 is found and its first 255
        // characters are not: a lookup needs the full word, not a beginning of it.
        EXPECT_EQ(f.kodiert ? 1 : 0, Klasse(1, std::u16string(300, u'A')));
        EXPECT_EQ(1, Syhili_SprachTab[0].loaded);
    }
}

TEST_F(SyhiliTest, SchluesselDateiOrteUndFehlen) {
    struct Fall {
        const char* name;
        const char* datei; // where the file lies ("" none)
        const char* inc;   // the IncFile
        // One column drives four checks: the word and shlok must equal it, fehlerflag2 must be its
        // opposite, and a box may appear only when it is 0.
        int gefunden;
    } faelle[] = {
        {"user folder first", "benutzer/w.txt", "w.txt", 1},
        {"installation folder", "inst/w.txt", "w.txt", 1},
        {"the name as given", "abs/w.txt", "", 1},
        {"nowhere", "", "fehlt.txt", 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        // Cleared in each row, so that the value checked below can only come from this load.
        fehlerflag2 = 0;
        std::string inc = f.inc;
        if (*f.datei) Datei(f.datei, "WORT\n");
        // The full path depends on the test folder and cannot stand in the table, so an empty inc
        // means that it is built here.
        if (inc.empty()) inc = verz + "/" + f.datei;
        Definitionen(EineSprache("", "k||" + inc));
        Syhili_HandleFile(0, 1);
        EXPECT_EQ(f.gefunden, Klasse(1, u"WORT"));
        EXPECT_EQ(f.gefunden, shlok);
        EXPECT_EQ(f.gefunden ? 0 : 1, fehlerflag2);
        // The message names the file as the definition gives it, not one of the folders searched.
        EXPECT_EQ(f.gefunden ? "" : "Fehler beim Öffnen der Syntax-Highlighting-Datei\n" + inc, Boxen());
    }
}

TEST_F(SyhiliTest, SchluesselDateiNurEinmalUndNichtImStapel) {
    Datei("inst/worte.txt", "EINS\n");
    Definitionen(EineSprache(""));
    batchmodus = 1;
    Syhili_HandleFile(0, 1);
    EXPECT_EQ(0, Syhili_SprachTab[0].loaded); // postponed while a command file runs
    CKalDoc* d = Arb(1);
    // The area has to use language 1 before the next call, which makes up for the postponed load
    // and resets batchmodus.
    d->m_sprache = 1;
    Syhili_LadeAlleArb();
    EXPECT_EQ(0, batchmodus);
    EXPECT_EQ(1, Klasse(1, u"EINS"));
    // The file now holds another word, so a second read would show up as ZWEI being found.
    Datei("inst/worte.txt", "ZWEI\n");
    Syhili_HandleFile(0, 1);
    EXPECT_EQ(0, Klasse(1, u"ZWEI")); // read once per run
}

TEST_F(SyhiliTest, VerarbeitungsEndeUndTsos) {
    struct Fall {
        int16_t tsos;
        // The expected results for the word behind STD-PROCESSING-EOF and for the one behind the
        // unknown directive. With shltsos 0 the first directive already ends the file, so both are
        // 0; with 1 reading goes on and stops at the second.
        int nachher, danach;
    } faelle[] = {{0, 0, 0}, {1, 1, 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.tsos);
        Frisch();
        Datei("inst/worte.txt", "VORHER\n:ZUB=STD-PROCESSING-EOF\nNACHHER\n:ZUB=UNBEKANNT\nDANACH\n");
        // Has to be set before the load, because the directives are judged while the file is read.
        shltsos = f.tsos;
        Definitionen(EineSprache(""));
        Syhili_HandleFile(0, 1);
        EXPECT_EQ(1, Klasse(1, u"VORHER"));
        EXPECT_EQ(f.nachher, Klasse(1, u"NACHHER"));
        EXPECT_EQ(f.danach, Klasse(1, u"DANACH")); // an unknown directive word always ends the file
    }
}

TEST_F(SyhiliTest, SdfMinusWorte) {
    struct Fall {
        const char* typ;
        int16_t tsos;
        // In SDF the leading minus is a mark and no part of the word: with shltsos 0 the word is
        // stored without it, with 1 it is left out altogether. In a language of no kind the minus
        // stays part of the word.
        int ohneminus, mitminus;
    } faelle[] = {{"SDF", 0, 1, 0}, {"SDF", 1, 0, 0}, {"", 0, 0, 1}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.typ) + " tsos " + std::to_string(f.tsos));
        Frisch();
        Datei("inst/worte.txt", "-NUR-OHNE-TSOS IMMER\n");
        shltsos = f.tsos;
        Definitionen(EineSprache(f.typ));
        Syhili_HandleFile(0, 1);
        EXPECT_EQ(f.ohneminus, Klasse(1, u"NUR-OHNE-TSOS"));
        EXPECT_EQ(f.mitminus, Klasse(1, u"-NUR-OHNE-TSOS"));
        EXPECT_EQ(1, Klasse(1, u"IMMER"));
    }
}

// A FunctionClass word: in SDF it matches only as a call "name(", elsewhere as written.
TEST_F(SyhiliTest, FunktionsKlasse) {
    struct Fall {
        const char* typ;
        int plain, aufruf;
    } faelle[] = {{"SDF", 0, 1}, {"C/C++", 1, 0}, {"COB", 1, 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.typ);
        Frisch();
        Datei("inst/worte.txt", "SUBSTRING\n");
        Definitionen(EineSprache(f.typ, "f|FUNCTION|worte.txt"));
        Syhili_HandleFile(0, 1);
        const Syhili_WortEintrag* e = nullptr;
        EXPECT_EQ(f.plain, Klasse(1, u"SUBSTRING", &e));
        EXPECT_EQ(f.aufruf, Klasse(1, u"SUBSTRING("));
        // Guards the access to entry 0 below and shows that the word makes a single entry, not one
        // for each form.
        ASSERT_EQ(1u, Syhili_SprachTab[0].keywords.eintraege.size());
        // SUBSTRING has 9 characters, yet the stored length is 10 in every row, even where the
        // call form does not match. Code that uses laenge as the length of the word has to allow
        // for this.
        EXPECT_EQ(10, Syhili_SprachTab[0].keywords.eintraege[0].laenge); // one more than the word
    }
}

TEST_F(SyhiliTest, GrossKleinschreibung) {
    struct Fall {
        const char* rest;
        // Case=1 makes the spelling count; Case=0 and a missing entry both ignore it, so ignoring
        // case is the default.
        int gross, klein;
    } faelle[] = {{"Case=1\n", 0, 0}, {"Case=0\n", 1, 1}, {"", 1, 1}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.rest);
        Frisch();
        // Written in mixed case so that it differs from both the upper and the lower case form
        // looked up below.
        Datei("inst/worte.txt", "Perform\n");
        Definitionen(Sektion(1, "L", "COB", {"k||worte.txt"}, f.rest));
        Syhili_HandleFile(0, 1);
        EXPECT_EQ(1, Klasse(1, u"Perform"));
        EXPECT_EQ(f.gross, Klasse(1, u"PERFORM"));
        EXPECT_EQ(f.klein, Klasse(1, u"perform"));
    }
}

} // namespace
} // namespace shltest
