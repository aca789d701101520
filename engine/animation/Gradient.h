#pragma once
// An authored colour ramp: colour keys at times, blended linearly between neighbours; before the
// first key and after the last the end colours hold. Levels write
//   { "keys": [ { "time": 0, "color": "#FF0000" }, { "time": 1, "color": [0, 1, 0, 1] } ] }
// or a bare list of keys; times must increase strictly.

#include <glm/glm.hpp>
#include <vector>

#include "engine/level/Fields.h"

namespace Engine {

class Gradient {
public:
    struct Key {
        float time = 0.0f;
        glm::vec4 color{1.0f};
    };

    // White with no keys, like an untouched ramp.
    Gradient() = default;
    // Keys must be in strictly increasing time; throws std::invalid_argument otherwise.
    explicit Gradient(std::vector<Key> keys);

    glm::vec4 Evaluate(float time) const;
    const std::vector<Key>& Keys() const { return _keys; }

private:
    std::vector<Key> _keys;
};

template <>
struct FieldCodec<Gradient> {
    static void Read(const Json& j, Gradient& out, ReadContext& ctx);
};

}  // namespace Engine
