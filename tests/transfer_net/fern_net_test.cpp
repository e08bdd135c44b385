// Remote files end to end through the interpreter: READ, WRITE, FSTAT and
// ERASE with a transfer profile from a settings file, against a real vsftpd
// (plain and with TLS) and a real sshd; wrong logon data, a connection that is
// gone, logon values asked in the dialog, and no password left anywhere.
#include "ftp_server.h"
#include "interp/proc_fixture.h"
#include "sshd_server.h"
#include "tempverz.h"

#include "core/codetab.h"
#include "core/inispeicher.h"
#include "core/kalglobals.h"
#include "core/optionen.h"
#include "core/puffertab.h"
#include "core/satzliste.h"
#include "dialogs/dialoghost.h"
#include "dialogs/ftpassdlg.h"
#include "fileio/dateiatt.h"
#include "fileio/satzformat.h"
#include "transfer/fernzugriff.h"
#include "transfer/ftmeldung.h"
#include "transfer/ftpsshlauf.h"
#include "transfer/ftptls.h"
#include "transfer/ftvariablen.h"
#include "transfer/sftp.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/time.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using kalw::Utf8ToU16;
using proctest::U8;

enum class Server { Ftp, FtpTls, Sftp };

struct Art {
    const char* name;
    Server server;
    const char* typ; // Profiltyp as stored
    bool liste;      // the server lists in the type's own form
    bool sicher;     // the type overwrites through a temporary name by default
};

const Art ARTEN[] = {
    {"ftp", Server::Ftp, "FTP_UNIX", true, true},
    {"ftps", Server::FtpTls, "FTP_UNIX", true, true},
    // An older numeric type: FTP_BS2, whose listings a UNIX host cannot give
    // and whose files are overwritten in place.
    {"ftp_bs2", Server::Ftp, "1", false, false},
    {"sftp", Server::Sftp, "FTP_SSH", true, true},
};

std::string ArtName(const testing::TestParamInfo<Art>& i) {
    return i.param.name;
}

class FernNetz : public proctest::ProzTest, public testing::WithParamInterface<Art> {
  protected:
    ftptest::FtpServer ftp;
    sshdtest::SshdServer sshd;
    TempVerz sshverz;
    kalw::HeadlessDialogHost dialoge;
    std::string ini, passwort, benutzer, hostverz;
    Server art = Server::Ftp;
    int port = 0;
    std::string vorspann; // shell text run before the next server started (its limits)
    int starts = 0;

    void SetUp() override {
        ProzTest::SetUp();
        kalw::SetDialogs(&dialoge);
        ini = verz + "/privat.ini";
        Ini_SetzePfade(Utf8ToU16(ini), u"", u"", u"");
        ftmeldstufe = 1;
    }
    void TearDown() override {
        ftp.Stopp();
        sshd.Stopp();
        sshknownhosts.clear();
        ::unsetenv("SSL_CERT_FILE");
        FtpTls_CacheLeeren();
        kalw::SetDialogs(nullptr);
        ProzTest::TearDown();
    }

    // The server of the kind, and profile FERN for it (logon password as given).
    void Starte(const Art& a, const std::string& logonpass = "") {
        art = a.server;
        if (art == Server::Sftp) {
            if (!sshdtest::SshdServer::Vorhanden()) GTEST_SKIP() << "sshd is not installed";
            // Each server has a folder of its own: a test may start several.
            ASSERT_EQ("", sshd.Start(sshverz / ("host" + std::to_string(++starts)), vorspann));
            // The host key is known, as after an earlier Yes.
            SchreibDatei(sshverz / "known_hosts", sshd.KnownHostsZeile());
            sshknownhosts = sshverz / "known_hosts";
            passwort = sshd.passwort;
            benutzer = sshdtest::BENUTZER;
            hostverz = sshd.home + "/";
            port = sshd.port;
        } else {
            if (::access(ftptest::VSFTPD, X_OK) != 0) GTEST_SKIP() << "vsftpd is not installed";
            ftp.vorspann = vorspann;
            ASSERT_TRUE(ftp.Start(art == Server::FtpTls)) << ftp.fehler;
            // The test's own CA is trusted for this process only.
            if (art == Server::FtpTls) ::setenv("SSL_CERT_FILE", ftp.cafile.c_str(), 1);
            passwort = ftptest::PASSWORT;
            benutzer = ftptest::BENUTZER;
            hostverz = "";
            port = static_cast<int>(ftp.port);
        }
        std::ofstream(ini, std::ios::trunc) << "[Settings]\nSplash=0\n";
        Profil("FERN", a.typ, logonpass.empty() ? passwort : logonpass);
    }
    void Profil(const std::string& name, const std::string& typ, const std::string& logonpass,
                const std::string& zusatz = "") {
        std::ofstream f(ini, std::ios::app);
        f << "[FT_" << name << "]\nHost=127.0.0.1\nPort=" << port << "\nUserId=" << benutzer
          << "\nLogonPass=" << logonpass << "\nProfiltyp=" << typ
          << "\nStdCode=0\nFtpPassiv=1\nUserCrypt=" << (art == Server::FtpTls ? 2 : 0) << "\n"
          << zusatz;
    }
    // A file on the host, and what the host holds.
    void HostSchreib(const std::string& name, const std::string& inhalt) {
        if (art == Server::Sftp)
            SchreibDatei(sshd.home + "/" + name, inhalt);
        else
            ftp.Schreib(name, inhalt);
    }
    std::string HostLies(const std::string& name) {
        return art == Server::Sftp ? LiesDatei(sshd.home + "/" + name) : ftp.Lies(name);
    }
    std::string HostPfad(const std::string& name) {
        return (art == Server::Sftp ? sshd.home : ftp.home) + "/" + name;
    }
    bool HostGibt(const std::string& name) { return fs::exists(HostPfad(name)); }
    // The names in the host's folder other than folders, sorted.
    std::vector<std::string> HostDateien() {
        std::vector<std::string> namen;
        for (const auto& e : fs::directory_iterator(HostPfad("")))
            if (!e.is_directory()) namen.push_back(e.path().filename().string());
        std::sort(namen.begin(), namen.end());
        return namen;
    }
    // The operand of a remote name on the host.
    std::u16string Fern(const std::string& name, const std::string& profil = "FERN") {
        return Utf8ToU16("'" + profil + " R=" + hostverz + name + "'");
    }
    void HostStopp() {
        ftp.Stopp();
        sshd.Stopp();
    }
};

