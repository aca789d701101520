// The loop's frame lengths: measured between frames, at most a tenth of a second, and blind to the
// time the loop says it spent away (a level load, a pause).

#include <gtest/gtest.h>

#include "engine/time/FrameTimer.h"

namespace {

using Engine::FrameTimer;

FrameTimer::TimePoint At(double seconds) {
    return FrameTimer::TimePoint(std::chrono::duration_cast<FrameTimer::TimePoint::duration>(
        std::chrono::duration<double>(seconds)));
}

TEST(FrameTimer, CountsTheTimeBetweenFramesUpToATenthOfASecond) {
    FrameTimer timer(1.0 / 60.0);
    struct Frame {
        double at;
        double delta;
    } frames[] = {
        {100.0, 1.0 / 60.0},  // the first frame has no frame before it
        {100.02, 0.02},      {100.05, 0.03}, {102.05, FrameTimer::MaxDelta},  // a two-second hitch
        {102.06, 0.01},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.at);
        EXPECT_NEAR(timer.Next(At(f.at)), f.delta, 1e-9);
    }
}

TEST(FrameTimer, ALevelLoadedInsideAFrameIsNotCountedInTheNextFrame) {
    FrameTimer timer(1.0 / 60.0);
    timer.Next(At(10.0));
    EXPECT_NEAR(timer.Next(At(10.016)), 0.016, 1e-9);
    // The frame at 10.016 asked for a level, which took 3 s to build at its end.
    timer.Skip(At(13.02));
    EXPECT_NEAR(timer.Next(At(13.036)), 0.016, 1e-9);
}

}  // namespace
