// The editor on a real X server: kalw started with a file under Xvfb shows it in
// a window of its own: the ruler, the mark column, line numbers, the record
// texts and the command row, in the colours of the settings; a Page Down key
// sent to the window scrolls it, and so does the wheel. The window is grabbed as
// a picture and its pixels are read (the pictures stay in the build folder under
// screenshots/). Keys typed on the X server edit a record and write the file
// through a command typed into the command field. Skipped where Xvfb, xdotool
// or ImageMagick's import are not installed.
#include <gtest/gtest.h>

#include "tempverz.h"

#include <QColor>
#include <QImage>

#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

std::string Suche_Programm(const std::string& name) {
    const char* pfad = std::getenv("PATH");
    std::string p = pfad ? pfad : "/usr/bin:/bin";
    size_t anf = 0;
    while (anf <= p.size()) {
        const size_t ende = p.find(':', anf);
        const std::string verz = p.substr(anf, ende == std::string::npos ? std::string::npos : ende - anf);
        const fs::path kandidat = fs::path(verz) / name;
        if (!verz.empty() && ::access(kandidat.c_str(), X_OK) == 0) return kandidat.string();
        if (ende == std::string::npos) break;
        anf = ende + 1;
    }
    return {};
}

// A child process with its own environment; stdout optionally into a file.
pid_t Starte(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& ausgabe = {}) {
    std::vector<std::string> umgebung;
    for (char** e = environ; *e; ++e) {
        const std::string s = *e;
        const std::string name = s.substr(0, s.find('='));
        if (!env.contains(name)) umgebung.push_back(s);
    }
    for (const auto& [k, v] : env)
        if (!v.empty()) umgebung.push_back(k + "=" + v);
    std::vector<char*> a, u;
    for (const std::string& s : argv)
        a.push_back(const_cast<char*>(s.c_str()));
    a.push_back(nullptr);
    for (std::string& s : umgebung)
        u.push_back(s.data());
    u.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!ausgabe.empty())
        posix_spawn_file_actions_addopen(&fa, 1, ausgabe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    if (posix_spawn(&pid, a[0], &fa, nullptr, a.data(), u.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    return pid;
}

int Warte(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Beende(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 50; ++i) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    Warte(pid);
}

std::string Lies(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class BildschirmX11 : public ::testing::Test {
  protected:
    std::string xvfb, xdotool, import;
    TempVerz verz;
    std::string anzeige;
    pid_t xpid = -1, kpid = -1;

    void SetUp() override {
        xvfb = Suche_Programm("Xvfb");
        xdotool = Suche_Programm("xdotool");
        import = Suche_Programm("import");
        if (xvfb.empty() || xdotool.empty() || import.empty())
            GTEST_SKIP() << "Xvfb, xdotool or import (ImageMagick) is not installed";
        // The server tells its display number through a pipe once it listens.
        int rohr[2];
        ASSERT_EQ(0, ::pipe(rohr));
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addclose(&fa, rohr[0]);
        const std::string fd = std::to_string(rohr[1]);
        std::vector<std::string> a = {xvfb,          "-displayfd", fd,    "-screen", "0",
                                      "1024x768x24", "-nolisten",  "tcp", "-dpi",    "96"};
        std::vector<char*> av;
        for (std::string& s : a)
            av.push_back(s.data());
        av.push_back(nullptr);
        ASSERT_EQ(0, posix_spawn(&xpid, xvfb.c_str(), &fa, nullptr, av.data(), environ));
        posix_spawn_file_actions_destroy(&fa);
        ::close(rohr[1]);
        std::string nummer;
        char c;
        while (::read(rohr[0], &c, 1) == 1 && c != '\n')
            nummer += c;
        ::close(rohr[0]);
        ASSERT_FALSE(nummer.empty()) << "Xvfb did not start";
        anzeige = ":" + nummer;
    }
    void TearDown() override {
        Beende(kpid);
        Beende(xpid);
    }
    std::map<std::string, std::string> Umgebung() const {
        const std::string v = verz.pfad;
        return {{"DISPLAY", anzeige},
                {"QT_QPA_PLATFORM", "xcb"},
                {"HOME", v},
                {"XDG_CONFIG_HOME", v + "/config"},
                {"XDG_STATE_HOME", v + "/state"},
                {"XDG_RUNTIME_DIR", v},
                {"TMP", v},
                {"APPDATA", ""},
                {"WAYLAND_DISPLAY", ""}};
    }
    // Runs a helper and returns what it printed.
    std::string Frage(const std::vector<std::string>& argv) {
        const std::string aus = verz.pfad + "/ausgabe.txt";
        const pid_t p = Starte(argv, Umgebung(), aus);
        if (p < 0) return {};
        Warte(p);
        return Lies(aus);
    }
    // The id of the window whose title contains name; empty until it is shown.
    std::string Fenster(const std::string& name) {
        std::string id = Frage({xdotool, "search", "--onlyvisible", "--name", name});
        if (const size_t n = id.find('\n'); n != std::string::npos) id.resize(n);
        return id;
    }
    QImage Bild(const std::string& id, const std::string& name) {
        const fs::path ziel = fs::path(KALW_BINARY_DIR) / "screenshots" / name;
        fs::create_directories(ziel.parent_path());
        Frage({import, "-display", anzeige, "-window", id, ziel.string()});
        return QImage(QString::fromStdString(ziel.string()));
    }
};

bool Gleich(QRgb p, int r, int g, int b) {
    return qRed(p) == r && qGreen(p) == g && qBlue(p) == b;
}

// Share of the pixels of a horizontal stretch that have the colour.
double Anteil(const QImage& b, int y, int x0, int x1, int r, int g, int bl) {
    int n = 0, treffer = 0;
    for (int x = x0; x < x1 && x < b.width(); ++x, ++n)
        if (Gleich(b.pixel(x, y), r, g, bl)) ++treffer;
    return n ? static_cast<double>(treffer) / n : 0;
}

TEST_F(BildschirmX11, TheFileAppearsWithRulerLineNumbersTextAndCommandRowAndScrolls) {
    const std::string datei = verz.pfad + "/probe.txt";
    {
        std::ofstream aus(datei);
        for (int i = 1; i <= 200; ++i)
            aus << "Zeile " << i << " KALW zeigt Saetze\n";
    }
    // The backup and autosave folders exist, so no question about them stops the start.
    fs::create_directories(verz.pfad + "/state/kalw/backup");
    fs::create_directories(verz.pfad + "/state/kalw/autosave");
    fs::permissions(verz.pfad, fs::perms::owner_all, fs::perm_options::replace);
    const std::string kalw = std::string(KALW_BINARY_DIR) + "/kalw";
    kpid = Starte({kalw, datei}, Umgebung());
    ASSERT_GT(kpid, 0);
    std::string id;
    for (const auto ende = Uhr::now() + std::chrono::seconds(30); id.empty() && Uhr::now() < ende;)
        id = Fenster("probe.txt");
    ASSERT_FALSE(id.empty()) << "no window with the file's name";

    // Waits until the view has painted: the ruler's grey in the top-left cell.
    QImage b;
    for (const auto ende = Uhr::now() + std::chrono::seconds(20); Uhr::now() < ende;) {
        b = Bild(id, "kalw-probe.png");
        if (!b.isNull() && Gleich(b.pixel(1, 1), 128, 128, 128)) break;
    }
    ASSERT_FALSE(b.isNull());
    ASSERT_TRUE(Gleich(b.pixel(1, 1), 128, 128, 128)) << "the ruler (BCScale) is not in the top-left cell";

    // The cell height: where the mark column turns from the ruler's grey to white.
    int zh = 0;
    while (zh < b.height() && Gleich(b.pixel(1, zh), 128, 128, 128))
        ++zh;
    ASSERT_GT(zh, 8);
    ASSERT_TRUE(Gleich(b.pixel(1, zh + 1), 255, 255, 255)) << "mark column (BCMarkOv)";
    // The cell width: where the mark column meets the line number's dark grey.
    const int y1 = zh + zh / 2;
    int zb = 0;
    while (zb < b.width() && Gleich(b.pixel(zb, zh + 1), 255, 255, 255))
        ++zb;
    ASSERT_GT(zb, 4);
    const int datenx = 9 * zb;
    EXPECT_GT(Anteil(b, zh + 1, zb, datenx - zb, 96, 96, 96), 0.9) << "line numbers (BCRecNum)";
    bool ziffer = false, text = false;
    for (int y = zh; y < 2 * zh; ++y) {
        ziffer = ziffer || Anteil(b, y, zb, datenx, 255, 255, 255) > 0;
        text = text || Anteil(b, y, datenx, datenx + 10 * zb, 0, 0, 0) > 0;
    }
    EXPECT_TRUE(ziffer) << "no digits drawn in the line number";
    EXPECT_TRUE(text) << "no record text drawn";
    EXPECT_GT(Anteil(b, y1, datenx, datenx + 30 * zb, 192, 192, 192), 0.5) << "record text area (BCNOver)";

    // The command row: the field's light grey at the left below the data rows
    // (its first cells may hold the caret).
    int kdo = -1;
    for (int y = zh; y < b.height() && kdo < 0; ++y)
        if (Gleich(b.pixel(2 * zb + 1, y), 216, 216, 216)) kdo = y;
    ASSERT_GT(kdo, 5 * zh) << "no command field (BCCmdLine)";
    EXPECT_GT(Anteil(b, kdo + 1, zb, 20 * zb, 216, 216, 216), 0.9);

    // Page Down moves the first record out of the window.
    const QImage vorher = b.copy(0, zh, datenx, zh);
    Frage({xdotool, "key", "--window", id, "Next"});
    bool bewegt = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(10); !bewegt && Uhr::now() < ende;) {
        b = Bild(id, "kalw-probe-seite.png");
        bewegt = !b.isNull() && b.copy(0, zh, datenx, zh) != vorher;
    }
    EXPECT_TRUE(bewegt) << "Page Down did not scroll";

    // Two notches of the wheel up (button 4) move the rows down again.
    const QImage seite = b.copy(0, zh, datenx, zh);
    Frage({xdotool, "mousemove", "--window", id, std::to_string(datenx + 5 * zb), std::to_string(5 * zh),
           "click", "4", "click", "4"});
    bewegt = false;
    for (const auto ende = Uhr::now() + std::chrono::seconds(10); !bewegt && Uhr::now() < ende;) {
        b = Bild(id, "kalw-probe-rad.png");
        bewegt = !b.isNull() && b.copy(0, zh, datenx, zh) != seite && b.copy(0, zh, datenx, zh) != vorher;
    }
    EXPECT_TRUE(bewegt) << "the wheel did not scroll";
}

// Real X key events (the XTEST extension, as a keyboard sends them) edit a
// record and type a WRITE into the command field; the file on disk holds the edit.
TEST_F(BildschirmX11, KeysTypedOnTheXServerEditARecordAndWriteTheFile) {
    const std::string datei = verz.pfad + "/tippen.txt";
    {
        std::ofstream aus(datei);
        aus << "alpha\nbeta\ngamma\n";
    }
    fs::create_directories(verz.pfad + "/state/kalw/backup");
    fs::create_directories(verz.pfad + "/state/kalw/autosave");
    fs::permissions(verz.pfad, fs::perms::owner_all, fs::perm_options::replace);
    const std::string kalw = std::string(KALW_BINARY_DIR) + "/kalw";
    kpid = Starte({kalw, datei}, Umgebung());
    ASSERT_GT(kpid, 0);
    std::string id;
    for (const auto ende = Uhr::now() + std::chrono::seconds(30); id.empty() && Uhr::now() < ende;)
        id = Fenster("tippen.txt");
    ASSERT_FALSE(id.empty()) << "no window with the file's name";
    QImage b;
    for (const auto ende = Uhr::now() + std::chrono::seconds(20); Uhr::now() < ende;) {
        b = Bild(id, "kalw-tippen.png");
        if (!b.isNull() && Gleich(b.pixel(1, 1), 128, 128, 128)) break;
    }
    ASSERT_FALSE(b.isNull());

    // The keyboard goes to the window; the keys come from the X server itself.
    Frage({xdotool, "windowfocus", "--sync", id});
    // F2 opens the records for input, Tab goes to the first record's text.
    Frage({xdotool, "key", "--delay", "50", "F2", "Tab"});
    Frage({xdotool, "type", "--delay", "30", "XY"});
    Frage({xdotool, "key", "--delay", "50", "Escape"});
    const std::string ziel = verz.pfad + "/out.txt";
    Frage({xdotool, "type", "--delay", "30", "WRITE '" + ziel + "'"});
    Bild(id, "kalw-tippen-kdo.png");
    Frage({xdotool, "key", "Return"});
    std::string inhalt;
    for (const auto ende = Uhr::now() + std::chrono::seconds(15); Uhr::now() < ende;) {
        inhalt = Lies(ziel);
        if (inhalt.find("gamma") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Bild(id, "kalw-tippen-fertig.png");
    EXPECT_EQ("XYalpha\nbeta\ngamma\n", inhalt);
}

} // namespace
