// Speed of typing: one keystroke into a record of a 10,000,000-record area
// read in OPEN mode (READ ...,O), handled and repainted through a canvas that
// only counts (an 80 x 50 view), as the window does it for every key. Two
// cases: a keystroke that continues a run (the record is stored) and the first
// keystroke of a run (its undo entry is booked as well).
//
// Usage: bench_tasten_bench [records, default 10000000] [Google Benchmark flags]
#include "ansicht_lauf.h"
#include "bench_lauf.h"

#include "core/kaldoc.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "view/canvas.h"
#include "view/festeschrift.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int SPALTEN = 80, ZEILEN = 50;

struct ZaehlCanvas : Canvas {
    long aufrufe = 0;
    void Fuellen(const Rechteck&, Farbe) override { ++aufrufe; }
    void Text(int, int, std::u16string_view, Farbe, int, bool) override { ++aufrufe; }
    void Pixel(int, int, Farbe) override { ++aufrufe; }
    void Linie(int, int, int, int, Farbe) override { ++aufrufe; }
    void Ellipse(const Rechteck&, Farbe, Farbe, bool) override { ++aufrufe; }
    void Vieleck(const Punkt*, int, Farbe, Farbe, bool) override { ++aufrufe; }
    void Zeichen(const Rechteck&, char16_t, int, Farbe) override { ++aufrufe; }
};

BenchFenster fenster;
FesteSchrift schrift;
CKalView* view = nullptr;

void Male(CKalView* v) {
    ZaehlCanvas c;
    v->OnEraseBkgnd(c);
    v->OnDraw(c);
    benchmark::DoNotOptimize(c.aufrufe);
}

bool Erzeuge(const std::string& pfad, int n) {
    std::FILE* f = std::fopen(pfad.c_str(), "wb");
    if (!f) return false;
    char zeile[64];
    for (int i = 0; i < n; ++i) {
        const int l = std::snprintf(zeile, sizeof zeile, "%09d record text of the typing benchmark\n", i);
        if (std::fwrite(zeile, 1, static_cast<size_t>(l), f) != static_cast<size_t>(l)) {
            std::fclose(f);
            return false;
        }
    }
    return std::fclose(f) == 0;
}

// The cursor on the 20th row of a window in the middle of the area, column 5.
void Cursor_Setzen() {
    view->m_cursor.imkdofeld = 0;
    view->m_cursor.inmarkspalte = 0;
    view->m_cursor.art = SEG_DATEN;
    view->m_cursor.zeile = 20;
    view->m_cursor.spalte = 5;
    view->m_erstespalte = 0;
}

void Tippen(benchmark::State& state, bool neuerlauf) {
    CKalDoc* doc = view->GetDocument();
    Cursor_Setzen();
    Male(view);
    int i = 0;
    for (auto _ : state) {
        if (neuerlauf) doc->m_aendlog.aendstatus = 0;
        view->OnChar(static_cast<unsigned>(u'A' + i % 26), 1, 0);
        Male(view);
        if (++i % 30 == 0) {
            state.PauseTiming();
            Cursor_Setzen();
            Male(view);
            state.ResumeTiming();
        }
    }
    state.counters["records"] = doc->m_liste.satzanz;
}

void BM_TastendruckImLauf(benchmark::State& state) {
    Tippen(state, false);
}
void BM_TastendruckNeuerLauf(benchmark::State& state) {
    Tippen(state, true);
}
BENCHMARK(BM_TastendruckImLauf)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TastendruckNeuerLauf)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    int n = 10000000;
    if (argc > 1 && argv[1][0] != '-') {
        n = std::atoi(argv[1]);
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    if (n < 100 || n > 20000000) {
        std::fprintf(stderr, "records: 100 to 20,000,000\n");
        return 2;
    }
    BenchUmgebung umgebung("tasten");
    if (!umgebung.Bereit()) return 1;
    schriftquelle = &schrift;
    fenster.breite = (SPALTEN + 9) * schrift.breite;
    fenster.hoehe = (ZEILEN + 1) * schrift.hoehe;
    const std::string pfad = umgebung.verz + "/tasten.txt";
    if (!Erzeuge(pfad, n)) return 1;
    Reset_ProgKontext();
    benchviews.clear();
    Prog_Objekte().dokumente.onNewFrame = [](kalw::CDocBase* d) {
        benchviews.push_back(std::make_unique<CKalView>());
        CKalView* v = benchviews.back().get();
        v->m_fenster = &fenster;
        v->AttachDocument(d);
        if (v->OnCreate() != 0) return false;
        v->OnInitialUpdate();
        return true;
    };
    if (Create_Arb(1) < 0 || !doktab[1]) return 1;
    view = Get_ErsteView(doktab[1]);
    const std::u16string zeile = u"READ '" + kalw::NameFromNative(pfad) + u"',O";
    if (Ausf_KdoZeile(*view, zeile.c_str(), KDOMODUS_INTERN, nullptr) != 0 ||
        doktab[1]->m_liste.satzanz != n) {
        std::fprintf(stderr, "READ failed: %d records\n", doktab[1]->m_liste.satzanz);
        return 1;
    }
    CKalDoc* doc = doktab[1];
    std::printf("READ ...,O of %d records: texts stay in the file (data location %d, headers %s)\n", n,
                doc->m_datenort,
                Ref_Art(doc->m_liste.erstsatz) == SATZ_PAG ? "in the page file" : "in memory");
    // The window in the middle of the area, every record open for input.
    FarRef r = doc->m_liste.erstsatz;
    for (int i = 0; i < n / 2; ++i)
        r = Get_NextSatz(r, doc, nullptr);
    view->Set_TopSatz(r, n / 2);
    view->m_schalter.eingabemodus = 1;
    einfmodus = 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    benchviews.clear();
    schriftquelle = nullptr;
    return 0;
}
