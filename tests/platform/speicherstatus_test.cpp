// Memory status: figures taken from meminfo text (with and without MemAvailable,
// without MemTotal), the injected source and its errors, and the real
// /proc/meminfo of this machine.
#include <gtest/gtest.h>

#include "platform/speicherstatus.h"

#include <cerrno>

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
