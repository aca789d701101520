#include "engine/platform/FrameLimiter.h"

#include <thread>

namespace Engine {

void FrameLimiter::SetTargetFrameRate(double framesPerSecond) {
    _rate = framesPerSecond > 0.0 ? framesPerSecond : 0.0;
    _period = _rate > 0.0 ? std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(1.0 / _rate))
                          : Clock::duration::zero();
    _started = false;
}

FrameLimiter::Clock::duration FrameLimiter::Delay(Clock::time_point now) {
    if (_period == Clock::duration::zero()) return Clock::duration::zero();
    if (!_started || now >= _next) {
        // First frame, or running late: start now, the next frame one period later.
        _started = true;
        _next = now + _period;
        return Clock::duration::zero();
    }
    Clock::duration wait = _next - now;
    // Steps from the planned start, not from `now`, so oversleeping doesn't add up: with a 20 ms
    // period, planned 20 and now 5, it waits 15 and plans 40.
    _next += _period;
    return wait;
}

void FrameLimiter::Wait() {
    Clock::duration wait = Delay(Clock::now());
#ifdef __EMSCRIPTEN__
    // The browser's frame callback paces the frames; a sleep would stall the page.
    return;
#endif
    if (wait > Clock::duration::zero()) std::this_thread::sleep_for(wait);
}

}  // namespace Engine
