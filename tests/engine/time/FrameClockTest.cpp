// The frame clock: scaled and unscaled time, the time scale, the frame count, and bad deltas.

#include <gtest/gtest.h>

#include <limits>

#include "engine/scene/World.h"
#include "engine/time/FrameClock.h"

namespace {

using Engine::FrameClock;

// Each new scale is set before the BeginFrame it should affect. Scaled time is 0.5 * 1 + 0.5 *
// 0.25 + 0.5 * 0 = 0.625, while unscaled time gets 0.5 three times; a frame at scale 0 still
// counts.
TEST(FrameClock, ScaledTimeFollowsTheTimeScaleAndUnscaledTimeDoesNot) {
    FrameClock clock;
    EXPECT_EQ(clock.FrameCount(), 0u);
    EXPECT_EQ(clock.Time(), 0.0);
    clock.BeginFrame(0.5);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.5f);
    EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.5f);
    clock.SetTimeScale(0.25f);
    clock.BeginFrame(0.5);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(clock.UnscaledDeltaTime(), 0.5f);
    clock.SetTimeScale(0.0f);
    clock.BeginFrame(0.5);
    EXPECT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_DOUBLE_EQ(clock.Time(), 0.625);
    EXPECT_DOUBLE_EQ(clock.UnscaledTime(), 1.5);
    EXPECT_EQ(clock.FrameCount(), 3u);
}

TEST(FrameClock, TimeIsTheSumOfTheDeltasItHandsOut) {
    // Consumers add DeltaTime themselves; the clock's time must agree with their sum.
    FrameClock clock;
    clock.SetTimeScale(0.7f);
    double sum = 0.0;
    for (int i = 0; i < 1000; ++i) {
        clock.BeginFrame(1.0 / 60.0);
        // DeltaTime is a float, so each step is rounded. The clock has to add that rounded value
        // too; adding the unrounded product would drift away from this sum over 1000 frames.
        sum += clock.DeltaTime();
    }
    EXPECT_DOUBLE_EQ(clock.Time(), sum);
}

struct BadValue {
    const char* name;
    double value;
};

class BadDelta : public ::testing::TestWithParam<BadValue> {};

// The good frame of 0.25 comes first, so the test can tell an ignored delta from a clock that was
// reset: both times stay at 0.25 while the frame count goes to 2.
TEST_P(BadDelta, CountsAsAnEmptyFrame) {
    FrameClock clock;
    clock.BeginFrame(0.25);
    clock.BeginFrame(GetParam().value);
    EXPECT_EQ(clock.DeltaTime(), 0.0f);
    EXPECT_EQ(clock.UnscaledDeltaTime(), 0.0f);
    EXPECT_DOUBLE_EQ(clock.Time(), 0.25);
    EXPECT_DOUBLE_EQ(clock.UnscaledTime(), 0.25);
    EXPECT_EQ(clock.FrameCount(), 2u);
}

// The lambda turns each name into part of the test name, where GoogleTest accepts only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Deltas, BadDelta,
    ::testing::Values(BadValue{"Negative", -1.0},
                      BadValue{"NotANumber", std::numeric_limits<double>::quiet_NaN()},
                      BadValue{"Infinite", std::numeric_limits<double>::infinity()}),
    [](const auto& info) { return std::string(info.param.name); });

class BadTimeScale : public ::testing::TestWithParam<BadValue> {};

// The second half matters most: once a NaN or an infinity entered the running total, no later
// frame could remove it. Returning to scale 1 must give exactly 0.5.
TEST_P(BadTimeScale, StopsTimeInsteadOfPoisoningIt) {
    FrameClock clock;
    clock.SetTimeScale(static_cast<float>(GetParam().value));
    EXPECT_EQ(clock.TimeScale(), 0.0f);
    clock.BeginFrame(0.5);
    EXPECT_EQ(clock.Time(), 0.0);
    clock.SetTimeScale(1.0f);
    clock.BeginFrame(0.5);
    EXPECT_DOUBLE_EQ(clock.Time(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, BadTimeScale,
    ::testing::Values(BadValue{"Negative", -2.0},
                      BadValue{"NotANumber", std::numeric_limits<double>::quiet_NaN()},
                      BadValue{"Infinite", std::numeric_limits<double>::infinity()}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameClock, WorldAdvancesItsClockOncePerStep) {
    Engine::World world;
    world.Clock().SetTimeScale(2.0f);
    world.Step(0.1);
    world.Step(0.2);
    EXPECT_EQ(world.Clock().FrameCount(), 2u);
    // The scaled total is 2 * (0.1 + 0.2), with room for float rounding of each delta. The
    // unscaled limit of 1e-9 is tighter than that: summing 0.1f and 0.2f would already miss by
    // about 4e-9, so this total has to be kept from the doubles.
    EXPECT_NEAR(world.Clock().Time(), 0.6, 1e-6);
    EXPECT_NEAR(world.Clock().UnscaledTime(), 0.3, 1e-9);
    EXPECT_FLOAT_EQ(world.Clock().DeltaTime(), 0.4f);
}

}  // namespace
