#include "engine/time/FrameClock.h"

namespace Engine {

void FrameClock::BeginFrame(double unscaledDelta) {
    if (unscaledDelta < 0.0) unscaledDelta = 0.0;
    ++_frameCount;
    _unscaledDelta = unscaledDelta;
    _unscaledTime += unscaledDelta;
    // Scaled delta is rounded through float like every consumer sees it, so sums stay consistent.
    _delta = static_cast<float>(unscaledDelta * _timeScale);
    _time += _delta;
}

}  // namespace Engine
