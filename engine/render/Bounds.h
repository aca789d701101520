#pragma once
// An axis-aligned box: centre and half-size. Renderers report local bounds; world bounds are the
// box around the local box carried through the object's matrix.

#include <glm/glm.hpp>

namespace Engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};

    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
    static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
        return {(min + max) * 0.5f, (max - min) * 0.5f};
    }
    // The box around this one after `matrix` (rotation, scale and translation).
    Bounds Transformed(const glm::mat4& matrix) const {
        glm::vec3 c = glm::vec3(matrix * glm::vec4(center, 1.0f));
        glm::vec3 e(0.0f);
        for (int axis = 0; axis < 3; ++axis)
            for (int k = 0; k < 3; ++k) e[axis] += glm::abs(matrix[k][axis]) * extents[k];
        return {c, e};
    }
};

}  // namespace Engine
