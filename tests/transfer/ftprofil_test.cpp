// Transfer profiles stored in real settings files on each level.
#include "transfer/ftprofil.h"

#include "core/codetab.h"
#include "core/inispeicher.h"
#include "platform/ustring.h"
#include "tempverz.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace {

struct FtProfilTest : ::testing::Test {
    TempVerz tmp;
    std::string datei[4];

    void SetUp() override {
        std::filesystem::create_directories(tmp / "sys");
        datei[1] = tmp / "privat.ini";
        datei[2] = tmp / "KALW.INI";
        datei[3] = tmp / "sys/KALW.INI";
        Ini_SetzePfade(kalw::NameFromNative(datei[1]), kalw::NameFromNative(datei[2]),
                       kalw::NameFromNative(datei[3]), kalw::NameFromNative(tmp / "sys/KALW-ZUB.INI"));
        FtProf_SchluesselLoeschen();
    }
    void TearDown() override {
        Ini_SetzePfade(u"", u"", u"", u"");
        FtProf_SchluesselLoeschen();
    }
};

// A profile with every field set to something other than its default.
CFtProf Voll(const std::u16string& name) {
    CFtProf p;
    p.m_profilname = name;
    p.m_ftname = u"PCSYSTEM";
    p.m_ftpartner = u"$FJAM";
    p.m_host = u"host.example";
    p.m_userid = u"USER1";
    p.m_account = u"ACC";
    p.m_logonpass = u"geheim'1";
    p.m_filepass = u"C'F1'";
    p.m_remsucc = u"/PRINT-FILE &RemFile";
    p.m_remfail = u"rf";
    p.m_locsucc = u"ls";
    p.m_locfail = u"lf";
    p.m_trfile = u"/tmp/tab.txt";
    p.m_transadm = u"ADM12345";
    p.m_execpass = u"exec";
    p.m_execpassuse = 1;
    p.m_port = 2121;
    p.m_uebmode = 1;
    p.m_usercrypt = 2;
    p.m_ftppassiv = 1;
    p.m_proftyp = FTTYP_FTP_UNIX;
    p.m_datatype = 17;
    p.m_stdcode = 3;
    p.m_prefix = u"lib.";
    p.m_leerersatz = u"4a";
    return p;
}

void Gleich(const CFtProf& a, const CFtProf& b, bool passiv) {
    EXPECT_EQ(a.m_ftname, b.m_ftname);
    EXPECT_EQ(a.m_ftpartner, b.m_ftpartner);
    EXPECT_EQ(a.m_host, b.m_host);
    EXPECT_EQ(a.m_userid, b.m_userid);
    EXPECT_EQ(a.m_account, b.m_account);
    EXPECT_EQ(a.m_logonpass, b.m_logonpass);
    EXPECT_EQ(a.m_filepass, b.m_filepass);
    EXPECT_EQ(a.m_remsucc, b.m_remsucc);
    EXPECT_EQ(a.m_remfail, b.m_remfail);
    EXPECT_EQ(a.m_locsucc, b.m_locsucc);
    EXPECT_EQ(a.m_locfail, b.m_locfail);
    EXPECT_EQ(a.m_trfile, b.m_trfile);
    EXPECT_EQ(a.m_transadm, b.m_transadm);
    EXPECT_EQ(a.m_execpass, b.m_execpass);
    EXPECT_EQ(a.m_execpassuse, b.m_execpassuse);
    EXPECT_EQ(a.m_port, b.m_port);
    EXPECT_EQ(a.m_uebmode, b.m_uebmode);
    EXPECT_EQ(a.m_usercrypt, b.m_usercrypt);
    if (passiv) {
        EXPECT_EQ(a.m_ftppassiv, b.m_ftppassiv);
    }
    EXPECT_EQ(a.m_proftyp, b.m_proftyp);
    EXPECT_EQ(a.m_datatype, b.m_datatype);
    EXPECT_EQ(a.m_stdcode, b.m_stdcode);
    EXPECT_EQ(a.m_prefix, b.m_prefix);
    EXPECT_EQ(a.m_leerersatz, b.m_leerersatz);
}

