// DO and the procedure runtime, run through the execution entry.
//  - parameters: positional and keyword values, literals with blanks, the full
//    stop behind a name, && and undeclared names; faulty lists refused
//  - loops: value mode with the last pass beyond the end, counting down, record
//    mode over existing records; refused clauses
//  - refusals 3021, 3177, 3370, 3399 with no level left open
//  - data lines: numbering from the insertion line, doubled prefixes, @+ and @-
//  - levels: RETURN ends one level, PROC and END, a 17th level refused whether
//    reached by DO or by @DO follow-ups, the cancel flag from the pump
//  - a line that takes its own procedure record away does not derail the run;
//    the view's procedure-line anchor stays on its line or follows it
//  - a procedure suspended by DIALOG continues behind the DIALOG line
#include "proc_fixture.h"

#include "core/codetab.h"
#include "core/satzliste.h"
#include "core/meldung.h"
#include "interp/kdotab.h"
#include "interp/variablen.h"
#include "platform/format.h"

#include <source_location>

using namespace proctest;

namespace {

class ProzDo : public ProzTest {
  protected:
    // Nothing of a run may stay behind: no level, no in-use mark.
    void Erwarte_Ruhe(std::source_location ort = std::source_location::current()) {
        EXPECT_EQ(0, prozstufe) << "line " << ort.line();
        EXPECT_EQ(0, datastufe) << "line " << ort.line();
        for (CKalDoc* d : doktab)
            if (d) {
                EXPECT_FALSE(d->m_proz.alsproz || d->m_proz.alsdaten)
                    << "area " << d->m_doknum << " line " << ort.line();
            }
    }
};

TEST_F(ProzDo, ParametersAreDeclaredInTheFirstLineAndFilledPerCall) {
    struct Fall {
        std::u16string aufruf;
        std::string bild; // data area afterwards; empty = refused with 3021
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"DO 5(1)", "A=1end\nB=x y\n&A &C"},
        {u"DO 5(B=2)", "A=end\nB=2\n&A &C"},
        {u"DO 5,(B=2,1)", ""}, // a keyword value before a positional one
        {u"DO 5(' q ',B='a,b')", "A= q end\nB=a,b\n&A &C"},
        {u"DO 5", "A=end\nB=x y\n&A &C"},
        {u"DO 5(1,2)", ""},     // B is a keyword parameter
        {u"DO 5(C=1)", ""},     // not declared
        {u"DO 5(1", ""},        // no closing parenthesis
        {u"DO 5(B=1,B=2)", ""}, // more keyword values than declared
    };
    Lade(5, "parameter.txt");
    for (const Fall& f : faelle) {
        Clear_Arb(Arb(0));
        host.boxesShown.clear();
        const short rc = Kdo(0, f.aufruf);
        EXPECT_EQ(f.bild, Bild(0)) << "line " << f.ort.line();
        EXPECT_EQ(f.bild.empty() ? 1 : 0, rc) << "line " << f.ort.line();
        if (f.bild.empty()) {
            EXPECT_NE(std::string::npos, Boxen().find("Ungültige")) << "line " << f.ort.line();
        }
        Erwarte_Ruhe(f.ort);
    }

    // A list for a procedure that declares nothing is refused.
    Fuelle(6, {u"X"});
    EXPECT_EQ(1, Kdo(0, u"DO 6(1)"));
}

TEST_F(ProzDo, LoopValuesRunOnePassBeyondAnEndTheStepMisses) {
    struct Fall {
        std::u16string klausel;
        std::string werte; // the records printed, one per pass
        std::source_location ort = std::source_location::current();
    };
    // Data lines 1 to 13, then 20, 30 ... 130, each naming its number.
    std::vector<std::u16string> eng, weit;
    for (int i = 1; i <= 13; ++i) {
        eng.push_back(u"Z" + kalw::Utf8ToU16(std::to_string(i)));
        if (i < 13) weit.push_back(u"Z" + kalw::Utf8ToU16(std::to_string(i * 10 + 10)));
    }
    const Fall faelle[] = {
        {u"#=1,10,4", "Z1 Z5 Z9 Z13"},
        {u"#=10,1,-3", "Z10 Z7 Z4 Z1"},
        {u"#=20,130,2L", "Z20 Z40 Z60 Z80 Z100 Z120"}, // then the data area runs out
        {u"#=20,50,2L", "Z20 Z40 Z60"},
        {u"#=120,12,-4L", "Z120 Z80 Z40 Z12"},
        {u"#=30", "Z30"},
        {u"#", "Z1"},
    };
    Fuelle(0, eng);
    Fuelle(0, weit, 200000, 100000);
    Fuelle(5, {u"@PRINT #N"});
    for (const Fall& f : faelle) {
        if (doktab[ARB_PROTOKOLL]) Clear_Arb(doktab[ARB_PROTOKOLL]);
        EXPECT_EQ(0, Kdo(0, u"DO 5," + f.klausel)) << "line " << f.ort.line();
        std::string s;
        for (const std::string& z : Zeilen("Z"))
            s += (s.empty() ? "Z" : " Z") + z;
        EXPECT_EQ(f.werte, s) << "line " << f.ort.line();
        Erwarte_Ruhe(f.ort);
    }
}

