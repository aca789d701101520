#pragma once
// Random choice of one element, e.g. the clip a sound action plays.

#include <cstddef>
#include <vector>

#include "engine/random/Random.h"

namespace Core {

class ArrayExtension {
public:
    // A uniformly chosen element; the element type's default (no element) for an empty array.
    template <class T>
    static T GetRandom(const std::vector<T>& array) {
        std::size_t index =
            static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(array.size())));
        if (index < array.size()) return array[index];
        return T{};
    }
};

}  // namespace Core
