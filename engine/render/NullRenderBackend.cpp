/*
 * Records how many renderers each view found visible instead of drawing them; every Draw replaces
 * the previous counts and scene size.
 */
#include "engine/render/NullRenderBackend.h"

namespace Engine {

void NullRenderBackend::Draw(const RenderFrame& frame) {
    _drawCounts.clear();
    for (auto& view : frame.views) _drawCounts.push_back(view.visible.size());
    _sceneSize = SceneSize({frame.width, frame.height});
    ++_frames;
}

std::string NullRenderBackend::Screenshot(const std::string& path) {
    return "cannot write " + path + ": the null render backend keeps no image";
}

}  // namespace Engine
