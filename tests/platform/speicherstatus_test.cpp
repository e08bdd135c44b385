// Memory status: figures taken from meminfo text (with and without MemAvailable,
// without MemTotal), the injected source and its errors, and the real
// /proc/meminfo of this machine; the process's own limits, its cgroup's and its
// address-space limit, cut the real figures down.
#include <gtest/gtest.h>

#include "platform/speicherstatus.h"
#include "tempverz.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kalw;

namespace {
constexpr uint64_t KIB = 1024;
}

TEST(Speicherstatus, ParseMeminfoText) {
    SpeicherStatus st;
    ASSERT_EQ(0, Speicher_Parse("MemTotal:       16000000 kB\n"
                                "MemFree:         1000000 kB\n"
                                "MemAvailable:    8000000 kB\n"
                                "Buffers:          200000 kB\n"
                                "Cached:          3000000 kB\n"
                                "SwapTotal:       2000000 kB\n"
                                "SwapFree:        1500000 kB\n"
                                "HugePages_Total:       0\n",
                                st));
    EXPECT_EQ(16000000 * KIB, st.physGesamt);
    EXPECT_EQ(8000000 * KIB, st.physFrei);
    EXPECT_EQ(18000000 * KIB, st.virtGesamt);
    EXPECT_EQ(9500000 * KIB, st.virtFrei);

    // Old kernels have no MemAvailable: free + buffers + cache; no swap lines: no swap.
    ASSERT_EQ(0, Speicher_Parse("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 300 kB", st));
    EXPECT_EQ(420 * KIB, st.physFrei);
    EXPECT_EQ(1000 * KIB, st.virtGesamt);
    EXPECT_EQ(420 * KIB, st.virtFrei);

    EXPECT_EQ(EINVAL, Speicher_Parse("MemFree: 100 kB\n", st));
    EXPECT_EQ(EINVAL, Speicher_Parse("", st));
}

TEST(Speicherstatus, InjectedAndRealSource) {
    SpeicherStatus st;
    Speicher_SetQuelle([](std::string& text) {
        text = "MemTotal: 2048 kB\nMemAvailable: 1024 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n";
        return 0;
    });
    ASSERT_EQ(0, Speicher_GetStatus(st));
    EXPECT_EQ(2048 * KIB, st.virtGesamt);
    EXPECT_EQ(1024 * KIB, st.virtFrei);
    Speicher_SetQuelle([](std::string&) { return EACCES; });
    EXPECT_EQ(EACCES, Speicher_GetStatus(st));

    Speicher_SetQuelle(nullptr);
    ASSERT_EQ(0, Speicher_GetStatus(st));
    EXPECT_GT(st.physGesamt, 0u);
    EXPECT_LE(st.physFrei, st.physGesamt);
    EXPECT_GE(st.virtGesamt, st.physGesamt);
    EXPECT_LE(st.virtFrei, st.virtGesamt);
}

// The cgroup limit, from a tree of cgroup files laid out as the kernel does:
// version 2 and version 1, limits above the group, page cache that does not
// count, "max" and version 1's "no limit" number, and a path from another
// cgroup namespace.
TEST(Speicherstatus, CgroupLimitFromTheGroupAndTheGroupsAboveIt) {
    TempVerz t;
    const auto datei = [&](const std::string& name, const std::string& inhalt) {
        std::filesystem::create_directories(std::filesystem::path(t / name).parent_path());
        SchreibDatei(t / name, inhalt);
    };
    const std::string KEIN_V1 = "9223372036854771712\n";
    // v2: /app/job limited to 400 MiB with 100 MiB used, 30 MiB of it cache; /app to 300 MiB.
    datei("v2/cgroup.controllers", "memory\n");
    datei("v2/app/memory.max", "314572800\n");
    datei("v2/app/memory.current", "104857600\n");
    datei("v2/app/job/memory.max", "419430400\n");
    datei("v2/app/job/memory.current", "104857600\n");
    datei("v2/app/job/memory.stat", "anon 73400320\ninactive_file 31457280\nactive_file 0\n");
    // v1: the group has no limit of its own, its parent 200 MiB with 150 MiB used.
    datei("v1/memory/memory.limit_in_bytes", KEIN_V1);
    datei("v1/memory/memory.usage_in_bytes", "1000\n");
    datei("v1/memory/kasse/memory.limit_in_bytes", "209715200\n");
    datei("v1/memory/kasse/memory.usage_in_bytes", "157286400\n");
    datei("v1/memory/kasse/lauf/memory.limit_in_bytes", KEIN_V1);
    datei("v1/memory/kasse/lauf/memory.usage_in_bytes", "157286400\n");
    // no limit anywhere
    datei("frei/cgroup.controllers", "memory\n");
    datei("frei/a/memory.max", "max\n");
    datei("frei/a/memory.current", "5000\n");
    constexpr uint64_t MIB = 1024 * 1024;
    const struct {
        const char* fall;
        std::string wurzel, cgroup;
        uint64_t gesamt, frei;
    } faelle[] = {
        {"v2, the group's own limit less its use without cache", "v2", "0::/app/job\n", 300 * MIB, 200 * MIB},
        {"v2, a path of another namespace: the mount's own files", "v2", "0::/../x\n", 0, 0},
        {"v1, the parent's limit", "v1", "4:memory:/kasse/lauf\n3:cpu:/x\n", 200 * MIB, 50 * MIB},
        {"v1 among other controllers of the line", "v1", "7:cpuacct,memory:/kasse/lauf\n", 200 * MIB,
         50 * MIB},
        {"max everywhere", "frei", "0::/a\n", 0, 0},
        {"no cgroup file", "fehlt", "0::/a\n", 0, 0},
    };
    for (const auto& f : faelle) {
        const SpeicherGrenze g = Speicher_CgroupGrenze(f.cgroup, t / f.wurzel);
        EXPECT_EQ(f.gesamt, g.gesamt) << f.fall;
        EXPECT_EQ(f.frei, g.frei) << f.fall;
    }
}

// The address-space limit of a process: the real status of a child with a
// lowered RLIMIT_AS stays within it, so the free-memory check stops allocations
// before the system refuses them.
TEST(Speicherstatus, TheAddressSpaceLimitCutsTheStatusDown) {
    // The address sanitizer's shadow memory needs an unlimited address space:
    // the normal build runs this.
    if (KalwMitAsan()) GTEST_SKIP() << "no address-space limit under the address sanitizer";
    const pid_t pid = ::fork();
    if (pid == 0) {
        uint64_t seiten = 0;
        {
            std::ifstream statm("/proc/self/statm");
            statm >> seiten;
        }
        const uint64_t belegt = seiten * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
        rlimit rl{};
        rl.rlim_cur = rl.rlim_max = belegt + 256 * 1024 * 1024;
        if (::setrlimit(RLIMIT_AS, &rl) != 0) ::_exit(1);
        SpeicherStatus st;
        if (Speicher_GetStatus(st) != 0) ::_exit(2);
        if (st.virtGesamt > rl.rlim_cur || st.physGesamt > rl.rlim_cur) ::_exit(3);
        // The heap may give a page or two back between the two looks at statm.
        if (st.virtFrei > rl.rlim_cur - belegt + 1024 * 1024) ::_exit(4);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}
