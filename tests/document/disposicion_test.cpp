// The graphs of a window share its height while they fit, and keep their
// minimum (the window scrolls) when they do not.
#include <gtest/gtest.h>

#include <numeric>

#include "document/disposicion.h"

TEST(Disposicion, GraphsShareTheHeightWhileTheyFitElseKeepTheMinimum) {
    for (int sitio : {480, 980}) {
        for (int minimo : {kAlturaMinimaGrafico, kAlturaMinimaSuperpuesto}) {
            for (int n = 1; n <= 61; ++n) {
                SCOPED_TRACE(testing::Message() << n << " graphs of " << minimo << " in " << sitio);
                const std::vector<int> h = vAlturasGraficos(sitio, std::vector<int>(n, minimo));
                ASSERT_EQ(h.size(), static_cast<std::size_t>(n));
                const int total = std::accumulate(h.begin(), h.end(), 0);
                for (int a : h) EXPECT_EQ(a, h.front()); // all alike
                if (n * minimo <= sitio) {
                    EXPECT_EQ(h.front(), sitio / n); // the whole room, evenly
                    EXPECT_LE(total, sitio);
                    EXPECT_GT(total + n, sitio);
                } else {
                    EXPECT_EQ(h.front(), minimo); // scrolls
                }
                EXPECT_GE(h.front(), minimo);
            }
        }
    }
}

TEST(Disposicion, ATallLogicGraphKeepsItsMinimumAndTheOthersShareTheRest) {
    // 16 logic channels need about 220 pixels; two analogue graphs share the rest.
    EXPECT_EQ(vAlturasGraficos(480, {55, 220, 55}), (std::vector<int>{130, 220, 130}));
    // Room for the minimums only.
    EXPECT_EQ(vAlturasGraficos(330, {55, 220, 55}), (std::vector<int>{55, 220, 55}));
    // Too little room: every graph keeps its minimum.
    EXPECT_EQ(vAlturasGraficos(300, {55, 220, 55}), (std::vector<int>{55, 220, 55}));
    // Plenty of room: even the logic graph gets an even share.
    EXPECT_EQ(vAlturasGraficos(900, {55, 220, 55}), (std::vector<int>{300, 300, 300}));
    EXPECT_TRUE(vAlturasGraficos(500, {}).empty());
}
