// The remote file operation through an openFT profile: READ, WRITE, the
// listing and the status query reach the openFT run, whose client here is the
// test's own; a failed fetch leaves the area as it was and no received file
// behind, a failed write leaves the area modified.
#include "ftneulauf_fixture.h"

#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/meldnr.h"
#include "core/meldung.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Each test sets antwort as the client's reply: it receives the job, may write locfile or fill in
// fields, and returns 0 for success or another value for failure. rufe keeps the jobs, so a test
// can check afterwards what the operation asked for.
class FernOpenFT : public FtNeuLaufTest {
  protected:
    int Fern(int n, const char16_t* modus, const std::u16string& operand) {
        return FernCall(Arb(n), View(n), modus, operand.c_str(), static_cast<int>(operand.size()), u'M', 0, 0,
                        0);
    }
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // antwort returns and the operation reads it.
    static void Schreib(const char* pfad, const std::string& inhalt) {
        std::ofstream(pfad, std::ios::binary) << inhalt;
    }
    // A file that cannot be opened gives an empty string, so the content checks of the callers
    // fail instead of the helper.
    static std::string Lies(const char* pfad) {
        std::ifstream f(pfad, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
};

TEST_F(FernOpenFT, ReadFetchesIntoTheArea) {
    Profil(u"OFT");
    antwort = [](FtNeuAuftrag& j) -> uint16_t {
        Schreib(j.locfile, "eins\nzwei\n");
        return 0;
    };
    ASSERT_EQ(0, Fern(1, u"READ", u"OFT R=x.y")) << Protokoll() << Boxen();
    EXPECT_EQ("eins\nzwei", Bild(1));
    ASSERT_EQ(1u, rufe.size());
    EXPECT_EQ(2, rufe[0].art); // FtMode is on: the read of the open mode
    // The job gets the name with $ABC. in front, while the area keeps x.y as it was typed.
    EXPECT_EQ("$ABC.x.y", rufe[0].remfilex);
    EXPECT_EQ(u"OFT", Arb(1)->m_fernprofil);
    EXPECT_EQ(u"x.y", Arb(1)->m_fernname);
    EXPECT_FALSE(Arb(1)->IsModified());
}

TEST_F(FernOpenFT, FailedFetchLeavesTheAreaAndNoFile) {
    Profil(u"OFT");
    Fuelle(1, {u"alt"});
    Arb(1)->Reset_Modif();
    std::string empfangen;
    antwort = [&](FtNeuAuftrag& j) -> uint16_t {
        empfangen = j.locfile;
        // The file has to exist when the client fails; otherwise the check for its removal would
        // prove nothing.
        Schreib(j.locfile, "halb");
        return 1;
    };
    EXPECT_NE(0, Fern(1, u"READ", u"OFT R=x.y"));
    EXPECT_EQ("alt", Bild(1));
    // If the client were never called, the path would stay empty and the next check would pass
    // without a reason.
    ASSERT_FALSE(empfangen.empty());
    EXPECT_FALSE(std::filesystem::exists(empfangen));
}

TEST_F(FernOpenFT, WriteKeepsTheAreaModifiedUntilTheHostHasIt) {
    Profil(u"OFT");
    Fuelle(1, {u"eins", u"zwei"});
    Arb(1)->SetModifiedFlag(true);
    std::string gesendet;
    antwort = [&](FtNeuAuftrag& j) -> uint16_t {
        gesendet = Lies(j.locfile);
        return 1;
    };
    EXPECT_NE(0, Fern(1, u"WRITE", u"OFT R=x.y"));
    EXPECT_TRUE(Arb(1)->IsModified());
    EXPECT_EQ(3, rufe.back().art);
    EXPECT_NE(std::string::npos, gesendet.find("zwei")) << gesendet;

    // The second try succeeds and hands back a marker, 9 at index 1, which must arrive at the same
    // index in both ferndatumgelesen and ferndatumstatus.
    antwort = [](FtNeuAuftrag& j) -> uint16_t {
        j.remdatum[1] = 9;
        return 0;
    };
    ASSERT_EQ(0, Fern(1, u"WRITE", u"OFT R=x.y")) << Protokoll() << Boxen();
    EXPECT_FALSE(Arb(1)->IsModified());
    EXPECT_EQ(9, Arb(1)->m_fern.ferndatumgelesen[1]);
    EXPECT_EQ(9, Arb(1)->m_fern.ferndatumstatus[1]);
}

TEST_F(FernOpenFT, UnicodeAreaGoesAsUtf8WithoutMark) {
    Profil(u"OFT", [](CFtProf& p) { p.m_proftyp = FTTYP_OPENFT_UNIX; });
    Arb(1)->m_format.code = codeunicode;
    Fuelle(1, {u"gr\u00fc\u00df"});
    std::string gesendet;
    antwort = [&](FtNeuAuftrag& j) -> uint16_t {
        gesendet = Lies(j.locfile);
        return 0;
    };
    ASSERT_EQ(0, Fern(1, u"WRITE", u"OFT R=/home/a/x")) << Protokoll() << Boxen();
    // Position 0 proves that no byte order mark precedes the text; ü goes out as C3 BC and ß as C3
    // 9F.
    EXPECT_EQ(0u, gesendet.find("gr\xc3\xbc\xc3\x9f")) << gesendet;
    // With this profile type the path goes out unchanged, without the $ABC. of the other tests.
    EXPECT_EQ("/home/a/x", rufe.back().remfilex);
    EXPECT_EQ("UTF8", rufe.back().ccsname);
}

// The flag datei0d10 turns the client's plain failure into MELD_3344, which a caller can tell from
// other errors. The area stays modified because nothing was stored.
TEST_F(FernOpenFT, FilePasswordRefusedComesBackForTheDialog) {
    Profil(u"OFT");
    Fuelle(1, {u"eins"});
    Arb(1)->SetModifiedFlag(true);
    antwort = [](FtNeuAuftrag& j) -> uint16_t {
        j.datei0d10 = 1;
        return 1;
    };
    EXPECT_EQ(MELD_3344, Fern(1, u"WRITE", u"OFT R=x.y"));
    EXPECT_TRUE(Arb(1)->IsModified());
}

TEST_F(FernOpenFT, ListingAndStatus) {
    Profil(u"OFT");
    // One reply serves both calls: art 4 is the listing and gets two lines, art 5 is the status
    // query and gets a marker.
    antwort = [](FtNeuAuftrag& j) -> uint16_t {
        if (j.art == 4) Schreib(j.locfile, "A.FILE\nB.FILE\n");
        if (j.art == 5) j.remdatum2[0] = 0x55;
        return 0;
    };
    ASSERT_EQ(0, Fern(1, u"T", u"OFT R=*")) << Protokoll() << Boxen();
    EXPECT_EQ(4, rufe.back().art);
    EXPECT_EQ("$ABC.*", rufe.back().remfilex);
    // The listing called from area 1 lands in area 9, each name with its profile and R= in front.
    EXPECT_NE(std::string::npos, Bild(9).find("OFT R=A.FILE")) << Bild(9);
    EXPECT_NE(std::string::npos, Bild(9).find("OFT R=B.FILE")) << Bild(9);

    ASSERT_EQ(0, Fern(2, u"STATUS", u"OFT R=x.y")) << Protokoll() << Boxen();
    EXPECT_EQ(5, rufe.back().art);
    EXPECT_EQ(0x55, Arb(2)->m_fern.ferndatumstatus[0]);
}

// The prefix LIB(S/) takes the name inside its parenthesis: ELEM becomes LIB(S/ELEM), which the
// job carries split into $ABC.LIB and ELEM. A name with its own $ part, such as $X.Y, is left
// without prefix.
TEST_F(FernOpenFT, LibraryPrefixWrapsTheName) {
    Profil(u"OFT", [](CFtProf& p) { p.m_prefix = u"LIB(S/)"; });
    ASSERT_EQ(0, Fern(1, u"STATUS", u"OFT R=ELEM"));
    EXPECT_EQ("$ABC.LIB", rufe.back().libname);
    EXPECT_EQ("ELEM", rufe.back().elename);
    ASSERT_EQ(0, Fern(1, u"STATUS", u"OFT R=$X.Y"));
    EXPECT_EQ("$X.Y", rufe.back().remfilex);
    // The name the area keeps has its prefix already.
    antwort = [](FtNeuAuftrag& j) -> uint16_t {
        if (j.art != 5) Schreib(j.locfile, "satz\n");
        return 0;
    };
    ASSERT_EQ(0, Fern(2, u"READ", u"OFT R=ELEM")) << Protokoll() << Boxen();
    EXPECT_EQ(u"LIB(S/ELEM)", Arb(2)->m_fernname);
    // With an empty operand the profile and name come from area 2, as the READ left them. Adding
    // the prefix again would give LIB(S/LIB(S/ELEM)), and the element would no longer be ELEM.
    ASSERT_EQ(0, FernCall(Arb(2), View(2), u"STATUS", u"", 0, u' ', 0, 0, 0)) << Protokoll() << Boxen();
    EXPECT_EQ(5, rufe.back().art);
    EXPECT_EQ("ELEM", rufe.back().elename);
    EXPECT_EQ("$ABC.LIB", rufe.back().libname);
}

} // namespace
