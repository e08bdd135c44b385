// The threads are started for each job and joined at its end: the jobs that
// use them (sorting, hashing millions of records) take tens of milliseconds,
// against some tens of microseconds to start a thread, and no idle pool waits
// between them.
#include "platform/arbeiter.h"

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace kalw {

namespace {

std::atomic<int> vorgabe_anzahl{0};
std::atomic<size_t> vorgabe_schwelle{0};

// The cap of KALW_THREADS (0: none), read once.
int Umgebung_Grenze() {
    static const int grenze = [] {
        const char* w = std::getenv("KALW_THREADS");
        if (!w || !*w) return 0;
        char* ende = nullptr;
        const long n = std::strtol(w, &ende, 10);
        return ende && *ende == 0 && n > 0 ? static_cast<int>(std::min<long>(n, ARBEITER_MAX)) : 0;
    }();
    return grenze;
}

// The cores: std::thread::hardware_concurrency, but no more than the process
// may run on (taskset, a container's set), read once.
int Kerne() {
    static const int kerne = [] {
        int n = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 1u * ARBEITER_MAX));
        cpu_set_t menge;
        CPU_ZERO(&menge);
        if (::sched_getaffinity(0, sizeof menge, &menge) == 0) n = std::clamp(CPU_COUNT(&menge), 1, n);
        return n;
    }();
    return kerne;
}

} // namespace

int Arbeiter_Anzahl(size_t menge, size_t schwelle) {
    const size_t vs = vorgabe_schwelle.load(std::memory_order_relaxed);
    if (vs > 0) schwelle = vs;
    if (menge < schwelle || menge < 2) return 1;
    int n = vorgabe_anzahl.load(std::memory_order_relaxed);
    if (n <= 0) n = Kerne();
    if (const int g = Umgebung_Grenze(); g > 0) n = std::min(n, g);
    return static_cast<int>(std::min<size_t>(static_cast<size_t>(n), menge));
}

int Arbeiter_Kerne() {
    return Kerne();
}

void Arbeiter_Vorgabe(int anzahl, size_t schwelle) {
    vorgabe_anzahl.store(std::clamp(anzahl, 0, ARBEITER_MAX), std::memory_order_relaxed);
    vorgabe_schwelle.store(schwelle, std::memory_order_relaxed);
}

void Arbeiter_Alle(int anzahl, const std::function<void(int)>& f) {
    anzahl = std::clamp(anzahl, 1, ARBEITER_MAX);
    std::vector<std::thread> faeden;
    std::vector<int> selbst; // shares no thread could be started for
    faeden.reserve(static_cast<size_t>(anzahl));
    for (int t = 1; t < anzahl; ++t) {
        try {
            faeden.emplace_back([&f, t] { f(t); });
        } catch (const std::system_error&) {
            selbst.push_back(t);
        }
    }
    f(0);
    for (const int t : selbst)
        f(t);
    for (std::thread& th : faeden)
        th.join();
}

void Arbeiter_Bereiche(size_t n, int anzahl, const std::function<void(size_t, size_t, int)>& f) {
    anzahl = static_cast<int>(
        std::clamp<size_t>(static_cast<size_t>(std::max(anzahl, 1)), 1, std::max<size_t>(n, 1)));
    const auto grenze = [&](int t) {
        return n / static_cast<size_t>(anzahl) * static_cast<size_t>(t) +
               std::min(n % static_cast<size_t>(anzahl), static_cast<size_t>(t));
    };
    Arbeiter_Alle(anzahl, [&](int t) {
        const size_t von = grenze(t), bis = grenze(t + 1);
        if (von < bis) f(von, bis, t);
    });
}

void Arbeiter_Aufgaben(size_t aufgaben, int anzahl, const std::function<void(size_t)>& f) {
    std::atomic<size_t> naechste{0};
    anzahl = static_cast<int>(
        std::clamp<size_t>(static_cast<size_t>(std::max(anzahl, 1)), 1, std::max<size_t>(aufgaben, 1)));
    Arbeiter_Alle(anzahl, [&](int) {
        for (size_t i; (i = naechste.fetch_add(1, std::memory_order_relaxed)) < aufgaben;)
            f(i);
    });
}

} // namespace kalw
