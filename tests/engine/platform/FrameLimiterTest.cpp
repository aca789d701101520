/*
 * Checks how long the frame limiter asks its caller to wait. Delay is given made-up times, so
 * nothing sleeps; each call also moves the schedule, so the order of calls matters.
 */
#include <gtest/gtest.h>

#include "engine/platform/FrameLimiter.h"

using namespace Engine;
using namespace std::chrono_literals;
using Clock = FrameLimiter::Clock;

TEST(FrameLimiter, SpacesFramesOnePeriodApartFromTheFirst) {
    FrameLimiter limiter(50.0);  // 20 ms
    Clock::time_point t0{};
    EXPECT_EQ(limiter.Delay(t0 + 1s), 0ms) << "the first frame starts at once";
    // The next frame is due at 1.020 s, so 15 ms remain at 1.005 s.
    EXPECT_EQ(limiter.Delay(t0 + 1s + 5ms), 15ms);
    // The schedule advanced by one period (to 1.040 s) whatever the wait was.
    EXPECT_EQ(limiter.Delay(t0 + 1s + 22ms), 18ms);
}

TEST(FrameLimiter, ALateFrameRestartsTheScheduleInsteadOfHurrying) {
    FrameLimiter limiter(50.0);
    Clock::time_point t0{};
    limiter.Delay(t0);
    EXPECT_EQ(limiter.Delay(t0 + 100ms), 0ms);
    // The late frame at 100 ms moved the next one to 120 ms.
    EXPECT_EQ(limiter.Delay(t0 + 101ms), 19ms);
}

TEST(FrameLimiter, NoTargetMeansNoWait) {
    FrameLimiter limiter(0.0);
    Clock::time_point t0{};
    EXPECT_EQ(limiter.Delay(t0), Clock::duration::zero());
    EXPECT_EQ(limiter.Delay(t0 + 1ms), Clock::duration::zero());
    limiter.SetTargetFrameRate(-5.0);
    EXPECT_EQ(limiter.TargetFrameRate(), 0.0);
}
