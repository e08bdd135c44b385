// SORT benchmark: command lines run through the execution entry on a work area
// of n records of 80 characters in data location M, each SORT as a user runs
// it: on one key, on two keys, on whole texts. For each size (n/4, n/2, n) the times are printed, so
// that the growth with n shows (n log n: doubling n should about double it).
// Then the key sorts run on one thread and on all cores in turn, three times
// each (every sort starts from the order the other key left, so all start
// alike); the medians are printed and the orders of both must be the same.
// Last, a file of n records read as a user reads it (texts of one byte a
// character, in file order) is sorted on columns 10-20 the same two ways.
// Usage: bench_sort_bench [records]   (default 1,000,000)
#include "bench/bench_lauf.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "core/satzliste.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/satzhilf.h"
#include "platform/arbeiter.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// A checksum of the area's texts in their order.
uint64_t Pruefsumme(CKalDoc* d) {
    std::u16string t(LAENGE, u'\0');
    uint64_t h = 1469598103934665603ull;
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
        Get_SatzText(r, d, t.data());
        for (char16_t c : t)
            h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// SORT on key on one thread (threads 1) or all cores (0), the area first
// sorted by vorher; its seconds, and the checksum of the order it left.
double Einmal(CKalDoc* d, const char16_t* vorher, const char16_t* kdo, int threads, uint64_t& summe) {
    kalw::Arbeiter_Vorgabe(1, 0);
    Ausf_KdoZeile(*Get_ErsteView(d), vorher, KDOMODUS_INTERN, nullptr);
    kalw::Arbeiter_Vorgabe(threads, 0);
    const auto t0 = Uhr::now();
    const short rc = Ausf_KdoZeile(*Get_ErsteView(d), kdo, KDOMODUS_INTERN, nullptr);
    const double t = Sekunden(t0);
    kalw::Arbeiter_Vorgabe(0, 0);
    if (rc != 0) std::fprintf(stderr, "unexpected: result %d\n", rc);
    summe = Pruefsumme(d);
    return t;
}

bool Gegenueber(CKalDoc* d, const char16_t* vorher, const char16_t* kdo) {
    std::vector<double> eins, alle;
    uint64_t s1 = 0, sn = 0;
    bool gleich = true;
    for (int i = 0; i < 3; ++i) {
        eins.push_back(Einmal(d, vorher, kdo, 1, s1));
        alle.push_back(Einmal(d, vorher, kdo, 0, sn));
        gleich = gleich && s1 == sn;
    }
    std::printf("  %-20s one thread %6.3f s, %2d threads %6.3f s (medians of 3)%s\n",
                kalw::U16ToUtf8(kdo).c_str(), Median(eins), kalw::Arbeiter_Anzahl(size_t{1} << 30, 0),
                Median(alle), gleich ? "" : "  ORDERS DIFFER");
    return gleich;
}

// READ of the file, then SORT :10-20 on threads; its seconds and checksum.
double Gelesen(CKalDoc* d, const std::u16string& lesen, int threads, uint64_t& summe) {
    Clear_Arb(d);
    Ausf_KdoZeile(*Get_ErsteView(d), lesen.c_str(), KDOMODUS_INTERN, nullptr);
    kalw::Arbeiter_Vorgabe(threads, 0);
    const auto t0 = Uhr::now();
    const short rc = Ausf_KdoZeile(*Get_ErsteView(d), u"SORT :10-20", KDOMODUS_INTERN, nullptr);
    const double t = Sekunden(t0);
    kalw::Arbeiter_Vorgabe(0, 0);
    if (rc != 0) std::fprintf(stderr, "unexpected: result %d\n", rc);
    summe = Pruefsumme(d);
    return t;
}

// Records as a user's file has them: a number, a blank and ten random capitals, then filler.
bool Datei_Sortieren(CKalDoc* d, int32_t n) {
    const std::string pfad = std::string(std::getenv("TMP")) + "/sort-in.txt";
    {
        std::ofstream f(pfad, std::ios::binary);
        std::mt19937 zufall(4711);
        char zeile[LAENGE + 1];
        for (int32_t i = 0; i < n; ++i) {
            std::snprintf(zeile, sizeof zeile, "%09d ", i);
            for (int j = 10; j < 20; ++j)
                zeile[j] = static_cast<char>('A' + zufall() % 26);
            for (int j = 20; j < LAENGE; ++j)
                zeile[j] = static_cast<char>('a' + j % 26);
            zeile[LAENGE] = '\n';
            f.write(zeile, LAENGE + 1);
        }
        if (!f) return false;
    }
    const std::u16string lesen = u"READ '" + kalw::NameFromNative(pfad) + u"'";
    std::vector<double> eins, alle;
    uint64_t s1 = 0, sn = 0;
    bool gleich = true;
    for (int i = 0; i < 3; ++i) {
        eins.push_back(Gelesen(d, lesen, 1, s1));
        alle.push_back(Gelesen(d, lesen, 0, sn));
        gleich = gleich && s1 == sn;
    }
    std::printf("  %-20s one thread %6.3f s, %2d threads %6.3f s (medians of 3)%s\n", "READ, SORT :10-20",
                Median(eins), kalw::Arbeiter_Anzahl(size_t{1} << 30, 0), Median(alle),
                gleich ? "" : "  ORDERS DIFFER");
    return gleich;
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
    ok = ok && Gegenueber(d, u"SORT :40-60", u"SORT :5-12");
    ok = ok && Gegenueber(d, u"SORT :5-12", u"SORT :1-3,:40-60:D");
    ok = ok && Datei_Sortieren(d, n);
    if (!ok) std::fprintf(stderr, "unexpected order or result (size %d)\n", n);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    return Bench_Main(argc, argv, "sort", Lauf);
}
