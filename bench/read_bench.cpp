// Reading speed of the reader core: a generated file of 2,000,000 records of
// 80 characters with LF ends (162 MB) is read into a work area in memory mode
// and in OPEN mode (texts left in the file), and each time is printed. The
// file goes into a private temporary folder that is removed afterwards.
#include "core/kaldoc.h"
#include "core/kalglobals.h"
#include "core/puffertab.h"
#include "core/satz.h"
#include "fileio/leser.h"
#include "platform/uihost.h"
#include "platform/ustring.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int SAETZE = 2000000;
constexpr int SATZLAENGE = 80;

bool Erzeuge(const std::string& pfad) {
    std::FILE* f = std::fopen(pfad.c_str(), "wb");
    if (!f) return false;
    std::string zeile(SATZLAENGE + 1, '\n');
    for (int i = 0; i < SAETZE; ++i) {
        std::snprintf(zeile.data(), SATZLAENGE, "%09d ", i);
        for (int k = 10; k < SATZLAENGE; ++k)
            zeile[static_cast<size_t>(k)] = static_cast<char>('A' + (i + k) % 26);
        zeile[SATZLAENGE] = '\n';
        if (std::fwrite(zeile.data(), 1, zeile.size(), f) != zeile.size()) {
            std::fclose(f);
            return false;
        }
    }
    return std::fclose(f) == 0;
}

// Reads the file into a fresh area at location ort; seconds, or -1 on failure.
double Miss(const std::string& pfad, unsigned char ort, const char* art) {
    auto doc = std::make_unique<CKalDoc>();
    doc->m_doknum = 1;
    const std::u16string name = kalw::NameFromNative(pfad);
    ReadFileParams p;
    p.name = name;
    p.doc = doc.get();
    p.location = ort;
    const auto start = std::chrono::steady_clock::now();
    const short rc = Read_FileData(p);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rc || doc->m_liste.satzanz != SAETZE) {
        std::fprintf(stderr, "%s: result %d, %d records\n", art, rc, doc->m_liste.satzanz);
        return -1;
    }
    // Touch the last record's text so that OPEN mode pays for one read back.
    std::u16string t(SATZLAENGE, u' ');
    Get_SatzText(doc->m_liste.letztsatz, doc.get(), t.data());
    std::printf("%-12s %8.3f s  %10.0f records/s  %7.1f MB/s\n", art, s, SAETZE / s,
                SAETZE * (SATZLAENGE + 1.0) / s / 1e6);
    return s;
}

} // namespace

int main() {
    kalw::HeadlessUiHost host;
    host.echoToStderr = true;
    kalw::SetUi(&host);
    if (Handle_Areas(1) != 1) return 2;
    char muster[] = "/tmp/kalw-read-bench-XXXXXX";
    if (!::mkdtemp(muster)) return 2;
    const std::string verz = muster;
    ::setenv("TMP", verz.c_str(), 1);
    const std::string pfad = verz + "/zeilen.txt";
    int rc = 0;
    if (!Erzeuge(pfad)) {
        std::fprintf(stderr, "cannot write %s\n", pfad.c_str());
        rc = 2;
    } else {
        std::printf("%d records of %d characters + LF (%.1f MB)\n", SAETZE, SATZLAENGE,
                    SAETZE * (SATZLAENGE + 1.0) / 1e6);
        if (Miss(pfad, 3, "memory") < 0) rc = 1;
        if (Miss(pfad, 2, "OPEN mode") < 0) rc = 1;
    }
    kalw::SetUi(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(verz, ec);
    return rc;
}