TEST_P(FernNetz, ReadEditWriteListAndErase) {
    Starte(GetParam());
    HostSchreib("daten.txt", "eins\r\nzwei\r\ndrei\r\n");
    ASSERT_EQ(0, Kdo(1, u"READ " + Fern("daten.txt"))) << Protokoll();
    EXPECT_EQ("eins\nzwei\ndrei", Bild(1));
    CKalDoc* d = Arb(1);
    EXPECT_EQ(u"FERN", d->m_fernprofil);
    EXPECT_EQ(Utf8ToU16(hostverz + "daten.txt"), d->m_fernname);
    EXPECT_NE(std::u16string::npos, host.statusText.find(u"erfolgreich gelesen")) << U8(host.statusText);

    // Edited and written back to where it came from (WRITE without a name).
    Fuelle(1, {u"DREI"}, 35000);
    d->Set_Modif(); // as every edit of the store marks the area
    EXPECT_TRUE(d->IsModified());
    ASSERT_EQ(0, Kdo(1, u"WRITE")) << Protokoll() << Boxen() << U8(host.statusText);
    EXPECT_EQ("eins\r\nzwei\r\ndrei\r\nDREI\r\n", HostLies("daten.txt"));
    EXPECT_FALSE(d->IsModified());
    // The bytes went out while they were written: no transfer file was made.
    EXPECT_FALSE(fs::exists(U8(d->m_fern.fernlokalletzt)));
    EXPECT_NE(std::u16string::npos, host.statusText.find(u"erfolgreich geschrieben")) << U8(host.statusText);

    // Written under another remote name: without NameChangeWrite the area keeps its
    // own remote file.
    namechangewrite = 0;
    ASSERT_EQ(0, Kdo(1, u"WRITE " + Fern("kopie.txt"))) << Protokoll();
    namechangewrite = 1;
    EXPECT_EQ("eins\r\nzwei\r\ndrei\r\nDREI\r\n", HostLies("kopie.txt"));
    EXPECT_EQ(Utf8ToU16(hostverz + "daten.txt"), d->m_fernname);

    // The folder listed into a listing area: one record per entry, each a remote operand.
    if (GetParam().liste) {
        ASSERT_EQ(0, Kdo(1, u"FSTAT " + Fern(art == Server::Sftp ? "" : "*"))) << Protokoll();
        const std::string liste = Bild(9);
        EXPECT_NE(std::string::npos, liste.find("FERN R=")) << liste;
        EXPECT_NE(std::string::npos, liste.find("daten.txt")) << liste;
        EXPECT_NE(std::string::npos, liste.find("kopie.txt")) << liste;
        EXPECT_FALSE(Arb(9)->IsModified());
    }

    ASSERT_EQ(0, Kdo(1, u"ERASE " + Fern("kopie.txt"))) << Protokoll();
    EXPECT_FALSE(HostGibt("kopie.txt"));
    EXPECT_TRUE(HostGibt("daten.txt"));
}

// An area that keeps the name of a local file and takes a remote one
// (NameChangeWrite) is saved to both: the local file is written as before.
TEST_P(FernNetz, ASaveUnderALocalNameStillWritesThatFile) {
    Starte(GetParam());
    const std::string lokal = verz + "/lokal.txt";
    SchreibDatei(lokal, "eins\nzwei\n");
    ASSERT_EQ(0, Kdo(1, Utf8ToU16("READ '" + lokal + "'"))) << Protokoll();
    ASSERT_EQ(0, Kdo(1, u"WRITE " + Fern("daten.txt"))) << Protokoll() << Boxen();
    EXPECT_EQ(u"FERN", Arb(1)->m_fernprofil);
    Fuelle(1, {u"drei"}, 35000);
    Arb(1)->Set_Modif();
    ASSERT_EQ(0, Kdo(1, u"WRITE")) << Protokoll() << Boxen();
    EXPECT_EQ("eins\nzwei\ndrei\n", HostLies("daten.txt"));
    EXPECT_EQ(HostLies("daten.txt"), LiesDatei(lokal));
}

// What the writer refuses (an area with a record-length overflow) reaches no
// server: the remote file stays as it was, for every kind of server.
TEST_P(FernNetz, AWriterRefusalSendsNothing) {
    Starte(GetParam());
    HostSchreib("daten.txt", "alt\n");
    const std::string lokal = verz + "/neu.txt";
    SchreibDatei(lokal, "neu\nzeilen\n");
    ASSERT_EQ(0, Kdo(1, Utf8ToU16("READ '" + lokal + "'"))) << Protokoll();
    Arb(1)->m_formstand.satzueberlauf = 1;
    EXPECT_NE(0, Kdo(1, u"WRITE " + Fern("daten.txt") + u",O"));
    EXPECT_EQ("alt\n", HostLies("daten.txt"));
    // The save of the remote area as well.
    Clear_Arb(Arb(1));
    ASSERT_EQ(0, Kdo(1, u"READ " + Fern("daten.txt"))) << Protokoll();
    Arb(1)->m_formstand.satzueberlauf = 1;
    Arb(1)->Set_Modif();
    EXPECT_NE(0, Kdo(1, u"WRITE"));
    EXPECT_EQ("alt\n", HostLies("daten.txt"));
    Arb(1)->m_formstand.satzueberlauf = 0;
    Arb(1)->SetModifiedFlag(false);
}

