// IF, RETURN, GOTO and the label line inside procedures.
//  - every condition form once true and once false, with data follow-ups that
//    keep their blanks and command follow-ups; malformed conditions fail the line
//  - IF and GOTO outside procedures, IF inside a follow-up
//  - GOTO to labels, to line numbers and to a label named by a string variable;
//    labels and lines that do not exist
//  - the kept GOTO targets: a label renamed, moved or freed while the procedure
//    runs is never jumped to
//  - RETURN outside procedures ends the program like HALT
#include "proc_fixture.h"

#include "core/meldung.h"
#include "core/satzliste.h"
#include "interp/variablen.h"

#include <source_location>

using namespace proctest;

namespace {

class ProzIf : public ProzTest {};

// Writes a text at line number z: the record with that number gets it, or a new one is made.
void Setze(CKalDoc* p, int32_t z, std::u16string_view t) {
    Einf_SatzMitNummer(z, t.data(), static_cast<int>(t.size()), p, 0, nullptr, 0, nullptr);
}

// Takes the record with line number z out and frees its header.
void Loesche(CKalDoc* p, int32_t z) {
    const FarRef r = Find_SatzZeilnum(p, z, 0, 0);
    Unlink_Satz(p, r);
    Mem_FreeSatz(r, 1, p);
}

TEST_F(ProzIf, EveryConditionFormTestsWhatItNames) {
    Set_VarS(1, u"abc", 3);
    Set_VarI(1, 5);
    CKalDoc* d = Arb(0);
    Fuelle(0, {u"hello"}, 1000000);
    d->m_format.zeilschritt[0] = 2000000;
    Lade(5, "if_formen.txt");
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    // The lines named t... are the true ones; a data follow-up keeps its blanks.
    // Behind a quoted operand the follow-up is written with '_': a colon there
    // would begin a column selection of the operand.
    EXPECT_EQ(
        "hello\nt2\nt3\nt5\nt6\nt7\nt8\nt10\nt11\nt13\nt15\nt16\nt17\nt18\nt19\nt21\nt22\nt23\n two  blanks",
        Bild(0));
    EXPECT_EQ("", Protokoll());
}

TEST_F(ProzIf, FlagsAndAreasAsConditions) {
    struct Fall {
        std::u16string zeile;
        bool wahr;
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"@IF E:y", true},       {u"@IF NE:y", false},     {u"@IF D:y", true},
        {u"@IF ND:y", false},     {u"@IF .T.:y", true},     {u"@IF .F(3).:y", true},
        {u"@IF .E(3).:y", false}, {u"@IF .E(I2).:y", true}, {u"@IF .T(3).:y", false},
    };
    Fuelle(3, {u"three"});
    for (const Fall& f : faelle) {
        Clear_Arb(Arb(0));
        Clear_Arb(Arb(5));
        Fuelle(5, {f.zeile});
        fehlerflag = dmsflag = 1;
        Arb(0)->m_wahr = 1;
        EXPECT_EQ(0, Kdo(0, u"DO 5")) << "line " << f.ort.line();
        EXPECT_EQ(f.wahr ? "y" : "", Bild(0)) << "line " << f.ort.line();
    }
    // With TrueFalseGlobal the global flag decides.
    truefalseglobal = 1;
    truefalsewert = 0;
    Clear_Arb(Arb(0));
    Clear_Arb(Arb(5));
    Fuelle(5, {u"@IF .T.:y"});
    Arb(0)->m_wahr = 1;
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ("", Bild(0));
}

TEST_F(ProzIf, FaultyConditionsFailTheLineOnly) {
    struct Fall {
        std::u16string zeile;
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"@IF"},
        {u"@IF L1 NE EXIST"},
        {u"@IF NX GOTO A"},
        {u"@IF .X.:y"},
        {u"@IF .E(40).:y"},
        {u"@IF S'a'?'b':y"},
        {u"@IF wingen 70 EQ exist:y"},
        {u"@IF wingen 1 GT exist:y"},
        {u"@IF I5>3 STOP"},
        {u"@IF L1=SELECTED:y"},
    };
    Arb(0);
    for (const Fall& f : faelle) {
        Clear_Arb(Arb(5));
        if (doktab[ARB_PROTOKOLL]) Clear_Arb(doktab[ARB_PROTOKOLL]);
        fehlerflag = 0;
        Fuelle(5, {f.zeile, u"@IF E:after"});
        EXPECT_EQ(0, Kdo(0, u"DO 5")) << "line " << f.ort.line();
        const auto err = Zeilen("ERR: ");
        ASSERT_EQ(1u, err.size()) << "line " << f.ort.line();
        EXPECT_EQ("Ungültige oder fehlende Parameter", err[0]) << "line " << f.ort.line();
        // The error flag the failing line set is seen by the next one.
        EXPECT_EQ("after", Bild(0)) << "line " << f.ort.line();
        Clear_Arb(Arb(0));
    }
}

TEST_F(ProzIf, IfAndGotoBelongToProcedures) {
    EXPECT_EQ(1, Kdo(0, u"IF E GOTO A"));
    EXPECT_EQ(1, Kdo(0, u"GOTO A"));
    EXPECT_EQ(1, Kdo(0, u": A"));
    EXPECT_EQ("Kommando ist nur in Prozeduren erlaubt|Kommando ist nur in Prozeduren erlaubt|"
              "Kommando ist nur in Prozeduren erlaubt",
              Boxen());

    // IF inside a follow-up is refused.
    Fuelle(5, {u"@IF NE:@IF NE:nested", u"after"});
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    const auto err = Zeilen("ERR: ");
    ASSERT_EQ(1u, err.size());
    EXPECT_EQ("Das Kommando IF ist als Folgeaktion nach Doppelpunkt innerhalb des Kommandos IF oder SET "
              "nicht erlaubt",
              err[0]);
    EXPECT_EQ("after", Bild(0));
}

