// The search dialogs on a real X server: Ctrl+F in the view opens the Search
// dialog, a term typed and Enter mark the hit (the hit colour on the record's
// row); Ctrl+R opens Replace and its "&Multi-String..." the conditions. Each
// form is pictured (screenshots/such-*.png in the build folder). Skipped where
// Xvfb, xdotool or import are not installed.
#include "x11test.h"

namespace {

using namespace x11test;

// The screen row (0: the ruler) of the first pixel in the hit colour; -1 none.
int Trefferreihe(const QImage& b, int zh) {
    for (int y = 0; y < b.height(); ++y)
        if (Anteil(b, y, 0, b.width(), 255, 0, 0) > 0) return y / zh;
    return -1;
}

class SuchX11 : public BildschirmX11 {
  protected:
    // The window whose title contains name, waiting up to 20 seconds.
    std::string Warte_Fenster(const std::string& name) {
        std::string id;
        for (const auto ende = Uhr::now() + std::chrono::seconds(20); id.empty() && Uhr::now() < ende;) {
            id = Fenster(name);
            if (id.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return id;
    }
    // Waits up to 20 seconds until no window's title contains name.
    bool Warte_Zu(const std::string& name) {
        for (const auto ende = Uhr::now() + std::chrono::seconds(20); Uhr::now() < ende;) {
            if (Fenster(name).empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
};

TEST_F(SuchX11, CtrlFOpensTheSearchAndEnterMarksTheHit) {
    const std::string datei = verz.pfad + "/suche.txt";
    std::ofstream(datei) << "eins\nzwei\ndrei\nvier\n";
    const std::string id = Starte_Kalw({datei}, "suche.txt");
    ASSERT_GT(kpid, 0);
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    QImage b = Gemalte_Ansicht(id, "such-start.png");
    ASSERT_FALSE(b.isNull());
    const QSize z = Zelle(b);
    ASSERT_GT(z.height(), 8);
    ASSERT_EQ(-1, Trefferreihe(b, z.height()));

    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "ctrl+f"});
    const std::string such = Warte_Fenster("^Suchen \\[On");
    ASSERT_FALSE(such.empty()) << "Ctrl+F opened no search dialog";
    Bild(such, "such-suchen.png");
    Frage({xdotool, "windowfocus", "--sync", such});
    Frage({xdotool, "type", "--delay", "30", "drei"});
    Frage({xdotool, "key", "Return"});
    ASSERT_TRUE(Warte_Zu("^Suchen \\[On")) << "the dialog stayed after its search";
    int reihe = -1;
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); reihe < 0 && Uhr::now() < ende;) {
        b = Ansicht(id, "such-treffer.png");
        if (!b.isNull()) reihe = Trefferreihe(b, z.height());
    }
    EXPECT_EQ(3, reihe) << "the hit is not on the third record's row";

    // Replace and the Multi-String conditions, pictured; Escape closes each.
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "ctrl+r"});
    const std::string ersetzen = Warte_Fenster("Suchen und ersetzen");
    ASSERT_FALSE(ersetzen.empty()) << "Ctrl+R opened no replace dialog";
    Bild(ersetzen, "such-ersetzen.png");
    Frage({xdotool, "windowfocus", "--sync", ersetzen});
    Frage({xdotool, "key", "Escape"});
    ASSERT_TRUE(Warte_Zu("Suchen und ersetzen"));
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "ctrl+k"});
    const std::string kopieren = Warte_Fenster("Suchen und kopieren");
    ASSERT_FALSE(kopieren.empty()) << "Ctrl+K opened no copy dialog";
    Bild(kopieren, "such-kopieren.png");
    Frage({xdotool, "windowfocus", "--sync", kopieren});
    Frage({xdotool, "key", "alt+m"});
    const std::string multi = Warte_Fenster("Multi-String");
    ASSERT_FALSE(multi.empty()) << "Alt+M opened no Multi-String dialog";
    Bild(multi, "such-multistring.png");
    Frage({xdotool, "windowfocus", "--sync", multi});
    Frage({xdotool, "key", "Escape"});
    ASSERT_TRUE(Warte_Zu("Multi-String"));
    Frage({xdotool, "windowfocus", "--sync", kopieren});
    Frage({xdotool, "key", "Escape"});
    ASSERT_TRUE(Warte_Zu("Suchen und kopieren"));
    Frage({xdotool, "windowfocus", "--sync", id});
    Frage({xdotool, "key", "ctrl+l"});
    const std::string loeschen = Warte_Fenster("Suchen und l");
    ASSERT_FALSE(loeschen.empty()) << "Ctrl+L opened no delete dialog";
    Bild(loeschen, "such-loeschen.png");
    Frage({xdotool, "windowfocus", "--sync", loeschen});
    Frage({xdotool, "key", "Escape"});
    EXPECT_TRUE(Warte_Zu("Suchen und l"));
}

} // namespace
