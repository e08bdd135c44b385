// STATUS: the variable listings, the set list, a stored set's contents, the
// work-area state, the file-send header and the indented form of the error report.
#include "schalter_fixture.h"

#include "commands/status.h"
#include "core/meldung.h"
#include "core/satz.h"
#include "commands/dateiname.h"
#include "interp/variablen.h"
#include "openft/fsend.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using schaltertest::SchalterTest;
using schaltertest::U8;

// Each test sets up variables or work areas, runs STATUS and compares the complete protocol text,
// so a changed blank, heading or order fails.
class Status : public SchalterTest {
  protected:
    // Splits the whole protocol, not just the last command's output: lines of earlier commands in
    // the same test come first. A newline at the end adds no empty element.
    std::vector<std::string> ProtZeilen() {
        std::vector<std::string> v;
        std::istringstream in(Protokoll());
        for (std::string z; std::getline(in, z);)
            v.push_back(z);
        return v;
    }
    using Zeilen = std::vector<std::string>;
};

TEST_F(Status, WithoutVariablesOnlyTheClosingNote) {
    EXPECT_EQ(0, Kdo(0, u"STATUS"));
    EXPECT_EQ(Zeilen{"No Variable was to print"}, ProtZeilen());
}

TEST_F(Status, ListsEachKindOfVariableInItsForm) {
    // The last column is the double's eight bytes, lowest first: 1.5 is 3FF8000000000000 and shows
    // as 000000000000F83F.
    Set_VarF(3, 1.5);
    // 1e20 has 21 digits before the comma but the fixed form has room for 20, so blanks of the
    // same width stand there: sign, 20 digits, comma and 20 digits make 42.
    Set_VarF(7, 1e20);
    Set_VarF(8, -0.25);
    Set_VarI(1, 5);
    Set_VarI(2, -7);
    // Above 2147483647, so it leaves the ten-digit form and gets a line of its own. The row with
    // #I01 and #I02 ends before it, and #I09 starts a new one.
    Set_VarI(4, 3000000000LL);
    Set_VarI(9, 2000000000);
    Set_VarI(10, -2000000000);
    // Together with #I09 and #I10 the values 1 and 2 fill a row of four; #I13 wraps to the next
    // line.
    Set_VarI(11, 1);
    Set_VarI(12, 2);
    Set_VarI(13, 3);
    // Six values for rows of five, so #L05 wraps. Line numbers are held in ten-thousandths: 15001
    // shows as 0001.5001.
    for (int n = 0; n < 6; ++n)
        Set_VarL(n, 15000 + n);
    Set_VarS(5, u"abc", 3);
    Set_VarS(6, u"x y", 3);
    EXPECT_EQ(0, Kdo(0, u"ST"));
    const std::string gross = "#I04 = " + U8(Format_ByteCount(3000000000LL, 0x401)) + " (" +
                              U8(Format_ByteCount(3000000000LL, 0x5C0)) + ")";
    const Zeilen erwartet = {
        "Float - Variables",
        "#F03 = +00000000000000000001,50000000000000000000 = +1,50000000000000000000E+00 = 000000000000F83F",
        "#F07 = " + std::string(42, ' ') + " = +1,00000000000000000000E+20 = 408CB5781DAF1544",
        "#F08 = -00000000000000000000,25000000000000000000 = -2,50000000000000000000E-01 = 000000000000D0BF",
        "Integer - Variables",
        "#I01 = +0000000005 #I02 = -0000000007 ",
        gross,
        "#I09 = +2000000000 #I10 = -2000000000 #I11 = +0000000001 #I12 = +0000000002 ",
        "#I13 = +0000000003 ",
        "Line - Variables",
        "#L00 = 0001.5000 #L01 = 0001.5001 #L02 = 0001.5002 #L03 = 0001.5003 #L04 = 0001.5004 ",
        "#L05 = 0001.5005 ",
        "String - Variables",
        "#S05(0003) = abc",
        "#S06(0003) = x y",
        "End of status-listing",
    };
    EXPECT_EQ(erwartet, ProtZeilen());
}

