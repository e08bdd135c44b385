// What colouring adds to painting: full repaints of an 80 x 50 view of COBOL
// and of SDF text with and without highlighting, and the repaint of a
// 10,000,000-record C area read in OPEN mode (READ ...,P) with its block
// comments, at the start, the middle and the end, plus what the area-wide
// block-comment scan costs (it runs after reading, renumbering and, at idle
// time, after editing; never per paint). The languages are the installed
// definitions with their keyword files, chosen by the automatic choice, and
// each area is checked to be coloured before it is measured.
//
// Usage: bench_farbe_bench [records of the large area, default 10000000]
#include "ansicht_lauf.h"
#include "bench_lauf.h"
#include "farbe_lauf.h"

#include "core/inispeicher.h"
#include "core/kaldoc.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "lang/syhili.h"
#include "lang/syhili_farbe.h"
#include "lang/syhilidaten.h"
#include "view/canvas.h"
#include "view/festeschrift.h"
#include "view/viewfenster.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int SPALTEN = 80, ZEILEN = 50;

struct LeerCanvas : Canvas {
    void Fuellen(const Rechteck&, Farbe) override {}
    void Text(int, int, std::u16string_view, Farbe, int, bool) override {}
    void Pixel(int, int, Farbe) override {}
    void Linie(int, int, int, int, Farbe) override {}
    void Ellipse(const Rechteck&, Farbe, Farbe, bool) override {}
    void Vieleck(const Punkt*, int, Farbe, Farbe, bool) override {}
    void Zeichen(const Rechteck&, char16_t, int, Farbe) override {}
};

BenchFenster fenster;
FesteSchrift schrift;
std::vector<std::unique_ptr<CKalView>> views;

double Seit(Uhr::time_point t) {
    return std::chrono::duration<double, std::milli>(Uhr::now() - t).count();
}

// The median of reps full paints, in ms.
double Malen(CKalView* v, int reps) {
    std::vector<double> ms;
    for (int i = 0; i < reps; ++i) {
        LeerCanvas c;
        const auto t = Uhr::now();
        v->OnEraseBkgnd(c);
        v->OnDraw(c);
        ms.push_back(Seit(t));
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

std::string leerverz;

CKalView* Bereich(const std::string& pfad, const char16_t* optionen) {
    Reset_ProgKontext();
    views.clear();
    if (!farbelauf::Sprachen(leerverz)) {
        std::fprintf(stderr, "the language definitions were not read\n");
        return nullptr;
    }
    Prog_Objekte().dokumente.onNewFrame = [](kalw::CDocBase* d) {
        views.push_back(std::make_unique<CKalView>());
        CKalView* v = views.back().get();
        v->m_fenster = &fenster;
        v->AttachDocument(d);
        if (v->OnCreate() != 0) return false;
        v->OnInitialUpdate();
        return true;
    };
    if (Create_Arb(1) < 0 || !doktab[1]) return nullptr;
    CKalView* v = Get_ErsteView(doktab[1]);
    const std::u16string zeile = u"READ '" + kalw::NameFromNative(pfad) + u"'" + optionen;
    if (Ausf_KdoZeile(*v, zeile.c_str(), KDOMODUS_INTERN, nullptr) != 0) return nullptr;
    return v;
}

void Vergleich(const char* was, CKalView* v) {
    v->m_schalter.syhili = 0;
    const double ohne = Malen(v, 300);
    v->m_schalter.syhili = 1;
    const double mit = Malen(v, 300);
    std::printf("%-30s plain %7.3f ms  coloured %7.3f ms  (+%.0f%%)\n", was, ohne, mit,
                ohne > 0 ? (mit - ohne) * 100 / ohne : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000000;
    if (n < 100 || n > 20000000) return 2;
    BenchUmgebung umgebung("farbe");
    if (!umgebung.Bereit()) return 1;
    schriftquelle = &schrift;
    fenster.breite = (SPALTEN + 9) * schrift.breite;
    fenster.hoehe = (ZEILEN + 1) * schrift.hoehe;
    leerverz = umgebung.verz;
    bool ok = true;
    const std::string cob = umgebung.verz + "/prog.cob", sdf = umgebung.verz + "/proc.sdf",
                      cpp = umgebung.verz + "/gross.c";
    ok = farbelauf::Schreibe(cob, farbelauf::COBOL, 2000) && ok;
    ok = farbelauf::Schreibe(sdf, farbelauf::SDF, 2000) && ok;
    CKalView* v = Bereich(cob, u"");
    if (!v || !farbelauf::Gefaerbt(doktab[1], v, u"COBOL", u"000200     MOVE 12 TO WS-COUNT.", 11)) return 1;
    Vergleich("COBOL 80x50", v);
    v = Bereich(sdf, u"");
    if (!v || !farbelauf::Gefaerbt(doktab[1], v, u"SDF", u"/REMARK THIS IS A REMARK", 1)) return 1;
    Vergleich("SDF 80x50", v);
    ok =
        farbelauf::Schreibe(cpp,
                            {"/* a block comment", "   over three lines */", "static int f(int x) {",
                             "    return x * 2; // twice", "}", "const char* s = \"text /* no comment */\";"},
                            n) &&
        ok;
    v = Bereich(cpp, u",P");
    if (!v || !farbelauf::Gefaerbt(doktab[1], v, u"C", u"static int f(int x) {", 0)) return 1;
    {
        const auto t = Uhr::now();
        Syhili_CppKommentare(doktab[1]);
        std::printf("block-comment scan of %d records (OPEN mode): %.0f ms, %zu comments\n", n, Seit(t),
                    doktab[1]->m_sprachstand.kommliste.size());
        Vergleich("C, OPEN mode, start", v);
        CKalDoc* doc = doktab[1];
        FarRef r = doc->m_liste.erstsatz;
        for (int i = 0; i < n / 2; ++i)
            r = Get_NextSatz(r, doc, nullptr);
        v->Set_TopSatz(r, n / 2);
        Vergleich("C, OPEN mode, middle", v);
        r = doc->m_liste.letztsatz;
        for (int i = 0; i < ZEILEN - 1; ++i)
            r = Get_PrevSatz(r, doc, nullptr);
        v->Set_TopSatz(r, n - ZEILEN);
        Vergleich("C, OPEN mode, end", v);
    }
    views.clear();
    schriftquelle = nullptr;
    return ok ? 0 : 1;
}
