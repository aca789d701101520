#pragma once
// Triangle mesh on the CPU: what both backends draw from and what bounds come from.
// Winding: for every triangle (a, b, c), cross(b - a, c - a) points out of the surface.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/Bounds.h"

namespace Engine {

struct MeshData {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;
    Bounds bounds;

    void ComputeBounds();
};

}  // namespace Engine
