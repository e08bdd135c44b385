// SORT benchmark: command lines run through the execution entry on a work area
// of n records of 80 characters in data location M, each SORT as a user runs
// it: on one key, on two keys, on whole texts. For each size (n/4, n/2, n) the times are printed, so
// that the growth with n shows (n log n: doubling n should about double it).
// Usage: bench_sort_bench [records]   (default 1,000,000)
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
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int32_t SCHRITT = 10; // 0.001: a million records stay below 1000
constexpr int LAENGE = 80;

double Sekunden(Uhr::time_point seit) {
    return std::chrono::duration<double>(Uhr::now() - seit).count();
}

// n records of 80 random capital letters and digits; columns 1-4 take only
// 100 values, so the second key decides often.
bool Fuelle(CKalDoc* d, int32_t n) {
    d->m_datenort = DATENORT_M;
    std::mt19937 zufall(4711);
    char16_t text[LAENGE];
    for (int32_t i = 0; i < n; ++i) {
        const unsigned kopf = zufall() % 100;
        text[0] = u'K';
        text[1] = u'0' + static_cast<char16_t>(kopf / 10);
        text[2] = u'0' + static_cast<char16_t>(kopf % 10);
        text[3] = u'-';
        for (int j = 4; j < LAENGE; ++j)
            text[j] = static_cast<char16_t>(j % 2 ? u'A' + zufall() % 26 : u'0' + zufall() % 10);
        if (Einf_SatzMitNummer((i + 1) * SCHRITT, text, LAENGE, d, 0, nullptr, 0, nullptr) != 0) return false;
    }
    return true;
}

// Whether the area is ordered by columns from..to (1-based) ascending.
bool Geordnet(CKalDoc* d, int von, int bis) {
    std::u16string alt, neu(LAENGE, u'\0');
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
        Get_SatzText(r, d, neu.data());
        const std::u16string k = neu.substr(static_cast<size_t>(von - 1), static_cast<size_t>(bis - von + 1));
        if (k < alt) return false;
        alt = k;
    }
    return true;
}

bool Kdo(CKalDoc* d, const std::u16string& zeile) {
    const auto t0 = Uhr::now();
    const short rc = Ausf_KdoZeile(*Get_ErsteView(d), zeile.c_str(), KDOMODUS_INTERN, nullptr);
    std::printf("  %-34s %8.3f s\n", kalw::U16ToUtf8(zeile).c_str(), Sekunden(t0));
    if (rc != 0) std::fprintf(stderr, "unexpected: result %d\n", rc);
    return rc == 0;
}

bool Lauf(int32_t n) {
    Bench_Neustart();
    std::printf("%d records of %d characters:\n", n, LAENGE);
    Create_Arb(1);
    CKalDoc* d = doktab[1];
    auto t0 = Uhr::now();
    if (!d || !Fuelle(d, n)) return false;
    std::printf("  %-34s %8.3f s\n", "(building area 1)", Sekunden(t0));
    bool ok = Kdo(d, u"SORT :5-12") && Geordnet(d, 5, 12);
    ok = ok && Kdo(d, u"SORT :1-3,:40-60:D");
    ok = ok && Kdo(d, u"SORT");
    ok = ok && Geordnet(d, 1, LAENGE);
    if (!ok) std::fprintf(stderr, "unexpected order or result (size %d)\n", n);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return Bench_Main(argc, argv, "sort", Lauf);
}
