// A procedure dialog in the real program under Xvfb: kalw runs a command file
// whose WINGEN statements build a dialog and show it; the answer is typed into
// its edit with real key events and Enter presses the default button; the
// command file's next line writes the area to a file named by the answer. The
// picture of the dialog goes to the build folder's screenshots/.
#include "x11test.h"

#include <iterator>

namespace {

using namespace x11test;

TEST_F(BildschirmX11, AProcedureDialogIsAnsweredByTyping) {
    const std::string datei = verz.pfad + "/daten.txt";
    std::ofstream(datei) << "alpha\nbeta\ngamma\n";
    const std::string job = verz.pfad + "/frage.kal";
    std::ofstream(job) << "@SET #L1=1\n@SET #L2=3\n@SET #S1='vorschlag'\n"
                       << "@WINGEN use=0\n"
                       << "@WINGEN title='Antwort bitte'\n"
                       << "@WINGEN static=(10,8,50,10),'Name:'\n"
                       << "@WINGEN edit=(60,6,110,12),#S1\n"
                       << "@WINGEN toggle=(10,24,100,10),'Merken',#I2\n"
                       << "@WINGEN listbox=(10,38,160,36),#L1,#L2,0,#I3\n"
                       << "@WINGEN button=(10,80,50,14),'OK',update,default,close,1\n"
                       << "@WINGEN button=(120,80,50,14),'Abbrechen',cancel,close,2\n"
                       << "@WINGEN out=0,center\n"
                       << "@WRITE '" << verz.pfad << "/'+#S1+'.txt'\n";
    const std::string id = Starte_Kalw({datei, "-i", job}, "daten.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";

    std::string dialog;
    for (const auto ende = Uhr::now() + std::chrono::seconds(30); dialog.empty() && Uhr::now() < ende;)
        dialog = Fenster("Antwort bitte");
    ASSERT_FALSE(dialog.empty()) << "the procedure showed no dialog";
    Bild(dialog, "eigdial-x11-start.png");
    Frage({xdotool, "windowfocus", "--sync", dialog});
    // The edit has the focus first: select its text and type over it.
    Frage({xdotool, "key", "--delay", "50", "ctrl+a"});
    Frage({xdotool, "type", "--delay", "30", "antwort"});
    Bild(dialog, "eigdial-x11-getippt.png");
    Frage({xdotool, "key", "Return"});

    // The file the answer names, once written whole.
    const std::string aus = verz.pfad + "/antwort.txt";
    const auto inhalt = [&] {
        std::ifstream ein(aus, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(ein), {});
    };
    bool da = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(30); !da && Uhr::now() < ende;) {
        da = inhalt().find("gamma") != std::string::npos;
        if (!da) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(da) << "the procedure did not write the file its answer names";
    EXPECT_EQ(0u, inhalt().find("alpha"));
    EXPECT_TRUE(Fenster("Antwort bitte").empty());
}

} // namespace