TEST_F(Status, LettersChooseTheListingsAndTheEnglishInterfaceKeepsPoints) {
    Set_VarF(0, 1.5);
    Set_VarS(0, u"s", 1);
    // #F00 is set as well but must not appear, and the lower-case letter works like a capital.
    EXPECT_EQ(0, Kdo(0, u"STATUS s"));
    EXPECT_EQ((Zeilen{"String - Variables", "#S00(0001) = s", "End of status-listing"}), ProtZeilen());

    const std::u16string en = kalw::Utf8ToU16(std::string(KALW_BINARY_DIR) + "/kalw_en.txt");
    ASSERT_EQ(0, Set_ResSprache(SPRACHE_ENG, en));
    EXPECT_EQ(0, Kdo(0, u"STATUS F"));
    // German is restored before the checks, because a failing ASSERT leaves the test at once and
    // would keep the English texts for later tests.
    Set_ResSprache(SPRACHE_DEU, u"");
    const Zeilen z = ProtZeilen();
    // Guards the index below: with fewer than two lines, size() - 2 would wrap around.
    ASSERT_LE(2u, z.size());
    EXPECT_EQ(
        "#F00 = +00000000000000000001.50000000000000000000 = +1.50000000000000000000E+00 = 000000000000F83F",
        z[z.size() - 2]);
}

TEST_F(Status, WorkAreasListLoopAndLineSymbolsFromTheTopDown) {
    Fuelle(2, {u"a", u"b"}, 10000, 10000);
    CKalDoc* d2 = doktab[2];
    // Shown as the * symbol, 50000 becoming 0005.0000; % and $ show the first and last record, ?
    // the current one.
    d2->m_format.zeilschritt[0] = 50000;
    d2->m_aktsatz = d2->m_liste.erstsatz;
    CKalDoc* d4 = Arb(4);
    d4->m_proz.loopakt = 30000;
    d4->m_proz.loopbeg = 10000;
    d4->m_proz.loopend = 90000;
    // The step is printed undivided with its sign, +00020000, whereas the three loop positions
    // appear as line numbers.
    d4->m_proz.loopstep = 20000;
    // Loop values of 0 and 1.0000 only, no records, line 1.0000: nothing to show.
    CKalDoc* d6 = Arb(6);
    d6->m_proz.loopakt = d6->m_proz.loopstep = 10000;
    EXPECT_EQ(0, Kdo(0, u"STATUS P"));
    const Zeilen erwartet = {
        "Procedure - Variables",
        "( 4) loop: act=0003.0000, beg=0001.0000, end=0009.0000 step=+00020000",
        "( 2)         *=0005.0000   %=0001.0000   $=0002.0000    ?=0001.0000",
        "End of status-listing",
    };
    EXPECT_EQ(erwartet, ProtZeilen());
}

TEST_F(Status, MListsTheStoredSetsAndNothingElse) {
    Set_VarI(0, 4);
    ASSERT_EQ(0, Kdo(0, u"VAR S M='EINS'"));
    EXPECT_EQ(0, Kdo(0, u"STATUS IM"));
    EXPECT_EQ((Zeilen{"Listing of variable-sets", "EINS", "End of variable-set-listing"}), ProtZeilen());
}