TEST_F(FtProfilTest, PlainRoundTripOnEveryLevel) {
    for (int ebene = 1; ebene <= 3; ++ebene) {
        const std::u16string name = u"PROF" + kalw::AsciiToU16(std::to_string(ebene));
        CFtProf p = Voll(name);
        ASSERT_EQ(1, p.SchreibProfil(ebene)) << ebene;
        CFtProf q;
        q.m_profilname = name;
        q.LeseProfil(ebene);
        Gleich(p, q, true);
        // The flags and the byte follow the replacement, whatever was set.
        EXPECT_EQ(1, q.m_blesen);
        EXPECT_EQ(1, q.m_bschreiben);
        EXPECT_EQ(0x4A, q.m_ersatzbyte);
        // Only the level's own file holds it; the file is its owner's alone.
        for (int e = 1; e <= 3; ++e)
            EXPECT_EQ(e == ebene,
                      LiesDatei(datei[e]).find("[FT_" + kalw::U16ToUtf8(name) + "]") != std::string::npos)
                << ebene << " in " << e;
        struct stat st {};
        ASSERT_EQ(0, stat(datei[ebene].c_str(), &st));
        EXPECT_EQ(0600u, st.st_mode & 0777u) << ebene;
        // Level 0 finds it through the store's order.
        CFtProf r;
        r.m_profilname = name;
        r.LeseProfil(0);
        Gleich(p, r, true);
    }
}

TEST_F(FtProfilTest, OldPlainLayoutsRead) {
    struct Fall {
        const char* sektion;
        int typ;
        const char16_t* partner;
        const char16_t* ftname;
        bool ebcdic8;
    };
    const Fall faelle[] = {
        {"Profiltyp=3\nFTName=$PART\nFTVal=NAME\n", FTTYP_FTP_POSIX, u"$PART", u"NAME", true},
        {"Profiltyp=ftp_unix\nStdCode=2\nFTName=N\nFTPartner=P\n", FTTYP_FTP_UNIX, u"P", u"N", false},
        {"Profiltyp=7\nStdCode=1\n", FTTYP_OPENFT_BS2, u"", u"", false},
        {"Profiltyp=FTP_SSH\nStdCode=1\n", FTTYP_FTP_SSH, u"", u"", false},
        {"Profiltyp=9\nStdCode=1\n", -1, u"", u"", false},
        {"Profiltyp=nonsense\nStdCode=1\n", -1, u"", u"", false},
    };
    for (const Fall& f : faelle) {
        SchreibDatei(datei[2], std::string("[FT_ALT]\n") + f.sektion);
        CFtProf p;
        p.m_profilname = u"ALT";
        p.LeseProfil(2);
        EXPECT_EQ(f.typ, p.m_proftyp) << f.sektion;
        EXPECT_EQ(f.partner, p.m_ftpartner) << f.sektion;
        EXPECT_EQ(f.ftname, p.m_ftname) << f.sektion;
        if (f.ebcdic8) {
            EXPECT_EQ(codeebcdic8, p.m_stdcode) << f.sektion;
        }
    }
}

TEST_F(FtProfilTest, GetFtProfilClassifiesAndTakesTheLevelDigit) {
    CFtProf ft = Voll(u"OFT");
    ft.m_proftyp = FTTYP_OPENFT_UNIX;
    ASSERT_EQ(1, ft.SchreibProfil(3));
    CFtProf ftp = Voll(u"FTPP");
    ASSERT_EQ(1, ftp.SchreibProfil(1));
    CFtProf halb = Voll(u"HALB");
    halb.m_userid.clear();
    ASSERT_EQ(1, halb.SchreibProfil(2));
    struct Fall {
        const char16_t* name;
        int ergebnis;
    };
    for (const Fall& f : {Fall{u"oft", 1}, Fall{u"3oft", 1}, Fall{u"2oft", 0}, Fall{u"ftpp", 2},
                          Fall{u"1FTPP", 2}, Fall{u"halb", 0}, Fall{u"fehlt", 0}}) {
        CFtProf* p = nullptr;
        EXPECT_EQ(f.ergebnis, Get_FtProfil(f.name, &p)) << kalw::U16ToUtf8(f.name);
        ASSERT_NE(nullptr, p);
    }
}

} // namespace
