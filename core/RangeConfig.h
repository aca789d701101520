#pragma once
// An authored pair of bounds from which components draw random values or interpolate
// (pitches, hold times, volumes, shader values). Each holder owns its own copy.

namespace Core {

class RangeConfig {
public:
    RangeConfig() = default;
    RangeConfig(float min, float max) : _min(min), _max(max) {}

    float Min() const { return _min; }
    float Max() const { return _max; }

    // A fresh range 1..1 on every call: the default pitch of sound actions.
    static RangeConfig One() { return RangeConfig(1.0f, 1.0f); }

    // Uniform in [min, max], both bounds included. Bounds authored the wrong way round draw
    // from the same interval instead of failing.
    float GetValue() const;
    // min + (max - min) * clamp(t, 0, 1).
    float Lerp(float t) const;

    template <class List>
    static void Describe(List& f) {
        f.Field("_min", &RangeConfig::_min).Field("_max", &RangeConfig::_max);
    }

private:
    float _min = 0.0f;
    float _max = 0.0f;
};

}  // namespace Core
