// Speed of the edit view's core: painting an 80 x 50 view (all rows composed
// and handed to a canvas that only counts), the first paint after READ of
// 2,000,000 records, page down through them, the jump to the last record, and
// the paint of a 10,000,000-record area read in OPEN mode with its headers in
// the page file (READ ...,P), at its start, middle and end. Each figure is the
// mean and the largest time of its steps.
//
// Usage: bench_view_bench [records of the large area, default 10000000]
#include "ansicht_lauf.h"
#include "bench_lauf.h"

#include "core/kaldoc.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "view/canvas.h"
#include "view/festeschrift.h"
#include "view/viewfenster.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int SPALTEN = 80, ZEILEN = 50; // cells of the view's data area

// Counts what it is asked to draw.
struct ZaehlCanvas : Canvas {
    long aufrufe = 0, zeichen = 0;
    void Fuellen(const Rechteck&, Farbe) override { ++aufrufe; }
    void Text(int, int, std::u16string_view t, Farbe, int, bool) override {
        ++aufrufe;
        zeichen += static_cast<long>(t.size());
    }
    void Pixel(int, int, Farbe) override { ++aufrufe; }
    void Linie(int, int, int, int, Farbe) override { ++aufrufe; }
    void Ellipse(const Rechteck&, Farbe, Farbe, bool) override { ++aufrufe; }
    void Vieleck(const Punkt*, int, Farbe, Farbe, bool) override { ++aufrufe; }
    void Zeichen(const Rechteck&, char16_t, int, Farbe) override { ++aufrufe; }
};

struct Zeiten {
    std::vector<double> ms;
    void Dazu(double x) { ms.push_back(x); }
    // Mean, median and largest step: on a busy machine the largest shows the
    // scheduler more than the view, the median what a step costs.
    void Zeige(const char* was) const {
        if (ms.empty()) return;
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        double summe = 0;
        for (double x : s)
            summe += x;
        std::printf("%-44s mean %7.3f  median %7.3f  max %8.3f ms  (%zu steps)\n", was, summe / s.size(),
                    s[s.size() / 2], s.back(), s.size());
    }
};

double Seit(Uhr::time_point t) {
    return std::chrono::duration<double, std::milli>(Uhr::now() - t).count();
}

// A window of 80 columns and 50 data rows (with the mark column, the line
// numbers and the command row around them).
BenchFenster fenster;
FesteSchrift schrift;
std::vector<std::unique_ptr<CKalView>> views;

// A clean program context whose areas get a view in the bench window.
void Neustart() {
    Reset_ProgKontext();
    views.clear();
    Prog_Objekte().dokumente.onNewFrame = [](kalw::CDocBase* d) {
        views.push_back(std::make_unique<CKalView>());
        CKalView* v = views.back().get();
        v->m_fenster = &fenster;
        v->AttachDocument(d);
        if (v->OnCreate() != 0) return false;
        v->OnInitialUpdate();
        return true;
    };
}

// One paint as the window does it: background (grid), then the cells.
double Male(CKalView* v) {
    ZaehlCanvas c;
    const auto t = Uhr::now();
    v->OnEraseBkgnd(c);
    v->OnDraw(c);
    return Seit(t);
}

bool Erzeuge(const std::string& pfad, int n, int laenge) {
    std::FILE* f = std::fopen(pfad.c_str(), "wb");
    if (!f) return false;
    std::string zeile(static_cast<size_t>(laenge) + 1, 'x');
    for (int i = 0; i < n; ++i) {
        std::snprintf(zeile.data(), zeile.size(), "%09d ", i);
        for (int k = 10; k < laenge; ++k)
            zeile[static_cast<size_t>(k)] = static_cast<char>('A' + (i + k) % 26);
        zeile[static_cast<size_t>(laenge)] = '\n';
        if (std::fwrite(zeile.data(), 1, zeile.size(), f) != zeile.size()) {
            std::fclose(f);
            return false;
        }
    }
    return std::fclose(f) == 0;
}

// Reads the file into area 1 with the READ operands given; the area's view.
CKalView* Lies(const std::string& pfad, const char16_t* optionen, int n, double* ms) {
    Neustart();
    if (Create_Arb(1) < 0 || !doktab[1]) return nullptr;
    CKalView* v = Get_ErsteView(doktab[1]);
    const std::u16string zeile = u"READ '" + kalw::NameFromNative(pfad) + u"'" + optionen;
    const auto t = Uhr::now();
    const short rc = Ausf_KdoZeile(*v, zeile.c_str(), KDOMODUS_INTERN, nullptr);
    *ms = Seit(t);
    if (rc != 0 || doktab[1]->m_liste.satzanz != n) {
        std::fprintf(stderr, "READ failed: %d, %d records\n", rc, doktab[1]->m_liste.satzanz);
        return nullptr;
    }
    return v;
}

