#include "engine/time/FrameTimer.h"

#include <algorithm>

namespace Engine {

double FrameTimer::Next(TimePoint now) {
    double delta = _firstDelta;
    if (_started) delta = std::chrono::duration<double>(now - _last).count();
    _started = true;
    _last = now;
    // A clock that went back (it should not, but a suspended device may) counts as no time.
    return std::clamp(delta, 0.0, MaxDelta);
}

}  // namespace Engine
