/*
 * Exercises a pair of float bounds: stored as given, interpolated with a clamped argument, sampled
 * at random and read from level JSON. The bounds may come in either order, and both interpolation
 * and sampling must cope with that. Tests that sample keep an Engine::Services alive for its
 * random source.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/RangeConfig.h"
#include "engine/level/Fields.h"
#include "engine/random/Random.h"
#include "engine/scene/Services.h"
#include "engine/scene/World.h"

namespace {

using Core::RangeConfig;

TEST(RangeConfig, DefaultsToZeroAndKeepsTheGivenBounds) {
    RangeConfig none;
    EXPECT_EQ(none.Min(), 0.0f);
    EXPECT_EQ(none.Max(), 0.0f);
    RangeConfig range(2.0f, 4.0f);
    EXPECT_EQ(range.Min(), 2.0f);
    EXPECT_EQ(range.Max(), 4.0f);
}

TEST(RangeConfig, LerpClampsItsArgument) {
    struct Case {
        float t, expected;
    };
    // Inside the range the result is 2 + (4 - 2) * t, so 0.25 gives 2.5; -0.5 and 1.5 are held at
    // the ends. With the bounds swapped the same formula gives 4 + (2 - 4) * 0.25 = 3.5.
    RangeConfig range(2.0f, 4.0f);
    for (Case c : {Case{-0.5f, 2.0f}, Case{0.0f, 2.0f}, Case{0.25f, 2.5f}, Case{1.0f, 4.0f},
                   Case{1.5f, 4.0f}}) {
        SCOPED_TRACE(c.t);
        EXPECT_FLOAT_EQ(range.Lerp(c.t), c.expected);
    }
    // No order is enforced: a falling range interpolates downwards.
    EXPECT_FLOAT_EQ(RangeConfig(4.0f, 2.0f).Lerp(0.25f), 3.5f);
}

TEST(RangeConfig, OneIsAFreshUnitRangeEveryTime) {
    Engine::Services services;
    RangeConfig a = RangeConfig::One();
    RangeConfig b = RangeConfig::One();
    EXPECT_NE(&a, &b);
    for (const RangeConfig& r : {a, b}) {
        EXPECT_EQ(r.Min(), 1.0f);
        EXPECT_EQ(r.Max(), 1.0f);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(r.GetValue(), 1.0f);
    }
}

TEST(RangeConfig, GetValueStaysWithinTheBoundsEitherWayRound) {
    Engine::Services services;  // its random source starts from the same seed every time
    for (RangeConfig range : {RangeConfig(-1.0f, 3.0f), RangeConfig(3.0f, -1.0f)}) {
        // Both start beyond the opposite end of the interval, so the first draw replaces them
        // both.
        float low = 10.0f, high = -10.0f;
        for (int i = 0; i < 2000; ++i) {
            float v = range.GetValue();
            ASSERT_GE(v, -1.0f);
            ASSERT_LE(v, 3.0f);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        // Spread over the whole interval, not stuck at one end.
        EXPECT_LT(low, -0.9f);
        // Each margin is 0.1 of a width of 4, or 2.5 percent; an even spread would put about 50 of
        // the 2000 draws in it.
        EXPECT_GT(high, 2.9f);
    }
}

TEST(RangeConfig, IsReadFromAuthoredFields) {
    Engine::World world;
    Engine::ReadContext ctx("Test.json", world);
    RangeConfig range;
    Engine::FieldCodec<RangeConfig>::Read(nlohmann::json::parse(R"({"_min": 0.8, "_max": 1.2})"),
                                          range, ctx);
    EXPECT_FLOAT_EQ(range.Min(), 0.8f);
    EXPECT_FLOAT_EQ(range.Max(), 1.2f);
    // The keys need their leading underscore: "min" is refused with a LevelError, not skipped.
    EXPECT_THROW(
        Engine::FieldCodec<RangeConfig>::Read(nlohmann::json::parse(R"({"min": 1})"), range, ctx),
        Engine::LevelError);
}

}  // namespace
