// Tree listing benchmark: a fresh folder of N files (default 100,000) read by
// the worker's function alone (readdir, fstatat, the container check) and
// listed below a drive node (read, records, items), and the part the window's
// thread does when a worker's result comes; then a remote listing of
// N / 10 lines (default 10,000) of a UNIX host, as the FTP client writes them,
// taken through the remote service (a profile-less transfer whose batch file
// copies the lines) into area 33 and inserted below a profile node, once as a
// path listing (folders found again per line) and once as a catalogue listing.
// Usage: bench_baumliste_bench [files]
#include "bench/bench_lauf.h"
#include "core/kaldoc.h"
#include "transfer/ftpliste.h"
#include "tree/baumsort.h"
#include "tree/listen.h"
#include "tree/oeffnen.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

using Uhr = std::chrono::steady_clock;

// n listing lines of a UNIX host below /home/u, a folder every hundredth.
bool Baue_Liste(const std::string& datei, int n) {
    std::ofstream f(datei, std::ios::binary);
    for (int i = 0; i < n; ++i) {
        FtpListEintrag e;
        const bool verz = i % 100 == 0;
        char name[64];
        std::snprintf(name, sizeof name, "/home/u/%s%05d", verz ? "ordner" : "datei", i);
        e.vollname = kalw::Utf8ToU16(name);
        e.verzeichnis = verz;
        e.groesse = i;
        e.tag = 5, e.monat = 1, e.jahr = 2024, e.stunde = 12, e.minute = 30;
        e.rechte = verz ? u"drwxr-xr-x" : u"-rw-r--r--";
        e.links = u"1", e.eigner = u"u", e.gruppe = u"g";
        f << kalw::U16ToUtf8(Ftp_UnixZeileText(e, u'F'));
    }
    return static_cast<bool>(f);
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (n < 10) {
        std::fprintf(stderr, "files: at least 10\n");
        return 2;
    }
    BenchUmgebung umgebung("baumliste");
    if (!umgebung.Bereit()) return 1;
    const std::string dir = umgebung.verz + "/liste";
    std::filesystem::create_directory(dir);
    auto t0 = Uhr::now();
    bool gebaut = Bench_Dateien(dir, n);
    for (int i = 0; gebaut && i < n; i += 1000)
        gebaut = std::filesystem::create_directory(dir + "/ordner" + std::to_string(i));
    if (!gebaut) {
        std::fprintf(stderr, "building the folder failed\n");
        return 1;
    }
    std::printf("%d files made in %.2f s\n", n, Bench_Sekunden(t0));
    Bench_Neustart();
    treemodus = 1;
    int fehler = 0;

    double c0 = Bench_Cpu();
    t0 = Uhr::now();
    const VerzErgebnis e = Lies_Verzeichnis(dir);
    std::printf("%-44s %.3f s (cpu %.3f s), %zu entries\n", "reading the folder (worker)", Bench_Sekunden(t0),
                Bench_Cpu() - c0, e.eintraege.size());
    fehler |= e.fehler;
    // The window's worker: the rows first, then the look into the files whose contents could make them
    // archives.
    std::vector<std::string> pruefen;
    c0 = Bench_Cpu();
    t0 = Uhr::now();
    const VerzErgebnis zeilen1 = Lies_Verzeichnis(dir, &pruefen);
    std::printf("%-44s %.3f s (cpu %.3f s), %zu entries\n", "  its rows alone (worker, first result)",
                Bench_Sekunden(t0), Bench_Cpu() - c0, zeilen1.eintraege.size());
    c0 = Bench_Cpu();
    t0 = Uhr::now();
    const size_t zip = Pruefe_ZipSignatur(dir, pruefen).size();
    std::printf("%-44s %.3f s (cpu %.3f s), %zu of %zu files\n", "  then the ZIP signatures (second result)",
                Bench_Sekunden(t0), Bench_Cpu() - c0, zip, pruefen.size());

    CEigTree& laufwerke = Tree_Baum(BAUM_LAUFWERKE);
    CDriveData* lw = laufwerke.Neu_Item(nullptr, KN_LAUFWERK, kalw::Utf8ToU16(dir));
    c0 = Bench_Cpu();
    t0 = Uhr::now();
    fehler |= Tree_ListeLokal(laufwerke, kalw::Utf8ToU16(dir) + u"/*", lw);
    std::printf("%-44s %.3f s (cpu %.3f s), %zu items\n", "listing it below a drive node", Bench_Sekunden(t0),
                Bench_Cpu() - c0, lw->m_items.size());
    laufwerke.m_rechtsitem = lw;
    c0 = Bench_Cpu();
    t0 = Uhr::now();
    Sort_TreeKinder(laufwerke, 1, 0);
    std::printf("%-44s %.3f s (cpu %.3f s)\n", "sorting its items by date", Bench_Sekunden(t0),
                Bench_Cpu() - c0);
    t0 = Uhr::now();
    laufwerke.Alles_Loeschen();
    std::printf("%-44s %.3f s\n", "deleting the nodes", Bench_Sekunden(t0));

    // With a reading service: what the window's thread does when the result comes.
    static std::function<void(VerzErgebnis)> fertig;
    Set_VerzLeseDienst([](std::string, std::function<void(VerzErgebnis)> f) { fertig = std::move(f); });
    lw = laufwerke.Neu_Item(nullptr, KN_LAUFWERK, kalw::Utf8ToU16(dir));
    fehler |= Tree_ListeLokal(laufwerke, kalw::Utf8ToU16(dir) + u"/*", lw);
    VerzErgebnis ergebnis = Lies_Verzeichnis(dir);
    c0 = Bench_Cpu();
    t0 = Uhr::now();
    if (fertig) fertig(std::move(ergebnis));
    std::printf("%-44s %.3f s (cpu %.3f s), %zu items\n", "applying a worker's result (GUI thread)",
                Bench_Sekunden(t0), Bench_Cpu() - c0, lw->m_items.size());
    Set_VerzLeseDienst(nullptr);
    laufwerke.Alles_Loeschen();

    const int zeilen = n / 10;
    const std::string listing = umgebung.verz + "/listing.txt";
    const std::string profil = umgebung.verz + "/LISTE";
    if (!Baue_Liste(listing, zeilen)) return 1;
    std::ofstream(profil + ".BAT") << "cat \"" << listing << "\" > \"$LocFile\"\n";
    CEigTree& profile = Tree_Baum(BAUM_PROFILE);
    const std::u16string operand = kalw::Utf8ToU16("'" + profil + " R=*'T1F");
    for (int proftyp : {3, 0}) {
        CDriveData* p = profile.Neu_Item(nullptr, KN_PROFIL, u"LISTE");
        p->m_unterart = 2;
        p->m_proftyp = proftyp;
        c0 = Bench_Cpu();
        t0 = Uhr::now();
        const int rc = Tree_ListeRemote(profile, 1, operand, p);
        std::printf("%-44s %.3f s (cpu %.3f s, rc %d), %zu nodes below the profile\n",
                    proftyp == 3 ? "remote listing, path form" : "remote listing, catalogue form",
                    Bench_Sekunden(t0), Bench_Cpu() - c0, rc, p->m_kinder.size());
        fehler |= rc;
        profile.Alles_Loeschen();
    }
    std::printf("(%d remote lines)\n", zeilen);
    return fehler ? 1 : 0;
}
