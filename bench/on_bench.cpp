// ON benchmark: an area of 1,000,000 records of about 80 characters in memory
// (location M) is searched and changed through the command-line entry, as a
// user's command runs. Phases: a plain search that finds nothing (every record
// read and searched), a caseless search, a search that marks every 1000th
// record, and a change of one word in every record (each change kept for undo).
// Then a file of as many source-like lines is read (READ keeps their texts in
// one byte a character) and a quarter of them listed: ON & PRINT 'PERFORM' N
// into the output protocol, and the protocol written out as text, as a run
// without a screen ends. Prints records per second of each phase, and the page
// faults per listed line of the listing.
// Usage: bench_on_bench [records]
#include "core/codetab.h"
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/protokoll.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "interp/arbfenster.h"
#include "interp/kdoausf.h"
#include "interp/satzhilf.h"
#include "platform/format.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Uhr = std::chrono::steady_clock;

double Sekunden(Uhr::time_point seit) {
    return std::chrono::duration<double>(Uhr::now() - seit).count();
}

std::string ProgVerz() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

void Phase(CKalView* view, const char* name, const std::u16string& kdo, int32_t anzahl) {
    const auto t0 = Uhr::now();
    const short rc = Ausf_KdoZeile(*view, kdo.c_str(), KDOMODUS_INTERN, nullptr);
    const double s = Sekunden(t0);
    std::printf("%-34s rc=%d  %8.3f s  %12.0f records/s\n", name, rc, s, anzahl / s);
}

} // namespace

int main(int argc, char** argv) {
    const int32_t anzahl = argc > 1 ? std::atoi(argv[1]) : 1000000;
    kalw::HeadlessUiHost host;
    host.echoToStderr = false;
    kalw::SetUi(&host);
    char muster[] = "/tmp/kalw-on-bench-XXXXXX";
    if (!::mkdtemp(muster)) return 1;
    ::setenv("TMP", muster, 1);
    if (Handle_Areas(1) != 1) return 1;
    codepagefile = kalw::NameFromNative(ProgVerz() + "/codepage.txt");
    if (Get_CodePageFile() != 0) return 1;
    Reset_ProgKontext();
    std::vector<std::unique_ptr<CKalView>> views;
    Prog_Objekte().dokumente.onNewFrame = [&views](kalw::CDocBase* d) {
        views.push_back(std::make_unique<CKalView>());
        views.back()->AttachDocument(d);
        return true;
    };
    Create_Arb(1);
    CKalDoc* d = doktab[1];
    if (!d) return 1;
    d->m_datenort = DATENORT_M;
    CKalView* view = Get_ErsteView(d);
    view->m_schalter.klein = 1; // literals keep their case

    const auto t0 = Uhr::now();
    for (int32_t i = 0; i < anzahl; ++i) {
        std::u16string t =
            kalw::Str_Format(u"%.8ld Lorem ipsum dolor sit amet, consectetur adipiscing elit %s",
                             static_cast<long>(i), i % 1000 == 0 ? u"needle" : u"nothing");
        Einf_SatzMitNummer(i + 1, t.data(), static_cast<int>(t.size()), d, 0, nullptr, 0, nullptr);
    }
    std::printf("%d records built in %.3f s\n", anzahl, Sekunden(t0));

    Phase(view, "search, no hit", u"ON & FIND 'haystack'", anzahl);
    Phase(view, "search, caseless, no hit", u"ON & FIND V'HAYSTACK'", anzahl);
    Phase(view, "search, marks every 1000th", u"ON & FIND 'needle'", anzahl);
    Phase(view, "change one word in every record", u"ON & CHANGE 'ipsum' TO 'IPSUM'", anzahl);

    // The listing: lines as a source file holds them, every fourth with PERFORM.
    const std::string quelle = std::string(muster) + "/quelle.txt";
    {
        std::ofstream f(quelle, std::ios::binary);
        for (int32_t i = 0; i < anzahl; ++i) {
            char zeile[96];
            std::snprintf(zeile, sizeof zeile, "%06d%-74s\n", static_cast<int>(i % 1000000),
                          i % 4 == 3 ? "           PERFORM 2100-READ-NEXT THRU 2100-EXIT"
                                     : "           ADD 1 TO WS-COUNTER GIVING WS-RESULT");
            f << zeile;
        }
    }
    Create_Arb(2);
    CKalView* quellview = Get_ErsteView(doktab[2]);
    if (!quellview) return 1;
    quellview->m_schalter.klein = 1;
    Phase(quellview, "READ of the source lines", u"READ '" + kalw::NameFromNative(quelle) + u"'", anzahl);
    rusage vor{}, nach{};
    ::getrusage(RUSAGE_SELF, &vor);
    Phase(quellview, "PRINT N, a quarter listed", u"ON & PRINT 'PERFORM' N", anzahl);
    ::getrusage(RUSAGE_SELF, &nach);
    const CKalDoc* prot = doktab[ARB_PROTOKOLL];
    const int32_t zeilen = prot ? prot->m_liste.satzanz : 0;
    std::printf("%-34s %d lines, %.3f minor page faults a line\n", "  listing", static_cast<int>(zeilen),
                zeilen ? static_cast<double>(nach.ru_minflt - vor.ru_minflt) / zeilen : 0.0);
    std::FILE* aus = std::fopen((std::string(muster) + "/liste.txt").c_str(), "wb");
    if (!aus) return 1;
    const auto t1 = Uhr::now();
    Prot_Ausgeben(aus);
    const double s1 = Sekunden(t1);
    std::fclose(aus);
    std::printf("%-34s       %8.3f s  %12.0f lines/s\n", "protocol written out", s1, zeilen / s1);

    Reset_ProgKontext();
    views.clear();
    kalw::SetUi(nullptr);
    std::filesystem::remove_all(muster);
    return 0;
}
