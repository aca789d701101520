/*
 * Keeps the render scale within range and sizes the cameras' image by it.
 */
#include "engine/render/RenderBackend.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void RenderBackend::SetRenderScale(float scale) {
    // std::clamp would let NaN through, so a non-finite scale becomes 1.
    _renderScale = std::isfinite(scale) ? std::clamp(scale, 0.25f, 1.0f) : 1.0f;
}

glm::ivec2 RenderBackend::SceneSize(glm::ivec2 target) const {
    if (_renderScale >= 1.0f) return target;
    // An 800 x 1 target at 0.25 gives 200 x 1: the height rounds to 0 and is raised to 1.
    return glm::max(glm::ivec2(glm::round(glm::vec2(target) * _renderScale)), glm::ivec2(1));
}

}  // namespace Engine
