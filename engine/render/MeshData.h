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
    // Per vertex: xyz the direction of increasing u along the surface, w the sign that turns
    // cross(normal, tangent) into the direction of increasing v (mirrored UVs flip it).
    std::vector<glm::vec4> tangents;
    std::vector<uint32_t> indices;
    Bounds bounds;

    void ComputeBounds();
    // Fills `tangents` from positions, normals and uvs (for normal maps); a vertex whose
    // triangles have no usable uv gradient takes any direction at right angles to its normal.
    void ComputeTangents();
};

}  // namespace Engine
