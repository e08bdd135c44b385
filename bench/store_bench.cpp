// Record store benchmark: for each data location (M, P, D) an area of
// 2,000,000 records of 80 characters is built as the reader builds it, walked
// forwards and backwards (reading every text), and searched for 100,000 random
// line numbers. Each location runs in a child process of its own, so its peak
// memory is its own; the figures are time per phase and memory per record
// (peak resident set over the start, and the resident set after building).
// Usage: bench_store_bench [records] [searches]
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/puffertab.h"
#include "core/satz.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int32_t SCHRITT = 500; // line-number step: 2,000,000 records stay below 2,000,000,000

double Sekunden(Uhr::time_point seit) {
    return std::chrono::duration<double>(Uhr::now() - seit).count();
}

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
long long Status_Bytes(const char* feld) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char zeile[256];
    long long wert = -1;
    const size_t n = std::strlen(feld);
    while (std::fgets(zeile, sizeof zeile, f)) {
        if (std::strncmp(zeile, feld, n) == 0 && zeile[n] == ':') {
            wert = std::atoll(zeile + n + 1) * 1024;
            break;
        }
    }
    std::fclose(f);
    return wert;
}

int Lauf(int ort, int32_t anzahl, int32_t suchen) {
    const char* name = ort == DATENORT_M ? "M" : ort == DATENORT_P ? "P" : "D";
    const long long start = Status_Bytes("VmRSS");
    CKalDoc* d = new CKalDoc;
    d->m_doknum = static_cast<short>(10 + ort);
    d->m_datenort = static_cast<unsigned char>(ort);

    // Build, as the reader does: texts appended while leseaktiv is set.
    char16_t text[80];
    auto t0 = Uhr::now();
    leseaktiv = 1;
    for (int32_t i = 0; i < anzahl; ++i) {
        for (int j = 0; j < 80; ++j)
            text[j] = static_cast<char16_t>(u'A' + (i + j) % 26);
        SatzKopf* k = nullptr;
        const FarRef r = Mem_AllocSatz(d, &k);
        const FarRef t = Mem_StoreText(text, 80, d);
        if (Ref_Null(r) || Ref_Null(t)) {
            std::fprintf(stderr, "%s: store failed at record %d\n", name, i);
            return 1;
        }
        k = Get_Satz(r, d);
        k->text = t;
        k->laenge = 80;
        Einf_Satz(d, 5, r, nullref);
        Get_Satz(r, d)->zeilnum = (i + 1) * SCHRITT;
    }
    leseaktiv = 0;
    const double tbau = Sekunden(t0);
    const long long nachbau = Status_Bytes("VmRSS");

    // Walk forwards reading every text, then backwards over the headers.
    t0 = Uhr::now();
    char16_t puf[100];
    long long summe = 0;
    int32_t n = 0;
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
        Get_SatzText(r, d, puf);
        summe += puf[79];
        ++n;
    }
    for (FarRef r = d->m_liste.letztsatz; !Ref_Null(r); r = Get_PrevSatz(r, d, nullptr))
        --n;
    const double twandern = Sekunden(t0);
    if (n != 0) {
        std::fprintf(stderr, "%s: walks differ\n", name);
        return 1;
    }

    // Random line numbers: three of four exist, the rest fall between records.
    std::mt19937 rng(12345);
    t0 = Uhr::now();
    int32_t gefunden = 0;
    for (int32_t i = 0; i < suchen; ++i) {
        const int32_t nr = static_cast<int32_t>(rng() % static_cast<uint32_t>(anzahl)) + 1;
        const int32_t z = nr * SCHRITT + (i % 4 == 3 ? SCHRITT / 2 : 0);
        const FarRef r = Find_SatzZeilnum(d, z, i % 4 == 3 ? 1 : 0, 0);
        SatzKopf* k = Get_Satz(r, d);
        if (k && (k->zeilnum == z || i % 4 == 3)) ++gefunden;
    }
    const double tsuchen = Sekunden(t0);
    if (gefunden != suchen) {
        std::fprintf(stderr, "%s: %d of %d searches failed\n", name, suchen - gefunden, suchen);
        return 1;
    }

    const long long spitze = Status_Bytes("VmHWM");
    std::printf("%s  build %6.2f s  walk %6.2f s  find %6.2f s (%5.1f us each)  "
                "peak %6.1f B/record  after build %6.1f B/record  page file %6.1f MB  (%lld)\n",
                name, tbau, twandern, tsuchen, 1e6 * tsuchen / suchen, double(spitze - start) / anzahl,
                double(nachbau - start) / anzahl, double(d->m_pagende) / 1e6, summe % 10);
    std::fflush(stdout);
    delete d;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const int32_t anzahl = argc > 1 ? std::atoi(argv[1]) : 2000000;
    const int32_t suchen = argc > 2 ? std::atoi(argv[2]) : 100000;
    maxsatzlen = 1024;
    satzpuflen = maxsatzlen + 5;
    if (Handle_Areas(1) != 1) return 1;
    std::printf("%d records of 80 characters (text %.1f MB as UTF-16), %d searches\n", anzahl,
                anzahl * 160.0 / 1e6, suchen);
    int fehler = 0;
    for (int ort : {DATENORT_M, DATENORT_P, DATENORT_D}) {
        std::fflush(stdout);
        pid_t pid = ::fork();
        if (pid == 0) ::_exit(Lauf(ort, anzahl, suchen));
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fehler = 1;
    }
    return fehler;
}
