#pragma once
// The six planes of a camera's view volume, taken from its view-projection matrix (clip space
// -1..1 on every axis), for culling boxes.

#include <array>
#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace Engine {

class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);
    // True when any part of the box may be inside (a box near a corner can pass while outside).
    bool Intersects(const Bounds& box) const;

private:
    std::array<glm::vec4, 6> _planes;  // xyz normal pointing inside, w distance
};

}  // namespace Engine
