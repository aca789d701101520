#pragma once
// A world with the render system on the null backend, and a recorder for visibility calls.

#include <memory>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/World.h"

namespace RenderTest {

struct VisibleRecorder : Engine::Component {
    int calls = 0;
    void OnBecameVisible() override { ++calls; }
};

struct RenderTestWorld {
    Engine::World world;
    Engine::NullRenderBackend backend{{200, 100}};
    Engine::RenderSystem render{backend};

    RenderTestWorld() {
        world.AddSystem(&render);
        Engine::Screen::SetSize(200, 100);
    }
    ~RenderTestWorld() { world.RemoveSystem(&render); }

    // A camera at `position` looking along +z (turned by `euler` degrees).
    Engine::Camera& AddCamera(const std::string& name, const glm::vec3& position,
                              const glm::vec3& euler = {}) {
        auto& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetEulerAngles(euler);
        return object.AddComponent<Engine::Camera>();
    }

    Engine::MeshRenderer& AddBox(const std::string& name, const glm::vec3& position) {
        auto& object = world.CreateObject(name);
        object.GetTransform().SetPosition(position);
        return object.AddComponent<Engine::MeshRenderer>();
    }

    void Step() { world.Step(1.0 / 60.0); }
};

}  // namespace RenderTest
