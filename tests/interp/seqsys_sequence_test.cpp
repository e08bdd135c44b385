// SEQUENCE: numbering a column with a counter or the line numbers, padding,
// tabs, the defaults, CHECK mode with its protocol and marks, the overflow
// message, undo, and the operand errors.
#include "proc_fixture.h"

#include "core/optionen.h"

namespace {

using proctest::ProzTest;
using proctest::U8;

// Each test fills area 0 with records, runs one or more commands through Kdo and compares the
// area's text from Bild as a whole, lines joined by newlines. An accepted command returns 0 and a
// refused one 1, while Boxen gives the text of the messages shown. What an operand leaves out
// comes from the globals seqcol, seqstart and seqstep, so a test that relies on one sets it first.
class SequenceTest : public ProzTest {};

TEST_F(SequenceTest, ZaehlerInSpalte) {
    struct Fall {
        std::u16string kdo;
        std::vector<std::u16string> vorher;
        std::string nachher;
    };
    // The digits typed for the start value set the field width: 001 gives three columns. The field
    // overwrites what stands there, so in the second case the third record's columns 10 to 12,
    // "9ab", become 011 (1 + 2 * 5).
    const Fall faelle[] = {
        {u"SEQUENCE 1-2:10:001(5)",
         {u"abc", u"", u"0123456789abcdef"},
         "abc      001\n         006\n0123456789abcdef"},
        {u"SEQUENCE :10:001(5)",
         {u"abc", u"", u"0123456789abcdef"},
         "abc      001\n         006\n012345678011cdef"},
        {u"SEQUENCE :1:9(-3)", {u"x", u"y"}, "9\n6"},
        {u"SEQUENCE :4:0050", {u"a", u"b"}, "a  0050\nb  0060"}, // seqstep 10
        {u"SEQUENCE 1:3 L", {u"aaaaaaaaaaaa"}, "aa00010000aa"},
        {u"SEQUENCE :1:1(2)", {u"\tX"}, "1       X"}, // the field lies on the tab itself
        {u"SEQUENCE :3:001", {u"\tX"}, "  001   X"},  // the field lies on a tab's fill
    };
    for (const Fall& f : faelle) {
        Neustart();
        seqstep = 10;
        Fuelle(0, f.vorher);
        EXPECT_EQ(0, Kdo(0, f.kdo)) << U8(f.kdo) << Boxen();
        EXPECT_EQ(f.nachher, Bild(0)) << U8(f.kdo);
    }
}

TEST_F(SequenceTest, OhneOperandMitDenEinstellungenUndUndo) {
    seqcol = 3;
    seqstart = 7;
    seqstep = 100;
    Fuelle(0, {u"ab", u"abcdefghijklmn"});
    ASSERT_EQ(0, Kdo(0, u"SEQUENCE")) << Boxen();
    EXPECT_EQ("ab00000007\nab00000107klmn", Bild(0));
    // One UNDO takes back the numbering of both records.
    EXPECT_EQ(0, Kdo(0, u"UNDO")) << Boxen();
    EXPECT_EQ("ab\nabcdefghijklmn", Bild(0));
}

TEST_F(SequenceTest, ZeilennummerMitBreiteAcht) {
    Fuelle(0, {u"x", u"y"}, 125000, 5000);
    ASSERT_EQ(0, Kdo(0, u"SEQUENCE :2 L")) << Boxen();
    EXPECT_EQ("x00125000\ny00130000", Bild(0));
}

// A record fails the check when its key is not greater than the one before: a2 after b1, and c4,
// whose key only equals that of c3. The empty record is not reported.
TEST_F(SequenceTest, PruefenListetUndMarkiert) {
    Fuelle(0, {u"b1", u"a2", u"", u"c3", u"c4", u"d5"});
    ASSERT_EQ(0, Kdo(0, u"SEQUENCE :1 C1")) << Boxen();
    EXPECT_EQ("b1\na2\n\nc3\nc4\nd5", Bild(0)); // nothing changes
    const std::string prot = Protokoll();
    EXPECT_NE(std::string::npos, prot.find("2.00 a2")) << prot;
    EXPECT_NE(std::string::npos, prot.find("5.00 c4")) << prot;
    EXPECT_EQ(std::string::npos, prot.find("c3")) << prot;
    EXPECT_EQ(std::string::npos, prot.find("d5")) << prot;
    std::string marken;
    CKalDoc* d = doktab[0];
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
        marken += (Get_Satz(r, d)->markbits & 1) ? '1' : '0';
    EXPECT_EQ("010010", marken);
}

TEST_F(SequenceTest, UeberlaufGemeldetNachDemLauf) {
    Fuelle(0, {u"a", u"b", u"c"});
    // The second value, 99999999 + 2147483647 = 2247483646, has ten digits and the field keeps the
    // first eight. The third, 4394967293, wraps at 2^32 to 99999997. The command still returns 0.
    EXPECT_EQ(0, Kdo(0, u"SEQUENCE :1:99999999(2147483647)"));
    EXPECT_EQ("Nummernüberlauf bei Kommando SEQUENCE", Boxen());
    EXPECT_EQ("99999999\n22474836\n99999997", Bild(0)); // the wrapped counter goes on
}

TEST_F(SequenceTest, OperandFehlerAendernNichts) {
    const std::u16string faelle[] = {
        u"SEQUENCE :0",           u"SEQUENCE C",         u"SEQUENCE :1(0)",  u"SEQUENCE :5:",
        u"SEQUENCE :5:123456789", u"SEQUENCE :1 C99999", u"SEQUENCE :99999", u"SEQUENCE x-y",
        u"SEQUENCE :1(3",
    };
    Fuelle(0, {u"abc"});
    for (const std::u16string& f : faelle) {
        // Emptied for each case, so that the exact comparison sees just this command's message.
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, f)) << U8(f);
        EXPECT_EQ("Ungültige oder fehlende Parameter", Boxen()) << U8(f);
        EXPECT_EQ("abc", Bild(0)) << U8(f);
    }
}

} // namespace
