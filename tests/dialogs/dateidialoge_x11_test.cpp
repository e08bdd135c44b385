// The further-files dialog in the real program under Xvfb: READ without a name
// typed into the command field shows "Weitere Dateien" with the file of the
// command line, and its OK opens the file into the empty area of the command.
// The picture of the dialog goes to the build folder's screenshots/.
#include "x11test.h"

namespace {

using namespace x11test;

TEST_F(BildschirmX11, ReadWithoutANameShowsTheFurtherFilesAndOpensTheChoice) {
    const std::string datei = verz.pfad + "/zuletzt.txt";
    std::ofstream(datei) << "alpha\n";
    const std::string id = Starte_Kalw({datei}, "zuletzt.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-weitere-start.png").isNull());

    // The main window's title names the active area.
    const auto titel = [&] { return Titel(id); };
    const auto warte = [&](bool mitdatei) {
        for (const auto ende = Uhr::now() + std::chrono::seconds(20); Uhr::now() < ende;)
            if ((titel().find("zuletzt.txt") != std::string::npos) == mitdatei) return true;
        return false;
    };

    // A new empty area, then READ without a name in its command field.
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "--delay", "50", "ctrl+n"});
    ASSERT_TRUE(warte(false)) << titel();
    Frage({xdotool, "type", "--delay", "30", "READ"});
    Frage({xdotool, "key", "Return"});
    std::string dialog;
    for (const auto ende = Uhr::now() + std::chrono::seconds(20); dialog.empty() && Uhr::now() < ende;)
        dialog = Fenster("Weitere Dateien");
    ASSERT_FALSE(dialog.empty()) << "no further-files dialog";
    Bild(dialog, "weiterefiles-x11.png");

    // OK: the file opens into the empty area, which becomes the active one.
    Frage({xdotool, "key", "Return"});
    EXPECT_TRUE(warte(true)) << titel();
    EXPECT_TRUE(Fenster("Weitere Dateien").empty());
    Bild(id, "kalw-weitere-fertig.png");
}

} // namespace
