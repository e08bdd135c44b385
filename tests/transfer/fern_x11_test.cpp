// A remote file read in the real program under Xvfb: READ with a transfer
// profile typed into the command field, the logon password asked in its dialog
// and typed there, and the records of the file on a local vsftpd in the view.
// The pictures go to the build folder's screenshots/.
#include "transfer_net/ftp_server.h"
#include "x11test.h"

namespace {

using namespace x11test;

TEST_F(BildschirmX11, RemoteReadAsksTheLogonPasswordInItsDialog) {
    if (::access(ftptest::VSFTPD, X_OK) != 0) GTEST_SKIP() << "vsftpd is not installed";
    ftptest::FtpServer ftp;
    ASSERT_TRUE(ftp.Start(false)) << ftp.fehler;
    ftp.Schreib("fern.txt", "Erster Satz vom Host\r\nZweiter Satz vom Host\r\n");

    // The program's settings as Starte_Kalw makes them, and the profile without
    // its password.
    const std::string datei = verz.pfad + "/start.txt";
    std::ofstream(datei) << "lokal\n";
    fs::create_directories(verz.pfad + "/state/kalw/backup");
    fs::create_directories(verz.pfad + "/state/kalw/autosave");
    fs::permissions(verz.pfad, fs::perms::owner_all, fs::perm_options::replace);
    OhneSplash();
    std::ofstream(verz.pfad + "/config/ZUB/KALW.INI", std::ios::app)
        << "[FT_XFERN]\nHost=127.0.0.1\nPort=" << ftp.port << "\nUserId=" << ftptest::BENUTZER
        << "\nLogonPass=?\nProfiltyp=FTP_UNIX\nFtpPassiv=1\n";
    kpid = Starte({std::string(KALW_BINARY_DIR) + "/kalw", datei}, Umgebung());
    ASSERT_GT(kpid, 0);
    std::string id2;
    for (const auto ende = Uhr::now() + std::chrono::seconds(30); id2.empty() && Uhr::now() < ende;)
        id2 = Fenster("start.txt");
    ASSERT_FALSE(id2.empty()) << "no main window";
    ASSERT_FALSE(Gemalte_Ansicht(id2, "fern-start-x11.png").isNull());

    const auto titel = [&] { return Titel(id2); };
    Frage({xdotool, "windowfocus", "--sync", id2});
    Frage({xdotool, "key", "--delay", "50", "ctrl+n"});
    for (const auto ende = Uhr::now() + std::chrono::seconds(20);
         titel().find("start.txt") != std::string::npos && Uhr::now() < ende;) {
    }
    Frage({xdotool, "type", "--delay", "30", "READ 'XFERN R=fern.txt'"});
    Frage({xdotool, "key", "Return"});

    std::string dialog;
    for (const auto ende = Uhr::now() + std::chrono::seconds(20); dialog.empty() && Uhr::now() < ende;)
        dialog = Fenster("Logon-Daten");
    ASSERT_FALSE(dialog.empty()) << "no logon dialog";
    Bild(dialog, "fern-logon-x11.png");
    Frage({xdotool, "windowfocus", "--sync", dialog});
    Frage({xdotool, "type", "--delay", "30", ftptest::PASSWORT});
    Frage({xdotool, "key", "Return"});

    bool gelesen = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(30); !gelesen && Uhr::now() < ende;)
        gelesen = titel().find("fern.txt") != std::string::npos;
    EXPECT_TRUE(gelesen) << titel();
    EXPECT_TRUE(Fenster("Logon-Daten").empty());
    EXPECT_FALSE(Gemalte_Ansicht(id2, "fern-gelesen-x11.png").isNull());
}

} // namespace
