#pragma once
// What the render system hands a backend each frame, and the backend interface. The frame's
// pointers are valid during Draw only: the system collects them afresh every frame.

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace Engine {

class Camera;
class Light;
class Renderer;

struct RenderView {
    Camera* camera = nullptr;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    // Indices into RenderFrame::renderers of what this camera sees, in collection order.
    std::vector<std::size_t> visible;
};

struct RenderFrame {
    std::vector<RenderView> views;  // in increasing camera depth
    std::vector<Renderer*> renderers;
    std::vector<Light*> lights;
    int width = 0;
    int height = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // The size of the image the backend draws into, in pixels.
    virtual glm::ivec2 TargetSize() const = 0;
    virtual void Draw(const RenderFrame& frame) = 0;
    // A renderer has just joined (it is active and enabled): the backend may start getting what
    // it will draw it with ready, ahead of its first frame.
    virtual void Prepare(const Renderer& /*renderer*/) {}
    // Writes the last drawn image as a PNG; returns the error, empty on success.
    virtual std::string Screenshot(const std::string& path) = 0;

    // The fraction of the target's size the cameras draw at (clamped to 0.25 .. 1; 1 at first):
    // fewer pixels to shade where the fill rate is short (phones, software rasterisers). The
    // overlay is drawn at the target's size whatever the scale.
    void SetRenderScale(float scale);
    float RenderScale() const { return _renderScale; }
    // The cameras' image for a target of `target` pixels: scaled, at least a pixel.
    glm::ivec2 SceneSize(glm::ivec2 target) const;

private:
    float _renderScale = 1.0f;
};

}  // namespace Engine
