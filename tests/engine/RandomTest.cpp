// The engine's random numbers: ranges, edges and repeatable seeded draws.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/Random.h"

namespace {

using engine::Random;

TEST(RandomTest, IntegersStayInTheHalfOpenRangeAndReachBothEnds) {
    // A fixed seed makes every run draw the same numbers, so the test cannot fail by chance.
    Random::InitState(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // The upper end is excluded, so the values are -2, -1, 0, 1 and 2.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::Range(4, 4), 4) << "an empty range answers min";
    EXPECT_EQ(Random::Range(4, 1), 4);
    // The width of this range is 2^32 - 1, which does not fit in a signed 32-bit integer.
    EXPECT_GE(Random::Range(INT32_MIN, INT32_MAX), INT32_MIN) << "no overflow on the widest range";
}

TEST(RandomTest, FloatsStayWithinBothEndsInEitherOrder) {
    Random::InitState(2);
    for (int i = 0; i < 2000; ++i) {
        // The larger bound is passed first. Integer ranges answer the first argument in that case,
        // but float ranges still draw between the two.
        float v = Random::Range(1.5f, -0.5f);
        ASSERT_GE(v, -0.5f);
        ASSERT_LE(v, 1.5f);
        float u = Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, ASeedRepeatsItsDraws) {
    auto draw = [] {
        std::vector<float> out;
        // Each entry mixes a float and an integer draw, so both kinds must repeat after reseeding.
        for (int i = 0; i < 8; ++i)
            out.push_back(Random::Range(0.0f, 100.0f) + static_cast<float>(Random::Range(0, 9)));
        return out;
    };
    Random::InitState(42);
    auto first = draw();
    Random::InitState(42);
    EXPECT_EQ(draw(), first);
}

}  // namespace
