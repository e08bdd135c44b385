// The Enter pass of the mark column with 1,000 marked lines: C on 1,000
// records and A on the record after them, run as Enter runs it
// (Check_WinSaetze 1, Mark_Pruefen, Check_WinSaetze 4) with MarkColumnAll on,
// inside its undo entry. The area is built anew, untimed, before each pass.
#include "bench/bench_lauf.h"

#include "core/kaldoc.h"
#include "core/optionen.h"
#include "core/satzliste.h"
#include "core/undo.h"
#include "interp/arbfenster.h"
#include "interp/satzhilf.h"
#include "view/kalview.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int MARKIERT = 1000;

CKalView* Aufbauen() {
    if (!doktab[1]) Create_Arb(1);
    CKalDoc* d = doktab[1];
    Clear_Arb(d);
    char16_t text[60];
    for (int i = 0; i <= MARKIERT; ++i) {
        for (int j = 0; j < 60; ++j)
            text[j] = static_cast<char16_t>(u'A' + (i + j) % 26);
        Einf_SatzMitNummer((i + 1) * 10000, text, 60, d, 0, nullptr, 0, nullptr);
    }
    int i = 0;
    for (FarRef r = d->m_liste.erstsatz; !Ref_Null(r); r = Get_NextSatz(r, d, nullptr), ++i)
        Get_Satz(r, d)->markzeichen = i < MARKIERT ? u'C' : u'A';
    CKalView* v = Get_ErsteView(d);
    v->Set_TopSatz(d->m_liste.erstsatz, 0);
    v->m_raster.bildsaetze = 50;
    return v;
}

void BM_EnterMitTausendMarken(benchmark::State& state) {
    markcolumnall = 1;
    for (auto _ : state) {
        state.PauseTiming();
        CKalView* v = Aufbauen();
        state.ResumeTiming();
        v->Check_WinSaetze(1);
        short lief = 0;
        const int rc = v->Mark_Pruefen(&lief);
        v->Check_WinSaetze(4);
        benchmark::DoNotOptimize(rc);
        state.PauseTiming();
        if (rc != 0 || doktab[1]->m_liste.satzanz != 2 * MARKIERT + 1) state.SkipWithError("pass failed");
        state.ResumeTiming();
    }
    markcolumnall = 0;
}
BENCHMARK(BM_EnterMitTausendMarken)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    BenchUmgebung umgebung("zeilenkdo");
    if (!umgebung.Bereit()) return 1;
    Bench_Neustart();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
