#pragma once
// Game time. Every duration in the game is scaled time unless it says otherwise.

#include <cmath>
#include <cstdint>

namespace Engine {

class FrameClock {
public:
    // Starts a new frame that lasted `unscaledDelta` seconds of real time.
    void BeginFrame(double unscaledDelta);

    double Time() const { return _time; }
    float DeltaTime() const { return static_cast<float>(_delta); }
    float UnscaledDeltaTime() const { return static_cast<float>(_unscaledDelta); }
    // The frame's real length as stepped, unrounded (replays record it).
    double UnscaledDeltaSeconds() const { return _unscaledDelta; }
    double UnscaledTime() const { return _unscaledTime; }
    float TimeScale() const { return _timeScale; }
    // Negative, NaN and infinite scales stop time: any of them would poison every later time.
    void SetTimeScale(float scale) {
        _timeScale = scale >= 0.0f && std::isfinite(scale) ? scale : 0.0f;
    }
    uint64_t FrameCount() const { return _frameCount; }
    int TargetFrameRate() const { return _targetFrameRate; }
    // -1: as fast as the platform allows.
    void SetTargetFrameRate(int fps) { _targetFrameRate = fps; }

private:
    double _time = 0.0;
    double _unscaledTime = 0.0;
    double _delta = 0.0;
    double _unscaledDelta = 0.0;
    float _timeScale = 1.0f;
    uint64_t _frameCount = 0;
    int _targetFrameRate = -1;
};

}  // namespace Engine
