#pragma once
// The render service's part of the frame (after late updates): collect the active cameras,
// renderers and lights, decide what each camera sees, let the backend draw, then tell the
// objects whose renderer has just come into view.
//
// Renderers, cameras and lights join the world's render system while they are active and enabled
// (their OnEnable and OnDisable), so a frame visits only them, in creation order, and never the
// whole hierarchy; those live before the system was added join on its first frame.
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

class Camera;
class Component;
class Light;
class Renderer;
class SceneObject;

class RenderSystem : public WorldSystem {
public:
    explicit RenderSystem(RenderBackend& backend) : _backend(backend) {}
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Called by the components' hooks: join the render system of their world (none: nothing),
    // leave the one they joined.
    static void Join(Renderer& renderer);
    static void Join(Camera& camera);
    static void Join(Light& light);
    static void Leave(Renderer& renderer);
    static void Leave(Camera& camera);
    static void Leave(Light& light);

    void AfterLateUpdate(World& world) override;

    RenderBackend& Backend() { return _backend; }
    // The player's render scale, applied from the next frame; once held (the command line's for
    // the run), later choices are ignored.
    void SetRenderScale(float scale) {
        if (!_scaleHeld) _backend.SetRenderScale(scale);
    }
    void HoldRenderScale(float scale) {
        _backend.SetRenderScale(scale);
        _scaleHeld = true;
    }
    // Writes the last drawn frame as a PNG; returns the error, empty on success.
    std::string Screenshot(const std::string& path) { return _backend.Screenshot(path); }

private:
    void Joined(Renderer& renderer) { _backend.Prepare(renderer); }
    void Joined(Camera&) {}
    void Joined(Light&) {}
    // Joins what is live under `object` and has not joined yet.
    void JoinLive(SceneObject& object);
    void NotifyBecameVisible();

    // Live members by creation order.
    std::vector<Renderer*> _renderers;
    std::vector<Camera*> _allCameras;
    std::vector<Light*> _lights;
    bool _joinedLive = false;
    bool _scaleHeld = false;

    RenderBackend& _backend;
    // Reused every frame.
    RenderFrame _frame;
    std::vector<Camera*> _cameras;
    std::vector<Frustum> _frusta;
    std::vector<Ref<Renderer>> _becameVisible;
    std::vector<std::shared_ptr<Component>> _receivers;
};

}  // namespace Engine
