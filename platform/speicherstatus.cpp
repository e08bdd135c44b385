// Memory status from the kernel's /proc/meminfo. Values there are in KiB; missing
// lines count as 0, except MemTotal, without which no limit can be computed.
// The source is a replaceable function so tests can feed any figures.
#include "platform/speicherstatus.h"
#include "platform/datei.h"
#include "platform/fehler.h"

#include <cerrno>
#include <charconv>
#include <map>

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

} // namespace

void Speicher_SetQuelle(SpeicherQuelle quelle) {
    Quelle() = std::move(quelle);
}

int Speicher_GetStatus(SpeicherStatus& status) {
    std::string text;
    const int rc = Quelle() ? Quelle()(text) : LeseMeminfo(text);
    if (rc != 0) return Fehler_Set(rc);
    return Speicher_Parse(text, status);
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