TEST_P(FernNetz, WrongPasswordWritesNothingAndSaysSo) {
    Starte(GetParam(), "falsch-Geheim");
    Fuelle(1, {u"neu"});
    Arb(1)->Set_Modif();
    EXPECT_NE(0, Kdo(1, u"WRITE " + Fern("neu.txt")));
    EXPECT_FALSE(HostGibt("neu.txt"));
    EXPECT_NE(std::u16string::npos, host.statusText.find(u"Fehler bei fernem Schreiben in File-Transfer"))
        << U8(host.statusText);
    EXPECT_TRUE(Arb(1)->IsModified());
    const std::string prot = Protokoll();
    EXPECT_EQ(std::string::npos, prot.find("falsch-Geheim")) << prot;
    EXPECT_EQ(std::string::npos, prot.find(passwort)) << prot;
}

TEST_P(FernNetz, AConnectionGoneLeavesTheAreaModified) {
    Starte(GetParam());
    HostSchreib("daten.txt", "eins\n");
    ASSERT_EQ(0, Kdo(1, u"READ " + Fern("daten.txt"))) << Protokoll();
    Fuelle(1, {u"zwei"}, 20000);
    Arb(1)->Set_Modif();
    HostStopp();
    EXPECT_NE(0, Kdo(1, u"WRITE"));
    EXPECT_TRUE(Arb(1)->IsModified());
    EXPECT_EQ("eins\nzwei", Bild(1));
    EXPECT_NE(std::u16string::npos, host.statusText.find(u"Fehler bei fernem Schreiben"))
        << U8(host.statusText);
    // The area still names its remote file for the next try.
    EXPECT_EQ(u"FERN", Arb(1)->m_fernprofil);
}

// The kinds that send commands before the transfer (SFTP sends none).
class FernNetzFtp : public FernNetz {};
std::vector<Art> FtpArten() {
    std::vector<Art> arten;
    for (const Art& a : ARTEN)
        if (a.server != Server::Sftp) arten.push_back(a);
    return arten;
}
INSTANTIATE_TEST_SUITE_P(Profile, FernNetzFtp, testing::ValuesIn(FtpArten()), ArtName);

// The run publishes its transfer variables; FTP sends RemSucc with them
// replaced before the transfer, and a value that would add a command to it
// stops the run before anything is sent.
TEST_P(FernNetzFtp, RemSuccGetsTheTransferVariables) {
    Starte(GetParam());
    Profil("VAR", GetParam().typ, passwort, "RemSucc=SITE CHMOD 600 &RemFile\n");
    HostSchreib("daten.txt", "eins\n");
    HostSchreib("a;DELE daten.txt", "zwei\n");
    fs::permissions(ftp.home + "/daten.txt", fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
    ASSERT_EQ(0, Kdo(1, u"READ " + Fern("daten.txt", "VAR"))) << Protokoll();
    EXPECT_EQ("eins", Bild(1));
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
              fs::status(ftp.home + "/daten.txt").permissions() & fs::perms::all);
    const std::pair<const char16_t*, std::u16string> werte[] = {
        {u"RemFile", u"daten.txt"},
        {u"Call", u"R"},
        {u"FtProfil", u"VAR"},
        {u"LPass", Utf8ToU16(passwort)},
        {u"UserId", Utf8ToU16(benutzer)},
        {u"Host", u"127.0.0.1"},
    };
    for (const auto& [name, wert] : werte) {
        const std::u16string* w = Ft_VarWert(name);
        ASSERT_NE(nullptr, w) << U8(name);
        EXPECT_EQ(wert, *w) << U8(name);
    }
    // The trace shows the password as asterisks only.
    EXPECT_EQ(std::string::npos, Protokoll().find(passwort));

    EXPECT_NE(0, Kdo(2, u"READ " + Fern("a;DELE daten.txt", "VAR")));
    EXPECT_TRUE(HostGibt("daten.txt"));
    EXPECT_TRUE(HostGibt("a;DELE daten.txt"));
}

TEST_P(FernNetz, LogonPasswordAskedOnceAndRemembered) {
    Starte(GetParam(), "?");
    HostSchreib("a.txt", "a\n");
    const std::string pw = passwort;
    dialoge.answers.push_back({kalw::ID_OK, [pw](kalw::DialogModel& m) {
                                   auto& dlg = static_cast<CLogFilPassDlg&>(m);
                                   EXPECT_TRUE(dlg.Frei(LOGFIL_LOGONPASS));
                                   EXPECT_FALSE(dlg.Frei(LOGFIL_HOST));
                                   EXPECT_FALSE(dlg.Frei(LOGFIL_USERID));
                                   dlg.m_feld[LOGFIL_LOGONPASS] = Utf8ToU16(pw);
                               }});
    ASSERT_EQ(0, Kdo(1, u"READ " + Fern("a.txt"))) << Protokoll();
    ASSERT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ(kalw::DialogKind::LogFilPass, dialoge.shown[0].kind);
    EXPECT_EQ(std::string::npos, U8(dialoge.shown[0].question).find(pw));

    // The next transfer of the profile takes the remembered value without asking.
    ASSERT_EQ(0, Kdo(2, u"READ " + Fern("a.txt"))) << Protokoll();
    EXPECT_EQ(1u, dialoge.shown.size());
    EXPECT_EQ("a", Bild(2));

    // Forgotten (as a saved profile does): asked again, and Cancel ends the run.
    Eint_PassTab_Suchen(nullptr, u"FERN", PASSTAB_VERGESSEN);
    EXPECT_NE(0, Kdo(3, u"READ " + Fern("a.txt")));
    EXPECT_EQ(2u, dialoge.shown.size());
    EXPECT_EQ("", Bild(3));
}

