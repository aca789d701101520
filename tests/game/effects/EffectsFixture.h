#pragma once
// Levels from text with the game's registry, stepped with chosen frame times; log errors are
// collected so a test can ask for a clean run.

#include <gtest/gtest.h>

#include <string>

#include "engine/math/Math.h"
#include "tests/game/TextLevelFixture.h"

namespace EffectsTest {

class EffectsFixture : public Tests::TextLevelFixture {
protected:
    glm::vec3 PositionOf(const std::string& path) { return Object(path).GetTransform().Position(); }
};

// Approximate equality of vectors and rotations, with the values in the message.
inline testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b,
                                     float tolerance = 1e-4f) {
    if (glm::length(a - b) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}
// Rotations within `degrees` of each other.
inline testing::AssertionResult Near(const glm::quat& a, const glm::quat& b,
                                     float degrees = 0.05f) {
    const float angle = Engine::Math::Angle(a, b);
    if (angle <= degrees) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

}  // namespace EffectsTest
