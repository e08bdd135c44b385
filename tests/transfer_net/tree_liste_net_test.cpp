// The profile tree lists a real vsftpd through a UNIX profile: the listing
// names its entries by full path, so the tree builds the host's folders down to
// the user's home with the files and the folder in it (folders known by the
// listing's directory mark), dates from the listing, and a folder listed on
// its own gets its file below it.
#include "ftp_server.h"
#include "interp/proc_fixture.h"

#include "core/inispeicher.h"
#include "transfer/ftmeldung.h"
#include "tree/baumsort.h"
#include "tree/listen.h"
#include "tree/oeffnen.h"

namespace {

using kalw::Utf8ToU16;
using proctest::U8;

class TreeListeNetz : public proctest::ProzTest {
  protected:
    ftptest::FtpServer ftp;
    CEigTree& baum = Tree_Baum(BAUM_PROFILE);
    CDriveData* prof = nullptr;

    void SetUp() override {
        ProzTest::SetUp();
        if (::access(ftptest::VSFTPD, X_OK) != 0) GTEST_SKIP() << "vsftpd is not installed";
        ASSERT_TRUE(ftp.Start(false)) << ftp.fehler;
        const std::string ini = verz + "/privat.ini";
        Ini_SetzePfade(Utf8ToU16(ini), u"", u"", u"");
        ftmeldstufe = 1;
        std::ofstream(ini) << "[Settings]\nSplash=0\n[FT_FERN]\nHost=127.0.0.1\nPort=" << ftp.port
                           << "\nUserId=" << ftptest::BENUTZER << "\nLogonPass=" << ftptest::PASSWORT
                           << "\nProfiltyp=FTP_UNIX\nStdCode=0\nFtpPassiv=1\nUserCrypt=0\n";
        treemodus = 1;
        baum.Alles_Loeschen();
        CDriveData* ebene = baum.Neu_Item(nullptr, KN_EBENE, u"Ebene 1");
        prof = baum.Neu_Kind(ebene, KN_PROFIL);
        prof->m_unterart = 2;
        prof->m_name = u"FERN";
        prof->m_proftyp = 3;
        baum.Zeige_Items(ebene, {prof});
    }
    void TearDown() override {
        baum.Alles_Loeschen();
        ftp.Stopp();
        ProzTest::TearDown();
    }
    // The node of a host path below the profile node, or null.
    CDriveData* Pfad(const std::string& pfad) {
        CDriveData* k = prof;
        size_t von = 1;
        while (k && von <= pfad.size()) {
            size_t bis = pfad.find('/', von);
            if (bis == std::string::npos) bis = pfad.size();
            k = Tree_FindeKind(k, Utf8ToU16(pfad.substr(von, bis - von)), 2);
            von = bis + 1;
        }
        return k;
    }
};

TEST_F(TreeListeNetz, AProfileListsTheHostsFolder) {
    ftp.Schreib("daten.txt", "eins\r\nzwei\r\n");
    std::filesystem::create_directory(ftp.home + "/unter");
    ::chown((ftp.home + "/unter").c_str(), ftptest::UID, ftptest::UID);
    ftp.Schreib("unter/tief.txt", "tief");

    ASSERT_EQ(0, Tree_ListeRemote(baum, 1, u"'FERN R=*'T1F", prof)) << Protokoll() << U8(host.statusText);
    EXPECT_EQ(1, prof->m_listart);
    const CDriveData* daten = Pfad(ftp.home + "/daten.txt");
    ASSERT_NE(nullptr, daten) << Protokoll();
    EXPECT_EQ(KN_FERNDATEI, daten->m_art);
    EXPECT_EQ(26, daten->m_unterart);
    EXPECT_EQ(u"        12", daten->m_attr.substr(1, 10));
    EXPECT_NE(u"00000000000000", daten->m_datumkey);
    CDriveData* unter = Pfad(ftp.home + "/unter");
    ASSERT_NE(nullptr, unter);
    EXPECT_EQ(KN_FERNVERZ, unter->m_art);
    EXPECT_EQ(5, unter->m_unterart);
    EXPECT_TRUE(unter->m_kinder.empty());
    // The first two levels of the path are shown expanded.
    ASSERT_FALSE(prof->m_items.empty());
    EXPECT_TRUE(prof->m_items[0]->m_auf);

    // The folder listed on its own.
    ASSERT_EQ(0, Tree_ListeRemote(baum, 5, Utf8ToU16("'FERN R=" + ftp.home + "/unter/*'T1F"), unter))
        << Protokoll();
    ASSERT_EQ(1u, unter->m_kinder.size());
    EXPECT_EQ(u"tief.txt", unter->m_kinder[0]->m_name);
    EXPECT_FALSE(baum.m_beschaeftigt);
}

// FTPROFILE opens the profile as a user would: the tree is built from the
// settings and the profile's folder listed with the sort the command asks for.
TEST_F(TreeListeNetz, FtProfileBuildsTheTreeAndListsTheProfile) {
    ftp.Schreib("a.txt", "a");
    ftp.Schreib("daten.txt", "eins\r\n");
    std::filesystem::create_directory(ftp.home + "/unter");
    ::chown((ftp.home + "/unter").c_str(), ftptest::UID, ftptest::UID);
    baum.Alles_Loeschen();
    prof = nullptr;

    ASSERT_EQ(0, Kdo(1, u"FTPROFILE FERN,SORT=N,D")) << Protokoll() << Boxen();
    for (const CDriveData* kopf : baum.Wurzel().m_items)
        for (CDriveData* p : kopf->m_items)
            if (p->m_text == u"FERN") prof = p;
    ASSERT_NE(nullptr, prof) << "no profile node";
    EXPECT_EQ(prof, baum.m_gewaehlt);
    EXPECT_EQ(0, ftprofilmodus);
    EXPECT_EQ(0, prof->m_sortkey);
    EXPECT_EQ(1, prof->m_sortab);
    EXPECT_FALSE(prof->m_items.empty());
    for (const char* n : {"/a.txt", "/daten.txt", "/unter"})
        EXPECT_NE(nullptr, Pfad(ftp.home + n)) << n << Protokoll();
}

} // namespace