// The remote file's time is taken at READ and asked again before a write: a
// file changed on the host meanwhile gives question 3237 with both times, No
// writes nothing, Yes writes; after our own write no question comes.
TEST_P(FernNetz, ARemoteFileChangedAfterReadIsAskedBeforeWrite) {
    Starte(GetParam());
    HostSchreib("daten.txt", "eins\n");
    const std::string pfad = (art == Server::Sftp ? sshd.home : ftp.home) + "/daten.txt";
    const auto setzeZeit = [&](std::time_t t) {
        const timeval tv[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(0, ::utimes(pfad.c_str(), tv));
    };
    setzeZeit(1577934245); // 2020-01-02 03:04:05 UTC
    ASSERT_EQ(0, Kdo(1, u"READ " + Fern("daten.txt"))) << Protokoll();
    CKalDoc* d = Arb(1);
    const unsigned char gelesen[8] = {0x07, 0xE4, 1, 2, 3, 4, 5, 0};
    EXPECT_EQ(0, std::memcmp(gelesen, d->m_fern.ferndatumgelesen, 8));

    // Nobody changed it: written without a question.
    Fuelle(1, {u"zwei"}, 20000);
    d->Set_Modif();
    ASSERT_EQ(0, Kdo(1, u"WRITE")) << Protokoll() << Boxen();
    EXPECT_TRUE(host.boxesShown.empty()) << Boxen();
    EXPECT_EQ("eins\nzwei\n", HostLies("daten.txt"));

    // Changed on the host: asked, and No (the default) keeps the host's file.
    HostSchreib("daten.txt", "anders\n");
    setzeZeit(1609556645); // 2021-01-02 03:04:05 UTC
    Fuelle(1, {u"drei"}, 30000);
    d->Set_Modif();
    EXPECT_NE(0, Kdo(1, u"WRITE"));
    ASSERT_EQ(1u, host.boxesShown.size()) << Boxen();
    const std::string frage = Boxen();
    EXPECT_NE(std::string::npos, frage.find("anderweitig")) << frage;
    EXPECT_NE(std::string::npos, frage.find("daten.txt")) << frage;
    EXPECT_NE(std::string::npos, frage.find(".2021 - 04:04:05")) << frage;
    EXPECT_EQ("anders\n", HostLies("daten.txt"));
    EXPECT_TRUE(d->IsModified());

    // Yes writes over it; the next write finds the file as it left it.
    host.boxAnswers.push_back(kalw::ID_YES);
    ASSERT_EQ(0, Kdo(1, u"WRITE")) << Protokoll();
    EXPECT_EQ(2u, host.boxesShown.size()) << Boxen();
    EXPECT_EQ("eins\nzwei\ndrei\n", HostLies("daten.txt"));
    Fuelle(1, {u"vier"}, 40000);
    d->Set_Modif();
    ASSERT_EQ(0, Kdo(1, u"WRITE")) << Protokoll();
    EXPECT_EQ(2u, host.boxesShown.size()) << Boxen();
    EXPECT_EQ("eins\nzwei\ndrei\nvier\n", HostLies("daten.txt"));

    // A file gone from the host has no time: the write goes ahead.
    fs::remove(pfad);
    d->Set_Modif();
    ASSERT_EQ(0, Kdo(1, u"WRITE")) << Protokoll();
    EXPECT_EQ(2u, host.boxesShown.size()) << Boxen();
    EXPECT_TRUE(HostGibt("daten.txt"));
}

// An overwrite that fails part-way (the host's disk is full, or the server's
// session ends and the connection drops) keeps the old remote file where the
// type writes through a temporary name, and nothing of it stays where the
// connection lasted; a mainframe type writes in place and the file is cut.
TEST_P(FernNetz, AFailedOverwriteKeepsTheOldRemoteFile) {
    struct Fall {
        const char* name;
        const char* vorspann; // 1024 blocks: 512 KB for dash, 1 MB for bash
        bool verbindung;      // the connection lasts after the failure
    };
    const Fall faelle[] = {
        {"disk full", "trap '' XFSZ; ulimit -f 1024;", true},
        {"connection dropped", "ulimit -f 1024;", false},
    };
    std::string neu;
    for (int i = 0; neu.size() < (3u << 20); ++i)
        neu += "Zeile " + std::to_string(i) + " mit etwas Text dahinter\n";
    SchreibDatei(verz + "/neu.txt", neu);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        HostStopp();
        vorspann = f.vorspann;
        Starte(GetParam());
        HostSchreib("daten.txt", "alt\n");
        ASSERT_EQ(0, Kdo(1, u"READ '" + Utf8ToU16(verz + "/neu.txt") + u"'")) << Protokoll();
        Arb(1)->Set_Modif();
        EXPECT_NE(0, Kdo(1, u"WRITE " + Fern("daten.txt") + u",O"));
        EXPECT_TRUE(Arb(1)->IsModified());
        EXPECT_NE(std::u16string::npos, host.statusText.find(u"Fehler bei fernem Schreiben"))
            << U8(host.statusText);
        const std::string danach = HostLies("daten.txt");
        if (GetParam().sicher) {
            EXPECT_EQ("alt\n", danach);
            if (f.verbindung) {
                EXPECT_EQ(std::vector<std::string>{"daten.txt"}, HostDateien());
            }
        } else {
            EXPECT_NE("alt\n", danach);
            EXPECT_LT(danach.size(), neu.size());
        }
        Arb(1)->SetModifiedFlag(false);
        Kdo(1, u"CLEAR");
    }
}

// A successful overwrite keeps the file's permissions (also those the host's
// umask would drop) and leaves nothing beside it; a link stays a link and its
// file gets the new content; a new file is written whole.
TEST_P(FernNetz, AnOverwriteKeepsPermissionsAndLinks) {
    Starte(GetParam());
    HostSchreib("daten.txt", "alt\n");
    HostSchreib("ziel.txt", "alt\n");
    const fs::perms rechte = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::group_write | fs::perms::others_read;
    fs::permissions(HostPfad("daten.txt"), rechte);
    fs::create_symlink("ziel.txt", HostPfad("link.txt"));
    Fuelle(1, {u"neu"});
    Arb(1)->Set_Modif();
    ASSERT_EQ(0, Kdo(1, u"WRITE " + Fern("daten.txt") + u",O")) << Protokoll();
    EXPECT_EQ("neu\n", HostLies("daten.txt"));
    EXPECT_EQ(rechte, fs::status(HostPfad("daten.txt")).permissions() & fs::perms::all);
    ASSERT_EQ(0, Kdo(1, u"WRITE " + Fern("link.txt") + u",O")) << Protokoll();
    EXPECT_TRUE(fs::is_symlink(HostPfad("link.txt")));
    EXPECT_EQ("neu\n", HostLies("ziel.txt"));
    ASSERT_EQ(0, Kdo(1, u"WRITE " + Fern("neu.txt"))) << Protokoll();
    EXPECT_EQ("neu\n", HostLies("neu.txt"));
    EXPECT_EQ((std::vector<std::string>{"daten.txt", "link.txt", "neu.txt", "ziel.txt"}), HostDateien());
}

