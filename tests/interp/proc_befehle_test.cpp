// PARAMS, PROC, PRINT and the small commands procedures rely on.
//  - PARAMS: every keyword as typed (the dispatcher's spelling rules included),
//    invalid values leave the settings alone, EDIT is reached, the declaration
//    line does nothing
//  - PROC: data levels on internal areas outside procedures, the area lists
//    into variables and as messages, refusals
//  - PRINT: texts, records with and without the line-number prefix, columns,
//    string variables, work area 32 refused
//  - "#" rows: a string variable run as the next line, recall of the previous
//    command; RESET; + and - outside procedures
#include "proc_fixture.h"

#include "core/meldung.h"
#include "core/optionen.h"
#include "core/protokoll.h"
#include "core/satzliste.h"
#include "fileio/kdoread.h"
#include "interp/kdohandler.h"
#include "interp/variablen.h"
#include "platform/format.h"

#include <source_location>

using namespace proctest;

namespace {

class ProzBefehle : public ProzTest {
  protected:
    // The settings PARAMS writes, as one line.
    std::string Zustand() {
        const CKalDoc* d = doktab[0];
        return U8(kalw::Str_Format(u"subst=%d help=%d ft=%d ort=%d std=%d/%d multir=%d,%d,%d fpos=%d/%d "
                                   u"ile=%d tf=%d lg=%d emsg=%d/%d "
                                   u"kw=%d wu=%d/%d tr=%d ro=%d rv=%d,%d",
                                   stringsubston, helpmode, ftmode, d->m_datenort, stdopenmode, openmode,
                                   multirvar[0], multirvar[1], multirvar[2], findposition, fposein,
                                   ignorezeilfehler, truefalseglobal, meldausgabe, fehlerausgabe, meldstufe,
                                   keywait, winupdmodus, pumpintervall, d->m_dateistand.keinconv,
                                   d->m_dateistand.nurlesen, readzaehlvar, readfehlervar));
    }
};

TEST_F(ProzBefehle, ParamsSetsWhatItsKeywordNames) {
    struct Fall {
        std::u16string befehl;
        std::string aenderung; // "key=value ..." that differ afterwards; empty: nothing changed
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"PAR VARSUBST=Y", "subst=1"},
        {u"PAR HLPMODE=H", "help=0"},
        {u"PAR FTMODE=O", "ft=0"},
        {u"PAR DATALOCATION=P", "ort=2"},
        {u"PAR GLOBALDATALOCATION=D", "std=3/3"},
        {u"PAR MULTIR=#S1,#I2,#I30", "multir=1,2,30 rv=2,30"},
        {u"PAR FPOS=-5", "fpos=5/1"}, // the switch stays on, as it starts
        {u"PAR FPOS=N", "fpos=4/0"},
        {u"PAR FPOS=Y", ""},
        {u"PAR -IGNORE-LINE-ERROR=Y", "ile=1"},
        {u"PAR -TRUE-FALSE=G", "tf=1"},
        {u"PAR LGMSG=N", "lg=0"},
        {u"PAR EMSG=Y,3", "emsg=1/3"},
        {u"PAR EMSG=N", "emsg=0/0"},
        {u"PAR KEYWAIT=N", "kw=0"},
        {u"PAR WINUPD=Y,20", "wu=1/20"},
        {u"PARAM W=Y", "wu=1/10"},
        {u"PARA TRANS=N", "tr=1"},
        {u"PAR READONLY=Y", "ro=1"},
        {u"PAR TESTDUMP", ""},
        {u"PARAMS EMSG=N", ""}, // the declaration line of a procedure
    };
    // The main options are no program-wide variables: they are put back by hand.
    const unsigned char hilfe = helpmode, ft = ftmode;
    const short fpos = findposition;
    for (const Fall& f : faelle) {
        Neustart();
        Arb(0);
        helpmode = 1;
        ftmode = 1;
        findposition = 4;
        readzaehlvar = readfehlervar = 255;
        const std::string vorher = Zustand();
        EXPECT_EQ(0, Kdo(0, f.befehl)) << "line " << f.ort.line();
        const std::string nachher = Zustand();
        if (f.aenderung.empty()) {
            EXPECT_EQ(vorher, nachher) << "line " << f.ort.line();
        } else {
            EXPECT_NE(vorher, nachher) << "line " << f.ort.line();
            std::istringstream paare(f.aenderung);
            for (std::string paar; paare >> paar;)
                EXPECT_NE(std::string::npos, (" " + nachher + " ").find(" " + paar + " "))
                    << nachher << " line " << f.ort.line();
        }
        EXPECT_EQ("", Boxen()) << "line " << f.ort.line();
    }
    helpmode = hilfe;
    ftmode = ft;
    findposition = fpos;
    readzaehlvar = readfehlervar = 255;
    // A read-only area shows it in its title.
    Neustart();
    EXPECT_EQ(0, Kdo(0, u"PAR READONLY=Y"));
    EXPECT_NE(std::string::npos, U8(doktab[0]->GetTitle()).find("-R>")) << U8(doktab[0]->GetTitle());
}

