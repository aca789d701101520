#pragma once
// An authored function of one float, given as keys (time, value) joined by cubic Hermite
// segments. Each key has an in and an out slope; a key's slopes are either written by the author
// or made from its neighbours: "Linear" gives straight segments, "Smooth" a curve through the keys
// that is flat at both ends (ease in and out). Outside the keys the end values hold.
//
// Levels write a curve as
//   { "tangents": "Smooth", "keys": [ { "time": 0, "value": 0 }, { "time": 1, "value": 1,
//   "inTangent": 2 } ] }
// or as a bare list of keys (smooth); times must increase strictly.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/level/Fields.h"

namespace Engine {

class AnimationCurve {
public:
    enum class TangentMode : int32_t { Smooth = 0, Linear = 1 };

    struct Key {
        float time = 0.0f;
        float value = 0.0f;
        // Slopes (value per unit of time) on the key's left and right; absent: from the mode.
        std::optional<float> inTangent;
        std::optional<float> outTangent;
    };

    AnimationCurve() = default;
    // Keys must be in strictly increasing time; throws std::invalid_argument otherwise.
    explicit AnimationCurve(std::vector<Key> keys, TangentMode mode = TangentMode::Smooth);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);

    // 0 for a curve without keys; the first or last value outside the keys.
    float Evaluate(float time) const;

    const std::vector<Key>& Keys() const { return _keys; }
    TangentMode Mode() const { return _mode; }
    // The slopes actually used on each side of key i.
    float InSlope(std::size_t i) const { return _slopes[i].first; }
    float OutSlope(std::size_t i) const { return _slopes[i].second; }

private:
    void ComputeSlopes();

    std::vector<Key> _keys;
    TangentMode _mode = TangentMode::Smooth;
    std::vector<std::pair<float, float>> _slopes;  // (in, out) per key
};

template <>
struct EnumNames<AnimationCurve::TangentMode> {
    using E = AnimationCurve::TangentMode;
    static constexpr std::pair<const char*, E> values[] = {{"Smooth", E::Smooth},
                                                           {"Linear", E::Linear}};
};

template <>
struct FieldCodec<AnimationCurve> {
    static void Read(const Json& j, AnimationCurve& out, ReadContext& ctx);
};

}  // namespace Engine
