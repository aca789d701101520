/*
 * Derives the bounds from the positions; call it again whenever they change.
 */
#include "engine/render/MeshData.h"

namespace Engine {

void MeshData::ComputeBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real point keeps the origin out of the box when the mesh lies away from it.
    glm::vec3 lo = positions.front(), hi = positions.front();
    for (auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

}  // namespace Engine