TEST_F(ProzBefehle, ParamsRefusesInvalidValuesAndChangesNothing) {
    const std::u16string faelle[] = {
        u"PAR",           u"PAR FOO=1",          u"PAR EMSG=Y,x",       u"PAR VARSUBST=Q",
        u"PAR FPOS=x",    u"PAR W=Y,z",          u"PAR MULTIR=#S1,#I2", u"PAR MULTIR=#S100,#I2,#I3",
        u"PAR HLPMODE=X", u"PAR DATALOCATION=Z",
    };
    Arb(0);
    const std::string vorher = Zustand();
    for (const std::u16string& f : faelle) {
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, f)) << U8(f);
        EXPECT_EQ("Ungültige oder fehlende Parameter", Boxen()) << U8(f);
        EXPECT_EQ(vorher, Zustand()) << U8(f);
    }
    // EDIT... goes to the EDIT command with the text behind its letter.
    host.boxesShown.clear();
    EXPECT_EQ(0, Kdo(0, u"PAR EDIT-LONG")) << Boxen();
    EXPECT_EQ(1, View(0)->m_schalter.lang);
    EXPECT_EQ(1, Kdo(0, u"PAR EDIT-X"));
    EXPECT_EQ("Ungültige oder fehlende Parameter", Boxen());
}

TEST_F(ProzBefehle, ProcListsAreasByUse) {
    Fuelle(3, {u"x"});
    Fuelle(5, {u"y"});
    Arb(0);
    Arb(9);
    struct Fall {
        std::u16string befehl;
        std::string boxen;
        std::source_location ort = std::source_location::current();
    };
    const Fall faelle[] = {
        {u"PROC", "Arbeitsbereiche:\nBenutzt\n3 5 \nFrei\n0 9 \nUnbenutzt\n1 2 4 6 7 8 10 11 12 13 14 15 16 "
                  "17 18 19 20 "
                  "21 22 23 24 25 26 27 28 29 30 31 "},
        {u"PROC FREE",
         "Arbeitsbereiche:\nBenutzt\n3 5 \nFrei\n0 9 \nUnbenutzt\n1 2 4 6 7 8 10 11 12 13 14 15 16 17 "
         "18 19 20 21 22 23 24 25 26 27 28 29 30 31 "},
        {u"PROC darea",
         "Arbeitsbereiche:\nDatenbereich\n--- Keine vorhanden ---\nProzedurbereich\n--- Keine vorhanden ---"},
        {u"PROC S",
         "Arbeitsbereiche:\nDatenstack\n--- Keine vorhanden ---\nProzedurstack\n--- Keine vorhanden ---"},
        {u"PROC X", "Ungültige oder fehlende Parameter"},
        {u"PROC 33", "Kommando ist nur in Input-Dateien erlaubt"},
        {u"PROC I17", "Ungültige oder fehlende Parameter"},
    };
    for (const Fall& f : faelle) {
        host.boxesShown.clear();
        Kdo(0, f.befehl);
        EXPECT_EQ(f.boxen, Boxen()) << "line " << f.ort.line();
    }

    // Into variables: the first number of a list, the innermost of a stack, -1 for none.
    EXPECT_EQ(0, Kdo(0, u"PROC USED=#I7"));
    EXPECT_EQ(3, Get_VarI(7));
    EXPECT_EQ(0, Kdo(0, u"PROC PS=#I8"));
    EXPECT_EQ(-1, Get_VarI(8));
    EXPECT_EQ(0, Kdo(0, u"PROC FR=#S1"));
    char16_t s[64] = {};
    EXPECT_EQ(u"0 9 ", std::u16string(s, static_cast<size_t>(Get_VarS(1, s, false))));
    Fuelle(6, {u"@DO 4", u"@PROC PSTACK=#I8", u"@PROC PA=#S2", u"@PROC 33"});
    Fuelle(4, {u"@PROC PS=#I9"});
    EXPECT_EQ(0, Kdo(0, u"DO 6"));
    EXPECT_EQ(6, Get_VarI(8));
    EXPECT_EQ(4, Get_VarI(9));
    EXPECT_EQ(u"6 ", std::u16string(s, static_cast<size_t>(Get_VarS(2, s, false))));
    EXPECT_EQ(std::vector<std::string>{"Ungültige oder fehlende Parameter"}, Zeilen("ERR: "));
}

