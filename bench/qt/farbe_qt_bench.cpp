// What colouring adds to a full repaint on Qt: the real view widget, 80 columns
// by 50 data rows in the real window font, shown offscreen and repainted whole
// (the view's paint into the widget's image with QtCanvas, the image onto the
// widget), with highlighting off and on, over COBOL and SDF text read from
// files with the languages of the installed shl.ini. Each area must be chosen
// as its language, and the coloured image must differ from the plain one,
// before it is measured.
//
// Usage: bench_farbe_qt_bench [repaints per figure, default 300]
#include "../bench_lauf.h"
#include "../farbe_lauf.h"

#include "core/kaldoc.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "view/qt/kalviewwidget.h"
#include "view/qt/qtschrift.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int SPALTEN = 80, ZEILEN = 50;

std::unique_ptr<KalViewWidget> widget;

// The file read into area 1 of a fresh program context, its view in the
// widget sized to 80 x 50 data cells.
CKalView* Bereich(const std::string& verz, const std::string& pfad) {
    widget.reset();
    Bench_Neustart();
    if (!farbelauf::Sprachen(verz)) {
        std::fprintf(stderr, "the language definitions were not read\n");
        return nullptr;
    }
    widget = std::make_unique<KalViewWidget>();
    Prog_Objekte().dokumente.onNewFrame = [](kalw::CDocBase* d) {
        benchviews.push_back(std::make_unique<CKalView>());
        CKalView* v = benchviews.back().get();
        widget->Flaeche()->Setze_View(v);
        v->AttachDocument(d);
        if (v->OnCreate() != 0) return false;
        v->OnInitialUpdate();
        return true;
    };
    if (Create_Arb(1) < 0 || !doktab[1]) return nullptr;
    CKalView* v = Get_ErsteView(doktab[1]);
    const std::u16string zeile = u"READ '" + kalw::NameFromNative(pfad) + u"'";
    if (Ausf_KdoZeile(*v, zeile.c_str(), KDOMODUS_INTERN, nullptr) != 0) return nullptr;
    widget->resize(800, 600);
    widget->show();
    QApplication::processEvents();
    // Grow or shrink the widget until the cell area holds 80 x 50 data cells.
    for (int i = 0; i < 4; ++i) {
        const QSize flaeche = widget->Flaeche()->size();
        const int dx = (SPALTEN - v->m_raster.datenspalten) * v->m_raster.zellbreite;
        const int dy = (ZEILEN - v->m_raster.datenzeilen) * v->m_raster.zellhoehe;
        if (dx == 0 && dy == 0) break;
        widget->resize(widget->width() + dx, widget->height() + dy);
        QApplication::processEvents();
        if (widget->Flaeche()->size() == flaeche) break;
    }
    if (v->m_raster.datenspalten < SPALTEN || v->m_raster.datenzeilen < ZEILEN) {
        std::fprintf(stderr, "the view has %d x %d data cells\n", v->m_raster.datenspalten,
                     v->m_raster.datenzeilen);
        return nullptr;
    }
    return v;
}

QImage Bild(CKalView* v) {
    v->Invalidate_View(false);
    return widget->Flaeche()->grab().toImage();
}

// CPU time of this thread in ms: on a busy machine the wall clock also counts
// the time others had the processor.
double Cpu() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// One whole repaint of the widget with highlighting on or off: wall and CPU ms.
std::pair<double, double> Malen(CKalView* v, bool farbig) {
    v->m_schalter.syhili = farbig ? 1 : 0;
    const double c = Cpu();
    const auto t = Uhr::now();
    v->Invalidate_View(false);
    widget->Flaeche()->repaint();
    return {std::chrono::duration<double, std::milli>(Uhr::now() - t).count(), Cpu() - c};
}

bool Vergleich(const char* was, CKalView* v, int reps) {
    v->m_schalter.syhili = 0;
    const QImage schlicht = Bild(v);
    v->m_schalter.syhili = 1;
    const QImage bunt = Bild(v);
    if (schlicht.isNull() || schlicht == bunt) {
        std::fprintf(stderr, "%s: highlighting changes nothing on the screen\n", was);
        return false;
    }
    // Plain and coloured repaints alternate, so a change of the machine's load
    // falls on both alike.
    std::vector<double> ohne, mit, ohnecpu, mitcpu;
    for (int i = 0; i < reps + 10; ++i) {
        const auto [w0, c0] = Malen(v, false);
        const auto [w1, c1] = Malen(v, true);
        if (i < 10) continue;
        ohne.push_back(w0);
        ohnecpu.push_back(c0);
        mit.push_back(w1);
        mitcpu.push_back(c1);
    }
    auto zeile = [&](const char* art, std::vector<double>& o, std::vector<double>& m) {
        const double a = Median(o), b = Median(m);
        std::printf("%-6s %d x %d, cell %d x %d, %s: plain %7.3f ms  coloured %7.3f ms  (+%.0f%%)\n", was,
                    v->m_raster.datenspalten, v->m_raster.datenzeilen, v->m_raster.zellbreite,
                    v->m_raster.zellhoehe, art, a, b, a > 0 ? (b - a) * 100 / a : 0.0);
    };
    zeile("wall", ohne, mit);
    zeile("CPU ", ohnecpu, mitcpu);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int reps = argc > 1 ? std::atoi(argv[1]) : 300;
    if (reps < 1 || reps > 100000) return 2;
    BenchUmgebung umgebung("farbe-qt");
    if (!umgebung.Bereit()) return 1;
    QtSchriftQuelle quelle;
    schriftquelle = &quelle;
    const std::string cob = umgebung.verz + "/prog.cob", sdf = umgebung.verz + "/proc.sdf";
    if (!farbelauf::Schreibe(cob, farbelauf::COBOL, 2000) || !farbelauf::Schreibe(sdf, farbelauf::SDF, 2000))
        return 1;
    bool ok = true;
    CKalView* v = Bereich(umgebung.verz, cob);
    ok = v && farbelauf::Gefaerbt(doktab[1], v, u"COBOL", u"000200     MOVE 12 TO WS-COUNT.", 11) &&
         Vergleich("COBOL", v, reps);
    v = ok ? Bereich(umgebung.verz, sdf) : nullptr;
    ok = v && farbelauf::Gefaerbt(doktab[1], v, u"SDF", u"/REMARK THIS IS A REMARK", 1) &&
         Vergleich("SDF", v, reps);
    widget.reset();
    schriftquelle = nullptr;
    return ok ? 0 : 1;
}
