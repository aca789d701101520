#include "engine/random/Random.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Services.h"

namespace Engine {

namespace {
// Every run (and every test) starts from the same seed unless it chooses one.
struct Source {
    std::mt19937_64 engine{0x5eed};
};
}  // namespace

std::mt19937_64& Random::Engine() { return Services::Current().Get<Source>().engine; }

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

float Random::Value() {
    // 2^24 + 1 equally likely steps so that both 0 and 1 can come out.
    constexpr uint64_t steps = (1u << 24);
    uint64_t draw = Engine()() % (steps + 1);
    return static_cast<float>(static_cast<double>(draw) / static_cast<double>(steps));
}

// min + (max - min) * unit rounds past max (or short of it) when the ends have mixed signs or
// far-apart magnitudes; std::lerp is exact at both ends and monotonic between them.
float Random::FromUnit(float min, float max, float unit) {
    float v = std::lerp(min, max, unit);
    return std::clamp(v, std::min(min, max), std::max(min, max));
}

float Random::Range(float min, float max) { return FromUnit(min, max, Value()); }

int Random::Range(int min, int max) {
    if (max <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Engine()() % span));
}

}  // namespace Engine
