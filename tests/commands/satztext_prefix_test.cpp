// PREFIX, SUFFIX and COLUMN: the operand forms, the display columns of
// records with tabs, string variables, the operand errors and the rule of the
// maximum record length (ERR 3488, the area's overflow mark, WRITE refused).
#include "satztext_fixture.h"

#include "platform/format.h"

namespace {

using satztexttest::SatztextTest;
using satztexttest::U8;

// Runs PREFIX, SUFFIX and COLUMN on areas and string variables and compares the resulting text,
// messages and area state. What happens to a result longer than maxsatzlen depends on where it
// arises. A command given directly is taken back as a whole, while one inside a procedure keeps
// the records already done and sets satzueberlauf, after which changes and WRITE are refused. A
// string variable is simply cut. The last test follows the same commands through the log and
// record marks of CHECK ON.
class Prefix : public SatztextTest {
  protected:
    // Builds the expected box from the message text, the command word and the operand; the operand
    // has to be spelled as the message shows it, quotes included.
    std::string Meld3488(const char* wort, const char* operand) {
        std::u16string t = Get_ResString(3488);
        return U8(kalw::Str_Format(t, kalw::Utf8ToU16(wort), kalw::Utf8ToU16(operand)));
    }
};

TEST_F(Prefix, PrefixAndSuffixOverRanges) {
    struct Fall {
        const char16_t* zeile;
        const char* bild;
    };
    // The & addresses every record, the empty one too. '<' + X'41' joins two literals into one
    // text, giving a<A. The L prefix keeps x in lower case although LOWER is off.
    const Fall faelle[] = {
        {u"PREFIX & WITH '>'", ">a\n>\n>cc"},
        {u"SUFFIX 1,3 W '<' + X'41'", "a<A\n\ncc<A"},
        {u"SUF 2-3 WITH 1", "a\nA\nccA"}, // the text of record 1, upper-cased as LOWER is off
        {u"PRE 1 WITH L'x'", "xa\n\ncc"},
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        Fuelle(1, {u"a", u"", u"cc"});
        EXPECT_EQ(0, Kdo(1, f.zeile)) << U8(f.zeile) << Boxen();
        EXPECT_EQ(f.bild, Bild(1)) << U8(f.zeile);
        EXPECT_EQ(1, doktab[1]->m_geaendert) << U8(f.zeile);
    }
}

TEST_F(Prefix, OperandErrorsChangeNothing) {
    // WITH missing, operands missing, a descending range, a stray character behind the literal,
    // and a variable number that is not accepted.
    for (const char16_t* zeile : {u"PREFIX 1 'x'", u"PREFIX", u"SUFFIX 1 WITH", u"SUFFIX 9-1 WITH 'x'",
                                  u"SUFFIX 1 WITH 'x'Y", u"PREFIX 1 WITH #S100"}) {
        Neustart();
        host.boxesShown.clear();
        Fuelle(1, {u"a"});
        EXPECT_EQ(1, Kdo(1, zeile)) << U8(zeile);
        EXPECT_EQ(Fehler3021(), Boxen()) << U8(zeile);
        EXPECT_EQ("a", Bild(1)) << U8(zeile);
    }
}

TEST_F(Prefix, EmptyAreaAndVariables) {
    // A range on an empty area succeeds and creates no records.
    EXPECT_EQ(0, Kdo(1, u"PREFIX 1-5 WITH 'x'"));
    EXPECT_EQ(0, doktab[1]->m_liste.satzanz);
    SetzeVarS(2, u"mitte");
    // One unit below the maximum: the two-unit prefix overshoots by one, so the last v is lost.
    SetzeVarS(3, std::u16string(static_cast<size_t>(maxsatzlen - 1), u'v'));
    EXPECT_EQ(0, Kdo(1, u"PREFIX #S2-#S3 WITH L'<<'")) << Boxen();
    EXPECT_EQ(0, Kdo(1, u"SUFFIX #S2 WITH L'>'")) << Boxen();
    EXPECT_EQ("<<mitte>", VarS(2));
    // a variable is cut to the maximum length without a message
    EXPECT_EQ("<<" + std::string(static_cast<size_t>(maxsatzlen - 2), 'v'), VarS(3));
    EXPECT_EQ("", Boxen());
}

TEST_F(Prefix, OverflowAtTheMaximumRecordLength) {
    // Leaves room for three units: 'xyz' fills the record exactly, 'wxyz' is one too many.
    const std::u16string lang(static_cast<size_t>(maxsatzlen - 3), u'z');
    Fuelle(1, {u"a", lang});
    EXPECT_EQ(0, Kdo(1, u"SUFFIX 2 WITH 'xyz'")) << Boxen();
    EXPECT_EQ(maxsatzlen, Abbild(1)[1].laenge);

    // one character more: the command is taken back as a whole
    Neustart();
    Fuelle(1, {u"a", lang});
    const auto vorher = Abbild(1);
    // Record 1 has room and could become aWXYZ, yet it too must be back afterwards, because record
    // 2 does not fit.
    EXPECT_EQ(1, Kdo(1, u"SUFFIX 1-2 WITH 'wxyz'"));
    EXPECT_EQ(Meld3488("SUFFIX", "'wxyz'"), Boxen());
    EXPECT_EQ(vorher, Abbild(1));
    EXPECT_EQ(0, doktab[1]->m_formstand.satzueberlauf);
}

TEST_F(Prefix, OverflowInAProcedureKeepsTheMarkAndBlocksFurtherChanges) {
    const std::u16string lang(static_cast<size_t>(maxsatzlen - 3), u'z');
    // Area 0 holds the text; areas 5 to 7 hold one-line procedures that DO runs against it.
    Fuelle(0, {u"a", lang});
    Fuelle(5, {u"@SUFFIX 1-2 WITH 'wxyz'"});
    Fuelle(6, {u"@PREFIX 1 WITH 'p'"});
    Fuelle(7, {u"@COLUMN 1 ON 1 'c'"});
    Kdo(0, u"DO 5");
    // no undo while a procedure runs: the records done before stay done
    EXPECT_EQ("aWXYZ", Bild(0).substr(0, 5));
    // The record that did not fit keeps its old length; it is not filled up to the maximum.
    EXPECT_EQ(maxsatzlen - 3, Abbild(0)[1].laenge);
    EXPECT_EQ(1, doktab[0]->m_formstand.satzueberlauf);
    EXPECT_EQ(0, doktab[0]->m_geaendert);
    Kdo(0, u"DO 6");
    Kdo(0, u"DO 7");
    // Neither p in front nor c in column 1 may appear; the line break in the comparison also shows
    // that nothing was appended.
    EXPECT_EQ("aWXYZ\n", Bild(0).substr(0, 6));
    const std::string pfad = verz + "/raus.txt";
    host.boxesShown.clear();
    // The overflow mark makes WRITE fail before a file appears on disk.
    EXPECT_EQ(1, Kdo(0, u"WRITE '" + kalw::Utf8ToU16(pfad) + u"'"));
    EXPECT_FALSE(std::filesystem::exists(pfad));
}

class Column : public SatztextTest {};

TEST_F(Column, ChangeInsertReplaceOnDisplayColumns) {
    struct Fall {
        const char16_t* zeile;
        const char* bild;
    };
    // In x, tab, y the tab fills columns 2 to 8. Z in column 3 leaves a blank in 2, and the tab
    // shrinks to columns 4 to 8, so y stays in 9. Inserting Q in column 4 turns the fill into
    // blanks, two before and five behind, and moves y to 10. A blank set in column 10 of ab
    // vanishes with the padding unless N is given, which keeps all eight blanks.
    const Fall faelle[] = {
        {u"COLUMN 5 ON 1 'X'", "abcdXfgh\nab\nx\ty"},
        {u"COLUMN 5 ON 2 'X'", "abcdefgh\nab  X\nx\ty"},
        {u"COL 5-7 ON 1 R 'X'", "abcdXh\nab\nx\ty"},
        {u"COL 5-7 ON 1 REPLACE ''", "abcdh\nab\nx\ty"},
        {u"COL 7-20 ON 1 R 'XY'", "abcdefXY\nab\nx\ty"},
        {u"COLUMN 5 ON 1 INSERT 'XY'", "abcdXYefgh\nab\nx\ty"},
        {u"COLUMN 5 ON 2 I 'X'", "abcdefgh\nab  X\nx\ty"},
        {u"COLUMN 1 ON 1-2 CHANGE: 'XY'", "XYcdefgh\nXY\nx\ty"},
        {u"COLUMN 3 ON 3 'Z'", "abcdefgh\nab\nx Z\ty"},       // inside the tab's fill
        {u"COLUMN 2 ON 3 'Z'", "abcdefgh\nab\nxZ\ty"},        // over the tab itself
        {u"COLUMN 9 ON 3 I 'Q'", "abcdefgh\nab\nx\tQy"},      // inserted in the stored text
        {u"COLUMN 4 ON 3 I 'Q'", "abcdefgh\nab\nx  Q     y"}, // inserted in the tab's fill
        {u"COLUMN 10 ON 2 ' '", "abcdefgh\nab\nx\ty"},
        {u"COLUMN 10 ON 2 ' ',N", "abcdefgh\nab        \nx\ty"},
        {u"COLUMN 3 ON & ''", "abcdefgh\nab\nx \ty"}, // the tab's fill keeps its columns
    };
    for (const Fall& f : faelle) {
        Neustart();
        host.boxesShown.clear();
        Fuelle(1, {u"abcdefgh", u"ab", u"x\ty"});
        EXPECT_EQ(0, Kdo(1, f.zeile)) << U8(f.zeile) << Boxen();
        EXPECT_EQ(f.bild, Bild(1)) << U8(f.zeile);
    }
}

TEST_F(Column, StringVariables) {
    Fuelle(1, {u"a"});
    SetzeVarS(1, u"abc");
    SetzeVarS(2, u"Q");
    SetzeVarS(3, u"de");
    EXPECT_EQ(0, Kdo(1, u"COLUMN 2 ON #S1 'X'")) << Boxen();
    EXPECT_EQ("aXc", VarS(1));
    // The two variables differ in length: Q lands directly behind aXc, while de first gets a blank
    // for column 3.
    EXPECT_EQ(0, Kdo(1, u"COLUMN 4 ON #S1,#S3 C #S2")) << Boxen();
    EXPECT_EQ("aXcQ", VarS(1));
    EXPECT_EQ("de Q", VarS(3));
    EXPECT_EQ(0, Kdo(1, u"COLUMN 1 ON #S3: I 'Z'")) << Boxen();
    EXPECT_EQ("Zde Q", VarS(3));
    // Here the variable supplies the text and the record is the target.
    EXPECT_EQ(0, Kdo(1, u"COLUMN 2 ON 1 #S2")) << Boxen();
    EXPECT_EQ("aQ", Bild(1));
}

TEST_F(Column, OperandErrors) {
    // A column number equal to the maximum record length is already refused.
    const std::u16string zuweit = u"COLUMN " + kalw::Utf8ToU16(std::to_string(maxsatzlen)) + u" ON 1 'X'";
    for (const std::u16string& zeile :
         {std::u16string(u"COLUMN 0 ON 1 'X'"), std::u16string(u"COLUMN 5-3 ON 1 R 'X'"),
          std::u16string(u"COLUMN 5 ON 1 R 'X'"), std::u16string(u"COLUMN 5-7 ON 1 'X'"),
          std::u16string(u"COLUMN 5-7 ON 1 I 'X'"), std::u16string(u"COLUMN 5 ON 1 'X',Q"),
          std::u16string(u"COLUMN 5 1 'X'"), std::u16string(u"COLUMN 5 ON 1"), std::u16string(u"COLUMN ON 1 'X'"),
          std::u16string(u"COLUMN 5 ON 1:$ 'X'"), zuweit}) {
        Neustart();
        host.boxesShown.clear();
        Fuelle(1, {u"abcdefgh"});
        EXPECT_EQ(1, Kdo(1, zeile)) << U8(zeile);
        EXPECT_EQ(Fehler3021(), Boxen()) << U8(zeile);
        EXPECT_EQ("abcdefgh", Bild(1)) << U8(zeile);
    }
}

TEST_F(Column, InsertPastTheMaximumIsTakenBackNeverCut) {
    // With one free unit, inserting two overshoots by one. The records around it have room, so
    // they show whether the whole command is undone.
    const std::u16string lang(static_cast<size_t>(maxsatzlen - 1), u'z');
    Fuelle(1, {u"ab", lang, u"cd"});
    const auto vorher = Abbild(1);
    EXPECT_EQ(1, Kdo(1, u"COLUMN 1 ON & I 'XY'"));
    // The message shows the operand without blanks and with ON shortened to O, so 1 ON & I 'XY' is
    // looked up as 1O&I'XY'.
    EXPECT_NE(std::string::npos, Boxen().find(U8(kalw::Str_Format(Get_ResString(3488), u"COLUMN", u"1O&I'XY'"))))
        << Boxen();
    EXPECT_EQ(vorher, Abbild(1));
    EXPECT_EQ(0, doktab[1]->m_formstand.satzueberlauf);
}

TEST_F(Column, ReplaceThatWouldPushTextPastTheMaximumKeepsTheRecord) {
    Fuelle(0, {std::u16string(static_cast<size_t>(maxsatzlen), u'z')});
    // Putting two units in place of one makes a full record one too long. It runs as a procedure
    // because there is no undo there: unchanged text means the record itself was left alone.
    Fuelle(5, {u"@COLUMN 1-1 ON 1 R 'XY'"});
    Kdo(0, u"DO 5");
    EXPECT_EQ(std::u16string(static_cast<size_t>(maxsatzlen), u'z'), Abbild(0)[0].text);
    EXPECT_EQ(1, doktab[0]->m_formstand.satzueberlauf);
}

} // namespace

