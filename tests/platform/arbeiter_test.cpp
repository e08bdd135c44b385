// The parallel-for: every index is handed out exactly once, whatever the
// split; the count follows the threshold and the forced setting.
#include "platform/arbeiter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace {

// Runs the parallel-for over small and uneven index counts and counts the visits to each index,
// then checks how the thread count is chosen. The forced setting from Arbeiter_Vorgabe outlives a
// test, so TearDown sets it back to 0, 0 for the next one.
class Arbeiter : public ::testing::Test {
  protected:
    void TearDown() override { kalw::Arbeiter_Vorgabe(0, 0); }
};

TEST_F(Arbeiter, EveryIndexRunsOnceInContiguousRanges) {
    struct Fall {
        size_t n;
        int faeden;
    };
    for (const Fall f :
         {Fall{0, 4}, Fall{1, 4}, Fall{3, 4}, Fall{4, 4}, Fall{1000, 3}, Fall{1001, 16}, Fall{7, 1}}) {
        std::vector<std::atomic<int>> bereiche(f.n), aufgaben(f.n);
        // Plain ints are enough because each index belongs to one range, so no two threads write
        // the same element. The counters are atomic so that an index handed out twice shows up as
        // 2.
        std::vector<int> teil(f.n, -1);
        kalw::Arbeiter_Bereiche(f.n, f.faeden, [&](size_t von, size_t bis, int t) {
            EXPECT_LT(von, bis);
            for (size_t i = von; i < bis; ++i) {
                ++bereiche[i];
                teil[i] = t;
            }
        });
        kalw::Arbeiter_Aufgaben(f.n, f.faeden, [&](size_t i) { ++aufgaben[i]; });
        for (size_t i = 0; i < f.n; ++i) {
            EXPECT_EQ(1, bereiche[i].load()) << f.n << " " << f.faeden << " at " << i;
            EXPECT_EQ(1, aufgaben[i].load()) << f.n << " " << f.faeden << " at " << i;
            if (i > 0) {
                EXPECT_LE(teil[i - 1], teil[i]) << "ranges in order";
            }
        }
    }
}

TEST_F(Arbeiter, TheCountFollowsThresholdAndSetting) {
    EXPECT_EQ(1, kalw::Arbeiter_Anzahl(999, 1000));
    // Reaching the threshold permits more threads but does not demand them, so 1 still passes.
    EXPECT_GE(kalw::Arbeiter_Anzahl(1000, 1000), 1);
    kalw::Arbeiter_Vorgabe(4, 1);
    EXPECT_EQ(4, kalw::Arbeiter_Anzahl(5, 1000000)) << "the forced threshold stands for the job's";
    EXPECT_EQ(2, kalw::Arbeiter_Anzahl(2, 1000000)) << "no more threads than units";
    EXPECT_EQ(1, kalw::Arbeiter_Anzahl(1, 1));
    kalw::Arbeiter_Vorgabe(1, 0);
    EXPECT_EQ(1, kalw::Arbeiter_Anzahl(size_t{1} << 30, 1));
}

} // namespace