TEST_F(ProzBefehle, ProcOnAnInternalAreaOutsideProcedures) {
    EXPECT_EQ(0, Kdo(0, u"PROC I3"));
    ASSERT_NE(nullptr, doktab[53]);
    EXPECT_EQ(1, datastufe);
    EXPECT_EQ(doktab[53], dataarbtab[1]);
    EXPECT_EQ(1, doktab[53]->m_proz.alsdaten);
    // A second time the area is in use.
    EXPECT_EQ(1, Kdo(0, u"PROC I3"));
    EXPECT_EQ("Arbeitsbereich 53 wird bereits als Datenbereich verwendet", Boxen());
    EXPECT_EQ(0, Kdo(0, u"END"));
    EXPECT_EQ(0, datastufe);
    EXPECT_EQ(0, doktab[53]->m_proz.alsdaten);
}

TEST_F(ProzBefehle, PrintWritesTextsRecordsAndVariables) {
    struct Fall {
        std::u16string befehl;
        std::string protokoll;
        std::source_location ort = std::source_location::current();
    };
    Fuelle(0, {u"a", u"b", u"hello"});
    Set_VarS(1, u"x1", 2);
    Set_VarS(2, u"", 0);
    Set_VarS(3, u"x3", 2);
    const Fall faelle[] = {
        {u"PRINT 'hello'", "HELLO"},
        {u"PRINT ''", ""},
        {u"PRINT 1-2", "   1.00(00) a\n   2.00(00) b"},
        {u"PRINT 2-3N", "b\nhello"},
        {u"PRINT 3:2-3:N", "el"},
        {u"PRINT 1,3n", "a\nhello"},
        {u"PRINT %.$", "   1.00(00) a\n   2.00(00) b\n   3.00(00) hello"},
        {u"PRINT #S1-3", "#S01 x1\n#S02 \n#S03 x3"},
        {u"PRINT #S2-3N", "\nx3"},
    };
    for (const Fall& f : faelle) {
        if (doktab[ARB_PROTOKOLL]) Clear_Arb(doktab[ARB_PROTOKOLL]);
        EXPECT_EQ(0, Kdo(0, f.befehl)) << "line " << f.ort.line();
        EXPECT_EQ(f.protokoll, Protokoll()) << "line " << f.ort.line();
    }
    EXPECT_EQ("", Boxen());

    EXPECT_EQ(1, Kdo(0, u"PRINT 'x"
                        u"'+"));
    EXPECT_EQ(1, Kdo(0, u"PRINT x"));
    EXPECT_EQ("Ungültige oder fehlende Parameter|Ungültige oder fehlende Parameter", Boxen());
    host.boxesShown.clear();
    EXPECT_EQ(1, Kdo(ARB_PROTOKOLL, u"PRINT 1"));
    EXPECT_EQ("Dieses Kommando ist nicht in Arbeitsbereich 32 (Meldungsausgabe) gestattet", Boxen());
}

