#pragma once
// Levels from text for the attachment volume and the level rotator: the game's registry, the
// input and physics services, a floor whose top is y = 0, the player with the movement kit and a
// main camera orbiting it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Cursor.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/game/TextLevelFixture.h"

namespace CharacterTest {

class AttachmentFixture : public Tests::TextLevelFixture {
public:
    static constexpr double Dt = 1.0 / 60.0;

    static inline const std::string Floor =
        R"({ "name": "Floor", "position": [0, -0.5, 0], "components": [
               { "type": "BoxCollider", "fields": { "_size": [40, 1, 40] } } ] })";
    // The "." in a field names the object itself, so mover and groundDetector resolve to the
    // components listed beside the controller.
    static inline const std::string Player =
        R"({ "name": "Player", "position": [0, 0.02, 0], "components": [
               { "type": "CapsuleMover" }, { "type": "GroundDetector" },
               { "type": "CapsuleCollider", "fields": { "_center": [0, 1, 0] } },
               { "type": "SimpleCharacterController", "fields": { "mover": ".", "groundDetector": "." } } ] })";
    // The orbit's target is looked up by name, so a level that uses this text also needs an object
    // called Player.
    static inline const std::string MainCamera =
        R"({ "name": "Camera", "tag": "MainCamera", "position": [0, 2, -5], "components": [
               { "type": "Camera" }, { "type": "OrbitingCamera", "fields": { "target": "Player" } } ] })";

protected:
    AttachmentFixture() {
        world.AddSystem(&input);
        world.AddSystem(&physics);
    }
    ~AttachmentFixture() override {
        world.RemoveSystem(&physics);
        world.RemoveSystem(&input);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(Dt);
    }
    void Press(Engine::KeyCode key) {
        input.KeyEvent(key, true);
        input.KeyEvent(key, false);
    }

    Engine::InputSystem input;
    Engine::PhysicsWorld physics;
};

}  // namespace CharacterTest
