// COMPARE benchmark: two work areas of N distinct records (default 1,000,000)
// that differ in a few places spread over the whole area (changed, inserted and
// deleted records), compared through the execution entry as a command line.
// Figures: time to build the areas, time of COMPARE (and its CPU time, steadier
// on a shared machine), listing lines and marks. Then COMPARE on one thread and
// on all cores in turn, three times each (listing areas 3 to 8): the medians,
// and whether every listing is the same.
// Usage: bench_compare_bench [records[D]] [differences]...  (D: records in the page files)
#include "bench/bench_lauf.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "platform/arbeiter.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int32_t SCHRITT = 50; // 2,000,000 records stay below 9999.9999

double Sekunden(Uhr::time_point seit) {
    return std::chrono::duration<double>(Uhr::now() - seit).count();
}

// CPU seconds of this thread: steadier than the clock on a shared machine.
double Cpu_Sekunden() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Appends a record as the reader does.
bool Anhaengen(CKalDoc* d, const std::string& text, int32_t zeilnum) {
    const std::u16string t = kalw::AsciiToU16(text);
    SatzKopf* k = nullptr;
    const FarRef r = Mem_AllocSatz(d, &k);
    const FarRef tr = Mem_StoreText(t.data(), static_cast<int32_t>(t.size()), d);
    if (Ref_Null(r) || Ref_Null(tr)) return false;
    k = Get_Satz(r, d);
    k->text = tr;
    k->laenge = static_cast<int16_t>(t.size());
    Einf_Satz(d, 5, r, nullref);
    Get_Satz(r, d)->zeilnum = zeilnum;
    return true;
}

std::string Zeile(int i) {
    char puf[96];
    std::snprintf(puf, sizeof puf, "%08d CUSTOMER-RECORD %08X payload text of a typical host data line", i,
                  static_cast<unsigned>(i) * 2654435761u);
    return puf;
}

// Area 1 holds records 0..n-1; area 2 the same with d differences spread evenly:
// in turn a changed record, an inserted one and a deleted one.
bool Baue(int n, int d) {
    CKalDoc* a = doktab[1];
    CKalDoc* b = doktab[2];
    leseaktiv = 1;
    int32_t za = 0, zb = 0;
    const int abstand = d > 0 ? n / (d + 1) : n + 1;
    for (int i = 0; i < n; ++i) {
        if (!Anhaengen(a, Zeile(i), za += SCHRITT)) return false;
        const bool stelle = d > 0 && i > 0 && i % abstand == 0 && i / abstand <= d;
        const int art = stelle ? (i / abstand) % 3 : -1;
        if (art == 0) {
            if (!Anhaengen(b, Zeile(i) + " CHANGED", zb += SCHRITT)) return false;
        } else if (art == 1) {
            if (!Anhaengen(b, "INSERTED " + Zeile(i), zb += SCHRITT)) return false;
            if (!Anhaengen(b, Zeile(i), zb += SCHRITT)) return false;
        } else if (art != 2) {
            if (!Anhaengen(b, Zeile(i), zb += SCHRITT)) return false;
        }
    }
    leseaktiv = 0;
    return true;
}

int Marken(CKalDoc* d) {
    int n = 0;
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr))
        if (Get_Satz(r, d)->markbits & 1) ++n;
    return n;
}

// The texts of area n in their order, joined.
std::u16string Texte(CKalDoc* d) {
    std::u16string s, t;
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr)) {
        const SatzKopf* k = Get_Satz(r, d);
        t.assign(static_cast<size_t>(std::max<int>(k->laenge, 0)), u'\0');
        Get_SatzText(r, d, t.data());
        s += t + u'\n';
    }
    return s;
}

// COMPARE into listing areas 3..8, one thread and all cores in turn.
void Gegenueber() {
    std::vector<double> zeit[2];
    std::u16string soll;
    bool gleich = true;
    for (int i = 0; i < 6; ++i) {
        const int liste = 3 + i;
        kalw::Arbeiter_Vorgabe(i % 2 ? 0 : 1, 0);
        const std::u16string kdo = u"COMPARE 2 LIST " + kalw::AsciiToU16(std::to_string(liste));
        const auto t0 = Uhr::now();
        Ausf_KdoZeile(*Get_ErsteView(doktab[1]), kdo.c_str(), KDOMODUS_INTERN, nullptr);
        zeit[i % 2].push_back(Sekunden(t0));
        kalw::Arbeiter_Vorgabe(0, 0);
        const std::u16string ist = doktab[liste] ? Texte(doktab[liste]) : u"";
        if (i == 0) soll = ist;
        // The header names the listing's areas; the lines after it must agree.
        const auto rumpf = [](const std::u16string& x) {
            return x.substr(std::min(x.size(), x.find(u"---")));
        };
        gleich = gleich && rumpf(ist) == rumpf(soll);
    }
    for (auto& z : zeit)
        std::sort(z.begin(), z.end());
    std::printf("  COMPARE one thread %.3f s, %d threads %.3f s (medians of 3)%s\n", zeit[0][1],
                kalw::Arbeiter_Anzahl(size_t{1} << 30, 0), zeit[1][1], gleich ? "" : "  LISTINGS DIFFER");
}

int Lauf(int n, int d, unsigned char ort) {
    Reset_ProgKontext();
    std::vector<std::unique_ptr<CKalView>> views;
    Prog_Objekte().dokumente.onNewFrame = [&views](kalw::CDocBase* doc) {
        views.push_back(std::make_unique<CKalView>());
        views.back()->AttachDocument(doc);
        return true;
    };
    if (Create_Arb(1) < 0 || Create_Arb(2) < 0) {
        std::fprintf(stderr, "areas could not be created\n");
        return 1;
    }
    doktab[1]->m_datenort = doktab[2]->m_datenort = ort;
    auto t0 = Uhr::now();
    if (!Baue(n, d)) {
        std::fprintf(stderr, "building failed\n");
        return 1;
    }
    const double tbau = Sekunden(t0);
    t0 = Uhr::now();
    const double cpu0 = Cpu_Sekunden();
    const short rc = Ausf_KdoZeile(*Get_ErsteView(doktab[1]), u"COMPARE 2 LIST 9", KDOMODUS_INTERN, nullptr);
    const double tvergl = Sekunden(t0);
    const double cpuvergl = Cpu_Sekunden() - cpu0;
    const int liste = doktab[9] ? doktab[9]->m_liste.satzanz : 0;
    std::printf("%c %9d records, %4d differences: build %.2f s, COMPARE %.3f s (CPU %.3f s, rc %d), listing "
                "%d lines, marks %d + %d\n",
                ort == DATENORT_D ? 'D' : 'M', n, d, tbau, tvergl, cpuvergl, rc, liste, Marken(doktab[1]),
                Marken(doktab[2]));
    if (d > 0) Gegenueber();
    Reset_ProgKontext();
    return rc == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const unsigned char ort = argc > 1 && std::string(argv[1]).ends_with('D') ? DATENORT_D : DATENORT_M;
    std::vector<int> diffs;
    for (int i = 2; i < argc; ++i)
        diffs.push_back(std::atoi(argv[i]));
    if (diffs.empty()) diffs = {0, 20, 300, 3000};
    BenchUmgebung umgebung("compare");
    if (!umgebung.Bereit()) return 1;
    int fehler = 0;
    for (int d : diffs)
        fehler |= Lauf(n, d, ort);
    return fehler;
}
