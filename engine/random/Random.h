#pragma once
// The process-wide random source. Seedable so that a run can be reproduced frame for frame.

#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // Uniform in [0, 1], both ends included.
    static float Value();
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // Maps a unit draw onto [min, max]: exactly min at 0, exactly max at 1, never outside.
    static float FromUnit(float min, float max, float unit);
    // Uniform in [min, max); min when max <= min.
    static int Range(int min, int max);

private:
    static std::mt19937_64& Engine();
};

}  // namespace Engine
