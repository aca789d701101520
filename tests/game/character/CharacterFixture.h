/*
 * Builds a ready-to-play scene through direct component calls instead of level text. The
 * constructor makes the whole room but steps no frame, so a test can still change the setup before
 * anything runs. Tests then feed keys with Hold and TapJump, advance with Frames, and read the
 * outcome through Position, Facing and GroundUnder.
 */
#pragma once
// A room for the character: a 40 x 40 floor whose top is y = 0, a main camera behind the
// origin looking along +z, on-screen controls, and the player with the movement kit.

#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/input/Joystick.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CapsuleMover.h"
#include "engine/physics/GroundDetector.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "game/character/SimpleCharacterController.h"

namespace CharacterTest {

class CharacterFixture : public ::testing::Test {
public:
    static constexpr float Dt = 1.0f / 60.0f;

protected:
    CharacterFixture() {
        world.AddSystem(&input);
        world.AddSystem(&physics);
        floor = &Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
        camera = &world.CreateObject("Camera");
        camera->SetTag("MainCamera");
        camera->GetTransform().SetPosition({0, 2, -5});
        joystick = &world.CreateObject("Controls").AddComponent<Engine::Joystick>();
        player = &world.CreateObject("Player");
        player->GetTransform().SetPosition({0, 0.02f, 0});
        mover = &player->AddComponent<Engine::CapsuleMover>();
        detector = &player->AddComponent<Engine::GroundDetector>();
        // The capsule's centre is raised one unit above the object's origin, which lets the
        // player's position sit just over the floor at y = 0.02.
        player->AddComponent<Engine::CapsuleCollider>().SetCenter({0, 1, 0});
        controller = &player->AddComponent<Game::Character::SimpleCharacterController>();
        // No level loader fills these fields here, so the references are wired by hand, before the
        // first Step.
        controller->mover = mover->GetRefAs<Engine::CapsuleMover>();
        controller->groundDetector = detector->GetRefAs<Engine::GroundDetector>();
        controller->SetJoystick(joystick->GetRefAs<Engine::Joystick>());
    }

    // The position is the box's centre in world space, even when a parent is given. The floor
    // shows the sum: centre y = -0.5 with height 1 puts its top at 0.
    Engine::SceneObject& Box(const std::string& name, glm::vec3 position, glm::vec3 size,
                             Engine::SceneObject* parent = nullptr) {
        Engine::SceneObject& o = world.CreateObject(name, parent);
        o.GetTransform().SetPosition(position);
        o.AddComponent<Engine::BoxCollider>().SetSize(size);
        return o;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(Dt);
    }
    // The key stays down over the following frames until this is called again with down = false.
    void Hold(Engine::KeyCode key, bool down = true) { input.KeyEvent(key, down); }
    // Down and up both arrive before the next frame, so the jump needs a Frames call to show.
    void TapJump() {
        input.KeyEvent(Engine::KeyCode::Space, true);
        input.KeyEvent(Engine::KeyCode::Space, false);
    }
    glm::vec3 Position() const { return player->GetTransform().Position(); }
    glm::vec3 Facing() const { return player->GetTransform().Forward(); }
    // Asks the detector itself, not the controller, and drops the details of the hit.
    bool GroundUnder() const {
        Engine::GroundHit hit;
        return detector->DetectGround(hit);
    }

    Engine::World world;
    Engine::InputSystem input;
    Engine::PhysicsWorld physics;
    // These point at objects and components that belong to world; a test that destroys one must
    // not use its pointer afterwards.
    Engine::SceneObject* floor = nullptr;
    Engine::SceneObject* camera = nullptr;
    Engine::SceneObject* player = nullptr;
    Engine::Joystick* joystick = nullptr;
    Engine::CapsuleMover* mover = nullptr;
    Engine::GroundDetector* detector = nullptr;
    Game::Character::SimpleCharacterController* controller = nullptr;
};

}  // namespace CharacterTest
