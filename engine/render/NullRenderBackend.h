#pragma once
// Draws nothing. With it the render system still computes visibility every frame, so levels
// whose behaviour hangs on what cameras see run headless in tests and on CI.

#include "engine/render/RenderBackend.h"

namespace Engine {

class NullRenderBackend : public RenderBackend {
public:
    explicit NullRenderBackend(glm::ivec2 size = {1280, 720}) : _size(size) {}

    glm::ivec2 TargetSize() const override { return _size; }
    void SetTargetSize(glm::ivec2 size) { _size = size; }
    void Draw(const RenderFrame& frame) override;
    std::string Screenshot(const std::string& path) override;

    // What the last Draw was given: per view, how many renderers it would have drawn.
    const std::vector<std::size_t>& LastDrawCounts() const { return _drawCounts; }
    long long FramesDrawn() const { return _frames; }
    // The size of the cameras' image the last Draw would have drawn (the render scale's).
    glm::ivec2 LastSceneSize() const { return _sceneSize; }

private:
    glm::ivec2 _size;
    std::vector<std::size_t> _drawCounts;
    long long _frames = 0;
    glm::ivec2 _sceneSize{0};
};

}  // namespace Engine