// A host that refuses the rename over the target: the write fails and says so,
// the target keeps its old content and the new content waits beside it. A
// mainframe type does not rename and writes in place.
TEST_P(FernNetz, ARefusedRenameLeavesBothFiles) {
    ftp.zusatz = "cmds_denied=RNTO\n";
    sshd.sftpoptionen = "-P posix-rename,rename";
    Starte(GetParam());
    HostSchreib("daten.txt", "alt\n");
    Fuelle(1, {u"neu"});
    Arb(1)->Set_Modif();
    const short rc = Kdo(1, u"WRITE " + Fern("daten.txt") + u",O");
    if (!GetParam().sicher) {
        EXPECT_EQ(0, rc) << Protokoll();
        EXPECT_EQ("neu\n", HostLies("daten.txt"));
        return;
    }
    EXPECT_NE(0, rc);
    EXPECT_TRUE(Arb(1)->IsModified());
    EXPECT_EQ("alt\n", HostLies("daten.txt"));
    const std::vector<std::string> namen = HostDateien();
    ASSERT_EQ(2u, namen.size());
    const std::string& temp = namen[1];
    EXPECT_TRUE(temp.starts_with("daten.txt.") && temp.ends_with(".kalw.tmp")) << temp;
    EXPECT_EQ("neu\n", HostLies(temp));
    const std::string prot = Protokoll();
    EXPECT_NE(std::string::npos, prot.find("Rename refused")) << prot;
    EXPECT_NE(std::string::npos, prot.find(temp)) << prot;
}

INSTANTIATE_TEST_SUITE_P(Profile, FernNetz, testing::ValuesIn(ARTEN), ArtName);

// After transfers with trace, dump and protocol on, no password is in any of
// them, nor in the temporary folder.
TEST_F(FernNetz, NoPasswordInTempTraceDumpOrProtocol) {
    const std::string trace = verz + "/trace.txt";
    const std::u16string t16 = Utf8ToU16(trace);
    std::copy(t16.begin(), t16.end(), debugdatei);
    debugdatei[t16.size()] = 0;
    debugwrite = 1;
    debugovr = 1;
    debugart[7] = u'1';
    ftmeldstufe = 11;
    const std::string dump = verz + "/dump.txt";
    ASSERT_EQ(1, Ft_Dump(dump.c_str(), 0, FTDUMP_NAME));
    const std::string geheimop = "OpGeheim-93317";
    for (const Art& a : {ARTEN[0], ARTEN[3]}) {
        SCOPED_TRACE(a.name);
        Starte(a);
        HostSchreib("d.txt", "x\n");
        ASSERT_EQ(0, Kdo(1, u"READ " + Fern("d.txt"))) << Protokoll();
        ASSERT_EQ(0, Kdo(1, u"WRITE " + Fern("e.txt"))) << Protokoll();
        // A wrong password given in the operand: refused, and not kept anywhere either.
        EXPECT_NE(0, Kdo(2, Utf8ToU16("READ 'FERN R=" + hostverz + "d.txt LP=" + geheimop + "'")));
        std::vector<std::pair<std::string, std::string>> orte{
            {"protocol", Protokoll()}, {"trace", LiesDatei(trace)}, {"dump", LiesDatei(dump)}};
        for (const auto& e : fs::recursive_directory_iterator(verz))
            if (e.is_regular_file() && e.path() != ini && e.path() != trace && e.path() != dump)
                orte.emplace_back(e.path().string(), LiesDatei(e.path().string()));
        for (const auto& [ort, inhalt] : orte) {
            EXPECT_EQ(std::string::npos, inhalt.find(passwort)) << ort;
            EXPECT_EQ(std::string::npos, inhalt.find(geheimop)) << ort;
        }
        EXPECT_NE(std::string::npos, LiesDatei(trace).find("Vor FT")) << "the trace ran";
        HostStopp();
        Arb(1)->SetModifiedFlag(false);
        Kdo(1, u"CLEAR");
    }
    Ft_Dump(nullptr, 0, FTDUMP_AUS);
    debugwrite = 0;
    debugovr = 0;
    ftmeldstufe = 1;
}

// ---- A READ taken while it arrives -------------------------------------------

// What a READ left in an area, names aside: every record with its number and
// end, and the attributes the reader sets.
std::string Abbild(CKalDoc* d) {
    std::string s =
        "anz=" + std::to_string(d->m_liste.satzanz) + " enc=" + std::to_string(d->m_dateiatt.m_encoding) +
        " offen=" + std::to_string(d->m_datei.m_att.m_encoding) +
        " code=" + std::to_string(d->m_format.code) + " bin=" + std::to_string(d->m_dateistand.binaer) +
        " ende=" + std::to_string(d->m_formstand.satzende) +
        " schritt=" + std::to_string(d->m_format.zeilschritt[0]) + "/" +
        std::to_string(d->m_format.zeilschritt[1]) + " split=" + std::to_string(d->m_leser.gesplittet) +
        " modif=" + std::to_string(d->IsModified()) + "\n";
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
        const SatzKopf* k = Get_Satz(r, d);
        if (!k) break;
        std::u16string t(static_cast<size_t>(std::max<int>(k->laenge, 0)), u' ');
        if (k->laenge > 0) Get_SatzText(r, d, t.data());
        s += std::to_string(k->zeilnum) + "/" + std::to_string(k->satzende) + ":" + U8(t) + "\n";
    }
    return s;
}

