/*
 * Gives each physics test its own world with a physics system attached. Tests fill it through Box,
 * then advance time with Frames or query the physics world directly, while TriggerLog turns
 * trigger callbacks into text that can be compared.
 */
#pragma once
// A world with a physics world and helpers to drop colliders into it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace PhysicsTest {

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() { world.AddSystem(&physics); }

    // Position is the centre and size the full extent: a height of 1 at y = -0.5 puts the top at
    // 0.
    Engine::SceneObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size,
                             int layer = 0, bool trigger = false,
                             Engine::SceneObject* parent = nullptr) {
        Engine::SceneObject& o = world.CreateObject(name, parent);
        o.GetTransform().SetPosition(position);
        o.SetLayer(layer);
        auto& box = o.AddComponent<Engine::BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return o;
    }

    void Frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) world.Step(dt);
    }

    Engine::World world;
    Engine::PhysicsWorld physics;
};

// Writes "<object> enter <other>" / "<object> exit <other>" for each trigger event it receives.
class TriggerLog : public Engine::Component {
public:
    // Sharing one list between several logs keeps their events in a single order.
    explicit TriggerLog(std::shared_ptr<std::vector<std::string>> log) : _log(std::move(log)) {}
    void OnTriggerEnter(Engine::Collider& other) override {
        _log->push_back(GetSceneObject().Name() + " enter " + other.GetSceneObject().Name());
    }
    void OnTriggerExit(Engine::Collider& other) override {
        _log->push_back(GetSceneObject().Name() + " exit " + other.GetSceneObject().Name());
    }

private:
    // Shared ownership keeps the list readable after the component is destroyed.
    std::shared_ptr<std::vector<std::string>> _log;
};

}  // namespace PhysicsTest
