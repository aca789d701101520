#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Ref.h"

namespace Engine {

class Collider;

struct RaycastHit {
    Ref<Collider> collider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// Whether a query reports trigger colliders.
enum class QueryTriggers : int32_t { Collide = 0, Ignore = 1 };

}  // namespace Engine
