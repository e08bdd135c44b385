// An IDE host driving the real kalw under Xvfb through the plug-in socket, as a
// host would: kalw -Embedding=NAME listens on $XDG_RUNTIME_DIR/kalw/plugin-NAME.sock;
// the test speaks the frames itself (a request: u32 length, u32 version 1, u32
// command id, UTF-16LE argument; a reply: u32 length, u32 version, i32 status,
// u8 null flag, UTF-16LE text) and reads the event queues with their escaping.
// - The host's area opens a file (the window names it), is positioned (the line
//   stands in the middle of the view), gets markers that a renumbering typed into
//   the window corrects, and prints into the output protocol through the queue;
//   a double click into its mark column reaches the host with the record's offset.
// - A host that goes leaves the editor running, and the next one is served.
// - 1004 closes the editor through its save question; "Nein" keeps the file.
// - Frames that break the format close only their own connection; a second host
//   beside the first is turned away; a dialog's command answers once it closed.
// Pictures under screenshots/pluginhost-*.png in the build folder. Skipped where
// Xvfb, xdotool or import are not installed.
#include "x11test.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <vector>

// Named apart: the unity build joins the other tests' anonymous namespaces.
namespace pluginhost {

using namespace x11test;

constexpr char16_t FS = 0x1A; // field separator of arguments and events
constexpr char16_t ESC = 0x1B;

std::u16string U16(const std::string& utf8) {
    return QString::fromUtf8(utf8).toStdU16String();
}
std::string U8(const std::u16string& s) {
    return QString::fromStdU16String(s).toStdString();
}

// A text for a failure message: control characters as <1A>.
std::string Sichtbar(const std::string& s) {
    std::string v;
    for (unsigned char c : s) {
        if (c >= 0x20) {
            v.push_back(static_cast<char>(c));
            continue;
        }
        char h[8];
        std::snprintf(h, sizeof h, "<%02X>", c);
        v += h;
    }
    return v;
}

void Put32(std::vector<unsigned char>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}

uint32_t Get32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A request frame; laenge overrides the length word (for broken frames).
std::vector<unsigned char> Rahmen(uint32_t kdo, const std::u16string& arg, uint32_t version = 1,
                                  int64_t laenge = -1) {
    std::vector<unsigned char> v;
    Put32(v, laenge >= 0 ? static_cast<uint32_t>(laenge) : static_cast<uint32_t>(8 + 2 * arg.size()));
    Put32(v, version);
    Put32(v, kdo);
    for (char16_t c : arg) {
        v.push_back(static_cast<unsigned char>(c & 0xFF));
        v.push_back(static_cast<unsigned char>(c >> 8));
    }
    return v;
}

bool Sende(int fd, const std::vector<unsigned char>& v) {
    size_t weg = 0;
    while (weg < v.size()) {
        const ssize_t n = ::send(fd, v.data() + weg, v.size() - weg, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        weg += static_cast<size_t>(n);
    }
    return true;
}

enum class Lesen { ok, zu, frist };

// Exactly n bytes; zu on end of stream or error, frist when the hang guard ran out.
Lesen Lies_Genau(int fd, unsigned char* p, size_t n, Uhr::time_point ende) {
    while (n > 0) {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(ende - Uhr::now()).count();
        if (rest <= 0) return Lesen::frist;
        pollfd pf{fd, POLLIN, 0};
        const int r = ::poll(&pf, 1, static_cast<int>(std::min<long long>(rest, 1000)));
        if (r <= 0) continue;
        const ssize_t k = ::recv(fd, p, n, 0);
        if (k < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (k <= 0) return Lesen::zu;
        p += k;
        n -= static_cast<size_t>(k);
    }
    return Lesen::ok;
}

struct Antwort {
    Lesen wie = Lesen::zu;
    int32_t status = -1;
    bool null = true;
    std::u16string text;
    std::string Zeige() const {
        if (wie == Lesen::zu) return "<connection closed>";
        if (wie == Lesen::frist) return "<no reply in time>";
        return "status " + std::to_string(status) + (null ? " null" : " text \"" + Sichtbar(U8(text)) + "\"");
    }
};

Antwort Empfange(int fd, int sekunden = 60) {
    Antwort a;
    const auto ende = Uhr::now() + std::chrono::seconds(sekunden);
    unsigned char kopf[4];
    if ((a.wie = Lies_Genau(fd, kopf, 4, ende)) != Lesen::ok) return a;
    const uint32_t n = Get32(kopf);
    EXPECT_TRUE(n >= 9 && (n - 9) % 2 == 0 && n <= (1u << 24)) << "reply length " << n;
    if (n < 9 || n > (1u << 24)) {
        a.wie = Lesen::zu;
        return a;
    }
    std::vector<unsigned char> rumpf(n);
    if ((a.wie = Lies_Genau(fd, rumpf.data(), n, ende)) != Lesen::ok) return a;
    EXPECT_EQ(1u, Get32(rumpf.data())) << "reply version";
    a.status = static_cast<int32_t>(Get32(rumpf.data() + 4));
    a.null = rumpf[8] != 0;
    for (size_t i = 9; i + 1 < n; i += 2)
        a.text.push_back(static_cast<char16_t>(rumpf[i] | rumpf[i + 1] << 8));
    EXPECT_TRUE(!a.null || a.text.empty()) << "a null reply with text";
    return a;
}

// Whether the editor closed the connection (without a reply) before the hang guard.
bool Geschlossen(int fd, int sekunden = 30) {
    unsigned char c;
    return Lies_Genau(fd, &c, 1, Uhr::now() + std::chrono::seconds(sekunden)) == Lesen::zu;
}

// Whether nothing waits to be read on the connection right now.
bool Nichts_Da(int fd) {
    pollfd pf{fd, POLLIN, 0};
    return ::poll(&pf, 1, 0) == 0;
}

std::u16string Felder(const std::vector<std::string>& f) {
    std::u16string s;
    for (size_t i = 0; i < f.size(); ++i) {
        if (i) s.push_back(FS);
        s += U16(f[i]);
    }
    return s;
}

// How many fields the event that starts at piece i of a fetched queue has: four
// in the marker and double-click queues; the output queue also holds the
// two-field event "-1", "-1" of a cleared protocol, whose third piece is the
// empty one between the separators (a protocol line has a number there).
using Feldzahl = std::function<size_t(const std::vector<std::u16string>&, size_t)>;
size_t Vier(const std::vector<std::u16string>&, size_t) {
    return 4;
}
size_t Ausgabe(const std::vector<std::u16string>& teile, size_t i) {
    return i + 2 < teile.size() && teile[i + 2].empty() ? 2 : 4;
}

// The events of a fetched queue with the escaping undone; a text that is no
// sequence of events, each followed by two separators, is a failure.
std::vector<std::vector<std::string>> Ereignisse(const Antwort& a, const Feldzahl& feldzahl = Vier) {
    std::vector<std::vector<std::string>> ev;
    if (a.null) return ev;
    std::vector<std::u16string> teile{{}};
    for (char16_t c : a.text)
        if (c == FS)
            teile.emplace_back();
        else
            teile.back().push_back(c);
    // The fields, the empty piece between the two separators, ..., and the
    // empty piece after the last separator.
    size_t i = 0;
    while (i + 1 < teile.size()) {
        const size_t n = feldzahl(teile, i);
        if (i + n >= teile.size() || !teile[i + n].empty()) break;
        std::vector<std::string> felder;
        for (size_t k = 0; k < n; ++k) {
            std::u16string klar;
            const std::u16string& f = teile[i + k];
            for (size_t j = 0; j < f.size(); ++j) {
                if (f[j] != ESC) {
                    klar.push_back(f[j]);
                    continue;
                }
                const char16_t z = j + 1 < f.size() ? f[j + 1] : 0;
                EXPECT_TRUE(z == 0x1C || z == 0x1D)
                    << "a lone escape character in \"" << Sichtbar(U8(f)) << "\"";
                klar.push_back(z == 0x1C ? FS : ESC);
                ++j;
            }
            felder.push_back(U8(klar));
        }
        ev.push_back(felder);
        i += n + 1;
    }
    EXPECT_TRUE(i + 1 == teile.size() && teile.back().empty())
        << "not a sequence of events: \"" << Sichtbar(U8(a.text)) << "\"";
    return ev;
}

std::string Zeige(const std::vector<std::vector<std::string>>& ev) {
    std::string s;
    for (const auto& e : ev) {
        s += "[";
        for (size_t i = 0; i < e.size(); ++i)
            s += (i ? "|" : "") + Sichtbar(e[i]);
        s += "] ";
    }
    return s.empty() ? "<none>" : s;
}

class PluginHostX11 : public BildschirmX11 {
  protected:
    std::string id; // the main window
    std::vector<int> verbindungen;

    void TearDown() override {
        for (int fd : verbindungen)
            ::close(fd);
        BildschirmX11::TearDown();
    }
    static bool Warten_Bis(const std::function<bool()>& bedingung, int sekunden = 30) {
        for (const auto ende = Uhr::now() + std::chrono::seconds(sekunden); Uhr::now() < ende;) {
            if (bedingung()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return bedingung();
    }
    std::string Sockel(const std::string& name) const { return verz.pfad + "/kalw/plugin-" + name + ".sock"; }
    // kalw -Embedding=name with its main window; false when it did not come.
    bool Starte_Host_Editor(const std::string& name) {
        id = Starte_Kalw({"-Embedding=" + name}, "KALW");
        return kpid > 0 && !id.empty();
    }
    // A connection to the socket, once it is there; -1 when none came in time.
    int Verbinde(const std::string& name, int sekunden = 60) {
        const std::string pfad = Sockel(name);
        int fd = -1;
        Warten_Bis(
            [&] {
                if (!Laeuft_Noch()) return true;
                fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un sa{};
                sa.sun_family = AF_UNIX;
                pfad.copy(sa.sun_path, sizeof sa.sun_path - 1);
                if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
                    return true;
                if (fd >= 0) ::close(fd);
                fd = -1;
                return false;
            },
            sekunden);
        if (fd >= 0) verbindungen.push_back(fd);
        return fd;
    }
    void Trenne(int& fd) {
        std::erase(verbindungen, fd);
        ::close(fd);
        fd = -1;
    }
    // A host that the editor serves: a connection on which a queue fetch is
    // answered. A connection the editor closes at once (it has not yet seen the
    // previous host go) is tried again.
    int Host(const std::string& name, int sekunden = 60) {
        int fd = -1;
        Warten_Bis(
            [&] {
                fd = Verbinde(name, sekunden);
                if (fd < 0) return true;
                if (Sende(fd, Rahmen(2003, u"")) && Empfange(fd).wie == Lesen::ok) return true;
                Trenne(fd);
                return false;
            },
            sekunden);
        return fd;
    }
    static Antwort Befehl(int fd, uint32_t kdo, const std::u16string& arg = {}) {
        if (!Sende(fd, Rahmen(kdo, arg))) return {};
        return Empfange(fd);
    }
    // Whether kalw still runs (an ended one is reaped and forgotten).
    bool Laeuft_Noch() {
        int status = 0;
        if (kpid > 0 && ::waitpid(kpid, &status, WNOHANG) == kpid) kpid = -1;
        return kpid > 0;
    }
    std::string Titel() { return BildschirmX11::Titel(id); }
    // Keys for the focused main window.
    void Tasten(const std::vector<std::string>& tasten) {
        std::vector<std::string> a = {xdotool, "key", "--delay", "60"};
        a.insert(a.end(), tasten.begin(), tasten.end());
        Frage({xdotool, "windowfocus", "--sync", id});
        Frage(a);
    }
    // A command line typed into the view's command field (two Escapes bring the
    // cursor there and empty it) and run with Return.
    void Kommando(const std::string& zeile) {
        Tasten({"Escape", "Escape"});
        Frage({xdotool, "type", "--delay", "40", zeile});
        Frage({xdotool, "key", "Return"});
    }
    // Fetches queue kdo until an event satisfies fertig: every event fetched.
    std::vector<std::vector<std::string>>
    Sammle(int fd, uint32_t kdo, const std::function<bool(const std::vector<std::string>&)>& fertig,
           const std::u16string& arg = {}) {
        std::vector<std::vector<std::string>> alle;
        Warten_Bis([&] {
            const Antwort a = Befehl(fd, kdo, arg);
            EXPECT_EQ(0, a.status) << a.Zeige();
            if (a.wie != Lesen::ok) return true;
            for (const auto& e : Ereignisse(a, kdo == 2000 ? Feldzahl(Ausgabe) : Feldzahl(Vier)))
                alle.push_back(e);
            return std::any_of(alle.begin(), alle.end(), fertig);
        });
        return alle;
    }
};

// The screen row (0: the ruler) that shows the record whose text runs far to the
// right, found by the changes of colour its letters make between the cells 30
// and 60 (the other rows show at most the dots of their empty cells there); -1
// when no row shows it.
int Lange_Zeile(const QImage& b, QSize z) {
    std::vector<int> wechsel;
    for (int r = 1; (r + 1) * z.height() <= b.height(); ++r) {
        int n = 0;
        for (int y = r * z.height(); y < (r + 1) * z.height(); ++y)
            for (int x = 30 * z.width(); x < 60 * z.width() && x < b.width(); ++x)
                if (b.pixel(x, y) != b.pixel(x - 1, y)) ++n;
        wechsel.push_back(n);
    }
    if (wechsel.size() < 3) return -1;
    std::vector<int> sortiert = wechsel;
    std::sort(sortiert.begin(), sortiert.end());
    const auto beste = std::max_element(wechsel.begin(), wechsel.end());
    return *beste > 4 * sortiert[sortiert.size() / 2] + 200 ? static_cast<int>(beste - wechsel.begin()) + 1
                                                            : -1;
}

TEST_F(PluginHostX11, AHostOpensMarksPositionsAndClosesTheEditor) {
    if (IsSkipped() || HasFatalFailure()) return;
    // 150 records "LINE nnn"; 5 and 6 carry an umlaut and an escape character
    // for the output protocol, 50 and 100 run far to the right to be found on screen.
    const std::string datei = verz.pfad + "/hostdatei.txt";
    std::string text;
    for (int i = 1; i <= 150; ++i) {
        char z[16];
        std::snprintf(z, sizeof z, "LINE %03d", i);
        text += z;
        if (i == 5) text += " Grüße";
        if (i == 6)
            text += " a\x1b"
                    "b";
        if (i == 50 || i == 100) text += " " + std::string(70, 'W');
        text += "\n";
    }
    SchreibDatei(datei, text);
    ASSERT_TRUE(Starte_Host_Editor("SIM1")) << "no main window of kalw -Embedding=SIM1";
    int fd = Verbinde("SIM1");
    ASSERT_GE(fd, 0) << "no socket at " << Sockel("SIM1");

    // The version: the output queue or null. Empty queues answer null, twice in
    // a row.
    Antwort a = Befehl(fd, 2000, u"SIM 1.0");
    ASSERT_EQ(Lesen::ok, a.wie) << a.Zeige();
    EXPECT_EQ(0, a.status);
    Ereignisse(a, Ausgabe);
    for (uint32_t kdo : {2003u, 2003u}) {
        a = Befehl(fd, kdo);
        EXPECT_EQ(0, a.status);
        EXPECT_TRUE(a.null) << kdo << ": " << a.Zeige();
    }

    // The file opens into the host's area: the window names it.
    a = Befehl(fd, 1001, U16(datei));
    EXPECT_EQ(0, a.status) << a.Zeige();
    EXPECT_TRUE(a.null) << a.Zeige();
    EXPECT_TRUE(Warten_Bis([&] { return Titel().find("hostdatei.txt") != std::string::npos; }))
        << "the window is titled " << Titel();
    // The title names the file before the view has painted it: until then the
    // picture shows the empty area, whose first row has no record.
    QImage start;
    QSize zelle;
    const auto gemalt = [&] {
        start = Ansicht(id, "pluginhost-geoeffnet.png");
        if (start.isNull()) return false;
        zelle = Zelle(start);
        return zelle.height() > 8 && zelle.width() > 4 && Satzzeile(start, zelle, 1);
    };
    EXPECT_TRUE(Warten_Bis(gemalt, 60)) << "the file's records are not shown (cell " << zelle.width() << " x "
                                        << zelle.height() << "; see screenshots/)";
    ASSERT_FALSE(start.isNull()) << "no view painted";
    ASSERT_GT(zelle.height(), 8);
    ASSERT_GT(zelle.width(), 4);
    const int reihen = Datenreihen(start, zelle);
    ASSERT_GT(reihen, 10) << "a view of " << reihen << " rows";
    ASSERT_LT(reihen, 45) << "the test needs line 50 below the first window";
    EXPECT_EQ(-1, Lange_Zeile(start, zelle)) << "line 50 shows before the positioning";

    // Markers: line 3 kind W with a quote in its note, line 7 kind 0. MARK from
    // the host queues no marker event of its own.
    a = Befehl(fd, 1011, Felder({"3", "1", "it's wrong"}));
    EXPECT_EQ(0, a.status) << a.Zeige();
    a = Befehl(fd, 1013, Felder({"7", "0", "note"}));
    EXPECT_EQ(0, a.status) << a.Zeige();
    a = Befehl(fd, 2002);
    EXPECT_EQ(0, a.status);
    for (const auto& e : Ereignisse(a))
        EXPECT_TRUE(e[0] != "0" && e[0] != "1") << "a marker event of the host's own MARK: " << Zeige({e});
    Bild(id, "pluginhost-markiert.png");

    // A record copied below line 1 moves the marked records one down; the
    // renumbering typed into the window tells the host their new positions.
    const auto korrektur = [](const std::vector<std::string>& e) { return e[0] == "3"; };
    const auto korrekturen = [](const std::vector<std::vector<std::string>>& ev) {
        std::set<std::vector<std::string>> k;
        for (const auto& e : ev)
            if (e[0] == "3") k.insert(e);
        return k;
    };
    Kommando("COPY 1 A 1");
    Kommando("RENUMBER 1");
    std::vector<std::vector<std::string>> ev = Sammle(fd, 2002, korrektur);
    Bild(id, "pluginhost-renumber1.png");
    EXPECT_EQ((std::set<std::vector<std::string>>{{"3", "3", "4", "correct linenumber"},
                                                  {"3", "7", "8", "correct linenumber"}}),
              korrekturen(ev))
        << Zeige(ev);
    // 1012 clears the markers of the record now numbered 4; the next round moves
    // only the other one.
    a = Befehl(fd, 1012, u"4");
    EXPECT_EQ(0, a.status) << a.Zeige();
    Kommando("COPY 1 A 1");
    Kommando("RENUMBER 1");
    ev = Sammle(fd, 2002, korrektur);
    Bild(id, "pluginhost-renumber2.png");
    EXPECT_EQ((std::set<std::vector<std::string>>{{"3", "8", "9", "correct linenumber"}}), korrekturen(ev))
        << Zeige(ev);

    // The output protocol through the queue: ON PRINT typed into the window; the
    // umlaut arrives through UTF-16, the escape character escaped. The prefix
    // names the area: "   7.0000(nn) " (two records were copied above).
    Kommando("ON 7-8 PRINT 'LINE'");
    std::vector<std::vector<std::string>> ausg = Sammle(
        fd, 2000,
        [](const auto& e) {
            return std::any_of(e.begin(), e.end(), [](const std::string& f) {
                return f.find("a\x1b"
                              "b") != std::string::npos;
            });
        },
        u"SIM 9.9");
    const auto feld_mit = [&](const std::string& s) {
        for (const auto& e : ausg)
            for (const std::string& f : e)
                if (f.find(s) != std::string::npos) return f;
        return std::string();
    };
    EXPECT_NE("", feld_mit("LINE 005 Grüße")) << Zeige(ausg);
    EXPECT_NE("", feld_mit("LINE 006 a\x1b"
                           "b"))
        << Zeige(ausg);
    std::string nn;
    if (const std::string f = feld_mit("7.0000("); !f.empty()) nn = f.substr(f.find("7.0000(") + 7, 2);
    Bild(id, "pluginhost-print.png");

    // Positioning: 1002 on line 52 (the record of LINE 050) of the area named nn,
    // 1003 on line 102; each stands half a window below the top.
    const auto mitte = [&](const std::string& bild) {
        int reihe = -1;
        Warten_Bis([&] {
            const QImage b = Ansicht(id, bild);
            reihe = b.isNull() ? -1 : Lange_Zeile(b, zelle);
            return reihe > 0 && std::abs(reihe - (1 + reihen / 2)) <= 2;
        });
        return reihe;
    };
    if (nn.size() == 2 && std::isdigit(static_cast<unsigned char>(nn[0])) &&
        std::isdigit(static_cast<unsigned char>(nn[1]))) {
        a = Befehl(fd, 1002, U16("  52.0000(" + nn + ")"));
        EXPECT_EQ(0, a.status) << a.Zeige();
        EXPECT_TRUE(a.null) << a.Zeige();
        EXPECT_NEAR(1 + reihen / 2, mitte("pluginhost-1002.png"), 2) << "line 52 is not in the middle";
    } else {
        ADD_FAILURE() << "no area number in the protocol lines " << Zeige(ausg);
    }
    a = Befehl(fd, 1003, u"1020000");
    EXPECT_EQ(0, a.status) << a.Zeige();
    EXPECT_TRUE(a.null) << a.Zeige();
    const int reihe102 = mitte("pluginhost-1003.png");
    EXPECT_NEAR(1 + reihen / 2, reihe102, 2) << "line 102 is not in the middle";

    // A double click into the mark column of the top record tells the host.
    Frage({xdotool, "mousemove", "--window", id, std::to_string(ecke.x() + zelle.width() / 2),
           std::to_string(ecke.y() + zelle.height() * 3 / 2)});
    Frage({xdotool, "click", "--repeat", "2", "--delay", "60", "1"});
    ev = Sammle(fd, 2003, [](const std::vector<std::string>&) { return true; });
    ASSERT_EQ(1u, ev.size()) << Zeige(ev);
    // The top record's character offset in the area (records counted with their
    // line end, after the two copies of the first) and its double-click state 2.
    if (reihe102 > 0) {
        std::vector<std::string> saetze = {"LINE 001", "LINE 001"};
        for (size_t a = 0, e; (e = text.find('\n', a)) != std::string::npos; a = e + 1)
            saetze.push_back(text.substr(a, e - a));
        long offset = 0;
        for (int k = 0; k < 102 - reihe102; ++k)
            offset += QString::fromStdString(saetze[k]).size() + 1;
        EXPECT_EQ(std::to_string(offset), ev[0][0]) << Zeige(ev);
    }
    EXPECT_EQ("2", ev[0][1]);
    EXPECT_EQ("unused", ev[0][2]);
    EXPECT_EQ("unused", ev[0][3]);

    // A record changed through the keyboard: the title shows the change.
    Tasten({"Escape", "F2", "Tab"});
    Frage({xdotool, "type", "--delay", "40", "XY"});
    Tasten({"Escape"});
    ASSERT_TRUE(Warten_Bis([&] { return Titel().find('*') != std::string::npos; }))
        << "the area is not modified: " << Titel();

    // The host goes: the editor lives on with its window, and takes the next host.
    Trenne(fd);
    fd = Host("SIM1");
    ASSERT_GE(fd, 0) << "no second host served";
    EXPECT_TRUE(Laeuft_Noch());
    EXPECT_NE("", Titel()) << "the main window is gone";

    // 1004: the reply comes, then the save question of the modified area (a
    // window named KALW alone); "Nein" ends the editor and leaves the file.
    a = Befehl(fd, 1004);
    EXPECT_EQ(Lesen::ok, a.wie) << a.Zeige();
    EXPECT_EQ(0, a.status);
    EXPECT_TRUE(a.null) << a.Zeige();
    std::string frage;
    ASSERT_TRUE(Warten_Bis([&] {
        for (const std::string& w : Fenster_Liste("^KALW$"))
            if (w != id) frage = w;
        return !frage.empty();
    })) << "no save question";
    Bild(frage, "pluginhost-speicherfrage.png");
    Frage({xdotool, "windowfocus", "--sync", frage});
    Frage({xdotool, "key", "alt+n"});
    int status = 0;
    ASSERT_TRUE(Warten_Bis([&] { return ::waitpid(kpid, &status, WNOHANG) == kpid; }, 60))
        << "kalw still runs after \"Nein\"";
    kpid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(text, LiesDatei(datei)) << "the file was changed";
}

TEST_F(PluginHostX11, BrokenFramesAndASecondHostCloseOnlyTheirOwnConnection) {
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(Starte_Host_Editor("sim-2.x")) << "no main window of kalw -Embedding=sim-2.x";
    int fd = Host("sim-2.x");
    ASSERT_GE(fd, 0) << "no socket at " << Sockel("sim-2.x");

    // An unknown id answers 1; the ids that do nothing answer null; two frames
    // sent at once are answered in order.
    std::vector<unsigned char> zwei = Rahmen(1500, u"x");
    const std::vector<unsigned char> f2 = Rahmen(1019, u"egal");
    zwei.insert(zwei.end(), f2.begin(), f2.end());
    ASSERT_TRUE(Sende(fd, zwei));
    Antwort a = Empfange(fd);
    EXPECT_EQ(1, a.status) << a.Zeige();
    a = Empfange(fd);
    EXPECT_EQ(0, a.status) << a.Zeige();
    EXPECT_TRUE(a.null) << a.Zeige();

    // The screen font: face name, 0x1A, size in points, 0x1A. An area without a
    // highlighting language has no outline: null.
    a = Befehl(fd, 1018);
    EXPECT_EQ(0, a.status);
    const std::string schrift = U8(a.text);
    EXPECT_TRUE(!a.null && schrift.size() > 3 && schrift.back() == '\x1a' &&
                std::count(schrift.begin(), schrift.end(), '\x1a') == 2 &&
                std::isdigit(static_cast<unsigned char>(schrift[schrift.size() - 2])))
        << a.Zeige();
    a = Befehl(fd, 1010);
    EXPECT_EQ(0, a.status);
    EXPECT_TRUE(a.null) << a.Zeige();

    // A second host while the first is connected is closed at once; the first
    // goes on.
    const int zweiter = Verbinde("sim-2.x");
    ASSERT_GE(zweiter, 0);
    EXPECT_TRUE(Geschlossen(zweiter)) << "the second host was not turned away";
    a = Befehl(fd, 2001);
    EXPECT_EQ(0, a.status) << a.Zeige();

    // A dialog's command answers after the dialog closed: 1015, the about box.
    const std::vector<std::string> vorher = Fenster_Liste(".");
    ASSERT_TRUE(Sende(fd, Rahmen(1015, u"")));
    std::string box;
    ASSERT_TRUE(Warten_Bis([&] {
        for (const std::string& w : Fenster_Liste("."))
            if (std::find(vorher.begin(), vorher.end(), w) == vorher.end()) box = w;
        return !box.empty();
    })) << "no about box";
    Bild(box, "pluginhost-about.png");
    EXPECT_TRUE(Nichts_Da(fd)) << "the reply came while the about box is open";
    Frage({xdotool, "windowfocus", "--sync", box});
    Frage({xdotool, "key", "Escape"});
    a = Empfange(fd);
    EXPECT_EQ(Lesen::ok, a.wie) << a.Zeige();
    EXPECT_EQ(0, a.status);

    // Broken frames: each closes its connection without a reply; the editor lives
    // on and serves the next host.
    const struct {
        const char* was;
        std::vector<unsigned char> rahmen;
    } kaputt[] = {
        {"odd length", Rahmen(2002, u"ab", 1, 9)},
        {"length below 8", Rahmen(2002, u"", 1, 4)},
        {"length above 1 MiB", Rahmen(2002, u"", 1, 1048578)},
        {"version 2", Rahmen(2002, u"", 2)},
    };
    for (const auto& k : kaputt) {
        SCOPED_TRACE(k.was);
        ASSERT_TRUE(Sende(fd, k.rahmen));
        EXPECT_TRUE(Geschlossen(fd)) << "the connection stays open";
        Trenne(fd);
        ASSERT_TRUE(Laeuft_Noch()) << "kalw ended";
        fd = Host("sim-2.x");
        ASSERT_GE(fd, 0) << "no host served after the broken frame";
    }
    EXPECT_NE("", Titel()) << "the main window is gone";
}

} // namespace pluginhost
