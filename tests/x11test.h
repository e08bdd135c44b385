// A real X server for tests: Xvfb on a free display, kalw started on it with a
// private home, xdotool to send input. The test's own connection to the server
// finds windows and takes their pictures (kept in the build folder under
// screenshots/), which the tests ask for again and again until they come: a
// helper program for each question took more CPU than the program under test.
// The fixture skips where Xvfb, xdotool or ImageMagick's import is not installed.
#pragma once

#include <gtest/gtest.h>

#include "tempverz.h"

#include <QColor>
#include <QImage>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <poll.h>
#include <regex.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <cstddef>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace x11test {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

inline std::string Suche_Programm(const std::string& name) {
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
inline pid_t Starte(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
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

inline int Warte(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline void Beende(pid_t pid) {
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

inline std::string Lies(const fs::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file of n records, each its 0-based number in seven digits.
inline void Zahlendatei(const std::string& pfad, int n) {
    std::ofstream aus(pfad);
    char zeile[16];
    for (int i = 0; i < n; ++i) {
        std::snprintf(zeile, sizeof zeile, "%07d\n", i);
        aus << zeile;
    }
}

inline bool Gleich(QRgb p, int r, int g, int b) {
    return qRed(p) == r && qGreen(p) == g && qBlue(p) == b;
}

// The data rows of a view pictured from its ruler: down its line-number column
// (BCRecNum, or BCRecSel on a selected record).
inline int Datenreihen(const QImage& b, QSize z) {
    int n = 0;
    for (int r = 1; (r + 1) * z.height() <= b.height(); ++r, ++n) {
        const QRgb p = b.pixel(z.width() + 2, r * z.height() + z.height() / 2);
        if (!Gleich(p, 96, 96, 96) && !Gleich(p, 159, 159, 159)) break;
    }
    return n;
}

// The cell size of a view pictured from its top-left corner: the ruler's height,
// and where the mark column's white meets the line numbers.
inline QSize Zelle(const QImage& b) {
    int zh = 0;
    while (zh < b.height() && Gleich(b.pixel(1, zh), 128, 128, 128))
        ++zh;
    int zb = 0;
    while (zb < b.width() && Gleich(b.pixel(zb, zh + 1), 255, 255, 255))
        ++zb;
    return {zb, zh};
}

// Share of the pixels of a horizontal stretch that have the colour.
inline double Anteil(const QImage& b, int y, int x0, int x1, int r, int g, int bl) {
    int n = 0, treffer = 0;
    for (int x = x0; x < x1 && x < b.width(); ++x, ++n)
        if (Gleich(b.pixel(x, y), r, g, bl)) ++treffer;
    return n ? static_cast<double>(treffer) / n : 0;
}

// Whether row zeile of a view's picture (row 0 the ruler) shows a record: black
// letters in its first data columns on the grey of record text (BCNOver). The
// empty rows below the last record are white.
inline bool Satzzeile(const QImage& b, const QSize& zelle, int zeile) {
    const int zh = zelle.height(), zb = zelle.width();
    bool schrift = false;
    for (int y = zeile * zh; y < (zeile + 1) * zh; ++y)
        schrift = schrift || Anteil(b, y, 9 * zb, 12 * zb, 0, 0, 0) > 0;
    return schrift && Anteil(b, zeile * zh + 1, 9 * zb, 30 * zb, 192, 192, 192) > 0.5;
}

// The top-left corners of the rulers (their grey, BCScale) in a picture: where a
// run of at least 40 ruler pixels starts with no ruler pixel above it (the
// ruler's marks break the runs of its lower rows). One per view shown, top to
// bottom.
inline std::vector<QPoint> Lineal_Ecken(const QImage& b) {
    std::vector<QPoint> v;
    for (int y = 0; y < b.height(); ++y) {
        for (int x = 0; x + 40 < b.width(); ++x) {
            if (!Gleich(b.pixel(x, y), 128, 128, 128)) continue;
            if (x > 0 && Gleich(b.pixel(x - 1, y), 128, 128, 128)) continue;
            int lauf = 0;
            while (x + lauf < b.width() && Gleich(b.pixel(x + lauf, y), 128, 128, 128))
                ++lauf;
            bool oben = false;
            for (int i = 0; y > 0 && i < 40 && x + i < b.width(); ++i)
                oben = oben || Gleich(b.pixel(x + i, y - 1), 128, 128, 128);
            if (lauf >= 40 && !oben) v.emplace_back(x, y);
            x += lauf;
        }
    }
    return v;
}

// The test's connection to its X server for the questions it asks again and
// again: which shown windows carry a title, what a window's title is, what it
// shows.
class XAnfragen {
  public:
    explicit XAnfragen(const std::string& anzeige) : c(xcb_connect(anzeige.c_str(), nullptr)) {
        if (xcb_connection_has_error(c)) return;
        wurzel = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        netname = Atom("_NET_WM_NAME");
    }
    ~XAnfragen() { xcb_disconnect(c); }
    XAnfragen(const XAnfragen&) = delete;
    XAnfragen& operator=(const XAnfragen&) = delete;
    bool Offen() const { return wurzel != 0 && !xcb_connection_has_error(c); }

    // The shown windows whose WM_NAME matches muster (an extended regular
    // expression, case ignored), as xdotool search --onlyvisible --name lists
    // them: the children of a window in stacking order, then their children.
    std::vector<uint32_t> Suche(const std::string& muster) {
        std::vector<uint32_t> aus;
        regex_t re;
        if (!Offen() || ::regcomp(&re, muster.c_str(), REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0) return aus;
        Suche_Unter(wurzel, re, aus);
        ::regfree(&re);
        return aus;
    }
    // The window's title: _NET_WM_NAME, else WM_NAME; empty without one.
    std::string Titel(uint32_t w) {
        std::string t = Eigenschaft(w, netname);
        return t.empty() ? Eigenschaft(w, XCB_ATOM_WM_NAME) : t;
    }
    // The window's width; 0 when it is gone.
    int Breite(uint32_t w) { return Geometrie(w).breite; }
    // What the window shows, its children included; null when it is not shown.
    QImage Bild(uint32_t w) {
        const auto [breite, hoehe, tiefe] = Geometrie(w);
        if (tiefe != 24 || breite == 0 || hoehe == 0) return {};
        xcb_get_image_reply_t* b = xcb_get_image_reply(
            c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, breite, hoehe, ~0u), nullptr);
        if (!b) return {};
        QImage bild;
        // Depth 24 comes as 32 bits a pixel, blue first: the layout of RGB32.
        if (xcb_get_image_data_length(b) == static_cast<int>(breite) * hoehe * 4)
            bild = QImage(xcb_get_image_data(b), breite, hoehe, breite * 4, QImage::Format_RGB32).copy();
        std::free(b);
        return bild;
    }

  private:
    xcb_connection_t* c;
    xcb_window_t wurzel = 0;
    xcb_atom_t netname = XCB_ATOM_NONE;

    struct Masse {
        uint16_t breite = 0, hoehe = 0;
        uint8_t tiefe = 0;
    };
    // Size and depth of the window; all 0 when it is gone.
    Masse Geometrie(uint32_t w) {
        xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
        if (!g) return {};
        const Masse m{g->width, g->height, g->depth};
        std::free(g);
        return m;
    }
    xcb_atom_t Atom(const char* name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
        return a;
    }
    std::string Eigenschaft(uint32_t w, xcb_atom_t a) {
        if (a == XCB_ATOM_NONE) return {};
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w, a, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        if (!r) return {};
        std::string t(static_cast<const char*>(xcb_get_property_value(r)),
                      static_cast<size_t>(xcb_get_property_value_length(r)));
        std::free(r);
        return t;
    }
    bool Sichtbar(uint32_t w) {
        xcb_get_window_attributes_reply_t* r =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
        const bool ja = r && r->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(r);
        return ja;
    }
    void Suche_Unter(uint32_t w, const regex_t& re, std::vector<uint32_t>& aus) {
        xcb_query_tree_reply_t* r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!r) return;
        const xcb_window_t* k = xcb_query_tree_children(r);
        const std::vector<uint32_t> kinder(k, k + xcb_query_tree_children_length(r));
        std::free(r);
        for (const uint32_t kind : kinder)
            if (Sichtbar(kind) &&
                ::regexec(&re, Eigenschaft(kind, XCB_ATOM_WM_NAME).c_str(), 0, nullptr, 0) == 0)
                aus.push_back(kind);
        for (const uint32_t kind : kinder)
            Suche_Unter(kind, re, aus);
    }
};

class BildschirmX11 : public ::testing::Test {
  protected:
    std::string xvfb, xdotool, import;
    TempVerz verz;
    std::string anzeige;
    pid_t xpid = -1, kpid = -1;
    Uhr::time_point naechste_frage{}; // see Frage_An
    std::unique_ptr<XAnfragen> x;     // the test's connection to its server

    void SetUp() override {
        xvfb = Suche_Programm("Xvfb");
        xdotool = Suche_Programm("xdotool");
        import = Suche_Programm("import");
        if (xvfb.empty() || xdotool.empty() || import.empty())
            GTEST_SKIP() << "Xvfb, xdotool or import (ImageMagick) is not installed";
        // Other X servers may run, start or end beside the test's (parallel
        // tests, a developer's session, stale sockets and lock files of dead
        // ones): the server picks a free display itself, the test checks that
        // the display answers and is served by its own server, and starts it
        // anew when not.
        std::string grund;
        for (int versuch = 0; versuch < 5 && anzeige.empty(); ++versuch)
            grund = Starte_Server();
        ASSERT_FALSE(anzeige.empty()) << "no X server of the test's own: " << grund;
    }
    void TearDown() override {
        Beende(kpid);
        x.reset();
        Beende_Server();
    }
    // One start of Xvfb: empty when its display answers, else why not (the
    // server is ended then).
    std::string Starte_Server() {
        // The server tells its display number through a pipe once it listens.
        int rohr[2];
        if (::pipe2(rohr, O_CLOEXEC) != 0) return "no pipe";
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Only the pipe's write end reaches the server, under a fixed number.
        posix_spawn_file_actions_adddup2(&fa, rohr[1], 3);
        // -noreset: a server resets when its last client leaves (a killed kalw)
        // and then re-creates its socket file, which another server ending
        // beside it may have removed (a server removes its file after giving
        // up the display): reset so, it accepts connections it never answers.
        std::vector<std::string> a = {xvfb,  "-displayfd",  "3",           "-noreset", "-screen", "0",
                                      "1024x768x24", "-nolisten", "tcp", "-dpi",     "96"};
        std::vector<char*> av;
        for (std::string& s : a)
            av.push_back(s.data());
        av.push_back(nullptr);
        const int rc = posix_spawn(&xpid, xvfb.c_str(), &fa, nullptr, av.data(), environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(rohr[1]);
        if (rc != 0) {
            ::close(rohr[0]);
            xpid = -1;
            return "Xvfb could not be run";
        }
        // The number comes when the server listens; a server that cannot start
        // closes the pipe by ending. The deadline only bounds a hang.
        std::string nummer;
        bool zeile = false;
        for (const auto ende = Uhr::now() + std::chrono::seconds(60); !zeile && Uhr::now() < ende;) {
            pollfd p{rohr[0], POLLIN, 0};
            if (::poll(&p, 1, 200) <= 0) continue;
            char c;
            const ssize_t n = ::read(rohr[0], &c, 1);
            if (n <= 0) break;
            if (c == '\n') zeile = true;
            else nummer += c;
        }
        ::close(rohr[0]);
        if (!zeile || nummer.empty()) {
            Beende_Server();
            return "Xvfb told no display";
        }
        const std::string d = ":" + nummer;
        if (!Eigener_Server(nummer)) {
            Beende_Server();
            return "display " + d + " is served by another process";
        }
        // Ready when a client gets its screen from it.
        for (const auto ende = Uhr::now() + std::chrono::seconds(60); Uhr::now() < ende;) {
            if (Laeuft(xpid) && Frage_An(d, {xdotool, "getdisplaygeometry"}) == "1024 768\n") {
                x = std::make_unique<XAnfragen>(d);
                if (!x->Offen()) break;
                anzeige = d;
                return {};
            }
            if (!Laeuft(xpid)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        Beende_Server();
        return "display " + d + " does not answer";
    }
    static bool Laeuft(pid_t pid) {
        int status = 0;
        return pid > 0 && ::waitpid(pid, &status, WNOHANG) == 0;
    }
    // Whether the process listening on the display's sockets (the abstract one,
    // which clients try first, and the file) is the test's own server.
    bool Eigener_Server(const std::string& nummer) const {
        const std::string pfad = "/tmp/.X11-unix/X" + nummer;
        for (const bool abstrakt : {true, false}) {
            const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (s < 0) return false;
            sockaddr_un sa{};
            sa.sun_family = AF_UNIX;
            const size_t anf = abstrakt ? 1 : 0;
            pfad.copy(sa.sun_path + anf, sizeof sa.sun_path - anf - 1);
            const socklen_t laenge = abstrakt ? static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + pfad.size())
                                              : static_cast<socklen_t>(sizeof sa);
            ucred wer{};
            socklen_t wl = sizeof wer;
            const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&sa), laenge) == 0 &&
                            ::getsockopt(s, SOL_SOCKET, SO_PEERCRED, &wer, &wl) == 0 && wer.pid == xpid;
            ::close(s);
            if (!ok) return false;
        }
        return true;
    }
    // Ends the server the way that lets it remove its socket file; it is killed
    // only when it does not end within the bound.
    void Beende_Server() {
        if (xpid <= 0) return;
        ::kill(xpid, SIGTERM);
        bool weg = false;
        for (const auto ende = Uhr::now() + std::chrono::seconds(20); !weg && Uhr::now() < ende;) {
            int status = 0;
            weg = ::waitpid(xpid, &status, WNOHANG) == xpid;
            if (!weg) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!weg) {
            ::kill(xpid, SIGKILL);
            Warte(xpid);
        }
        xpid = -1;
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
    std::string Frage(const std::vector<std::string>& argv) { return Frage_An(anzeige, argv); }
    std::string Frage_An(const std::string& d, const std::vector<std::string>& argv) {
        // The tests wait for windows and pictures by asking again until a
        // deadline. A helper starts in 20-80 ms of CPU, so asking without a
        // pause took a core from the program the test waits for: helpers start
        // at least 40 ms apart.
        std::this_thread::sleep_until(naechste_frage);
        const std::string aus = verz.pfad + "/ausgabe.txt";
        auto env = Umgebung();
        env["DISPLAY"] = d;
        const pid_t p = Starte(argv, env, aus);
        if (p < 0) return {};
        Warte(p);
        naechste_frage = Uhr::now() + std::chrono::milliseconds(40);
        return Lies(aus);
    }
    // Whether the clipboard can be read: xclip and timeout are installed.
    static bool Ablage_Lesbar() { return !Xclip().empty() && !Zeitgrenze().empty(); }
    // What xclip reads (-o and the options wahl), bounded in time: an owner that
    // never answers must not hang the test. Empty without xclip or timeout.
    std::string Ablage_Lesen(const std::vector<std::string>& wahl) {
        if (!Ablage_Lesbar()) return {};
        std::vector<std::string> argv = {Zeitgrenze(), "10", Xclip(), "-o"};
        argv.insert(argv.end(), wahl.begin(), wahl.end());
        return Frage(argv);
    }
    // Looked up once: the tests read the clipboard in loops.
    static const std::string& Xclip() {
        static const std::string p = Suche_Programm("xclip");
        return p;
    }
    static const std::string& Zeitgrenze() {
        static const std::string p = Suche_Programm("timeout");
        return p;
    }
    // The ids of the shown windows whose titles match muster (an extended
    // regular expression, case ignored), in xdotool search's order.
    std::vector<std::string> Fenster_Liste(const std::string& muster) {
        Takt();
        std::vector<std::string> ids;
        for (const uint32_t w : x->Suche(muster))
            ids.push_back(std::to_string(w));
        return ids;
    }
    // The id of the window whose title contains name; empty until it is shown.
    std::string Fenster(const std::string& name) {
        const std::vector<std::string> ids = Fenster_Liste(name);
        return ids.empty() ? std::string() : ids.front();
    }
    // The width of window id; 0 when it is gone.
    int Breite(const std::string& id) { return x->Breite(Nummer(id)); }
    // The title of window id (as xdotool getwindowname prints it, without the
    // line break).
    std::string Titel(const std::string& id) {
        Takt();
        return x->Titel(Nummer(id));
    }
    static uint32_t Nummer(const std::string& id) {
        return static_cast<uint32_t>(std::strtoul(id.c_str(), nullptr, 0));
    }
    // Questions asked in a loop come at least 20 ms apart, so that waiting for
    // a window leaves the CPU to it.
    void Takt() {
        std::this_thread::sleep_until(naechste_frage);
        naechste_frage = Uhr::now() + std::chrono::milliseconds(20);
    }
    QPoint ecke; // where the view of the last Ansicht starts in its window
    // The picture of the window from the top-left of its first view on; null
    // while no view shows.
    // Settings of the test's user without the splash window, which would lie over
    // the window the test reads for its first seconds.
    // Further settings sections may follow (einstellungen).
    void OhneSplash(const std::string& einstellungen = {}) {
        const fs::path zub = fs::path(verz.pfad) / "config" / "ZUB";
        fs::create_directories(zub);
        for (const fs::path& p : {zub.parent_path(), zub})
            fs::permissions(p, fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(zub / "KALW.INI") << "[Settings]\nSplash=0\n" << einstellungen;
    }
    // Starts kalw on files as the test's user would (backup and autosave folders
    // there, no splash, the sections einstellungen in the user's settings) and
    // waits up to 30 seconds for the main window whose title names titel: its id,
    // empty when none came.
    std::string Starte_Kalw(const std::vector<std::string>& dateien, const std::string& titel,
                            const std::string& einstellungen = {}) {
        fs::create_directories(verz.pfad + "/state/kalw/backup");
        fs::create_directories(verz.pfad + "/state/kalw/autosave");
        fs::permissions(verz.pfad, fs::perms::owner_all, fs::perm_options::replace);
        OhneSplash(einstellungen);
        std::vector<std::string> argv = {std::string(KALW_BINARY_DIR) + "/kalw"};
        argv.insert(argv.end(), dateien.begin(), dateien.end());
        kpid = Starte(argv, Umgebung());
        std::string id;
        for (const auto ende = Uhr::now() + std::chrono::seconds(30);
             kpid > 0 && id.empty() && Uhr::now() < ende;)
            id = Fenster(titel);
        return id;
    }
    // The view of window id once it has painted (the ruler's grey in its top-left
    // cell), waiting up to 20 seconds; else the last picture taken (null without a view).
    QImage Gemalte_Ansicht(const std::string& id, const std::string& name) {
        QImage b;
        for (const auto ende = Uhr::now() + std::chrono::seconds(20); Uhr::now() < ende;) {
            b = Ansicht(id, name);
            if (!b.isNull() && Gleich(b.pixel(1, 1), 128, 128, 128)) break;
        }
        return b;
    }
    QImage Ansicht(const std::string& id, const std::string& name) {
        const QImage b = Bild(id, name);
        const std::vector<QPoint> e = b.isNull() ? std::vector<QPoint>{} : Lineal_Ecken(b);
        if (e.empty()) return {};
        ecke = e.front();
        return b.copy(ecke.x(), ecke.y(), b.width() - ecke.x(), b.height() - ecke.y());
    }
    QImage Bild(const std::string& id, const std::string& name) {
        Takt();
        const QImage b = x->Bild(Nummer(id));
        if (b.isNull()) return b;
        const fs::path ziel = fs::path(KALW_BINARY_DIR) / "screenshots" / name;
        fs::create_directories(ziel.parent_path());
        // Light compression: the pictures are for looking at, and a test takes
        // them in a loop.
        b.save(QString::fromStdString(ziel.string()), "PNG", 80);
        return b;
    }
};

} // namespace x11test
