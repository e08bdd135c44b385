// Cascade placement and the arrangements of the Window menu, on plain numbers.
#include "shell/kaskade.h"

#include <gtest/gtest.h>

namespace {

// caption 20, frame 4, border 1: a = 26; frame + border = 5.
constexpr KaskadenMasse MASSE{20, 4, 1, 16};
constexpr int A = 26;
const KaskadenRechteck BEREICH{0, 0, 1000, 700}; // min(700/26, 1000/26) - 4 = 22 slots

class Kaskade : public ::testing::Test {
  protected:
    void SetUp() override { kaskadenzaehler = 0; }
    void TearDown() override { kaskadenzaehler = 0; }
};

TEST_F(Kaskade, StepAndSlots) {
    EXPECT_EQ(A, Kaskaden_Schritt(MASSE));
    EXPECT_EQ(22, Kaskaden_Plaetze(BEREICH, A));
    EXPECT_EQ(1, Kaskaden_Plaetze({0, 0, 100, 100}, A)); // 3 - 4, at least 1
}

TEST_F(Kaskade, SlotTestIsInclusive) {
    // frame + border = 5: an edge 5 away occupies the slot, 6 away does not.
    struct Fall {
        int pos;
        std::vector<int> kanten;
        bool belegt;
    } faelle[] = {
        {26, {21}, true},  {26, {31}, true}, {26, {20}, false},
        {26, {32}, false}, {0, {}, false},   {52, {0, 100}, false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.belegt, Ist_PosBelegt(f.pos, f.kanten, 5)) << f.pos;
}

TEST_F(Kaskade, ThreeFramesAtTheFirstSlotsPutTheNextAtTheFourth) {
    const std::vector<FensterEcke> ecken{{0, 0}, {A, A}, {2 * A, 2 * A}};
    EXPECT_EQ(3, Suche_KaskadenPlatz(ecken, 22, A, MASSE));
    const KaskadenRechteck r = Calc_KaskadenPos(BEREICH, MASSE, 400, 300, ecken);
    EXPECT_EQ(3 * A, r.left);
    EXPECT_EQ(3 * A, r.top);
    // uhori + thumb + 2 (frame + 2 border); uvert + the same + caption
    EXPECT_EQ(400 + 16 + 12, r.Breite());
    EXPECT_EQ(300 + 16 + 12 + 20, r.Hoehe());
    EXPECT_EQ(0, kaskadenzaehler);
}

TEST_F(Kaskade, AnEdgeNearASlotTakesItEvenWhenOnlyTopOrLeft) {
    // A frame moved to x = 3 still occupies slot 0 (left within 5); one at
    // y = a + 4 occupies slot 1 by its top alone.
    EXPECT_EQ(2, Suche_KaskadenPlatz({{3, 300}, {500, A + 4}}, 22, A, MASSE));
}

TEST_F(Kaskade, FullSlotsCycleThroughTheCounter) {
    // A small area: min(312 / 26, 1000 / 26) - 4 = 8 slots.
    const KaskadenRechteck klein{0, 0, 1000, 312};
    const int n = Kaskaden_Plaetze(klein, A);
    ASSERT_EQ(8, n);
    std::vector<FensterEcke> alle;
    for (int i = 0; i <= n; ++i)
        alle.push_back({i * A, i * A});
    ASSERT_EQ(-1, Suche_KaskadenPlatz(alle, n, A, MASSE));
    std::vector<int> folge;
    for (int k = 0; k < n + 2; ++k)
        folge.push_back(Calc_KaskadenPos(klein, MASSE, 100, 50, alle).left / A);
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}), folge);
    // A frame that asked for a position of its own leaves the counter alone.
    const unsigned char vorher = kaskadenzaehler;
    Calc_KaskadenPos(klein, MASSE, 100, 50, alle, false);
    EXPECT_EQ(vorher, kaskadenzaehler);
}

TEST_F(Kaskade, SizeIsCutAtTheAreaButKeepsItsLeastSize) {
    // Too wide and too high for the area from slot 0.
    KaskadenRechteck r = Calc_KaskadenPos(BEREICH, MASSE, 2000, 2000, {});
    EXPECT_EQ(1000 - 4, r.right);                // right - frame
    EXPECT_EQ(700 - 5 - 12 - 16 - 20, r.bottom); // bottom - 5 border - 3 frame - thumb - caption
    r = Calc_KaskadenPos({0, 0, 120, 80}, MASSE, 2000, 2000, {});
    EXPECT_EQ(9 * A, r.Breite());
    EXPECT_EQ(4 * A, r.Hoehe());
}

TEST_F(Kaskade, OffsetsAreFromTheAreaOrigin) {
    const KaskadenRechteck r = Calc_KaskadenPos({50, 30, 1050, 730}, MASSE, 100, 100, {});
    EXPECT_EQ(50, r.left);
    EXPECT_EQ(30, r.top);
}

TEST(Anordnung, StackedAndSideBySide) {
    const KaskadenRechteck b{0, 0, 900, 600};
    EXPECT_EQ((std::vector<KaskadenRechteck>{{0, 0, 900, 300}, {0, 300, 900, 600}}),
              Anordnung_Untereinander(b, 2));
    EXPECT_EQ((std::vector<KaskadenRechteck>{{0, 0, 450, 600}, {450, 0, 900, 600}}),
              Anordnung_Nebeneinander(b, 2));
    EXPECT_EQ((std::vector<KaskadenRechteck>{{0, 0, 900, 200}, {0, 200, 900, 400}, {0, 400, 900, 600}}),
              Anordnung_Untereinander(b, 3));
    // Five frames stacked: two columns, the second with the extra row.
    const auto f = Anordnung_Untereinander(b, 5);
    ASSERT_EQ(5u, f.size());
    EXPECT_EQ((KaskadenRechteck{0, 0, 450, 300}), f[0]);
    EXPECT_EQ((KaskadenRechteck{0, 300, 450, 600}), f[1]);
    EXPECT_EQ((KaskadenRechteck{450, 0, 900, 200}), f[2]);
    EXPECT_EQ((KaskadenRechteck{450, 400, 900, 600}), f[4]);
    // Side by side is the same transposed.
    const auto g = Anordnung_Nebeneinander(b, 5);
    EXPECT_EQ((KaskadenRechteck{0, 0, 450, 300}), g[0]);
    EXPECT_EQ((KaskadenRechteck{600, 300, 900, 600}), g[4]);
    EXPECT_TRUE(Anordnung_Untereinander(b, 0).empty());
}

TEST(Anordnung, CascadeSteps) {
    const KaskadenRechteck b{0, 0, 900, 600};
    const auto v = Anordnung_Kaskade(b, 3, MASSE);
    ASSERT_EQ(3u, v.size());
    EXPECT_EQ((KaskadenRechteck{0, 0, 900 - 2 * A, 600 - 2 * A}), v[0]);
    EXPECT_EQ((KaskadenRechteck{2 * A, 2 * A, 900, 600}), v[2]);
    // More frames than steps fit: the run starts again at the top left.
    // Steps: min((300 - 9a) / a + 1, (200 - 4a) / a + 1) = min(3, 4) = 3.
    const auto w = Anordnung_Kaskade({0, 0, 300, 200}, 6, MASSE);
    EXPECT_EQ(2 * A, w[2].top);
    EXPECT_EQ(0, w[3].left);
    EXPECT_EQ(A, w[4].left);
    EXPECT_GE(w[0].Breite(), 9 * A);
}

} // namespace
