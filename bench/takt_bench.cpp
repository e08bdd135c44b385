// The main window's one-second tick with 32 open work areas of 1000 records each,
// none modified, each read from a file of its own: the autosave countdown of every
// area, WAIT (not running) and the changed-on-disk countdown, whose check (a
// status of each area's file) falls due every checkmodifytime ticks and is part
// of the average. The goal is well below a millisecond per tick.
#include <benchmark/benchmark.h>

#include "bench_lauf.h"

#include "core/kaldoc.h"
#include "core/optionen.h"
#include "core/satz.h"
#include "platform/datei.h"
#include "platform/zeit.h"
#include "shell/takt.h"

#include <fstream>

namespace {

constexpr int SAETZE = 1000;

bool Baue(CKalDoc* d, const std::string& datei) {
    std::ofstream(datei) << "eine Zeile\n";
    d->m_dateiname = kalw::NameFromNative(datei);
    kalw::DateiInfo info;
    if (kalw::Datei_GetInfo(d->m_dateiname, info) != 0) return false;
    d->m_dateistand.dateizeit = kalw::Zeit_ZuFiletime(info.aenderung);
    const char16_t text[] = u"eine Zeile";
    leseaktiv = 1;
    for (int i = 0; i < SAETZE; ++i) {
        SatzKopf* k = nullptr;
        const FarRef r = Mem_AllocSatz(d, &k);
        const FarRef t = Mem_StoreText(text, 10, d);
        if (Ref_Null(r) || Ref_Null(t)) return false;
        k = Get_Satz(r, d);
        k->text = t;
        k->laenge = 10;
        Einf_Satz(d, 5, r, nullref);
    }
    leseaktiv = 0;
    return true;
}

void BM_HauptTakt(benchmark::State& state) {
    BenchUmgebung umgebung("takt");
    if (!umgebung.Bereit()) {
        state.SkipWithError("no environment");
        return;
    }
    Bench_Neustart();
    std::vector<std::unique_ptr<CKalDoc>> areas;
    for (int i = 0; i < ARB_USERANZ; ++i) {
        areas.push_back(std::make_unique<CKalDoc>());
        CKalDoc* d = areas.back().get();
        d->m_doknum = static_cast<short>(i);
        d->m_datenort = DATENORT_M;
        if (!Baue(d, umgebung.verz + "/datei" + std::to_string(i) + ".txt")) {
            state.SkipWithError("the store failed");
            return;
        }
        doktab[i] = d;
    }
    autosavetime = 300;
    checkmodifytime = 60;
    for (auto _ : state)
        Haupt_Takt();
    for (int i = 0; i < ARB_USERANZ; ++i)
        doktab[i] = nullptr;
}
BENCHMARK(BM_HauptTakt)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
