/*
 * Turns a view-projection matrix into normalised planes once, then rejects boxes that lie wholly
 * behind one of them.
 */
#include "engine/render/Frustum.h"

namespace Engine {

Frustum::Frustum(const glm::mat4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Clip space keeps -w <= x <= w, so r3 + r0 is the left plane and r3 - r0 the right.
    _planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& p : _planes) {
        float length = glm::length(glm::vec3(p));
        if (length > 0.0f) p /= length;
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const auto& p : _planes) {
        glm::vec3 n(p);
        // How far the box extends along the normal from its centre: extents (1, 2, 3) and normal
        // (0, 1, 0) give 2.
        float reach = glm::dot(box.extents, glm::abs(n));
        if (glm::dot(n, box.center) + p.w + reach < 0.0f) return false;
    }
    return true;
}

}  // namespace Engine
