/*
 * Draws from or interpolates between two bounds; only the random draw sorts them first.
 */
#include "core/RangeConfig.h"

#include <algorithm>

#include "engine/random/Random.h"

namespace Core {

float RangeConfig::GetValue() const {
    return Engine::Random::Range(std::min(_min, _max), std::max(_min, _max));
}

// Reversed bounds keep their direction: 3 to 1 at t = 0.25 gives 2.5.
float RangeConfig::Lerp(float t) const { return _min + (_max - _min) * std::clamp(t, 0.0f, 1.0f); }

}  // namespace Core
