#pragma once

#include <glm/glm.hpp>

namespace Engine {

class Collider;

// One surface the capsule mover touched during a move.
struct MoveContact {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    Collider* collider = nullptr;  // valid for the current frame only
};

// What the ground detector found under the capsule.
struct GroundHit {
    glm::vec3 point{0.0f};
    // The surface's own normal (a step's top, not its rounded edge).
    glm::vec3 normal{0.0f};
    // The normal of the capsule's contact, which tilts over edges.
    glm::vec3 tangentNormal{0.0f};
    Collider* collider = nullptr;  // valid for the current frame only
    bool isOnFloor = false;
};

}  // namespace Engine
