// Special-variable substitution.
//  - names: any case, first match wins, FontSize before Font, a '.' behind a
//    name consumed, names that do not lie wholly in the text, Host only behind '&'
//  - environment variables, unknown names, the '&' introducer only when allowed
//  - file-name parts, remote-name parts, procedure and data areas
//  - the buffer form: untouched when nothing was replaced, cut at its room
//  - the own IP address
#include <gtest/gtest.h>

#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/sondersetz.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <source_location>
#include <string>

namespace {

// Test base with one area and fixed values for the variables that substitution reads. SetUp
// assigns the program-wide values afresh before each test, so a test may change them; TearDown
// puts back just the levels, the area tables and the introducer.
class OperandSondErsetz : public ::testing::Test {
  protected:
    CKalDoc doc;

    void SetUp() override {
        // With no data level active, !Datanum yields this number, hence "|4" in the table of
        // names; !Procnum is empty then.
        doc.m_doknum = 4;
        doc.m_dateiname = u"/dir/prog.txt";
        rechnername = u"rechner1";
        benutzername = u"anna";
        prozessnr = 4711;
        schriftbildname = u"DejaVu Sans Mono";
        // Counted in tenths: 100 reads as "10", 105 as "10.5".
        schriftbildgroesse = 100;
        setenv("KALW_SONDTEST", "wert", 1);
        unsetenv("KALW_SONDTEST_FEHLT");
    }
    void TearDown() override {
        prozstufe = 0;
        datastufe = 0;
        // The tables may still hold addresses of areas local to a finished test, which no longer
        // exist.
        prozarbtab[0] = nullptr;
        dataarbtab[0] = nullptr;
        stringsubst[0] = u'!';
    }

