#pragma once
// Levels from text for the attachment volume and the level rotator: the game's registry, the
// input and physics services, a floor whose top is y = 0, the player with the movement kit and a
// main camera orbiting it.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/input/Cursor.h"
#include "engine/input/InputSystem.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"

namespace CharacterTest {

class AttachmentFixture : public ::testing::Test {
public:
    static constexpr double Dt = 1.0 / 60.0;

    static inline const std::string Floor =
        R"({ "name": "Floor", "position": [0, -0.5, 0], "components": [
               { "type": "BoxCollider", "fields": { "_size": [40, 1, 40] } } ] })";
    static inline const std::string Player =
        R"({ "name": "Player", "position": [0, 0.02, 0], "components": [
               { "type": "CapsuleMover" }, { "type": "GroundDetector" },
               { "type": "CapsuleCollider", "fields": { "_center": [0, 1, 0] } },
               { "type": "SimpleCharacterController", "fields": { "mover": ".", "groundDetector": "." } } ] })";
    static inline const std::string MainCamera =
        R"({ "name": "Camera", "tag": "MainCamera", "position": [0, 2, -5], "components": [
               { "type": "Camera" }, { "type": "OrbitingCamera", "fields": { "target": "Player" } } ] })";

protected:
    AttachmentFixture() {
        Engine::RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        world.AddSystem(&input);
        world.AddSystem(&physics);
        world.SetLevelSource(&levels);
    }
    ~AttachmentFixture() override {
        world.RemoveSystem(&physics);
        world.RemoveSystem(&input);
    }

    void Load(const std::vector<std::string>& objects) {
        levels.text = R"({ "objects": [)";
        for (std::size_t i = 0; i < objects.size(); ++i)
            levels.text += (i ? ", " : "") + objects[i];
        levels.text += "] }";
        std::string error = world.LoadLevelNow("Test");
        ASSERT_EQ(error, "") << levels.text;
    }
    Engine::SceneObject& Object(const std::string& path) {
        Engine::SceneObject* object = world.Find(path);
        if (!object) throw std::runtime_error("no object " + path);
        return *object;
    }
    template <class T>
    T& Get(const std::string& path) {
        T* found = Object(path).GetComponent<T>();
        if (!found) throw std::runtime_error("no such component on " + path);
        return *found;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) world.Step(Dt);
    }
    // Errors and exceptions logged so far, for tests that expect a clean run.
    std::vector<std::string> Failures() {
        std::vector<std::string> out;
        for (auto& e : capture->entries)
            if (e.level >= Engine::LogLevel::Error) out.push_back(e.text);
        return out;
    }
    void Press(Engine::KeyCode key) {
        input.KeyEvent(key, true);
        input.KeyEvent(key, false);
    }

    class Text : public Engine::LevelSource {
    public:
        explicit Text(const Engine::ComponentRegistry& registry) : _loader(registry, "") {}
        std::string text;
        void SetAssets(Engine::AssetLoader* assets) { _loader.SetAssets(assets); }
        Result Build(Engine::World& w, const std::string& name) override {
            return _loader.BuildFromText(w, name + ".json", text);
        }

    private:
        Engine::LevelLoader _loader;
    };

    Engine::ComponentRegistry registry;
    Engine::World world;
    Engine::InputSystem input;
    Engine::PhysicsWorld physics;
    Text levels{registry};
    Engine::ScopedCapture capture;
};

}  // namespace CharacterTest
