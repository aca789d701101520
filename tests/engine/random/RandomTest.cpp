// The random source: seeded runs repeat, float ranges include both ends and never leave them,
// integer ranges exclude the upper end.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "engine/random/Random.h"
#include "engine/scene/Services.h"

namespace {

using Engine::Random;

// Seeds the source, then interleaves the three kinds of draw, so a change in how much any of them
// consumes also shifts the values after it. Floats and ints convert to double exactly, so the
// sequences can be compared with ==.
std::vector<double> Draws(uint64_t seed) {
    Random::Seed(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(Random::Value());
        out.push_back(Random::Range(-3.0f, 8.0f));
        out.push_back(Random::Range(0, 1000));
    }
    return out;
}

TEST(Random, SameSeedRepeatsTheSequenceAndAnotherSeedDoesNot) {
    // Random is called through static functions, and the tests here keep a Services object alive
    // while they draw.
    Engine::Services services;
    std::vector<double> first = Draws(1234);
    EXPECT_EQ(Draws(1234), first);
    EXPECT_NE(Draws(1235), first);
}

TEST(Random, ValueCoversTheUnitRangeEvenly) {
    Engine::Services services;
    Random::Seed(7);
    // The extremes start at the opposite ends, so the first draws replace them.
    float lowest = 1.0f, highest = 0.0f;
    double sum = 0.0;
    const int n = 200000;
    for (int i = 0; i < n; ++i) {
        float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
    }
    EXPECT_LT(lowest, 1e-4f);
    EXPECT_GT(highest, 1.0f - 1e-4f);
    // For 200000 even draws, the mean typically strays from 0.5 by about 0.0006, so 0.01 leaves
    // ample room.
    EXPECT_NEAR(sum / n, 0.5, 0.01);
}

// The ends may be given in either order: {5, -2.5} is one of the cases, which is why the test
// sorts them into lo and hi before checking bounds.
struct FloatRange {
    float min, max;
};

class FloatRangeEnds : public ::testing::TestWithParam<FloatRange> {
    Engine::Services _services;
};

// A unit draw of exactly 0 or 1 gives exactly the ends, and nothing in between leaves the range.
TEST_P(FloatRangeEnds, AreReachedExactlyAndNeverPassed) {
    auto [min, max] = GetParam();
    EXPECT_EQ(Random::FromUnit(min, max, 0.0f), min);
    EXPECT_EQ(Random::FromUnit(min, max, 1.0f), max);
    float lo = std::min(min, max), hi = std::max(min, max);
    for (int step = 0; step <= 4096; ++step) {
        // Just below 1, floats are 2^-24 apart, so this visits 1 and the 4096 floats under it one
        // by one. That is where rounding could carry a result past the end.
        float unit = 1.0f - static_cast<float>(step) / float(1 << 24);
        float v = Random::FromUnit(min, max, unit);
        ASSERT_GE(v, lo) << "unit " << unit;
        ASSERT_LE(v, hi) << "unit " << unit;
    }
    Random::Seed(3);
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Range(min, max);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
    }
}

// Mixed signs round min + (max - min) past max; equal ends give that value.
INSTANTIATE_TEST_SUITE_P(Ranges, FloatRangeEnds,
                         ::testing::Values(FloatRange{0.0f, 1.0f},
                                           FloatRange{-165.955994f, 994.369629f},
                                           FloatRange{-994.259338f, 545.478394f},
                                           FloatRange{0.1f, 0.3f}, FloatRange{5.0f, -2.5f},
                                           FloatRange{4.0f, 4.0f}, FloatRange{-1e30f, 1e30f}));

// The range -2 to 3 allows five values, -2 to 2, so 30000 draws give about 6000 of each. The map
// is sorted, so its first and last keys are the lowest and highest values drawn.
TEST(Random, IntRangeExcludesTheUpperEndAndCoversTheRest) {
    Engine::Services services;
    Random::Seed(11);
    std::map<int, int> counts;
    for (int i = 0; i < 30000; ++i) ++counts[Random::Range(-2, 3)];
    ASSERT_EQ(counts.size(), 5u);
    EXPECT_EQ(counts.begin()->first, -2);
    EXPECT_EQ(counts.rbegin()->first, 2);
    for (auto [value, count] : counts) EXPECT_NEAR(count, 6000, 400) << value;
}

struct IntCase {
    int min, max, expected;
};

class DegenerateIntRange : public ::testing::TestWithParam<IntCase> {
    Engine::Services _services;
};

// When the range is empty or reversed, the first argument comes back: {5, 3} gives 5. {0, 1} holds
// only 0, since the upper end is excluded.
TEST_P(DegenerateIntRange, GivesTheLowerEnd) {
    Random::Seed(5);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Random::Range(GetParam().min, GetParam().max), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ranges, DegenerateIntRange,
                         ::testing::Values(IntCase{0, 0, 0}, IntCase{0, 1, 0}, IntCase{7, 7, 7},
                                           IntCase{5, 3, 5}, IntCase{INT_MAX, INT_MAX, INT_MAX}));

// The width of this range, 2^32 - 1, does not fit in an int. Seeing both signs shows that the
// draws are not confined to one half.
TEST(Random, FullIntRangeStaysInsideIt) {
    Engine::Services services;
    Random::Seed(9);
    bool negative = false, positive = false;
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative = negative || v < 0;
        positive = positive || v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

}  // namespace
