// The automatic language choice after a read: extension, host name, content.
#include "syhili_fixture.h"
#include "systemkoepfe.h"

#include "lang/syhili_sdfworte.h"
#include "lang/syhili_wahl.h"

#include <algorithm>
#include <set>

namespace shltest {
namespace {

namespace fs = std::filesystem;

// COBOL, assembler, SDF and C/C++ in slots 1..4, extensions as the shipped ones.
std::string VierSprachen() {
    // Sektion's first argument is the slot, the number the tests later expect in m_sprache. SDF
    // gets no FileExtensions entry, so in these tests only a host library type or the content can
    // lead to slot 3.
    return Sektion(1, "COB", "COB", {"k||"}, "FileExtensions=cob cbl\n") +
           Sektion(2, "ASS", "ASS", {"k||"}, "FileExtensions=asm\n") + Sektion(3, "SDF", "SDF", {"k||"}) +
           Sektion(4, "C", "C/C++", {"k||"}, "FileExtensions=c h\n");
}

// Ends each line with a newline, the last one too, so the file written from it holds no unfinished
// last line.
std::string Als_Text(const std::vector<std::string>& z) {
    std::string s;
    for (const std::string& x : z)
        s += x + "\n";
    return s;
}

// Doubles as the misleading content: rows whose extension or host name must win read this text
// although they expect another language than C.
const std::vector<std::string> C_TEXT = {"#include <stdio.h>",
                                         "",
                                         "static int zaehler;",
                                         "",
                                         "int main(void)",
                                         "{",
                                         "    for (int i = 0; i < 3; ++i)",
                                         "        zaehler++;",
                                         "    if (zaehler > 2)",
                                         "        return 1;",
                                         "    else",
                                         "        return 0;",
                                         "}",
                                         "#ifdef TEST",
                                         "#endif",
                                         "unsigned long lang(void)",
                                         "{",
                                         "    return sizeof(long)",
                                         "}"};
// Fixed-format layout: seven blanks put divisions and the 01 level in column 8, eleven blanks put
// statements in column 12.
const std::vector<std::string> COBOL_TEXT = {"       IDENTIFICATION DIVISION.",
                                             "       PROGRAM-ID. TEST1.",
                                             "       DATA DIVISION.",
                                             "       WORKING-STORAGE SECTION.",
                                             "       01 ZAEHLER PIC 9(4) VALUE 0.",
                                             "       PROCEDURE DIVISION.",
                                             "           DISPLAY 'HALLO'.",
                                             "           STOP RUN."};
// Usual assembler columns: name in 1, operation in 10, operands in 16. Changing the blanks would
// move the fields.
const std::vector<std::string> ASS_TEXT = {"TEST1    CSECT",
                                           "         BALR  12,0",
                                           "         USING *,12",
                                           "         LA    1,PARM",
                                           "         MVC   FELD(4),=C'ABCD'",
                                           "         BR    14",
                                           "FELD     DS    CL4",
                                           "         END"};
// Each line begins with a slash, and "//END" adds the double-slash form that SdfZeilen expects as
// mode 2.
const std::vector<std::string> SDF_TEXT = {"/SET-PROCEDURE-OPTIONS",
                                           "/BEGIN-PARAMETER-DECLARATION",
                                           "/DECLARE-PARAMETER NAME=X",
                                           "/END-PARAMETER-DECLARATION",
                                           "/ADD-FILE-LINK LINK=A,FILE=B",
                                           "/START-PROGRAM PROG",
                                           "//END",
                                           "/EXIT-PROCEDURE"};

// Each row writes a file, lets READ choose and compares the slot. Rows that need a host name or an
// earlier language set these after the READ and run the choice a second time, so for them the
// second run counts.
TEST_F(SyhiliTest, AutomatischeWahl) {
    struct Fall {
        const char* name;
        std::string datei; // file name below the test folder
        std::vector<std::string> text;
        std::string fern; // host file name
        int16_t autodetect;
        // Slot numbers 1 to 4, with 0 for no language. Equal values mean that the choice must
        // leave the language alone.
        int vorher, nachher;
    } faelle[] = {
        {"extension cbl", "prog.CBL", C_TEXT, "", 1, 0, 1},
        {"extension before content, even with Autodetect off", "x.c", COBOL_TEXT, "", 0, 0, 4},
        {"the host name's extension first", "tmp.c", C_TEXT, "$USER.SRC.COB", 1, 0, 1},
        {"a folder's dot is no extension", "ordner.asm/quelle", C_TEXT, "", 1, 0, 4},
        {"a host library element of type J", "tmp", C_TEXT, "$USER.PLIB(J/PROC1)", 1, 0, 3},
        {"... lower case", "tmp", C_TEXT, "$user.plib(j/proc1)", 1, 0, 3},
        {"a host pipe chooses nothing", "tmp", C_TEXT, "|cmd", 1, 2, 2},
        {"Autodetect off keeps the language", "quelle", C_TEXT, "", 0, 2, 2},
        {"C by content", "quelle", C_TEXT, "", 1, 0, 4},
        {"COBOL by content", "quelle", COBOL_TEXT, "", 1, 0, 1},
        {"assembler by content", "quelle", ASS_TEXT, "", 1, 0, 2},
        {"SDF by content", "quelle", SDF_TEXT, "", 1, 0, 3},
        {"nothing fits: the language stays", "quelle", {"Hallo Welt", "zweite Zeile"}, "", 1, 2, 2},
        {"shl.ini is never classified", "sub/SHL.INI", C_TEXT, "", 1, 0, 0},
        {"a file ending in a dot", "quelle.", COBOL_TEXT, "", 1, 0, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        Definitionen(VierSprachen());
        shlautodetect = f.autodetect;
        const std::string pfad = Datei("dateien/" + f.datei, Als_Text(f.text));
        CKalDoc* d = Arb(1);
        ASSERT_EQ(0, Kdo(1, u"READ '" + kalw::Utf8ToU16(pfad) + u"'")) << Boxen();
        // A row with neither a host name nor an earlier language skips this block, so it tests the
        // choice READ made by itself.
        if (!f.fern.empty() || f.vorher) {
            // Puts back the starting language, since READ may already have chosen one. For "tmp.c"
            // with host name "$USER.SRC.COB" the second run starts from 0 and must end at 1,
            // although the local name alone would give 4.
            d->m_sprache = static_cast<unsigned char>(f.vorher);
            d->m_fernname = kalw::Utf8ToU16(f.fern);
            // The return value is 0 when a language was newly chosen and 1 when it stays: the pipe
            // row goes from 2 to 2 and expects 1.
            EXPECT_EQ(f.nachher != f.vorher ? 0 : 1, Syhili_AutoDetect(d));
        }
        EXPECT_EQ(f.nachher, d->m_sprache);
        // Slots count from 1 but the table from 0, hence the minus 1. The condition also keeps the
        // SHL.INI row, 0 to 0, from indexing the table at -1.
        if (f.nachher != f.vorher) {
            EXPECT_EQ(1, Syhili_SprachTab[f.nachher - 1].loaded);
        }
    }
}

// A compiler listing is recognised by its content, and the language state then holds the kind of
// listing and the line numbers where its source part begins and ends.
TEST_F(SyhiliTest, ListenMarken) {
    std::vector<std::string> ass = {"1      LOCTN  OBJECT CODE    ADDR1    ADDR2  STMT   SOURCE STATEMENT",
                                    "  000000                                   1 TEST1    CSECT",
                                    "  000000 05C0                              2          BALR  12,0",
                                    "     FLAGS IN    0 STATEMENTS, 0 PRIVILEGED INSTRUCTIONS",
                                    "  THIS PROGRAM WAS ASSEMBLED BY ASSEMBH"};
    std::vector<std::string> cob = {
        "Hallo", std::string("  ACOBOL2000  ") + std::string(44, ' ') + " SOURCE LISTING  X",
        "       MOVE A TO B.", "  SOURCE LIBRARY"};
    struct Fall {
        const char* name;
        std::vector<std::string> text;
        int sprache, listart, beg, end;
    } faelle[] = {{"assembler listing", ass, 2, 1, 1, 4}, {"COBOL listing", cob, 1, 3, 2, 4}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        Frisch();
        Definitionen(VierSprachen());
        const std::string pfad = Datei("liste", Als_Text(f.text));
        ASSERT_EQ(0, Kdo(1, u"READ '" + kalw::Utf8ToU16(pfad) + u"'"));
        CKalDoc* d = Arb(1);
        EXPECT_EQ(f.sprache, d->m_sprache);
        EXPECT_EQ(f.listart, d->m_sprachstand.listart);
        // Line n carries the number n * 10000, so the COBOL listing's 2 and 4 must appear as 20000
        // and 40000.
        EXPECT_EQ(f.beg * 10000, d->m_sprachstand.listbeg);
        EXPECT_EQ(f.end * 10000, d->m_sprachstand.listend);
    }
}

// Many ";" lines make hits, but the C descriptor also needs more than five keyword lines.
TEST_F(SyhiliTest, CNurMitGenugSchluesselZeilen) {
    // Five and six are the two sides of the limit: with five keyword lines the language stays 0,
    // with six it becomes 4.
    for (int wortzeilen : {5, 6}) {
        SCOPED_TRACE(wortzeilen);
        Frisch();
        Definitionen(VierSprachen());
        std::vector<std::string> t;
        // Forty of 45 or 46 lines are far more than the fifth the content rules ask for, so only
        // the number of keyword lines can decide.
        for (int i = 0; i < 40; ++i)
            t.push_back("a = b;");
        for (int i = 0; i < wortzeilen; ++i)
            t.push_back("return");
        const std::string pfad = Datei("quelle", Als_Text(t));
        ASSERT_EQ(0, Kdo(1, u"READ '" + kalw::Utf8ToU16(pfad) + u"'"));
        EXPECT_EQ(wortzeilen > 5 ? 4 : 0, Arb(1)->m_sprache);
    }
}

// The call also sets the global sdfzeilenmodus: 1 for a single slash, 2 for a double one at the
// start, 0 for no SDF line. Blanks, dots and colons after the slash are passed over, but "/ . :"
// has nothing behind them and fails. The rows after "/.MARKE //X" show that a refusal resets the
// mode left by the line before.
TEST_F(SyhiliTest, SdfZeilen) {
    struct Fall {
        const char* text;
        int sdf, modus;
    } faelle[] = {{"/ADD-FILE-LINK", 1, 1},
                  {"/ . : START", 1, 1},
                  {"//END", 1, 2},
                  {"/.MARKE //X", 1, 1},
                  {"/@X", 0, 0},
                  {"/ . :", 0, 0},
                  {"ADD", 0, 0},
                  {"", 0, 0}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        const std::u16string t = kalw::Utf8ToU16(f.text);
        EXPECT_EQ(f.sdf, Syhili_IstSDFZeile(t.data(), static_cast<int>(t.size())));
        EXPECT_EQ(f.modus, sdfzeilenmodus);
    }
}

// A word of the SDF list counts between two blanks of the line (its first
// character taken as a blank), nowhere else: the same answer as a search for
// each word, for every word of the list in every place.
TEST_F(SyhiliTest, SdfWorteNurZwischenLeerzeichen) {
    // The slow but plain reference answer. It takes the line by value because it overwrites index
    // 1 with a blank. A word at index 0 or at the very end has no blank on one side and does not
    // count. The search goes on from p + 1, since a first occurrence followed by "-" may be
    // followed by a valid one.
    const auto einzeln = [](std::u16string z) {
        if (z.size() > 1) z[1] = u' ';
        for (const std::u16string_view w : SYHILI_SDFWORTE)
            for (size_t p = z.find(w); p != std::u16string::npos; p = z.find(w, p + 1))
                if (p > 0 && z[p - 1] == u' ' && p + w.size() < z.size() && z[p + w.size()] == u' ') return 1;
        return 0;
    };
    // Lines of length 0 and 1 have no index 1 to overwrite, and the tabs show that only a real
    // blank separates words.
    std::vector<std::u16string> zeilen = {
        u"",        u" ", u"  ", u" X ", u"  MODIFY-JOB-SWITCHES", u"\tSET-VAR ", u" ADD-FILE-LINK\tX ",
        u"A B C D "};
    for (const std::u16string_view w : SYHILI_SDFWORTE) {
        // Nine lines for each word. In " " + word the word loses its first character to the blank
        // at index 1, while in " /" + word the slash is the one replaced, so the word counts. A
        // shortened word can still be a hit if it is itself in the list, which is why the
        // expectation is computed and not written down.
        const std::u16string ws(w);
        for (const std::u16string& z :
             {u" " + ws + u" ", u"  " + ws + u" ", u"  " + ws, u"  X" + ws + u" ", u"  " + ws + u"X ",
              u" A " + ws + u"  B ", u"  " + ws.substr(0, ws.size() - 1) + u" ", u" /" + ws + u" ",
              u"  " + ws + u"-" + u" " + ws + u" "})
            zeilen.push_back(z);
    }
    // Counts the expected hits, because two answers that were 0 throughout would agree and prove
    // nothing.
    int treffer = 0;
    for (const std::u16string& z : zeilen) {
        Syhili_ErkennBeschr b{SHLART_SDF, 200, 200, 10};
        const int erwartet = einzeln(z);
        treffer += erwartet;
        ASSERT_EQ(erwartet, Syhili_PruefWorte(z.data(), b, static_cast<int>(z.size()), nullptr, 0))
            << kalw::U16ToUtf8(z);
    }
    EXPECT_GT(treffer, 1000) << "the table holds words found";
}

// The system's C headers (SystemKoepfe) by content alone (named without an extension). The
// standard headers below must come out C/C++; every other header only has to
// pass the test without fault (the sanitizer build runs it), since the content
// rules need more than a fifth of the lines read to be C and more than five
// keyword lines: headers made mostly of comments or #define lines stay
// unclassified or, with many lines beginning "/*", count as SDF.
TEST_F(SyhiliTest, SystemKopfdateienNachInhalt) {
    const std::set<std::string> standard = {"assert.h", "complex.h", "ctype.h",  "errno.h",   "fenv.h",
                                            "locale.h", "math.h",    "setjmp.h", "signal.h",  "stdint.h",
                                            "stdio.h",  "stdlib.h",  "string.h", "threads.h", "time.h",
                                            "uchar.h",  "wchar.h",   "wctype.h"};
    const std::vector<fs::path> koepfe = sprachtest::SystemKoepfe();
    Definitionen(VierSprachen());
    CKalDoc* d = Arb(1);
    int standardgesehen = 0, c = 0;
    std::string falsch;
    for (const fs::path& p : koepfe) {
        // Empties the document before the next header. The reference is copied and the record
        // unlinked before it is freed; otherwise the list head would still point at a freed
        // record.
        while (!Ref_Null(d->m_liste.erstsatz)) {
            const FarRef r = d->m_liste.erstsatz;
            Unlink_Satz(d, r);
            Mem_FreeSatz(r, 1, d);
        }
        std::ifstream f(p, std::ios::binary);
        std::vector<std::u16string> zeilen;
        for (std::string z; std::getline(f, z);) {
            if (!z.empty() && z.back() == '\r') z.pop_back();
            std::u16string u(z.begin(), z.end()); // bytes as Latin-1
            if (u.size() > 1000) u.resize(1000);
            zeilen.push_back(u);
        }
        // A header without lines, or one that can't be opened, is passed over.
        if (zeilen.empty()) continue;
        Fuelle(1, zeilen, 1, 1);
        // stem() drops the extension, "stdio.h" becoming "/tmp/stdio"; with ".h" left on, the
        // extension would choose slot 4 before the content is looked at.
        d->m_dateiname = u"/tmp/" + kalw::NameFromNative(p.stem().string());
        // When nothing fits the language stays, so without this reset a header would inherit the
        // result of the one before it.
        d->m_sprache = 0;
        Syhili_AutoDetect(d);
        if (d->m_sprache == 4) ++c;
        // Only files directly in /usr/include are judged; a namesake in a subfolder, such as
        // linux/errno.h, is not.
        if (p.parent_path() == "/usr/include" && standard.count(p.filename().string())) {
            ++standardgesehen;
            // Collects the names so that one run reports each wrong header, not just the first.
            if (d->m_sprache != 4) falsch += p.string() + "\n";
        }
    }
    // With no standard header found, falsch would be empty and the test would pass; so at least 12
    // of the 18 names must have been seen.
    EXPECT_GE(standardgesehen, 12); // the C library's headers are installed with the compiler
    EXPECT_EQ("", falsch);
    std::cout << c << " of " << koepfe.size() << " headers are C/C++ by content alone\n";
}

} // namespace
} // namespace shltest

#include "core/progobjekte.h"

namespace shltest {
namespace {

// File Open (and the command line's files) reads without READ: the language is chosen there too.
TEST_F(SyhiliTest, DateiOeffnenWaehltDieSprache) {
    // The definitions must be in place before the file is opened, as the choice happens inside
    // OnOpenDocument. "cbl" belongs to slot 1, whose table entry has index 0.
    Definitionen(VierSprachen());
    const std::string pfad = Datei("dateien/prog.cbl", Als_Text(COBOL_TEXT));
    auto* doc = static_cast<CKalDoc*>(Prog_Objekte().dokumente.OpenNewDocument());
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->OnOpenDocument(kalw::Utf8ToU16(pfad).c_str())) << Boxen();
    EXPECT_EQ(1, doc->m_sprache);
    EXPECT_EQ(1, Syhili_SprachTab[0].loaded);
}

} // namespace
} // namespace shltest
