// Paste benchmark: n records of 60 characters pasted into an empty work area,
// once as plain text (UTF-8, LF line ends, as other programs put it on the
// clipboard) and once as the private stream of whole records, each paste with
// its undo entry as a user gets it. For each size (n/4, n/2, n) the time is
// printed, so that the growth with n shows.
// Usage: bench_einfuegen_bench [records]   (default 1,000,000)
#include "bench/bench_lauf.h"
#include "core/kaldoc.h"
#include "interp/arbfenster.h"
#include "view/zwischenablage.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

using Uhr = std::chrono::steady_clock;

// The data in memory, handed to the paste without a copy as the clipboard
// hands a toolkit's byte array.
class SpeicherClip : public ClipObjekt {
  public:
    std::map<std::string, std::string> daten;
    bool Hat(const std::string& mime) const override { return daten.count(mime) != 0; }
    std::optional<std::string> Daten(const std::string& mime) const override {
        auto it = daten.find(mime);
        if (it == daten.end()) return std::nullopt;
        return it->second;
    }
    std::optional<kalw::GeteilteBytes> Daten_Geteilt(const std::string& mime) const override {
        auto it = daten.find(mime);
        if (it == daten.end()) return std::nullopt;
        return kalw::GeteilteBytes{nullptr, it->second};
    }
};

void Kopf(std::string& s, int32_t zeilennr, int16_t n) {
    s.append(8, '\0');
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((static_cast<uint32_t>(zeilennr) >> (8 * i)) & 0xFF));
    s.push_back(static_cast<char>(n & 0xFF));
    s.push_back(static_cast<char>(n >> 8));
    s.push_back('\0');
    s.push_back(static_cast<char>(codeunicode));
}

bool Einfuegen(int arb, const ClipObjekt& clip, short format, const char* was, int32_t n) {
    if (!doktab[arb]) Create_Arb(arb);
    CKalView* v = Get_ErsteView(doktab[arb]);
    clipart = 3;
    clipeinf = 1;
    clipsatz = nullref;
    clipspalte = 0;
    const auto t0 = Uhr::now();
    const double c0 = Bench_Cpu();
    const int rc = v->Einf_ClipDaten(clip, format, 0);
    const double s = std::chrono::duration<double>(Uhr::now() - t0).count();
    std::printf("  %-30s %8.3f s (CPU %.3f s)   area %d now %d records\n", was, s, Bench_Cpu() - c0, arb,
                doktab[arb]->m_satzanz);
    if (rc != 1 || doktab[arb]->m_satzanz != n) {
        std::fprintf(stderr, "unexpected: result %d, %d records instead of %d\n", rc, doktab[arb]->m_satzanz,
                     n);
        return false;
    }
    return true;
}

bool Lauf(int32_t n) {
    Bench_Neustart();
    std::printf("%d records:\n", n);
    SpeicherClip text, strom;
    std::string& t = text.daten[MIME_TEXT];
    std::string& p = strom.daten[MIME_ZEILEN];
    t.reserve(static_cast<size_t>(n) * 61);
    p.reserve(static_cast<size_t>(n) * 136 + 16);
    for (int32_t i = 0; i < n; ++i) {
        Kopf(p, i + 1, 60);
        for (int j = 0; j < 60; ++j) {
            const char c = static_cast<char>('A' + (i + j) % 26);
            t.push_back(c);
            p.push_back(c);
            p.push_back('\0');
        }
        t.push_back('\n');
    }
    Kopf(p, 0, 0);
    return Einfuegen(1, text, CLIPF_UNICODE, "text/plain into an empty area", n) &&
           Einfuegen(2, strom, CLIPF_ZEILEN, "private stream, empty area", n);
}

} // namespace

int main(int argc, char** argv) {
    return Bench_Main(argc, argv, "einfuegen", Lauf);
}
