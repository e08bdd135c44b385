// Copy benchmark: a whole-record selection of n records of 60 characters is
// copied (the internal list filled, the data source put on the clipboard) and
// rendered as text/plain, as a paste into another program asks for it. For
// comparison the same text goes through xclip -i and xclip -o on a private
// Xvfb, the round trip any X11 clipboard costs; that half is skipped when
// xclip or Xvfb is missing. The copy should stay under a second and under
// twice the round trip.
// Usage: bench_kopieren_bench [records]   (default 1,000,000)
#include "bench/bench_lauf.h"
#include "core/kaldoc.h"
#include "interp/arbfenster.h"
#include "interp/satzhilf.h"
#include "view/kopieren.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

using Uhr = std::chrono::steady_clock;

double Sek(Uhr::time_point seit) {
    return std::chrono::duration<double>(Uhr::now() - seit).count();
}

std::string Programm(const std::string& name) {
    for (const char* verz : {"/usr/bin/", "/bin/", "/usr/local/bin/"})
        if (::access((std::string(verz) + name).c_str(), X_OK) == 0) return std::string(verz) + name;
    return {};
}

// Runs argv with stdout into aus (when given) and the display set; its exit code.
int Laufen(std::vector<std::string> argv, const std::string& anzeige, const std::string& aus = {}) {
    std::vector<char*> a;
    for (std::string& s : argv)
        a.push_back(s.data());
    a.push_back(nullptr);
    ::setenv("DISPLAY", anzeige.c_str(), 1);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (!aus.empty())
        posix_spawn_file_actions_addopen(&fa, 1, aus.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A private X server: it picks a free display itself and tells its number.
class XServer {
  public:
    explicit XServer(const std::string& xvfb) {
        int rohr[2];
        if (::pipe2(rohr, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, rohr[1], 3);
        std::vector<std::string> argv = {xvfb, "-displayfd", "3", "-noreset", "-nolisten", "tcp"};
        std::vector<char*> a;
        for (std::string& s : argv)
            a.push_back(s.data());
        a.push_back(nullptr);
        if (posix_spawn(&m_pid, xvfb.c_str(), &fa, nullptr, a.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        ::close(rohr[1]);
        std::string nummer;
        for (char c; m_pid > 0;) {
            pollfd p{rohr[0], POLLIN, 0};
            if (::poll(&p, 1, 30000) <= 0 || ::read(rohr[0], &c, 1) != 1 || c == '\n') break;
            nummer += c;
        }
        ::close(rohr[0]);
        if (!nummer.empty()) anzeige = ":" + nummer;
    }
    ~XServer() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    std::string anzeige; // empty when the server did not come up

  private:
    pid_t m_pid = -1;
};

// The xclip round trip of the text in datei: in, then out again. Seconds; a
// negative value when it could not be measured.
double Xclip_Rundweg(const std::string& datei, size_t laenge) {
    const std::string xclip = Programm("xclip"), xvfb = Programm("Xvfb");
    if (xclip.empty() || xvfb.empty()) {
        std::printf("  xclip round trip: skipped (xclip or Xvfb not installed)\n");
        return -1;
    }
    XServer x(xvfb);
    if (x.anzeige.empty()) {
        std::printf("  xclip round trip: skipped (Xvfb did not start)\n");
        return -1;
    }
    const std::string aus = datei + ".aus";
    const auto t0 = Uhr::now();
    // -l 1: the owner serves one request and ends.
    if (Laufen({xclip, "-i", "-selection", "clipboard", "-l", "1", datei}, x.anzeige) != 0 ||
        Laufen({xclip, "-o", "-selection", "clipboard"}, x.anzeige, aus) != 0)
        return -1;
    const double s = Sek(t0);
    std::error_code ec;
    if (std::filesystem::file_size(aus, ec) != laenge) {
        std::fprintf(stderr, "xclip gave back %zu bytes instead of %zu\n",
                     static_cast<size_t>(std::filesystem::file_size(aus, ec)), laenge);
        return -1;
    }
    return s;
}

bool Lauf(int32_t n) {
    Bench_Neustart();
    std::printf("%d records:\n", n);
    if (!doktab[1]) Create_Arb(1);
    CKalDoc* d = doktab[1];
    d->m_datenort = DATENORT_M;
    char16_t text[60];
    for (int32_t i = 0; i < n; ++i) {
        for (int j = 0; j < 60; ++j)
            text[j] = static_cast<char16_t>(u'A' + (i + j) % 26);
        if (Einf_SatzMitNummer((i + 1) * 10, text, 60, d, 0, nullptr, 0, nullptr) != 0) return false;
    }
    CKalView* v = Get_ErsteView(d);
    v->Sele_SatzBereich(d->m_liste.erstsatz, d->m_liste.letztsatz, 0);
    if (v->m_sele.zeilen != n) return false;

    auto t0 = Uhr::now();
    double c0 = Bench_Cpu();
    std::shared_ptr<const kalw::ClipQuelle> quelle;
    if (!v->Get_DataSource(d, &quelle, 0)) return false;
    const double fuellen = Sek(t0), fuellcpu = Bench_Cpu() - c0;
    t0 = Uhr::now();
    c0 = Bench_Cpu();
    const std::string klartext = quelle->Liefern(MIME_TEXT);
    const double rendern = Sek(t0), rendercpu = Bench_Cpu() - c0;
    const double kopie = fuellen + rendern;
    std::printf("  fill %.3f s + text/plain %.3f s = %.3f s (CPU %.3f + %.3f s; %zu bytes)\n", fuellen,
                rendern, kopie, fuellcpu, rendercpu, klartext.size());
    if (klartext.size() != static_cast<size_t>(n) * 61) {
        std::fprintf(stderr, "unexpected text length %zu\n", klartext.size());
        return false;
    }
    const std::string datei = std::string(std::getenv("TMP")) + "/kopie.txt";
    std::ofstream(datei, std::ios::binary) << klartext;
    const double xclip = Xclip_Rundweg(datei, klartext.size());
    if (xclip > 0)
        std::printf("  xclip -i + xclip -o %.3f s: the copy takes %.2f of it\n", xclip, kopie / xclip);
    std::printf("  goal: under 1 s%s: %s\n", xclip > 0 ? " and under twice the round trip" : "",
                kopie < 1.0 && (xclip <= 0 || kopie < 2 * xclip) ? "met" : "MISSED");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    return Bench_Main(argc, argv, "kopieren", Lauf);
}
