#pragma once
// Keeps frames from starting closer together than 1 / target rate. A frame that ran late does
// not make the next ones hurry: the schedule restarts from the late frame.

#include <chrono>

namespace Engine {

class FrameLimiter {
public:
    using Clock = std::chrono::steady_clock;

    explicit FrameLimiter(double targetFrameRate = 60.0) { SetTargetFrameRate(targetFrameRate); }
    // 0 or less: no limit.
    void SetTargetFrameRate(double framesPerSecond);
    double TargetFrameRate() const { return _rate; }

    // How long to wait at `now` before the next frame may start; moves the schedule on.
    Clock::duration Delay(Clock::time_point now);
    // Sleeps for Delay(now).
    void Wait();

private:
    double _rate = 0.0;
    Clock::duration _period{0};
    Clock::time_point _next{};
    bool _started = false;
};

}  // namespace Engine