    // The string form replaces in place, so the text is taken by value and handed back. A nonzero
    // auchamp also admits '&' as introducer.
    std::u16string Ersetzt(std::u16string text, unsigned char auchamp = 0) {
        String_SondErsetz(text, &doc, auchamp);
        return text;
    }
};

// The default of ort is taken where a row is written, so a failure names the row and not the loop.
struct Fall {
    std::u16string ein;
    std::u16string aus;
    unsigned char auchamp = 0;
    std::source_location ort = std::source_location::current();
};

TEST_F(OperandSondErsetz, NamesAndTheirEnds) {
    // One point behind a name is swallowed as its end: "!Name.!Ext" gives "progtxt", while in
    // "!Name..!Ext" the second point survives. An unset environment variable becomes empty text,
    // but an unknown name or an unclosed % stays as typed.
    const Fall faelle[] = {
        {u"!File", u"/dir/prog.txt"},
        {u"!file and !FILE", u"/dir/prog.txt and /dir/prog.txt"},
        {u"!Filex", u"/dir/prog.txtx"},
        {u"!Name.!Ext", u"progtxt"},
        {u"!Name..!Ext", u"prog.txt"},
        {u"!Path|!LName|!Drive|", u"/dir/|prog.txt||"},
        {u"!Fontsize", u"10"},
        {u"!Font", u"DejaVu Sans Mono"},
        {u"!Xyz", u"!Xyz"},
        {u"!!File", u"!/dir/prog.txt"},
        {u"end !Fi", u"end !Fi"},
        {u"!Host", u"!Host"},
        {u"&Host", u"rechner1", 1},
        {u"!PC !User !Pid", u"rechner1 anna 4711"},
        {u"&File", u"&File"},
        {u"&File", u"/dir/prog.txt", 1},
        {u"!%KALW_SONDTEST%.x", u"wertx"},
        {u"a!%KALW_SONDTEST_FEHLT%b", u"ab"},
        {u"!%KALW_SONDTEST", u"!%KALW_SONDTEST"},
        {u"!Procnum|!Datanum", u"|4"},
        {u"!Shl|", u"|"},
        {u"!", u"!"},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.aus, Ersetzt(f.ein, f.auchamp)) << "line " << f.ort.line();
}

TEST_F(OperandSondErsetz, FontSizeKeepsOneDecimal) {
    schriftbildgroesse = 105;
    EXPECT_EQ(u"10.5", Ersetzt(u"!FontSize"));
    // The sign is dropped, and so is a zero decimal: -120 gives "12".
    schriftbildgroesse = -120;
    EXPECT_EQ(u"12", Ersetzt(u"!FontSize"));
}

TEST_F(OperandSondErsetz, RemoteNameParts) {
    struct Fern {
        std::u16string name;
        std::u16string lib, elem, typ, rname, vers;
        std::source_location ort = std::source_location::current();
    };
    // Quotes stay with the library part. The element splits at its slashes into type, name and
    // version; a single part is the name. Without the closing bracket the library is still found,
    // but the element is empty and the name is the whole text.
    const Fern faelle[] = {
        {u"'LIB(S/PROG/001)'", u"'LIB'", u"S/PROG/001", u"S", u"PROG", u"001"},
        {u"LIB(PROG)", u"LIB", u"PROG", u"", u"PROG", u""},
        {u"LIB(S/PROG)", u"LIB", u"S/PROG", u"S", u"PROG", u""},
        {u"$USER.FILE.X", u"", u"", u"", u"FILE.X", u""},
        {u"plain.txt", u"", u"", u"", u"plain.txt", u""},
        {u"LIB(OPEN", u"LIB", u"", u"", u"LIB(OPEN", u""},
    };
    for (const Fern& f : faelle) {
        doc.m_fernname = f.name;
        // The '|' keeps empty parts visible and, unlike a point, is not swallowed behind a name.
        EXPECT_EQ(f.lib + u"|" + f.elem + u"|" + f.typ + u"|" + f.rname + u"|" + f.vers + u"|" + f.name,
                  Ersetzt(u"!RLib|!RElem|!RTyp|!RName|!RVers|!RFile"))
            << "line " << f.ort.line();
    }
    doc.m_fernatt.fernparam = u"P=1";
    doc.m_fernprofil = u"host1";
    EXPECT_EQ(u"P=1 host1", Ersetzt(u"!RParam !RProfil"));
}

TEST_F(OperandSondErsetz, ProcedureAndDataAreas) {
    CKalDoc proz, daten;
    proz.m_doknum = 9;
    daten.m_doknum = 11;
    prozstufe = 1;
    prozarbtab[0] = &proz;
    datastufe = 1;
    dataarbtab[0] = &daten;
    EXPECT_EQ(u"9 11", Ersetzt(u"!Procnum !Datanum"));
    // A level whose entry is null gives empty text; it does not fall back to the number 4 of the
    // area passed in.
    dataarbtab[0] = nullptr;
    EXPECT_EQ(u"9 ", Ersetzt(u"!Procnum !Datanum"));
}

TEST_F(OperandSondErsetz, OtherIntroducer) {
    // Once replaced, '!' is ordinary text.
    stringsubst[0] = u'$';
    EXPECT_EQ(u"!Name prog", Ersetzt(u"!Name $Name"));
}

TEST_F(OperandSondErsetz, BufferFormLeavesTextAloneOrCutsAtItsRoom) {
    char16_t puf[16] = u"no variables";
    EXPECT_EQ(12, String_SondErsetz(puf, 12, &doc, 0, 16));
    EXPECT_EQ(u"no variables", std::u16string(puf));
    EXPECT_EQ(5, String_SondErsetz(puf, 5, nullptr, 0, 16)); // no area: nothing happens
    char16_t puf2[16] = u"x=!File;rest";
    // The room of 16 includes the terminator: "x=" and the 13 characters of the file name fill the
    // 15 usable places, so ";rest" is cut.
    const short n = String_SondErsetz(puf2, 12, &doc, 0, 16);
    EXPECT_EQ(15, n);
    EXPECT_EQ(u"x=/dir/prog.txt", std::u16string(puf2));
    char16_t puf3[32] = u"[!Name]";
    EXPECT_EQ(6, String_SondErsetz(puf3, 7, &doc, 0, 32));
    EXPECT_EQ(u"[prog]", std::u16string(puf3));
}

TEST_F(OperandSondErsetz, DateTimeAndOwnAddressHaveTheirForms) {
    const std::u16string dt = Ersetzt(u"!Date-!Time");
    ASSERT_EQ(15u, dt.size());
    // Eight date digits, the hyphen at index 8, which is left out here, and six time digits.
    for (size_t i : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14})
        EXPECT_TRUE(dt[i] >= u'0' && dt[i] <= u'9');
    std::u16string ip;
    const int rc = Get_OwnIP(ip);
    if (rc == 2) GTEST_SKIP() << "no network interface other than loopback is up";
    ASSERT_EQ(0, rc);
    in_addr a{};
    // inet_pton returns 1 just for a well-formed dotted IPv4 address.
    EXPECT_EQ(1, inet_pton(AF_INET, std::string(ip.begin(), ip.end()).c_str(), &a));
    EXPECT_NE(u"127.0.0.1", ip);
    EXPECT_EQ(ip, Ersetzt(u"!OwnIP"));
}

} // namespace
