#include "engine/time/FrameClock.h"

#include <cmath>

namespace Engine {

void FrameClock::BeginFrame(double unscaledDelta) {
    // A negative, NaN or infinite delta (clock trouble on the platform) counts as an empty frame.
    if (!(unscaledDelta >= 0.0) || !std::isfinite(unscaledDelta)) unscaledDelta = 0.0;
    ++_frameCount;
    _unscaledDelta = unscaledDelta;
    _unscaledTime += unscaledDelta;
    // Scaled delta is rounded through float like every consumer sees it, so sums stay consistent.
    _delta = static_cast<float>(unscaledDelta * _timeScale);
    _time += _delta;
}

}  // namespace Engine
