// The exit code of a kalw -e -c run whose remote transfer fails, with the
// transfer messages going where they go by default (the output protocol):
// - FTP: wrong password, host down, missing file, file the host refuses to
//   read or to take; FTPS: a certificate that does not verify.
// - SFTP: unknown and changed host key, wrong password, the host's disk full
//   in the middle of a write, the connection dropped in the middle of a write.
// Each ends the run with 1; the same transfers that work end it with 0. No run
// shows the SSH library's own log on standard error.
#include "ftp_server.h"
#include "shell/kalw_prozess.h"
#include "sshd_server.h"

#include <pwd.h>

namespace {

namespace fs = std::filesystem;

// One -c run: what the host holds, the command lines, the exit code expected.
struct ExitLauf {
    const char* name;
    const char* kdo; // "%R" stands for the remote folder
    int rc;
};

class FernExit : public Kalw {
  protected:
    std::string ini;

    void SetUp() override {
        Kalw::SetUp();
        fs::create_directories(tmp / "cfg/ZUB");
        fs::permissions(tmp / "cfg/ZUB", fs::perms::owner_all);
        ini = tmp / "cfg/ZUB/KALW.INI";
        SchreibDatei(ini, "[Settings]\nSplash=0\n");
        // Local data larger than a few blocks, for the writes.
        std::string gross;
        for (int i = 0; i < 2000; ++i)
            gross += "Satz " + std::to_string(i) + " mit etwas Text dahinter\n";
        SchreibDatei(tmp / "gross.txt", gross);
    }
    void Profil(const std::string& name, int port, const std::string& benutzer, const std::string& passwort,
                const std::string& typ, int crypt = 0) {
        std::ofstream(ini, std::ios::app)
            << "[FT_" << name << "]\nHost=127.0.0.1\nPort=" << port << "\nUserId=" << benutzer
            << "\nLogonPass=" << passwort << "\nProfiltyp=" << typ
            << "\nStdCode=0\nFtpPassiv=1\nUserCrypt=" << crypt << "\n";
    }
    // Runs each row's lines as a -c file; the failures name the row.
    void Pruefe(const std::vector<ExitLauf>& laeufe, const std::string& fernverz,
                const std::vector<std::string>& umgebung = {}) {
        for (const ExitLauf& l : laeufe) {
            std::string zeilen = l.kdo;
            for (size_t p; (p = zeilen.find("%R")) != std::string::npos;)
                zeilen.replace(p, 2, fernverz);
            SchreibDatei(tmp / "kdo.txt", zeilen);
            const Ergebnis e = Starte({"-e", "-c", "kdo.txt"}, umgebung);
            EXPECT_EQ(l.rc, e.rc) << l.name << "\n" << e.fehler;
            // The SSH library's own log stays off standard error.
            EXPECT_EQ(std::string::npos, e.fehler.find("] ssh_")) << l.name << "\n" << e.fehler;
        }
    }
};

TEST_F(FernExit, FailedFtpTransfersEndTheRunWith1) {
    if (::access(ftptest::VSFTPD, X_OK) != 0) GTEST_SKIP() << "vsftpd is not installed";
    ftptest::FtpServer ftp;
    ASSERT_TRUE(ftp.Start(false)) << ftp.fehler;
    const int port = static_cast<int>(ftp.port);
    Profil("FERN", port, ftptest::BENUTZER, ftptest::PASSWORT, "FTP_UNIX");
    Profil("FALSCH", port, ftptest::BENUTZER, "falsch-Geheim", "FTP_UNIX");
    Profil("TOT", static_cast<int>(ftptest::FreierPort()), ftptest::BENUTZER, ftptest::PASSWORT, "FTP_UNIX");
    ftp.Schreib("da.txt", "eins\n");
    // The host's user may neither read this file nor write into this folder.
    ftp.Schreib("geheim.txt", "zwei\n");
    ASSERT_EQ(0, ::chown((ftp.home + "/geheim.txt").c_str(), 0, 0));
    ASSERT_EQ(0, ::chmod((ftp.home + "/geheim.txt").c_str(), 0600));
    fs::create_directories(ftp.home + "/zu");
    Pruefe({{"read", "READ 'FERN R=da.txt'\n", 0},
            {"write", "READ 'gross.txt'\nWRITE 'FERN R=neu.txt'\n", 0},
            {"wrong password", "READ 'FALSCH R=da.txt'\n", 1},
            {"host down", "READ 'TOT R=da.txt'\n", 1},
            {"missing file", "READ 'FERN R=fehlt.txt'\n", 1},
            {"file refused to read", "READ 'FERN R=geheim.txt'\n", 1},
            {"file refused to write", "READ 'gross.txt'\nWRITE 'FERN R=zu/neu.txt'\n", 1}},
           "");
    EXPECT_TRUE(ftp.Gibt("neu.txt"));
}

TEST_F(FernExit, AnUnacceptedCertificateEndsTheRunWith1) {
    if (::access(ftptest::VSFTPD, X_OK) != 0) GTEST_SKIP() << "vsftpd is not installed";
    ftptest::FtpServer ftp;
    ASSERT_TRUE(ftp.Start(true)) << ftp.fehler;
    Profil("FERN", static_cast<int>(ftp.port), ftptest::BENUTZER, ftptest::PASSWORT, "FTP_UNIX", 2);
    ftp.Schreib("da.txt", "eins\n");
    const ExitLauf lauf = {"read", "READ 'FERN R=da.txt'\n", 0};
    Pruefe({lauf}, "", {"SSL_CERT_FILE=" + ftp.cafile});
    Pruefe({{"self-signed certificate not trusted", lauf.kdo, 1}}, "");
}

// The program looks for known host keys in the home folder of its user's
// account, not in $HOME: the runs that know the test host's key get a home
// folder of their own in a private mount namespace, with that key in it.
TEST_F(FernExit, FailedSftpTransfersEndTheRunWith1) {
    if (!sshdtest::SshdServer::Vorhanden()) GTEST_SKIP() << "sshd is not installed";
    const passwd* pw = ::getpwuid(::getuid());
    if (::getuid() != 0 || !pw || !pw->pw_dir || !fs::is_directory(pw->pw_dir))
        GTEST_SKIP() << "a home folder of its own for the program needs root";
    const std::string h = pw->pw_dir;
    fs::create_directories(tmp / "sshd");
    sshdtest::SshdServer sshd;
    ASSERT_EQ("", sshd.Start(tmp / "sshd"));
    const auto mitSchluessel = [&](const std::string& zeile) {
        SchreibDatei(tmp / "known_hosts", zeile);
        const std::string skript = "mount -t tmpfs none '" + h + "' && mkdir -m 700 '" + h +
                                   "/.ssh' && cp '" + tmp / "known_hosts" + "' '" + h +
                                   "/.ssh/' && exec \"$0\" \"$@\"";
        huelle = {"/usr/bin/unshare", "-m", "--propagation", "private", "/bin/sh", "-c", skript};
    };
    Profil("FERN", sshd.port, sshdtest::BENUTZER, sshd.passwort, "FTP_SSH");
    Profil("FALSCH", sshd.port, sshdtest::BENUTZER, "falsch-Geheim", "FTP_SSH");
    SchreibDatei(sshd.home + "/da.txt", "eins\n");
    const std::string fern = sshd.home + "/";

    Pruefe({{"unknown host key", "READ 'FERN R=%Rda.txt'\n", 1}}, fern);
    ASSERT_EQ(
        0, sshdtest::Befehl({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", tmp / "anderer"},
                            tmp / "keygen.log"));
    const std::string anderer = LiesDatei(tmp / "anderer.pub");
    mitSchluessel("[127.0.0.1]:" + std::to_string(sshd.port) + " " +
                  anderer.substr(0, anderer.find(' ', anderer.find(' ') + 1)) + "\n");
    Pruefe({{"changed host key", "READ 'FERN R=%Rda.txt'\n", 1}}, fern);
    mitSchluessel(sshd.KnownHostsZeile());
    Pruefe({{"read", "READ 'FERN R=%Rda.txt'\n", 0},
            {"write", "READ 'gross.txt'\nWRITE 'FERN R=%Rneu.txt'\n", 0},
            {"wrong password", "READ 'FALSCH R=%Rda.txt'\n", 1},
            {"missing file", "READ 'FERN R=%Rfehlt.txt'\n", 1}},
           fern);
    EXPECT_EQ(LiesDatei(tmp / "gross.txt"), LiesDatei(sshd.home + "/neu.txt"));

    // The host's file size limit: past it a write fails, or (without the
    // signal ignored) the host's side of the connection ends.
    for (const auto& [name, vorspann] : {std::pair{"host's disk full", "trap '' XFSZ; ulimit -f 8;"},
                                         std::pair{"connection dropped", "ulimit -f 8;"}}) {
        sshd.Stopp();
        fs::remove_all(tmp / "sshd");
        fs::create_directories(tmp / "sshd");
        ASSERT_EQ("", sshd.Start(tmp / "sshd", vorspann));
        mitSchluessel(sshd.KnownHostsZeile());
        std::ofstream(ini, std::ios::trunc) << "[Settings]\nSplash=0\n";
        Profil("FERN", sshd.port, sshdtest::BENUTZER, sshd.passwort, "FTP_SSH");
        Pruefe({{name, "READ 'gross.txt'\nWRITE 'FERN R=%Rneu.txt'\n", 1}}, fern);
        EXPECT_LT(LiesDatei(sshd.home + "/neu.txt").size(), LiesDatei(tmp / "gross.txt").size()) << name;
    }
}

} // namespace
