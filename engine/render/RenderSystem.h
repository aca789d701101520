#pragma once
// The render service's part of the frame (after late updates): collect the active cameras,
// renderers and lights, decide what each camera sees, let the backend draw, then tell the
// objects whose renderer has just come into view.
//
// Visibility: a renderer is seen when it is active and enabled, its layer is in a camera's
// culling mask and its world bounds touch that camera's frustum. When a renderer goes from seen
// by no camera to seen by at least one, every component of its scene object gets
// OnBecameVisible, each call guarded. A second camera seeing it too sends nothing more; leaving
// every view (or being disabled) and coming back sends it again.

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Frustum.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace Engine {

class Component;
class SceneObject;

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(RenderBackend& backend) : _backend(backend) {}

    void AfterLateUpdate(World& world) override;

    RenderBackend& Backend() { return _backend; }
    // Writes the last drawn frame as a PNG; returns the error, empty on success.
    std::string Screenshot(const std::string& path) { return _backend.Screenshot(path); }

private:
    void Collect(SceneObject& object);
    void NotifyBecameVisible();

    RenderBackend& _backend;
    // Reused every frame.
    RenderFrame _frame;
    std::vector<Camera*> _cameras;
    std::vector<Frustum> _frusta;
    std::vector<Ref<Renderer>> _becameVisible;
    std::vector<std::shared_ptr<Component>> _receivers;
};

}  // namespace Engine