namespace {

using satztexttest::SatztextTest;

class CheckProt : public SatztextTest {
  protected:
    bool Treffer(int n, int32_t zeilnum) {
        return (Get_Satz(Find_SatzZeilnum(doktab[n], zeilnum, 0, 0), doktab[n])->markbits & 1) != 0;
    }
};

TEST_F(CheckProt, PrefixSuffixAndColumnReportEachRecordTheyChange) {
    Fuelle(1, {u"a", u"b", u"c"});
    // Must come before the changes, since each record is logged as it is changed.
    EXPECT_EQ(0, Kdo(1, u"CHECK ON"));
    EXPECT_EQ(0, Kdo(1, u"PREFIX 1-2 WITH L'p'"));
    EXPECT_EQ(0, Kdo(1, u"COLUMN 3 ON 3 L'q'"));
    EXPECT_EQ(0, Kdo(1, u"UPPER 2")); // not one of the commands that report
    EXPECT_EQ("pa\nPB\nc q", Bild(1));
    const std::string prot = Protokoll();
    EXPECT_NE(std::string::npos, prot.find("1.0000 (01) pa")) << prot;
    // The log holds the text at the time of PREFIX, pb, although UPPER turns the record into PB
    // later.
    EXPECT_NE(std::string::npos, prot.find("2.0000 (01) pb")) << prot;
    EXPECT_NE(std::string::npos, prot.find("3.0000 (01) c q")) << prot;
    EXPECT_EQ(std::string::npos, prot.find("PB")) << prot;
    EXPECT_TRUE(Treffer(1, 10000) && Treffer(1, 20000) && Treffer(1, 30000));
}

} // namespace
