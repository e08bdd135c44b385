// Memory status from the kernel's /proc/meminfo. Values there are in KiB; missing
// lines count as 0, except MemTotal, without which no limit can be computed.
// The source is a replaceable function so tests can feed any figures. The
// process's own limits are read from the cgroup files and getrlimit each time
// (they are cheap files of the kernel); only where the cgroup files lie is
// worked out once.
#include "platform/speicherstatus.h"
#include "platform/datei.h"
#include "platform/fehler.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kalw {

namespace {

SpeicherQuelle& Quelle() {
    static SpeicherQuelle quelle;
    return quelle;
}

int LeseMeminfo(std::string& text) {
    Datei d;
    if (int rc = d.Open(u"/proc/meminfo", DM_LESEN)) return rc;
    char puffer[8192];
    size_t n = 0;
    text.clear();
    do {
        if (int rc = d.Read(puffer, sizeof puffer, n)) return rc;
        text.append(puffer, n);
    } while (n == sizeof puffer);
    return 0;
}

// The start of a small kernel file (native name); empty when it cannot be read.
std::string LiesKlein(const std::string& pfad) {
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char puffer[8192];
    ssize_t n;
    do {
        n = ::read(fd, puffer, sizeof puffer);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    return n > 0 ? std::string(puffer, static_cast<size_t>(n)) : std::string();
}

// A number at the start of text; false for "max" and anything else.
bool Zahl(std::string_view text, uint64_t& wert) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return std::from_chars(text.data(), text.data() + text.size(), wert).ec == std::errc();
}

// The value of "name value" in a memory.stat text; 0 when absent.
uint64_t StatWert(std::string_view text, std::string_view name) {
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t ende = std::min(text.find('\n', pos), text.size());
        const std::string_view zeile = text.substr(pos, ende - pos);
        uint64_t wert = 0;
        if (zeile.size() > name.size() && zeile.substr(0, name.size()) == name && zeile[name.size()] == ' ' &&
            Zahl(zeile.substr(name.size() + 1), wert))
            return wert;
        pos = ende + 1;
    }
    return 0;
}

bool IstOrdnerNativ(const std::string& pfad) {
    struct stat st {};
    return ::stat(pfad.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Version 1 reports "no limit" as a huge number near 2^63.
constexpr uint64_t KEIN_LIMIT_V1 = uint64_t{1} << 62;

struct CgroupEbene {
    std::string ordner;
    bool v2 = false;
};

// The folders whose limits apply, from the group up to the mount; the group's own
// folder is missing when the process sees another cgroup namespace's path.
std::vector<CgroupEbene> CgroupEbenen(std::string_view text, const std::string& wurzel) {
    std::vector<CgroupEbene> ebenen;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t ende = std::min(text.find('\n', pos), text.size());
        const std::string_view zeile = text.substr(pos, ende - pos);
        pos = ende + 1;
        const size_t a = zeile.find(':');
        const size_t b = a == std::string_view::npos ? a : zeile.find(':', a + 1);
        if (b == std::string_view::npos) continue;
        const std::string_view kennung = zeile.substr(0, a), regler = zeile.substr(a + 1, b - a - 1);
        std::string pfad(zeile.substr(b + 1));
        bool v2 = false;
        std::string basis;
        if (kennung == "0" && regler.empty()) {
            v2 = true;
            basis = IstOrdnerNativ(wurzel + "/unified") && !IstOrdnerNativ(wurzel + "/memory")
                        ? wurzel + "/unified"
                        : wurzel;
        } else {
            bool speicher = false;
            for (size_t s = 0; s <= regler.size();) {
                const size_t k = std::min(regler.find(',', s), regler.size());
                speicher = speicher || regler.substr(s, k - s) == "memory";
                s = k + 1;
            }
            if (!speicher) continue;
            basis = wurzel + "/memory";
        }
        while (pfad.size() > 1 && pfad.back() == '/')
            pfad.pop_back();
        if (pfad == "/") pfad.clear();
        if (!IstOrdnerNativ(basis + pfad)) pfad.clear();
        for (;;) {
            ebenen.push_back({basis + pfad, v2});
            if (pfad.empty()) break;
            pfad.resize(pfad.rfind('/'));
        }
    }
    return ebenen;
}

// Adds one limit: the smallest limit and the least left of any count.
void Nimm(SpeicherGrenze& g, uint64_t gesamt, uint64_t frei) {
    if (gesamt == 0) return;
    const bool erste = g.gesamt == 0;
    g.gesamt = erste ? gesamt : std::min(g.gesamt, gesamt);
    g.frei = erste ? frei : std::min(g.frei, frei);
}

} // namespace

