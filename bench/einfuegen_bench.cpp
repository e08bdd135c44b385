// Paste benchmark: n records of 60 characters pasted into an empty work area,
// once as plain text (UTF-8, LF line ends, as other programs put it on the
// clipboard) and once as the private stream of whole records, each paste with
// its undo entry as a user gets it. For each size (n/4, n/2, n) the time is
// printed, so that the growth with n shows.
// Usage: bench_einfuegen_bench [records]   (default 1,000,000)
#include "bench/bench_lauf.h"
#include "core/kaldoc.h"
#include "interp/arbfenster.h"
#include "tests/view/clipstrom.h"
#include "view/zwischenablage.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Uhr = std::chrono::steady_clock;

using clipstrom::SpeicherClip;

bool Einfuegen(int arb, const ClipObjekt& clip, short format, const char* was, int32_t n) {
    if (!doktab[arb]) Create_Arb(arb);
    CKalView* v = Get_ErsteView(doktab[arb]);
    EinfZiel ziel;
    ziel.art = 3;
    const auto t0 = Uhr::now();
    const double c0 = Bench_Cpu();
    const int rc = v->Einf_ClipDaten(clip, format, ziel, 0);
    const double s = std::chrono::duration<double>(Uhr::now() - t0).count();
    std::printf("  %-30s %8.3f s (CPU %.3f s)   area %d now %d records\n", was, s, Bench_Cpu() - c0, arb,
                doktab[arb]->m_liste.satzanz);
    if (rc != 1 || doktab[arb]->m_liste.satzanz != n) {
        std::fprintf(stderr, "unexpected: result %d, %d records instead of %d\n", rc,
                     doktab[arb]->m_liste.satzanz, n);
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
    std::u16string satz(60, u' ');
    for (int32_t i = 0; i < n; ++i) {
        for (int j = 0; j < 60; ++j) {
            satz[static_cast<size_t>(j)] = static_cast<char16_t>(u'A' + (i + j) % 26);
            t.push_back(static_cast<char>(satz[static_cast<size_t>(j)]));
        }
        t.push_back('\n');
        p += clipstrom::Eintrag(i + 1, satz, 0, static_cast<uint8_t>(codeunicode));
    }
    p += clipstrom::Ende(static_cast<uint8_t>(codeunicode));
    return Einfuegen(1, text, CLIPF_UNICODE, "text/plain into an empty area", n) &&
           Einfuegen(2, strom, CLIPF_ZEILEN, "private stream, empty area", n);
}

} // namespace

int main(int argc, char** argv) {
    return Bench_Main(argc, argv, "einfuegen", Lauf);
}