TEST_F(ProzIf, GotoFindsLabelsLinesAndLabelsInVariables) {
    struct Fall {
        std::u16string sprung;
        std::string bild;
        std::string fehler;
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"GOTO ZIEL", "z", ""},
        {u"GO ZIEL", "z", ""},
        {u"GOTO :L4", "z", ""},
        {u"GOTO :S02", "z", ""},
        {u"IF NE GOTO ZIEL", "z", ""},
        {u"IF NE GOTOZIEL", "z", ""},
        {u"IF NE GO ZIEL", "z", ""},
        {u"GOTO Ziel", "skipped", "Label Ziel nicht gefunden"}, // names are compared exactly
        {u"GOTO :L9", "skipped", "Zeile 9.0000 nicht gefunden"},
        {u"GOTO :S03", "skipped", "Ungültige oder fehlende Parameter"}, // empty variable
        {u"GOTO :X3", "skipped", "Label :X3 nicht gefunden"}, // no complete line number: a label
        {u"GOTO 4", "z", ""},
        {u"GOTO 9", "skipped", "Zeile 9.0000 nicht gefunden"},
        {u"GOTO #S02", "z", ""},
        {u"GOTO #S03", "skipped", "Ungültige oder fehlende Parameter"},
        {u"GOTO #S100", "skipped", "Ungültige oder fehlende Parameter"},
        {u"GOTO #L07", "z", ""},
        {u"GOTO #I07", "skipped", "Ungültige oder fehlende Parameter"},
        {u"GOTO", "skipped", "Ungültige oder fehlende Parameter"},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Set_VarS(2, u"ZIEL", 4);
        Set_VarS(3, u"", 0);
        Set_VarL(7, 40000);
        // The label line has blanks between its parts.
        Fuelle(5, {u"@" + f.sprung, u"skipped", u"@RETURN", u"@ :  ZIEL rest", u"z"});
        EXPECT_EQ(0, Kdo(0, u"DO 5")) << "line " << f.ort.line();
        EXPECT_EQ(f.bild, Bild(0)) << "line " << f.ort.line();
        const auto err = Zeilen("ERR: ");
        EXPECT_EQ(f.fehler, err.empty() ? "" : err[0]) << "line " << f.ort.line();
    }
}

TEST_F(ProzIf, KeptGotoTargetsAreCheckedBeforeEachJump) {
    // The loop of goto_schleife.txt: lines 1 and 2 are notes, 3 the label A,
    // 4 a data line, 5 returns after the third data line, 6 jumps back to A.
    struct Fall {
        const char* name;
        void (*aendern)(CKalDoc* p); // what a message handled meanwhile does to the procedure
        std::string bild;
    };
    const Fall faelle[] = {
        {"unchanged", [](CKalDoc*) {}, "X\nX\nX"},
        // Line 1 becomes the label A, line 3 another label: the jump must go to line 1.
        {"renamed",
         [](CKalDoc* p) {
             Setze(p, 10000, u"@:A");
             Setze(p, 20000, u"Y");
             Setze(p, 30000, u"@:B");
         },
         "X\nX\nY\nX"},
        // A new label A is made behind the old one, whose record is then freed.
        {"freed",
         [](CKalDoc* p) {
             Setze(p, 35000, u"@:A");
             Loesche(p, 30000);
         },
         "X\nX\nX"},
        // The area changes shape above the target: the kept target still holds.
        {"note above deleted", [](CKalDoc* p) { Loesche(p, 10000); }, "X\nX\nX"},
        // The label's record is freed first; the new label A takes its header.
        {"header reused",
         [](CKalDoc* p) {
             Loesche(p, 30000);
             Setze(p, 35000, u"@:A");
         },
         "X\nX\nX"},
    };
    for (const Fall& f : faelle) {
        Neustart();
        Lade(5, "goto_schleife.txt");
        CKalDoc* p = doktab[5];
        pumpintervall = 1;
        int pumpen = 0;
        // The first GOTO has run as the 6th line; the change comes before the
        // 8th (the data line after the label), once the target is kept.
        host.onPump = [&] {
            if (++pumpen == 7) f.aendern(p);
        };
        EXPECT_EQ(0, Kdo(0, u"DO 5")) << f.name;
        host.onPump = nullptr;
        EXPECT_EQ(f.bild, Bild(0)) << f.name;
        EXPECT_EQ("", Protokoll()) << f.name;
    }
}

TEST_F(ProzIf, ReturnOutsideProceduresEndsTheProgram) {
    EXPECT_EQ(0, Kdo(0, u"RETURN"));
    EXPECT_EQ(0, endeanford);
    // Inside a procedure HALT ends every level and asks for the end afterwards.
    Fuelle(5, {u"a", u"@DO 6", u"never"});
    Fuelle(6, {u"b", u"@HALT", u"c"});
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ("a\nb", Bild(0));
    EXPECT_EQ(1, endeanford);
    EXPECT_EQ(0, prozabbruch);
    EXPECT_EQ(0, prozstufe);
}

} // namespace