SpeicherGrenze Speicher_CgroupGrenze(std::string_view cgroupText, const std::string& wurzel) {
    SpeicherGrenze g;
    for (const CgroupEbene& e : CgroupEbenen(cgroupText, wurzel)) {
        uint64_t limit = 0, belegt = 0;
        const std::string stat = LiesKlein(e.ordner + "/memory.stat");
        if (e.v2) {
            if (!Zahl(LiesKlein(e.ordner + "/memory.max"), limit)) continue;
            if (!Zahl(LiesKlein(e.ordner + "/memory.current"), belegt)) continue;
            belegt -= std::min(belegt, StatWert(stat, "inactive_file"));
        } else {
            if (!Zahl(LiesKlein(e.ordner + "/memory.limit_in_bytes"), limit) || limit >= KEIN_LIMIT_V1)
                continue;
            if (!Zahl(LiesKlein(e.ordner + "/memory.usage_in_bytes"), belegt)) continue;
            belegt -= std::min(belegt, StatWert(stat, "total_inactive_file"));
        }
        Nimm(g, limit, limit > belegt ? limit - belegt : 0);
    }
    return g;
}

SpeicherGrenze Speicher_GetGrenze() {
    // Which cgroup this process is in does not change while it runs.
    static std::once_flag einmal;
    static std::string cgroup;
    std::call_once(einmal, [] { cgroup = LiesKlein("/proc/self/cgroup"); });
    SpeicherGrenze g = Speicher_CgroupGrenze(cgroup, "/sys/fs/cgroup");
    struct rlimit rl {};
    if (::getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) {
        uint64_t seiten = 0;
        Zahl(LiesKlein("/proc/self/statm"), seiten);
        const uint64_t belegt = seiten * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
        const uint64_t limit = static_cast<uint64_t>(rl.rlim_cur);
        Nimm(g, limit, limit > belegt ? limit - belegt : 0);
    }
    return g;
}

void Speicher_Begrenzen(const SpeicherGrenze& g, uint64_t& gesamt, uint64_t& frei) {
    if (g.gesamt == 0) return;
    gesamt = std::min(gesamt, g.gesamt);
    frei = std::min(frei, g.frei);
}

void Speicher_SetQuelle(SpeicherQuelle quelle) {
    Quelle() = std::move(quelle);
}

int Speicher_GetStatus(SpeicherStatus& status) {
    std::string text;
    const int rc = Quelle() ? Quelle()(text) : LeseMeminfo(text);
    if (rc != 0) return Fehler_Set(rc);
    if (int prc = Speicher_Parse(text, status)) return prc;
    // A stand-in source stands for the whole machine, limits included.
    if (!Quelle()) {
        const SpeicherGrenze g = Speicher_GetGrenze();
        Speicher_Begrenzen(g, status.physGesamt, status.physFrei);
        Speicher_Begrenzen(g, status.virtGesamt, status.virtFrei);
    }
    return 0;
}

int Speicher_Parse(std::string_view text, SpeicherStatus& status) {
    std::map<std::string_view, uint64_t> werte;
    while (!text.empty()) {
        const size_t ende = text.find('\n');
        std::string_view zeile = text.substr(0, ende);
        text.remove_prefix(ende == std::string_view::npos ? text.size() : ende + 1);
        const size_t doppelpunkt = zeile.find(':');
        if (doppelpunkt == std::string_view::npos) continue;
        std::string_view zahl = zeile.substr(doppelpunkt + 1);
        while (!zahl.empty() && (zahl.front() == ' ' || zahl.front() == '\t'))
            zahl.remove_prefix(1);
        uint64_t kib = 0;
        if (std::from_chars(zahl.data(), zahl.data() + zahl.size(), kib).ec != std::errc()) continue;
        werte[zeile.substr(0, doppelpunkt)] = kib * 1024;
    }
    if (!werte.count("MemTotal")) return Fehler_Set(EINVAL);
    status.physGesamt = werte["MemTotal"];
    status.physFrei = werte.count("MemAvailable") ? werte["MemAvailable"]
                                                  : werte["MemFree"] + werte["Buffers"] + werte["Cached"];
    status.virtGesamt = status.physGesamt + werte["SwapTotal"];
    status.virtFrei = status.physFrei + werte["SwapFree"];
    return 0;
}

} // namespace kalw