TEST_F(ProzDo, RefusedCallsOpenNoLevel) {
    struct Fall {
        std::u16string aufruf;
        std::string meldung;
        std::source_location ort = std::source_location::current();
    };
    Fuelle(5, {u"X"});
    Fuelle(7, {u"Y"});
    Arb(8); // empty
    Arb(9)->m_format.code = codeebcdic8;
    Fuelle(9, {u"Z"});
    const Fall faelle[] = {
        {u"DO 8", "Ungültige oder fehlende Parameter"},
        {u"DO 32", "Ungültige oder fehlende Parameter"},
        {u"DO 33", "Ungültige oder fehlende Parameter"},
        {u"DO 0", "Ungültige oder fehlende Parameter"},
        {u"DO 4", "Ungültige oder fehlende Parameter"}, // no such area
        {u"DO", "Ungültige oder fehlende Parameter"},
        {u"DO I17", "Ungültige oder fehlende Parameter"},
        {u"DO 5,#=10,1", "Ungültige oder fehlende Parameter"},
        {u"DO 5,#=1,3,0", "Ungültige oder fehlende Parameter"},
        {u"DO 5,#=1,3,-1", "Ungültige oder fehlende Parameter"},
        {u"DO 5,#=1,3,1L", "Ungültige oder fehlende Parameter"}, // lines 1 and 3 do not exist
        {u"DO 5,A=1", "Ungültige oder fehlende Parameter"},      // no loop symbol
        {u"DO 9", "Prozedur in Arbeitsbereich 9\nist nicht im Code ANSI/ASCII vorhanden"},
    };
    Arb(0);
    for (const Fall& f : faelle) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, f.aufruf)) << "line " << f.ort.line();
        EXPECT_EQ(f.meldung, Boxen()) << "line " << f.ort.line();
        Erwarte_Ruhe(f.ort);
    }
    EXPECT_EQ("", Bild(0));
    // The area DO is issued in cannot be its own procedure.
    Fuelle(3, {u"data"});
    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(3, u"DO 3"));
    EXPECT_EQ("Ungültige oder fehlende Parameter", Boxen());

    // In use: a procedure that calls itself, or the area it works on.
    Fuelle(5, {u"@DO 5", u"@DO 3", u"after"}, 20000);
    EXPECT_EQ(0, Kdo(3, u"DO 5"));
    const auto err = Zeilen("ERR: ");
    ASSERT_EQ(2u, err.size());
    EXPECT_EQ("Arbeitsbereich 5 wird bereits als Prozedurbereich verwendet", err[0]);
    EXPECT_EQ("Arbeitsbereich 3 wird bereits als Datenbereich verwendet", err[1]);
    EXPECT_EQ("X\nafter", Bild(3)); // the first data line goes to the insertion line 1.0000
    Erwarte_Ruhe();
}

TEST_F(ProzDo, DoInsideAFollowUpIsRefused) {
    // #S01 leaves its text as a line that runs after the follow-up's line,
    // while the follow-up still runs.
    Set_VarS(1, u"DO 7", 4);
    Fuelle(7, {u"never"});
    Fuelle(5, {u"@IF NE:@#S01", u"after"});
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    const auto err = Zeilen("ERR: ");
    ASSERT_EQ(1u, err.size());
    EXPECT_EQ("Das Kommando DO ist als Folgeaktion nach Doppelpunkt innerhalb des Kommandos IF oder SET "
              "nicht erlaubt",
              err[0]);
    EXPECT_EQ("after", Bild(0));

    // @DO behind the colon runs at procedure level instead.
    Clear_Arb(Arb(0));
    Clear_Arb(Arb(5));
    Fuelle(5, {u"@RESET", u"@IF NE:@DO 7", u"after"});
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ("never\nafter", Bild(0));
    Erwarte_Ruhe();
}

