// Speed of printing on Qt: an area of 10,000 records of 70 characters printed
// through the toolbar's direct print into a PDF file (goal: under 3 s), and the
// print preview of an area of 1,000,000 records opened up to its first page
// shown (goal: under 1 s; pages are laid out on demand). Runs on the offscreen
// platform; wall-clock times of a few runs.
#include "../bench_lauf.h"

#include "core/kaldoc.h"
#include "interp/arbfenster.h"
#include "interp/satzhilf.h"
#include "view/qt/druck_qt.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

using Uhr = std::chrono::steady_clock;

bool Fuellen(CKalDoc* doc, int saetze) {
    std::u16string text(70, u' ');
    for (int i = 0; i < saetze; ++i) {
        for (int k = 0; k < 70; ++k)
            text[static_cast<size_t>(k)] = static_cast<char16_t>(u'A' + (i + k) % 26);
        if (Einf_SatzMitNummer(i + 1, text.data(), 70, doc, 0, nullptr, 0, nullptr) != 0) return false;
    }
    return true;
}

double Ms(Uhr::time_point t0) {
    return std::chrono::duration<double, std::milli>(Uhr::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchUmgebung umgebung("druck-qt");
    if (!umgebung.Bereit()) return 1;
    QtDruckPort port;
    Set_DruckPort(&port);
    const std::string pdf = umgebung.verz + "/druck.pdf";
    port.Pdf_Ziel(QString::fromStdString(pdf));
    int rc = 0;

    Bench_Neustart();
    if (Create_Arb(1) < 0 || !doktab[1] || !Fuellen(doktab[1], 10000)) return 1;
    CKalView* v = Get_ErsteView(doktab[1]);
    for (int lauf = 0; lauf < 3; ++lauf) {
        const auto t0 = Uhr::now();
        if (Druck_Befehl(*v, ID_DRUCK_DIREKT) != 0) rc = 1;
        const double ms = Ms(t0);
        std::error_code ec;
        std::printf("print 10,000 records to PDF (%d pages, %ju bytes): %8.1f ms\n", Druck_Job().ausgegeben,
                    static_cast<uintmax_t>(std::filesystem::file_size(pdf, ec)), ms);
    }

    Bench_Neustart();
    if (Create_Arb(1) < 0 || !doktab[1] || !Fuellen(doktab[1], 1000000)) return 1;
    v = Get_ErsteView(doktab[1]);
    for (int lauf = 0; lauf < 3; ++lauf) {
        const auto t0 = Uhr::now();
        if (Druck_Befehl(*v, ID_DRUCK_VORSCHAU) != 0 || !port.Offene_Vorschau() ||
            port.Offene_Vorschau()->Seite() != 1)
            rc = 1;
        QApplication::processEvents();
        const double ms = Ms(t0);
        std::printf("open the preview of 1,000,000 records, page 1 shown: %8.1f ms\n", ms);
        if (port.Offene_Vorschau()) port.Offene_Vorschau()->close();
        QApplication::processEvents();
    }
    Set_DruckPort(nullptr);
    Bench_Neustart();
    return rc;
}