bool Klein(const std::string& verz) {
    constexpr int N = 2000000;
    const std::string pfad = verz + "/zwei.txt";
    if (!Erzeuge(pfad, N, 80)) return false;
    double lesen = 0;
    CKalView* v = Lies(pfad, u"", N, &lesen);
    if (!v) return false;
    std::printf("READ of %d records of 80 characters: %.0f ms\n", N, lesen);
    Zeiten erst;
    erst.Dazu(Male(v));
    erst.Zeige("first paint after READ (2,000,000 records)");
    Zeiten voll;
    for (int i = 0; i < 500; ++i)
        voll.Dazu(Male(v));
    voll.Zeige("full repaint 80x50, memory area");

    Zeiten seite;
    for (int i = 0; i < 2000; ++i) {
        const auto t = Uhr::now();
        v->OnVScroll(SB_SEITERUNTER, 0);
        Male(v);
        seite.Dazu(Seit(t));
    }
    seite.Zeige("page down + paint (2,000,000 records)");

    Zeiten ende, anfang;
    for (int i = 0; i < 20; ++i) {
        v->OnVScroll(SB_ANFANG, 0);
        Male(v);
        auto t = Uhr::now();
        v->OnVScroll(SB_ENDE, 0);
        Male(v);
        ende.Dazu(Seit(t));
        t = Uhr::now();
        v->OnVScroll(SB_ANFANG, 0);
        Male(v);
        anfang.Dazu(Seit(t));
    }
    ende.Zeige("jump first -> last record + paint");
    anfang.Zeige("jump last -> first record + paint");
    return true;
}

bool Gross(const std::string& verz, int n) {
    const std::string pfad = verz + "/gross.txt";
    if (!Erzeuge(pfad, n, 40)) return false;
    double lesen = 0;
    CKalView* v = Lies(pfad, u",P", n, &lesen);
    if (!v) return false;
    CKalDoc* doc = doktab[1];
    std::printf("READ ...,P of %d records of 40 characters: %.0f ms (headers in the page file: %s)\n", n,
                lesen, Ref_Art(doc->m_liste.erstsatz) == SATZ_PAG ? "yes" : "no");
    Zeiten erst;
    erst.Dazu(Male(v));
    erst.Zeige("first paint after READ ...,P");
    auto voll = [&](const char* was) {
        Zeiten z;
        for (int i = 0; i < 300; ++i)
            z.Dazu(Male(v));
        z.Zeige(was);
    };
    voll("full repaint 80x50, OPEN mode, start");
    // The middle and the end, reached by walking from the ends (not timed).
    FarRef r = doc->m_liste.erstsatz;
    for (int i = 0; i < n / 2; ++i)
        r = Get_NextSatz(r, doc, nullptr);
    v->Set_TopSatz(r, n / 2);
    voll("full repaint 80x50, OPEN mode, middle");
    r = doc->m_liste.letztsatz;
    for (int i = 0; i < ZEILEN - 1; ++i)
        r = Get_PrevSatz(r, doc, nullptr);
    v->Set_TopSatz(r, n - ZEILEN);
    voll("full repaint 80x50, OPEN mode, end");
    Zeiten seite;
    v->Set_TopSatz(doc->m_liste.erstsatz, 0);
    for (int i = 0; i < 500; ++i) {
        const auto t = Uhr::now();
        v->OnVScroll(SB_SEITERUNTER, 0);
        Male(v);
        seite.Dazu(Seit(t));
    }
    seite.Zeige("page down + paint, OPEN mode");
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    if (n < 100 || n > 20000000) {
        std::fprintf(stderr, "records: 100 to 20,000,000\n");
        return 2;
    }
    BenchUmgebung umgebung("view");
    if (!umgebung.Bereit()) return 1;
    schriftquelle = &schrift;
    fenster.breite = (SPALTEN + 9) * schrift.breite;
    fenster.hoehe = (ZEILEN + 1) * schrift.hoehe;
    bool ok = Klein(umgebung.verz);
    ok = Gross(umgebung.verz, n) && ok;
    views.clear();
    schriftquelle = nullptr;
    return ok ? 0 : 1;
}
