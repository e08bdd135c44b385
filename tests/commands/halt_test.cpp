// HALT's operand: NOUPD drops the modified marks, INOSAVE/ISAVE decide what is
// saved at the end, a number becomes the exit code; anything else is refused
// and changes nothing.
#include "interp/proc_fixture.h"

#include "core/meldung.h"
#include "core/optionen.h"

namespace {

using proctest::ProzTest;

class Halt : public ProzTest {};

TEST_F(Halt, OperandsSetExitCodeSavingAndModifiedMarks) {
    struct Fall {
        const char16_t* zeile;
        short ergebnis;
        int exitcode;
        unsigned char sichern; // savecmdatend = saveiniatend = savekeyatend afterwards
        bool geaendert;        // area 1 still marked modified
    };
    // keywait on and no procedure: only NOUPD drops the marks
    const Fall faelle[] = {
        {u"HALT", 0, 0, 2, true},
        {u"HALT 4", 0, 4, 2, true},
        {u"HALT NOUPD", 0, 0, 2, false},
        {u"HALT IN", 0, 0, 0, true},
        {u"HALT ISAVE 12", 0, 12, 1, true},
        {u"HALT NOUPD INOSAVE 7", 0, 7, 0, false},
        {u"HALT X", 1, 0, 2, true},
        {u"HALT 4X", 1, 0, 2, true},
        {u"HALT IN -1", 1, 0, 2, true},
        {u"HALT 99999999999", 1, 0, 2, true},
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        Fuelle(1, {u"x"});
        doktab[1]->Set_Modif();
        savecmdatend = saveiniatend = savekeyatend = 2;
        EXPECT_EQ(f.ergebnis, Kdo(0, f.zeile)) << proctest::U8(f.zeile) << Boxen();
        EXPECT_EQ(f.exitcode, exitcode) << proctest::U8(f.zeile);
        EXPECT_EQ(f.sichern, savecmdatend) << proctest::U8(f.zeile);
        EXPECT_EQ(f.sichern, saveiniatend) << proctest::U8(f.zeile);
        EXPECT_EQ(f.sichern, savekeyatend) << proctest::U8(f.zeile);
        EXPECT_EQ(f.geaendert, doktab[1]->m_geaendert != 0) << proctest::U8(f.zeile);
        if (f.ergebnis) {
            EXPECT_EQ(proctest::U8(Get_ResString(3021)), Boxen()) << proctest::U8(f.zeile);
        }
    }
}

TEST_F(Halt, InsideAProcedureEveryLevelEndsAndTheMarksAreDropped) {
    Fuelle(1, {u"x"});
    doktab[1]->Set_Modif();
    Fuelle(5, {u"a", u"@DO 6", u"never"});
    Fuelle(6, {u"b", u"@HALT 3", u"c"});
    EXPECT_EQ(0, Kdo(0, u"DO 5"));
    EXPECT_EQ("a\nb", Bild(0));
    EXPECT_EQ(3, exitcode);
    EXPECT_EQ(1, endeanford);
    EXPECT_EQ(1, haltoffen);
    EXPECT_EQ(0, doktab[1]->m_geaendert);
}

TEST_F(Halt, WithoutKeyWaitTheMarksAreDropped) {
    Fuelle(1, {u"x"});
    doktab[1]->Set_Modif();
    keywait = 0;
    EXPECT_EQ(0, Kdo(0, u"HALT"));
    EXPECT_EQ(0, doktab[1]->m_geaendert);
}

} // namespace
