#include "game/rats/PathWalker.h"

#include <algorithm>

#include "engine/math/Math.h"
#include "engine/scene/Transform.h"

namespace Game::Rats {

glm::quat PathWalker::RatRotation(const glm::vec3& direction) {
    static const glm::quat NoseTurn = Engine::Math::Euler(-90.0f, 0.0f, 0.0f);
    return Engine::Math::LookRotation(direction, Engine::Math::Up) * NoseTurn;
}

bool PathWalker::Walk(const std::vector<glm::vec3>& samples, float& distance, int& lastIndex,
                      Engine::Transform& rat) {
    const int last = static_cast<int>(samples.size()) - 1;
    if (lastIndex < 0) lastIndex = 0;
    for (int i = lastIndex; i < last; ++i) {
        const glm::vec3 a = samples[static_cast<std::size_t>(i)];
        const glm::vec3 segment = samples[static_cast<std::size_t>(i) + 1] - a;
        const float length = glm::length(segment);
        if (distance <= length) {
            lastIndex = i;
            // A segment of no length (a path not yet evaluated, two markers on one spot) puts
            // the rat at its start rather than dividing by zero.
            const float share = length > 0.0f ? std::clamp(distance / length, 0.0f, 1.0f) : 0.0f;
            rat.SetPosition(a + segment * share);
            rat.SetRotation(RatRotation(segment));
            return true;
        }
        distance -= length;
    }
    return false;
}

}  // namespace Game::Rats
