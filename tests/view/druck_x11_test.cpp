// Printing in the real program under Xvfb: Ctrl+P on a file of a million records,
// the print dialog's PDF file, and the run's progress window (a run of some
// 17,000 pages): the window shows while the pages print, the main window
// repaints what the progress window uncovers, and the cancel button ends the run
// with no PDF and no file of the run left in the folder; the window then answers
// keys again. Pictures in the build folder under screenshots/. Skipped where Xvfb,
// xdotool, ImageMagick's import, xclip or timeout are not installed.
#include "x11test.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace x11test;

class DruckX11 : public BildschirmX11 {
  protected:
    // A visible window named exactly name other than ausser; empty while none.
    std::string Fenster_Ausser(const std::string& name, const std::string& ausser) {
        for (const std::string& id : Fenster_Liste("^" + name + "$"))
            if (id != ausser) return id;
        return {};
    }
    // The window's position and size on the screen: x, y, width, height.
    std::vector<int> Geometrie(const std::string& id) {
        const std::string g = Frage({xdotool, "getwindowgeometry", "--shell", id});
        std::vector<int> v;
        for (const char* k : {"X=", "Y=", "WIDTH=", "HEIGHT="}) {
            const size_t p = g.find(std::string("\n") + k);
            v.push_back(p == std::string::npos ? -1 : std::stoi(g.substr(p + 1 + std::strlen(k))));
        }
        return v;
    }
    std::vector<std::string> Dateien() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(verz.pfad))
            v.push_back(e.path().filename().string());
        std::sort(v.begin(), v.end());
        return v;
    }
};

// Incident: a million records printed to a PDF for 23 seconds with no progress, no
// cancel and no repaint; the clicks came through at the end.
TEST_F(DruckX11, TheProgressWindowShowsKeepsTheWindowPaintedAndCancelsWithoutAPdf) {
    const std::string datei = verz.pfad + "/million.txt";
    const std::string pdf = verz.pfad + "/million.pdf";
    if (!Ablage_Lesbar()) GTEST_SKIP() << "xclip or timeout is not installed";
    Zahlendatei(datei, 1000000);
    const std::string id = Starte_Kalw({datei}, "million.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no main window naming million.txt";
    ASSERT_FALSE(Gemalte_Ansicht(id, "kalw-druck-start.png").isNull());
    const std::vector<std::string> vorher = Dateien();

    // Ctrl+P: the print dialog; its output file field (Alt+D) takes the PDF's name.
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "ctrl+p"});
    std::string dialog;
    for (const auto ende = Uhr::now() + std::chrono::seconds(20); dialog.empty() && Uhr::now() < ende;)
        dialog = Fenster_Ausser("Drucken", "");
    ASSERT_FALSE(dialog.empty()) << "Ctrl+P showed no print dialog";
    Frage({xdotool, "windowfocus", "--sync", dialog});
    // The windows the editor shows now; the field's completion list would be one more.
    const auto fenster = [&] {
        return Frage({xdotool, "search", "--onlyvisible", "--pid", std::to_string(kpid)});
    };
    const std::string ohneliste = fenster();
    Frage({xdotool, "key", "--delay", "100", "alt+d", "ctrl+a"});
    Frage({xdotool, "type", "--delay", "20", pdf});
    // The field catches up with the keys (each one makes it look into the folder
    // typed so far, slow in a full /tmp): it took them all once Ctrl+A Ctrl+C, sent
    // after them, put the whole name on the clipboard (a completion list that is
    // open hands those keys to the field). A picture of the dialog stopping to
    // change was no sign of that on a busy machine. The list still open would
    // take the Return for itself, so Escape closes it first.
    bool getippt = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(60); !getippt && Uhr::now() < ende;) {
        Frage({xdotool, "key", "ctrl+a", "ctrl+c"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        getippt = Ablage_Lesen({"-selection", "clipboard"}) == pdf;
    }
    Bild(dialog, "kalw-druck-dialog.png");
    ASSERT_TRUE(getippt) << "the output file field did not take the name typed";
    for (const auto ende = Uhr::now() + std::chrono::seconds(20);
         fenster() != ohneliste && Uhr::now() < ende;) {
        Frage({xdotool, "key", "Escape"});
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    Frage({xdotool, "key", "Return"});

    // The progress window: another window of that name.
    std::string fortschritt;
    for (const auto ende = Uhr::now() + std::chrono::seconds(30); fortschritt.empty() && Uhr::now() < ende;)
        fortschritt = Fenster_Ausser("Drucken", dialog);
    ASSERT_FALSE(fortschritt.empty()) << "no progress window while the pages print";
    Bild(fortschritt, "kalw-druck-fortschritt.png");

    // Moved over the view's top-left corner and away again, it leaves the ruler
    // drawn anew there: the main window repaints while the pages print.
    const std::vector<int> haupt = Geometrie(id), fg = Geometrie(fortschritt);
    ASSERT_EQ(4u, haupt.size());
    ASSERT_GT(fg[2], 0);
    QImage b = Gemalte_Ansicht(id, "kalw-druck-ansicht.png");
    ASSERT_FALSE(b.isNull());
    const QPoint lineal = ecke;
    Frage({xdotool, "windowmove", "--sync", fortschritt, std::to_string(haupt[0] + lineal.x()),
           std::to_string(haupt[1] + lineal.y())});
    Frage({xdotool, "windowmove", "--sync", fortschritt, std::to_string(fg[0]), std::to_string(fg[1])});
    bool gemalt = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); !gemalt && Uhr::now() < ende;) {
        b = Bild(id, "kalw-druck-neu-gemalt.png");
        const std::vector<QPoint> e = b.isNull() ? std::vector<QPoint>{} : Lineal_Ecken(b);
        gemalt = !e.empty() && e.front() == lineal;
    }
    EXPECT_TRUE(gemalt) << "the uncovered view was not painted anew while printing";
    EXPECT_FALSE(Fenster_Ausser("Drucken", dialog).empty()) << "the run ended before it was cancelled";

    // Its cancel button (bottom right) ends the run.
    Frage({xdotool, "mousemove", "--window", fortschritt, std::to_string(fg[2] - 45),
           std::to_string(fg[3] - 20), "click", "1"});
    bool zu = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(20); !zu && Uhr::now() < ende;)
        zu = Fenster_Ausser("Drucken", "").empty();
    ASSERT_TRUE(zu) << "the progress window stayed";
    // The half-written file goes right after its window; a loaded machine may
    // show the folder in between.
    bool weg = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(20); !weg && Uhr::now() < ende;) {
        weg = Dateien() == vorher;
        if (!weg) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(fs::exists(pdf)) << "a half PDF was left";
    EXPECT_EQ(vorher, Dateien());

    // The window is the user's again: Page Down scrolls.
    const QImage oben = Gemalte_Ansicht(id, "kalw-druck-danach.png");
    ASSERT_FALSE(oben.isNull());
    const QSize z = Zelle(oben);
    const QImage zeile = oben.copy(0, z.height(), 20 * z.width(), z.height());
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "Next"});
    bool bewegt = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); !bewegt && Uhr::now() < ende;) {
        const QImage n = Ansicht(id, "kalw-druck-blaettern.png");
        bewegt = !n.isNull() && n.copy(0, z.height(), 20 * z.width(), z.height()) != zeile;
    }
    EXPECT_TRUE(bewegt) << "Page Down did not scroll after the run";
}

} // namespace