std::string Utf16Le(std::u16string_view t, bool bom) {
    std::string s = bom ? std::string("\xFF\xFE") : std::string();
    for (char16_t c : t) {
        s += static_cast<char>(c & 0xFF);
        s += static_cast<char>(c >> 8);
    }
    return s;
}

struct StromFall {
    const char* name;
    std::string inhalt;
    bool ueberdatei; // read once more through the temporary file (a line too long for a record)
};

std::vector<StromFall> StromFaelle() {
    std::vector<StromFall> f;
    // Lines of 23 to 41 bytes, mixed record ends: no block or buffer size divides it.
    std::string text;
    for (int i = 0; text.size() < 700001; ++i)
        text += "Zeile " + std::to_string(i) + std::string(static_cast<size_t>(i % 19), 'x') +
                (i % 7 == 0 ? "\r\n" : "\n");
    text += "ohne Ende";
    f.push_back({"ungerade.txt", text, false});
    f.push_back({"leer.txt", "", false});
    // UTF-8 of two, three and four bytes in lines of 23 bytes: characters cross
    // every block and buffer boundary.
    std::string utf8;
    while (utf8.size() < 400000)
        utf8 += "a\xC3\xA4\xE2\x82\xAC\xF0\x9D\x84\x9E b\xC3\xB6\xE2\x82\xAC xyz\n";
    f.push_back({"utf8.txt", utf8, false});
    // UTF-16 with its byte-order mark, a surrogate pair in every line.
    std::u16string u16;
    for (int i = 0; u16.size() < 200000; ++i)
        u16 += u"Zeile \u00E4\u20AC\U0001D11E " + Utf8ToU16(std::to_string(i)) + u"\r\n";
    f.push_back({"utf16.txt", Utf16Le(u16, true), false});
    // A line longer than a record: the reader starts again in binary mode.
    f.push_back(
        {"lang.txt", "kurz\n" + std::string(static_cast<size_t>(maxsatzlen) + 100, 'L') + "\nende\n", true});
    return f;
}

// The records and attributes of a READ taken while it arrives are those of a READ
// of the same bytes from a local file, for every kind of server; nothing goes
// through the temporary file but the restart a too long line asks for.
TEST_P(FernNetz, AStreamedReadEqualsALocalRead) {
    Starte(GetParam());
    for (const StromFall& fall : StromFaelle()) {
        SCOPED_TRACE(fall.name);
        HostSchreib(fall.name, fall.inhalt);
        const std::string lokal = verz + "/" + fall.name;
        SchreibDatei(lokal, fall.inhalt);
        ASSERT_EQ(0, Kdo(1, u"READ " + Fern(fall.name))) << Protokoll() << Boxen();
        ASSERT_EQ(0, Kdo(2, Utf8ToU16("READ '" + lokal + "'"))) << Protokoll();
        EXPECT_EQ(Abbild(Arb(2)), Abbild(Arb(1)));
        EXPECT_EQ(fall.ueberdatei, fs::exists(U8(Arb(1)->m_fern.fernlokalletzt)));
        EXPECT_EQ(u"FERN", Arb(1)->m_fernprofil);
        for (int n : {1, 2})
            Clear_Arb(Arb(n));
    }
}

// A WRITE that goes out while the writer makes it puts on the host the bytes
// that the WRITE through the temporary file puts there (and into that file),
// for every kind of server, record end, code and encoding; no temporary file
// is written.
TEST_P(FernNetz, AStreamedWriteEqualsTheWriteThroughAFile) {
    Starte(GetParam());
    struct Fall {
        std::string name, inhalt;
        std::function<void(CKalDoc*)> setze; // the area's attributes after the READ
    };
    std::vector<Fall> faelle;
    for (const StromFall& f : StromFaelle())
        faelle.push_back({f.name, f.inhalt, [](CKalDoc*) {}});
    const std::string text = faelle.front().inhalt;
    faelle.push_back({"lf.txt", text, [](CKalDoc* d) { d->m_formstand.satzende = RECEND_UNIX; }});
    faelle.push_back({"crlf.txt", text, [](CKalDoc* d) { d->m_formstand.satzende = RECEND_DOS; }});
    faelle.push_back({"ebcdic.txt", text, [](CKalDoc* d) {
                          d->m_format.code = codeebcdic8;
                          d->m_dateiatt.m_encoding = ENCODING_UTF;
                          d->m_dateiatt.m_header = HEADER_ON;
                      }});
    faelle.push_back({"ucb.txt", text, [](CKalDoc* d) {
                          d->m_dateiatt.m_encoding = ENCODING_UCB;
                          d->m_dateiatt.m_header = HEADER_ON;
                      }});
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        const std::string lokal = verz + "/" + fall.name, ref = verz + "/ref_" + fall.name;
        SchreibDatei(lokal, fall.inhalt);
        ASSERT_EQ(0, Kdo(1, Utf8ToU16("READ '" + lokal + "'"))) << Protokoll();
        fall.setze(Arb(1));
        // An empty area is written after a question.
        if (fall.inhalt.empty()) host.boxAnswers.assign(2, kalw::ID_YES);
        ASSERT_EQ(0, Kdo(1, u"WRITE " + Fern("s_" + fall.name))) << Protokoll() << Boxen();
        EXPECT_FALSE(fs::exists(U8(Arb(1)->m_fern.fernlokalletzt)));
        ASSERT_EQ(0, Kdo(1, Utf8ToU16("WRITE 'FERN R=" + hostverz + "d_" + fall.name + " L=" + ref + "'")))
            << Protokoll() << Boxen();
        const std::string erwartet = LiesDatei(ref);
        EXPECT_EQ(erwartet, HostLies("d_" + fall.name));
        EXPECT_TRUE(HostLies("s_" + fall.name) == erwartet)
            << HostLies("s_" + fall.name).size() << " bytes, expected " << erwartet.size();
        Clear_Arb(Arb(1));
    }
}

