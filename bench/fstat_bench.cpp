// FSTAT benchmark: a fresh folder of N files (default 100,000) of varied sizes,
// listed through the execution entry in the full kind (sorted into area 9), in
// the short kind, with a wildcard that matches a tenth of the names, and as the
// recursive listing READ asks for (keyword "RF", left in record list 0).
// Usage: bench_fstat_bench [files]
#include "bench/bench_lauf.h"
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "core/satzliste.h"
#include "fileio/fstat.h"
#include "fileio/kdoread.h"
#include "core/satz.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/kdohandler.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using Uhr = std::chrono::steady_clock;

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    BenchUmgebung umgebung("fstat");
    if (!umgebung.Bereit()) return 1;
    const std::string dir = umgebung.verz + "/liste";
    std::filesystem::create_directory(dir);
    auto t0 = Uhr::now();
    if (!Bench_Dateien(dir, n)) {
        std::fprintf(stderr, "building the folder failed\n");
        return 1;
    }
    std::printf("%d files made in %.2f s\n", n, Bench_Sekunden(t0));

    Bench_Neustart();
    if (Create_Arb(0) < 0) return 1;
    CKalView* view = Get_ErsteView(doktab[0]);
    const std::u16string d = kalw::Utf8ToU16(dir);
    int fehler = 0;
    const struct {
        const char* titel;
        std::u16string zeile;
    } laeufe[] = {{"FSTAT folder (full kind, sorted)", u"FSTAT '" + d + u"'"},
                  {"FSTAT folder,S", u"FSTAT '" + d + u"',S"},
                  {"FSTAT folder/*.txt", u"FSTAT '" + d + u"/*.txt'"}};
    for (const auto& l : laeufe) {
        t0 = Uhr::now();
        const short rc = Ausf_KdoZeile(*view, l.zeile.c_str(), KDOMODUS_INTERN, nullptr);
        std::printf("%-40s %.3f s (rc %d), %d lines, %lld bytes\n", l.titel, Bench_Sekunden(t0), rc,
                    doktab[9] ? doktab[9]->m_liste.satzanz : 0, static_cast<long long>(fstatbytes));
        fehler |= rc;
    }
    std::u16string op = u"'" + d + u"/*.*',L";
    t0 = Uhr::now();
    dateilauf = 1;
    const int rc = Kdo_Aufruf(Kdo_Fstat, doktab[0], view, u"RF", op.data(), static_cast<int>(op.size()));
    std::printf("%-40s %.3f s (rc %d), %d records in list 0\n", "listing for READ (RF, L)",
                Bench_Sekunden(t0), rc, satzlisten[0].anzahl);
    Free_SatzListe(0);
    dateilauf = 0;
    fehler |= rc;
    return fehler;
}