TEST_F(ProzDo, DataLinesFollowTheInsertionLine) {
    Fuelle(5, {u"a", u"@@b", u"  c", u"@-", u"d", u"@+:e", u"@+", u"f", u"@-:@@g"});
    CKalDoc* d = Arb(0);
    d->m_format.zeilschritt[0] = 50000;
    d->m_format.zeilschritt[1] = 20000;
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    // a 5, @b 7, c 9; @- back to 7: d replaces @b; @+ to 9: e replaces c;
    // @+ to 11: f; @- to 9 and the follow-up @g there.
    EXPECT_EQ("50000:a\n70000:d\n90000:@g\n110000:f", Bild(0, true));
    EXPECT_TRUE(d->IsModified());
    Erwarte_Ruhe();
}

TEST_F(ProzDo, ReturnEndsOnlyTheRunningLevel) {
    Fuelle(1, {u"one", u"@DO 2", u"@RETURN", u"never1"});
    Fuelle(2, {u"two", u"@RETURN;NOTE rest of the line runs", u"never2"});
    EXPECT_EQ(0, Kdo(0, u"DO 1"));
    EXPECT_EQ("one\ntwo", Bild(0));
    EXPECT_EQ("", Protokoll());
    Erwarte_Ruhe();
}

TEST_F(ProzDo, ProcOpensADataLevelUntilEnd) {
    Fuelle(1, {u"zero", u"@PROC 7", u"seven", u"@PROC 8", u"eight", u"@END", u"seven2", u"@END", u"zero2",
               u"@END", u"@PROC 1"});
    EXPECT_EQ(0, Kdo(0, u"DO 1"));
    EXPECT_EQ("zero\nzero2", Bild(0));
    EXPECT_EQ("seven\nseven2", Bild(7));
    EXPECT_EQ("eight", Bild(8));
    const auto err = Zeilen("ERR: ");
    ASSERT_EQ(2u, err.size());
    EXPECT_EQ("Es ist kein @PROC vorhanden, das mit @END geschlossen werden soll", err[0]);
    EXPECT_EQ("Arbeitsbereich 1 wird bereits als Prozedurbereich verwendet", err[1]);
    Erwarte_Ruhe();

    // END outside procedures and command files.
    EXPECT_EQ(1, Kdo(0, u"END"));
    EXPECT_EQ("Kommando ist nur in Input-Dateien erlaubt", Boxen());
}

