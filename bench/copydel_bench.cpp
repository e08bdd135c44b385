// COPY, MOVE and DELETE benchmark: command lines run through the execution
// entry on work areas of n records of 60 characters in data location M, each
// command with its undo entry as a user gets it. For each size (n/4, n/2, n)
// the time of every command is printed, so that the growth with n shows:
// doubling n should double the time, never quadruple it.
// Usage: bench_copydel_bench [records]   (default 1,000,000)
#include "bench/bench_lauf.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/satzhilf.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int32_t SCHRITT = 10; // 0.001: a million records stay below 1000

double Sekunden(Uhr::time_point seit) {
    return std::chrono::duration<double>(Uhr::now() - seit).count();
}

CKalDoc* Arb(int n) {
    if (!doktab[n]) Create_Arb(n);
    return doktab[n];
}

// n records numbered 0.001, 0.002 ..., every tenth one a copy of the one before
// (runs for DELETE MULTIPLE).
bool Fuelle(int arb, int32_t n) {
    CKalDoc* d = Arb(arb);
    d->m_datenort = DATENORT_M;
    char16_t text[60];
    for (int32_t i = 0; i < n; ++i) {
        const int32_t w = i % 10 == 9 ? i - 1 : i;
        for (int j = 0; j < 60; ++j)
            text[j] = static_cast<char16_t>(u'A' + (w + j) % 26);
        if (Einf_SatzMitNummer((i + 1) * SCHRITT, text, 60, d, 0, nullptr, 0, nullptr) != 0) return false;
    }
    return true;
}

bool Kdo(int arb, const std::u16string& zeile, int erwartet, int32_t groesse) {
    const auto t0 = Uhr::now();
    const short rc = Ausf_KdoZeile(*Get_ErsteView(Arb(arb)), zeile.c_str(), KDOMODUS_INTERN, nullptr);
    const double s = Sekunden(t0);
    const int anz = doktab[arb] ? doktab[arb]->m_liste.satzanz : 0;
    std::printf("  %-34s %8.3f s   area %d now %d records\n", kalw::U16ToUtf8(zeile).c_str(), s, arb, anz);
    if (rc != 0 || anz != erwartet) {
        std::fprintf(stderr, "unexpected: result %d, %d records instead of %d (size %d)\n", rc, anz, erwartet,
                     groesse);
        return false;
    }
    return true;
}

bool Lauf(int32_t n) {
    Bench_Neustart();
    std::printf("%d records:\n", n);
    auto t0 = Uhr::now();
    if (!Fuelle(1, n)) return false;
    std::printf("  %-34s %8.3f s\n", "(building area 1)", Sekunden(t0));
    const std::u16string ende = kalw::AsciiToU16(std::to_string(n * SCHRITT / 10000 + 1));
    return Kdo(2, u"COPY &(1) LAST", n, n) &&                       // block into another area
           Kdo(1, u"COPY %.$ TO " + ende + u"(0.001)", 2 * n, n) && // same area, line numbers
           Kdo(1, u"UNDO", n, n) &&                                 // takes the copies back
           Kdo(1, u"COPY %.$ AFTER 0.001", 2 * n, n) &&             // block after the first line
           Kdo(1, u"UNDO", n, n) &&                                 //
           Kdo(3, u"MOVE &(2) FIRST", n, n) &&                      // and out of area 2
           Kdo(3, u"DELETE & MULTIPLE", n - n / 10, n) &&           // runs of equal records
           Kdo(3, u"DELETE &:1-10:", n - n / 10, n) &&              // columns
           Kdo(1, u"DELETE 0.001-" + ende, 0, n) &&                 // every record
           Kdo(1, u"UNDO", n, n);
}

} // namespace

int main(int argc, char** argv) {
    return Bench_Main(argc, argv, "copydel", Lauf);
}