// A one-shot FTP server whose fetch breaks off: it answers the logon, sends the
// first teil bytes of the file over a passive data connection, closes it and
// replies 426 (or 226 when teil is the whole file).
//
// A store (STOR) it takes up to teil bytes of and then closes the data
// connection (426), or takes whole (226) when teil is not less than what
// comes; with stau it takes one byte and then nothing until Weiter, then the
// rest (426). It renames and erases as asked.
class KurzServer {
  public:
    unsigned port = 0;
    std::string empfangen;               // the bytes of the last store
    std::atomic<bool> angefangen{false}; // the store's first byte came (stau)

    void Start(std::string inhalt, size_t teil, bool stau = false) {
        inhalt_ = std::move(inhalt);
        teil_ = teil;
        stau_ = stau;
        lfd_ = Hoerer(port);
        faden_ = std::thread([this] { Lauf(); });
    }
    // The stalled store goes on.
    void Weiter() {
        const uint64_t eins = 1;
        [[maybe_unused]] const ssize_t n = ::write(weiter_, &eins, sizeof eins);
    }
    ~KurzServer() {
        if (faden_.joinable()) faden_.join();
        if (lfd_ >= 0) ::close(lfd_);
        ::close(weiter_);
    }

  private:
    static int Hoerer(unsigned& p) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 2);
        socklen_t l = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &l);
        p = ntohs(a.sin_port);
        return fd;
    }
    static void Sende(int fd, const std::string& t) {
        for (size_t da = 0; da < t.size();) {
            const ssize_t n = ::send(fd, t.data() + da, t.size() - da, MSG_NOSIGNAL);
            if (n <= 0) return;
            da += static_cast<size_t>(n);
        }
    }
    void Lauf() {
        const int k = ::accept(lfd_, nullptr, nullptr);
        if (k < 0) return;
        Sende(k, "220 kurz\r\n");
        std::string puffer;
        int daten = -1;
        for (;;) {
            char c[512];
            const ssize_t n = ::recv(k, c, sizeof c, 0);
            if (n <= 0) break;
            puffer.append(c, static_cast<size_t>(n));
            size_t e;
            bool ende = false;
            while ((e = puffer.find("\r\n")) != std::string::npos) {
                const std::string z = puffer.substr(0, e);
                puffer.erase(0, e + 2);
                if (z.starts_with("USER")) {
                    Sende(k, "331 pw\r\n");
                } else if (z.starts_with("PASS")) {
                    Sende(k, "230 ok\r\n");
                } else if (z.starts_with("TYPE")) {
                    Sende(k, "200 ok\r\n");
                } else if (z.starts_with("PWD")) {
                    Sende(k, "257 \"/\"\r\n");
                } else if (z.starts_with("SIZE")) {
                    Sende(k, "213 " + std::to_string(inhalt_.size()) + "\r\n");
                } else if (z.starts_with("PASV")) {
                    unsigned dp = 0;
                    daten = Hoerer(dp);
                    if (stau_) {
                        // A small fixed receive buffer: what the stalled store
                        // holds back does not depend on the system's tuning.
                        const int klein = 65536;
                        ::setsockopt(daten, SOL_SOCKET, SO_RCVBUF, &klein, sizeof klein);
                    }
                    Sende(k, "227 Entering Passive Mode (127,0,0,1," + std::to_string(dp / 256) + "," +
                                 std::to_string(dp % 256) + ")\r\n");
                } else if (z.starts_with("RETR")) {
                    Sende(k, "150 here\r\n");
                    const int d = ::accept(daten, nullptr, nullptr);
                    Sende(d, inhalt_.substr(0, teil_));
                    ::close(d);
                    ::close(daten);
                    daten = -1;
                    Sende(k, teil_ < inhalt_.size() ? "426 Connection closed; transfer aborted\r\n"
                                                    : "226 done\r\n");
                } else if (z.starts_with("STOR") || z.starts_with("APPE")) {
                    Sende(k, "150 go\r\n");
                    const int d = ::accept(daten, nullptr, nullptr);
                    Sende(k, Nimm(d) ? "226 stored\r\n" : "426 Connection closed; transfer aborted\r\n");
                    ::close(d);
                    ::close(daten);
                    daten = -1;
                } else if (z.starts_with("RNFR")) {
                    Sende(k, "350 ok\r\n");
                } else if (z.starts_with("RNTO") || z.starts_with("DELE")) {
                    Sende(k, "250 ok\r\n");
                } else if (z.starts_with("QUIT")) {
                    Sende(k, "221 bye\r\n");
                    ende = true;
                } else {
                    Sende(k, "502 no\r\n");
                }
            }
            if (ende) break;
        }
        if (daten >= 0) ::close(daten);
        ::close(k);
    }

    // The store's bytes from the data connection d: true when it came whole.
    bool Nimm(int d) {
        empfangen.clear();
        char b[65536];
        if (stau_) {
            if (::recv(d, b, 1, MSG_WAITALL) == 1) empfangen += b[0];
            angefangen = true;
            pollfd p{weiter_, POLLIN, 0};
            ::poll(&p, 1, -1);
            for (ssize_t n; (n = ::recv(d, b, sizeof b, 0)) > 0;)
                empfangen.append(b, static_cast<size_t>(n));
            return false;
        }
        for (;;) {
            // One byte past teil tells the end from more to come.
            const size_t rest = teil_ - empfangen.size();
            const ssize_t n = ::recv(d, b, rest < sizeof b ? rest + 1 : sizeof b, 0);
            if (n <= 0) return n == 0;
            empfangen.append(b, static_cast<size_t>(n));
            if (empfangen.size() > teil_) {
                empfangen.resize(teil_);
                return false; // closed with bytes still coming
            }
        }
    }

    std::string inhalt_;
    size_t teil_ = 0;
    bool stau_ = false;
    int lfd_ = -1;
    int weiter_ = ::eventfd(0, EFD_CLOEXEC);
    std::thread faden_;
};