TEST_F(ProzBefehle, TheNumberSignRowsRunAVariableOrRecallTheLastCommand) {
    Set_VarS(1, u"PRINT 'follow'", 14);
    EXPECT_EQ(0, Kdo(0, u"#S01"));
    EXPECT_EQ("FOLLOW", Protokoll());
    Set_VarS(2, u"", 0);
    EXPECT_EQ(0, Kdo(0, u"#S2"));
    EXPECT_EQ("FOLLOW", Protokoll());

    CKalView* v = View(0);
    std::fill(std::begin(v->m_kdo.letzt), std::end(v->m_kdo.letzt), u' ');
    std::copy_n(u"BEEP", 4, v->m_kdo.letzt);
    EXPECT_EQ(1, Kdo(0, u"#"));
    EXPECT_EQ(u"BEEP ", std::u16string(v->m_kdofeld, 5));

    // The other symbol rows are line-number commands.
    host.boxesShown.clear();
    EXPECT_EQ(0, Kdo(0, u"%"));
    EXPECT_EQ("", Boxen());
    EXPECT_EQ(1, Kdo(0, u"%X"));
    EXPECT_EQ("Ungültige oder fehlende Parameter", Boxen());
}

TEST_F(ProzBefehle, ResetClearsTheErrorFlags) {
    fehlerflag = dmsflag = 1;
    EXPECT_EQ(0, Kdo(0, u"RESET"));
    EXPECT_EQ(0, fehlerflag + dmsflag);
    EXPECT_EQ("", Boxen());
    Fuelle(0, {u"x"});
    Arb(0)->Set_Modif();
    ASSERT_TRUE(Arb(0)->IsModified());
    EXPECT_EQ(0, Kdo(0, u"RESET M")); // only the modified mark
    EXPECT_FALSE(Arb(0)->IsModified());
    EXPECT_EQ(1, Kdo(0, u"RESET X"));
    // A memory shortage still standing is confirmed (the memory manager clears it
    // itself once memory is there again, so the handler is called directly).
    host.boxesShown.clear();
    speichermangel = 1;
    char16_t leer[1] = {};
    EXPECT_EQ(0, Kdo_Aufruf(Kdo_Reset, Arb(0), View(0), u"RESET", leer, 0));
    EXPECT_EQ(0, speichermangel);
    EXPECT_EQ("Schalter für Speicheranforderungsfehler wurde rückgesetzt", Boxen());
}

TEST_F(ProzBefehle, PlusAndMinusPositionOnlyBehindAPrefix) {
    CKalDoc* d = Arb(0);
    d->m_format.zeilschritt[0] = 30000;
    d->m_format.zeilschritt[1] = 20000;
    EXPECT_EQ(0, Kdo(0, u"@+"));
    EXPECT_EQ(50000, d->m_format.zeilschritt[0]);
    EXPECT_EQ(0, Kdo(0, u"@-;@-"));
    EXPECT_EQ(10000, d->m_format.zeilschritt[0]);
    EXPECT_EQ(1, Kdo(0, u"@-"));
    EXPECT_EQ(1, Kdo(0, u"@+x"));
    EXPECT_EQ(1, Kdo(0, u"@+:a")); // a follow-up belongs to procedures
    EXPECT_EQ(0, Kdo(0, u"+")); // without the prefix it scrolls: nothing in an empty area
    EXPECT_EQ(10000, d->m_format.zeilschritt[0]);
    EXPECT_EQ("Ungültige Zeilennummer|Ungültige oder fehlende Parameter|Kommando ist nur in Prozeduren erlaubt",
              Boxen());
}

} // namespace
