// Speed of the edit view's paint on Qt: a view of 80 columns and 50 data rows
// painted with QtCanvas into an image, in the real window font (DejaVu Sans
// Mono, measured through Qt), over an area of 2,000,000 records; the whole paint
// (grid, every row, the command row) is timed, with plain text rows and with a
// selection and hits in every row. Then mouse drags that select with
// autoscroll: the mouse goes down on a line number (records) or in the text (a
// stream) and moves below the window, and each tick of the autoscroll timer
// scrolls a row and repaints, the paint taking the selection to the new bottom
// row; each tick with its paint is timed. Runs on the offscreen platform.
#include "../ansicht_lauf.h"
#include "../bench_lauf.h"

#include "core/kaldoc.h"
#include "interp/arbfenster.h"
#include "interp/satzhilf.h"
#include "view/maus.h"
#include "view/qt/qtcanvas.h"
#include "view/qt/qtschrift.h"
#include "view/viewfenster.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Uhr = std::chrono::steady_clock;
constexpr int SPALTEN = 80, ZEILEN = 50, SAETZE = 2000000;

void Zeige(const char* was, std::vector<double>& ms) {
    std::sort(ms.begin(), ms.end());
    double summe = 0;
    for (double x : ms)
        summe += x;
    std::printf("%-50s mean %7.3f ms  median %7.3f ms  max %7.3f ms\n", was, summe / ms.size(),
                ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchUmgebung umgebung("view-qt");
    if (!umgebung.Bereit()) return 1;
    QtSchriftQuelle quelle;
    schriftquelle = &quelle;
    Bench_Neustart();
    BenchFenster fenster;
    Prog_Objekte().dokumente.onNewFrame = [&fenster](kalw::CDocBase* d) {
        benchviews.push_back(std::make_unique<CKalView>());
        CKalView* v = benchviews.back().get();
        v->m_fenster = &fenster;
        v->AttachDocument(d);
        if (v->OnCreate() != 0) return false;
        v->OnInitialUpdate();
        return true;
    };
    if (Create_Arb(1) < 0 || !doktab[1]) return 1;
    CKalDoc* doc = doktab[1];
    CKalView* v = Get_ErsteView(doc);
    std::u16string text(70, u' ');
    for (int i = 0; i < SAETZE; ++i) {
        for (int k = 0; k < 70; ++k)
            text[static_cast<size_t>(k)] = static_cast<char16_t>(u'A' + (i + k) % 26);
        if (Einf_SatzMitNummer(i + 1, text.data(), 70, doc, 0, nullptr, 0, nullptr) != 0) return 1;
    }
    // The grid first (the font measured, its glyph map built), then the window
    // sized to 80 columns and 50 data rows.
    fenster.breite = fenster.hoehe = 100;
    const auto t0 = Uhr::now();
    v->Calc_WinSize(1);
    std::printf("measuring the window font and its glyph map: %.3f ms\n",
                std::chrono::duration<double, std::milli>(Uhr::now() - t0).count());
    fenster.breite = (SPALTEN + 9) * v->m_raster.zellbreite;
    fenster.hoehe = (ZEILEN + 1) * v->m_raster.zellhoehe;
    QtSchriftSatz schrift(Get_BildSchriftWahl());
    QImage bild(fenster.breite, fenster.hoehe, QImage::Format_RGB32);
    auto male = [&] {
        const auto t = Uhr::now();
        QPainter p(&bild);
        QtCanvas grund(p, schrift, 1, 1);
        v->OnEraseBkgnd(grund);
        QtCanvas c(p, schrift, v->m_raster.zellbreite, v->m_raster.zellhoehe);
        v->OnDraw(c);
        p.end();
        return std::chrono::duration<double, std::milli>(Uhr::now() - t).count();
    };
    male();
    std::printf("cell %d x %d pixels, %d x %d data cells\n", v->m_raster.zellbreite, v->m_raster.zellhoehe,
                v->m_raster.datenspalten, v->m_raster.datenzeilen);
    std::vector<double> ms;
    for (int i = 0; i < 300; ++i)
        ms.push_back(male());
    Zeige("full paint 80x50 into an image (QtCanvas)", ms);
    // Every row selected, a hit in each: more runs per row.
    for (const BildSatz& b : v->m_zeiltab)
        if (SatzKopf* k = Get_Satz(b.satz, doc)) k->selebits = v->m_viewbit;
    v->m_sele.spalten = 1;
    v->m_sele.anfspalte = 10;
    v->m_sele.endspalte = 20;
    ms.clear();
    for (int i = 0; i < 300; ++i)
        ms.push_back(male());
    Zeige("full paint 80x50 with selections (QtCanvas)", ms);
    ms.clear();
    for (int i = 0; i < 300; ++i) {
        const auto t = Uhr::now();
        v->OnVScroll(SB_SEITERUNTER, 0);
        male();
        ms.push_back(std::chrono::duration<double, std::milli>(Uhr::now() - t).count());
    }
    Zeige("page down + paint (QtCanvas)", ms);

    // The marks set above by hand go, as a removal of the selection takes them.
    v->m_sele.zeilen = 1;
    v->Reset_SeleDok(3, 0);
    const int zb = v->m_raster.zellbreite, zh = v->m_raster.zellhoehe;
    v->m_cursor.fokusstatus = 3; // the click that brings the focus is past
    // One drag: down at x, y, below the window, then the timer's ticks.
    auto ziehen = [&](const char* was, int x, int y) {
        v->OnLButtonDown(MAUS_LINKS, x, y);
        male();
        v->OnMouseMove(MAUS_LINKS, x + 5 * zb, y + zh);
        male();
        v->OnMouseMove(MAUS_LINKS, x + 5 * zb, fenster.hoehe + 10);
        male();
        ms.clear();
        for (int i = 0; i < 5000; ++i) {
            const auto t = Uhr::now();
            v->OnTimer(ZIEHTIMER_RUNTER);
            male();
            ms.push_back(std::chrono::duration<double, std::milli>(Uhr::now() - t).count());
        }
        v->OnLButtonUp(0, x + 5 * zb, fenster.hoehe + 10);
        Zeige(was, ms);
        std::printf("  selected: %d records, character selection kind %d\n", v->m_sele.zeilen, v->m_sele.art);
        v->Reset_SeleDok(3, 0);
    };
    v->Set_TopSatz(doc->m_liste.erstsatz, 0);
    male();
    ziehen("drag over records, autoscroll tick + paint", 4 * zb, 2 * zh + 2);
    v->Set_TopSatz(doc->m_liste.erstsatz, 0);
    male();
    ziehen("drag in the text, autoscroll tick + paint", 12 * zb, 2 * zh + 2);
    v->OnVScroll(SB_POSITION, SCROLL_SKALA / 2);
    male();
    ziehen("drag over records from the middle, tick + paint", 4 * zb, 2 * zh + 2);
    benchviews.clear();
    schriftquelle = nullptr;
    return 0;
}