class FernStromAbbruch : public FernNetz {};

// A fetch the server breaks off in the middle of a record leaves the area as it
// was before the READ (nothing read, not modified, no name) and fails the
// command; the whole file from the same server is read.
TEST_F(FernStromAbbruch, ATransferBrokenOffTakesBackWhatWasRead) {
    std::string inhalt;
    for (int i = 0; inhalt.size() < 900000; ++i)
        inhalt += "Satz " + std::to_string(i) + " abcdefghijklmnopqrstuvwxyz\n";
    struct Fall {
        size_t teil;
        bool ok;
    };
    for (const Fall f : {Fall{inhalt.size() / 2 + 3, false}, Fall{0, false}, Fall{inhalt.size(), true}}) {
        SCOPED_TRACE(f.teil);
        KurzServer server;
        server.Start(inhalt, f.teil);
        std::ofstream(ini, std::ios::trunc) << "[Settings]\nSplash=0\n";
        port = static_cast<int>(server.port);
        benutzer = "kalwtest";
        Profil("KURZ", "FTP_UNIX", "pw");
        CKalDoc* d = Arb(1);
        const std::u16string pfadvorher = d->GetPathName();
        fehlergemeldet = 0;
        const int rc = Kdo(1, u"READ 'KURZ R=datei.txt'");
        if (f.ok) {
            EXPECT_EQ(0, rc) << Protokoll();
            EXPECT_EQ(inhalt.substr(0, inhalt.size() - 1), Bild(1));
        } else {
            EXPECT_NE(0, rc);
            EXPECT_EQ(0, d->m_liste.satzanz);
            EXPECT_TRUE(Ref_Null(d->m_liste.erstsatz));
            EXPECT_FALSE(d->IsModified());
            EXPECT_TRUE(d->m_dateiname.empty());
            EXPECT_EQ(pfadvorher, d->GetPathName());
            EXPECT_EQ(1, fehlergemeldet);
            EXPECT_NE(std::u16string::npos, host.statusText.find(u"Fehler bei fernem Lesen"))
                << U8(host.statusText);
        }
        Clear_Arb(d);
    }
}

// A store the server breaks off (at the start or in the middle) fails the
// WRITE as a failed upload does, and the area stays modified; the whole store
// from the same server succeeds with the bytes of the area.
TEST_F(FernStromAbbruch, AStoreBrokenOffFailsTheWrite) {
    std::string inhalt;
    for (int i = 0; inhalt.size() < 3000000; ++i)
        inhalt += "Satz " + std::to_string(i) + " abcdefghijklmnopqrstuvwxyz\n";
    const std::string lokal = verz + "/quelle.txt";
    SchreibDatei(lokal, inhalt);
    for (const size_t teil : {inhalt.size() / 2 + 3, size_t{0}, inhalt.size()}) {
        SCOPED_TRACE(teil);
        const bool ok = teil == inhalt.size();
        KurzServer server;
        server.Start("", teil);
        std::ofstream(ini, std::ios::trunc) << "[Settings]\nSplash=0\n";
        port = static_cast<int>(server.port);
        benutzer = "kalwtest";
        Profil("KURZ", "FTP_UNIX", "pw");
        ASSERT_EQ(0, Kdo(1, Utf8ToU16("READ '" + lokal + "'"))) << Protokoll();
        Arb(1)->Set_Modif();
        fehlergemeldet = 0;
        const int rc = Kdo(1, u"WRITE 'KURZ R=datei.txt',O");
        EXPECT_FALSE(fs::exists(U8(Arb(1)->m_fern.fernlokalletzt)));
        if (ok) {
            EXPECT_EQ(0, rc) << Protokoll();
            EXPECT_TRUE(server.empfangen == inhalt) << server.empfangen.size();
            EXPECT_FALSE(Arb(1)->IsModified());
        } else {
            EXPECT_NE(0, rc);
            EXPECT_TRUE(Arb(1)->IsModified());
            EXPECT_EQ(1, fehlergemeldet);
            EXPECT_NE(std::u16string::npos, host.statusText.find(u"Fehler bei fernem Schreiben"))
                << U8(host.statusText);
        }
        Arb(1)->SetModifiedFlag(false);
        Clear_Arb(Arb(1));
    }
}

// A cancel while the writer waits for a server that takes nothing stops the
// store and says so; the WRITE fails and the area stays modified.
TEST_F(FernStromAbbruch, ACancelStopsAStreamedWrite) {
    std::string inhalt;
    // More than the ring and both sockets' buffers hold (the sender's at most 4 MB).
    for (int i = 0; inhalt.size() < (12u << 20); ++i)
        inhalt += "Satz " + std::to_string(i) + " abcdefghijklmnopqrstuvwxyz0123456789\n";
    const std::string lokal = verz + "/quelle.txt";
    SchreibDatei(lokal, inhalt);
    KurzServer server;
    server.Start("", SIZE_MAX, true);
    std::ofstream(ini, std::ios::trunc) << "[Settings]\nSplash=0\n";
    port = static_cast<int>(server.port);
    benutzer = "kalwtest";
    Profil("KURZ", "FTP_UNIX", "pw");
    ASSERT_EQ(0, Kdo(1, Utf8ToU16("READ '" + lokal + "'"))) << Protokoll();
    Arb(1)->Set_Modif();
    host.onPump = [&server] {
        if (server.angefangen && !fernabbruch) {
            fernabbruch = 1;
            server.Weiter();
        }
    };
    EXPECT_NE(0, Kdo(1, u"WRITE 'KURZ R=datei.txt',O"));
    host.onPump = nullptr;
    EXPECT_TRUE(server.angefangen);
    EXPECT_LT(server.empfangen.size(), inhalt.size());
    EXPECT_TRUE(Arb(1)->IsModified());
    EXPECT_NE(std::string::npos, Protokoll().find(std::strerror(ECANCELED))) << Protokoll();
    Arb(1)->SetModifiedFlag(false);
}

} // namespace
