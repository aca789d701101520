/*
 * Derives a mesh's bounds and per-vertex tangents from the arrays it already holds. Both methods
 * overwrite their result in full, so they can run again after an edit. Positions must be complete
 * before either call, and normals and uvs before ComputeTangents, since nothing recomputes the
 * results when the arrays change.
 */
#include "engine/render/MeshData.h"

#include <cmath>

namespace Engine {

void MeshData::ComputeBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    glm::vec3 lo = positions.front(), hi = positions.front();
    for (auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

void MeshData::ComputeTangents() {
    const std::size_t n = positions.size();
    std::vector<glm::vec3> alongU(n, glm::vec3(0.0f)), alongV(n, glm::vec3(0.0f));
    if (uvs.size() == n) {
        for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
            const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
            if (a >= n || b >= n || c >= n) continue;
            const glm::vec3 e1 = positions[b] - positions[a], e2 = positions[c] - positions[a];
            const glm::vec2 d1 = uvs[b] - uvs[a], d2 = uvs[c] - uvs[a];
            const float det = d1.x * d2.y - d2.x * d1.y;
            // Uvs that collapse to a point or a line give no u or v direction, and the scale below
            // would divide by zero.
            if (std::abs(det) < 1e-12f) continue;
            // Weighted by the triangle's uv area through det: large faces count more.
            const float r = det > 0.0f ? 1.0f : -1.0f;
            // A true gradient divides by det; dividing by its root leaves the gradient times
            // sqrt(|det|). With det 0.25 the scale is 2, not 4.
            const float scale = r / std::sqrt(std::abs(det));
            const glm::vec3 u = (e1 * d2.y - e2 * d1.y) * scale;
            const glm::vec3 v = (e2 * d1.x - e1 * d2.x) * scale;
            for (uint32_t i : {a, b, c}) {
                alongU[i] += u;
                alongV[i] += v;
            }
        }
    }
    tangents.assign(n, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 normal = i < normals.size() && glm::dot(normals[i], normals[i]) > 0.0f
                                     ? glm::normalize(normals[i])
                                     : glm::vec3(0.0f, 1.0f, 0.0f);
        // Gram-Schmidt: the part of u's direction that lies in the surface.
        glm::vec3 t = alongU[i] - normal * glm::dot(normal, alongU[i]);
        if (glm::dot(t, t) < 1e-12f) {
            // The helper axis must not be parallel to the normal, or the projection leaves zero: a
            // normal of (1, 0, 0) takes z, one of (0, 1, 0) takes x.
            const glm::vec3 other =
                std::abs(normal.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
            t = other - normal * glm::dot(normal, other);
        }
        t = glm::normalize(t);
        const float w = glm::dot(glm::cross(normal, t), alongV[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[i] = glm::vec4(t, w);
    }
}

}  // namespace Engine