TEST_F(ProzDo, TheSeventeenthLevelIsRefused) {
    struct Fall {
        const char16_t* aufruf; // %d: the next area
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {{u"@DO %d"}, {u"@IF NE:@DO %d"}};
    for (const Fall& f : faelle) {
        Neustart();
        for (int n = 1; n <= 17; ++n)
            Fuelle(n, {kalw::Str_Format(f.aufruf, n + 1), kalw::Str_Format(u"back%d", n)});
        Fuelle(18, {u"too deep"});
        EXPECT_EQ(0, Kdo(0, u"DO 1")) << "line " << f.ort.line();
        const auto err = Zeilen("ERR: ");
        ASSERT_EQ(1u, err.size()) << "line " << f.ort.line();
        EXPECT_EQ("Zu viele geschachtelte Ebenen: mehr als 16 Prozedur- oder Datenebenen sind nicht möglich",
                  err[0]);
        // Every level that opened ran to its end.
        std::string erwartet;
        for (int n = 16; n >= 1; --n)
            erwartet += (n == 16 ? "back" : "\nback") + std::to_string(n);
        EXPECT_EQ(erwartet, Bild(0)) << "line " << f.ort.line();
        Erwarte_Ruhe(f.ort);
    }
}

TEST_F(ProzDo, AProcedureLoopingForeverStopsAtTheCancelFromThePump) {
    Fuelle(5, {u"@:A", u"x", u"@GOTO A"});
    int pumpen = 0;
    host.onPump = [&pumpen] {
        if (++pumpen == 3) prozabbruch = 1;
    };
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ(3, pumpen);
    EXPECT_EQ(0, prozabbruch);
    // Three lines a pass, a drain every 10 lines: the third comes before line 31,
    // which still runs; the data lines were lines 2, 5, ... 29.
    EXPECT_EQ(10u, [this] {
        std::istringstream in(Bild(0));
        size_t n = 0;
        for (std::string z; std::getline(in, z);)
            ++n;
        return n;
    }());
    Erwarte_Ruhe();
}

TEST_F(ProzDo, ALineThatTakesItsOwnRecordAwayDoesNotDerailTheRun) {
    Fuelle(5, {u"a", u"@NOTE gone", u"b", u"c"});
    CKalDoc* p = Arb(5);
    pumpintervall = 1;
    int pumpen = 0;
    host.onPump = [&] {
        // Before line 2 runs (its text is read), its record is unlinked and freed.
        if (++pumpen != 1) return;
        const FarRef r = Find_SatzZeilnum(p, 20000, 0, 0);
        Unlink_Satz(p, r);
        Mem_FreeSatz(r, 1, p);
    };
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ("a\nb\nc", Bild(0));
    Erwarte_Ruhe();
}

// The data view keeps the procedure line as an anchor in the procedure's area:
// deleting other records leaves it on its line; deleting its own record moves
// it to the next line.
TEST_F(ProzDo, TheProcedureLineAnchorStaysOnItsLine) {
    Fuelle(5, {u"@NOTE 1", u"@NOTE 2", u"@NOTE 3", u"@NOTE 4", u"x"});
    CKalDoc* p = Arb(5);
    CKalView* v = View(0);
    pumpintervall = 1;
    const auto text = [p](const FarRef& r) {
        const SatzKopf* k = Get_Satz(r, p);
        if (!k || k->laenge <= 0) return std::string("-");
        std::u16string t(static_cast<size_t>(k->laenge), u' ');
        Get_SatzText(r, p, t.data());
        return U8(t);
    };
    const auto weg = [p](int32_t zeilnum) {
        const FarRef r = Find_SatzZeilnum(p, zeilnum, 0, 0);
        Unlink_Satz(p, r);
        Mem_FreeSatz(r, 1, p);
    };
    std::string gesehen;
    host.onPump = [&] {
        if (!gesehen.empty() || text(v->m_kdo.prozzeile) != "@NOTE 2") return;
        const FarRef zeile = v->m_kdo.prozzeile;
        weg(10000);
        weg(40000);
        gesehen = text(v->m_kdo.prozzeile) + (v->m_kdo.prozzeile == zeile ? " kept" : " moved");
        weg(20000);
        gesehen += ", then " + text(v->m_kdo.prozzeile);
    };
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ("@NOTE 2 kept, then @NOTE 3", gesehen);
    EXPECT_EQ("x", Bild(0));
    EXPECT_TRUE(Ref_Null(v->m_kdo.prozzeile)); // DO clears it at the end
    Erwarte_Ruhe();
}

// DIALOG is not built: a handler of the test plays its part, suspending the
// procedure as DIALOG does.
int Dialog_Haelt(KdoZiel&, const char16_t*, char16_t*, int) {
    dialogmodus = dialogunterbr = 1;
    return 0;
}
KdoFunktion Dialog_Wahl(const KdoTabEintrag* zeile) {
    return zeile->funktion == Kdo_Dialog ? Dialog_Haelt : nullptr;
}

TEST_F(ProzDo, ASuspendedProcedureContinuesBehindTheDialogLine) {
    kdohandlerwahl = Dialog_Wahl;
    Fuelle(5, {u"a", u"@DIALOG x", u"b"});
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ("a", Bild(0));
    EXPECT_EQ(doktab[5], prozhalt.prozdoc);
    // While suspended, DO is refused with 3173 in the protocol.
    batchmodus = 1;
    EXPECT_EQ(1, Kdo(0, u"DO 5"));
    EXPECT_NE(std::string::npos, Protokoll().find("Kommando ist nicht in Prozeduren erlaubt"))
        << Protokoll() << Boxen();
    // RETURN clears dialogmodus; the command-file runner then calls DO once more.
    dialogmodus = 0;
    dialogfortsetz = 1;
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ("a\nb", Bild(0));
    EXPECT_EQ(0, dialogfortsetz);
    batchmodus = 0;
    kdohandlerwahl = nullptr;
}

} // namespace