TEST_F(Status, AStoredSetIsShownAndTheLiveVariablesStay) {
    Set_VarS(1, u"saved", 5);
    Set_VarS(2, u"x", 1);
    ASSERT_EQ(0, Kdo(0, u"VAR S M='MYSET'"));
    Set_VarS(1, u"live", 4);
    // Emptied after storing, so the x listed for #S02 can only come from the set, and the empty
    // live value must be back afterwards.
    Set_VarS(2, u"", 0);
    // Not part of the stored set: it must survive while the set's contents are shown.
    Set_VarI(7, 9);
    EXPECT_EQ(0, Kdo(0, u"STATUS S,'MYSET'"));
    const Zeilen erwartet = {"Content of Variables of 'MYSET'", "String - Variables", "#S01(0005) = saved",
                             "#S02(0001) = x", "End of status-listing"};
    EXPECT_EQ(erwartet, ProtZeilen());
    char16_t puf[16];
    EXPECT_EQ("live", U8(std::u16string(puf, static_cast<size_t>(Get_VarS(1, puf, false)))));
    EXPECT_EQ(0, Get_VarS(2, puf, false));
    EXPECT_EQ(9, Get_VarI(7));
    // No set may remain under this name once the command is done, nor after the failed request
    // below.
    EXPECT_EQ(nullptr, Such_VariDataName(u"@@__@@"));

    // A set that does not exist lists nothing and gives the variables back too.
    const std::string vorher = Protokoll();
    EXPECT_EQ(1, Kdo(0, u"STATUS S,'FEHLT'"));
    // The protocol accumulates, so equality with the earlier text proves that not even a heading
    // was written.
    EXPECT_EQ(vorher, Protokoll());
    EXPECT_EQ("live", U8(std::u16string(puf, static_cast<size_t>(Get_VarS(1, puf, false)))));
    EXPECT_EQ(9, Get_VarI(7));
    EXPECT_EQ(nullptr, Such_VariDataName(u"@@__@@"));
}

TEST_F(Status, BadRequestsAreRefused) {
    for (const char16_t* zeile : {u"STATUS FSEND", u"STATUS S,", u"STATUS ,"}) {
        // Cleared for each request so that Boxen() holds only this one's message.
        host.boxesShown.clear();
        EXPECT_EQ(1, Kdo(0, zeile)) << U8(zeile);
        EXPECT_EQ(Fehlertext(), Boxen()) << U8(zeile);
    }
}

TEST_F(Status, ErrorReportFormIndentsEveryLine) {
    Set_VarI(0, 1);
    Fuelle(3, {u"a"});
    doktab[3]->m_aktsatz = doktab[3]->m_liste.erstsatz;
    char16_t flsip[] = u"FLSIP";
    // Calls the command function directly instead of through a command line, with the five listing
    // letters and their count.
    EXPECT_EQ(0, Kdo_Aufruf(Kdo_Status, nullptr, static_cast<KdoZiel*>(nullptr), u"X", flsip, 5));
    const Zeilen z = ProtZeilen();
    // Two headings with one line each plus the closing line; F, L and S have nothing set and leave
    // no heading.
    ASSERT_EQ(5u, z.size()); // integers, areas, the closing line
    for (const std::string& zeile : z)
        EXPECT_EQ("   ", zeile.substr(0, 3)) << zeile;
    EXPECT_EQ("   #I00 = +0000000001 ", z[1]);
    EXPECT_EQ("   End of status-listing", z.back());
}

TEST_F(Status, FileSendHeaderListsItsTwelveKeys) {
    FsendHeader k;
    // The first three characters are dropped in the output: V01002.3 becomes 002.3.
    std::strcpy(k.version, "V01002.3");
    k.port = 4711;
    std::strcpy(k.destination, "ziel");
    std::strcpy(k.ipaddr, "127.0.0.1");
    std::strcpy(k.file, ":A:$X.DATEI");
    std::strcpy(k.host, "D016ZE04");
    std::strcpy(k.code, "EBCDIC");
    std::strcpy(k.id, "ID1");
    std::strcpy(k.lastupd, "2024-01-02");
    // Format and length share one line, V and 256 giving RECFORM=V256, so thirteen fields make
    // twelve lines.
    k.recformat = 'V';
    k.reclen = 256;
    k.isam = 'N';
    k.buflen = 32000;
    // The second argument is put in front of each line, hence the leading blank in the expected
    // text.
    EXPECT_EQ(0, Status_Fsend(k, u" "));
    const Zeilen erwartet = {" VERSION=002.3",    " SENDPORT=4711",    " DESTINATION=ziel",
                             " IPADDR=127.0.0.1", " FILE=:A:$X.DATEI", " HOST=D016ZE04",
                             " CODE=EBCDIC",      " ID=ID1",           " LASTUPD=2024-01-02",
                             " RECFORM=V256",     " ISAM=N",           " BUFLEN=32000"};
    EXPECT_EQ(erwartet, ProtZeilen());
}

} // namespace
