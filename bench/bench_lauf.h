// The frame of the command benchmarks: the record count from the command line,
// the shipped code-page file, the global buffers, a private temporary folder,
// the headless host; then the run at a quarter, a half and the whole count, so
// the figures show how the time grows. Each run starts in a fresh program
// context whose new areas get views, as the frames give them.
#pragma once

#include "core/codetab.h"
#include "core/kalglobals.h"
#include "core/progobjekte.h"
#include "core/puffertab.h"
#include "platform/uihost.h"
#include "platform/ustring.h"
#include "view/kalview.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

inline std::vector<std::unique_ptr<CKalView>> benchviews;

// CPU seconds of this process: on a busy machine the wall clock also counts
// the time others had the processor.
inline double Bench_Cpu() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// A clean program context; areas made from now on get a view each.
inline void Bench_Neustart() {
    Reset_ProgKontext();
    benchviews.clear();
    Prog_Objekte().dokumente.onNewFrame = [](kalw::CDocBase* d) {
        benchviews.push_back(std::make_unique<CKalView>());
        benchviews.back()->AttachDocument(d);
        return true;
    };
}

// What every benchmark needs around it: the shipped code-page file, the global
// buffers, a private temporary folder as TMP and the headless host; all of it
// is put away again at the end.
class BenchUmgebung {
  public:
    explicit BenchUmgebung(const char* name) {
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe");
        codepagefile = kalw::NameFromNative((exe.parent_path() / "codepage.txt").string());
        if (Get_CodePageFile() != 0 || Handle_Areas(1) != 1) {
            std::fprintf(stderr, "code-page file or buffers not available\n");
            return;
        }
        std::string muster = std::string("/tmp/kalw-") + name + "-bench-XXXXXX";
        if (!::mkdtemp(muster.data())) return;
        verz = muster;
        ::setenv("TMP", verz.c_str(), 1);
        host.echoToStderr = false;
        kalw::SetUi(&host);
    }
    ~BenchUmgebung() {
        Reset_ProgKontext();
        benchviews.clear();
        kalw::SetUi(nullptr);
        std::error_code ec;
        if (!verz.empty()) std::filesystem::remove_all(verz, ec);
    }
    BenchUmgebung(const BenchUmgebung&) = delete;
    BenchUmgebung& operator=(const BenchUmgebung&) = delete;
    bool Bereit() const { return !verz.empty(); }

    std::string verz; // the private temporary folder; empty when the set-up failed
    kalw::HeadlessUiHost host;
};

// Seconds of the wall clock since seit.
inline double Bench_Sekunden(std::chrono::steady_clock::time_point seit) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - seit).count();
}

// n files in dir, in a scrambled order, a tenth of them ".txt" and the rest
// ".dat", of 0 to 96 bytes. False when one could not be written.
inline bool Bench_Dateien(const std::string& dir, int n) {
    for (int i = 0; i < n; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "/datei%06d.%s", (i * 7919) % n, i % 10 == 0 ? "txt" : "dat");
        const int fd = ::open((dir + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        const std::string inhalt(static_cast<size_t>(i % 97), 'x');
        const bool ok = ::write(fd, inhalt.data(), inhalt.size()) == static_cast<ssize_t>(inhalt.size());
        ::close(fd);
        if (!ok) return false;
    }
    return true;
}

inline int Bench_Main(int argc, char** argv, const char* name, const std::function<bool(int32_t)>& lauf) {
    const int32_t n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    if (n < 4 || n > 9000000) {
        std::fprintf(stderr, "records: 4 to 9,000,000\n");
        return 2;
    }
    BenchUmgebung umgebung(name);
    if (!umgebung.Bereit()) return 1;
    bool ok = true;
    for (int32_t m : {n / 4, n / 2, n})
        ok = ok && lauf(m);
    return ok ? 0 : 1;
}
