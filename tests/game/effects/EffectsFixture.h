#pragma once
// Levels from text with the game's registry, stepped with chosen frame times; log errors are
// collected so a test can ask for a clean run.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"

namespace EffectsTest {

class EffectsFixture : public ::testing::Test {
protected:
    EffectsFixture() {
        Engine::RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        world.SetLevelSource(&levels);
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
    T& Get(const std::string& path, std::size_t index = 0) {
        auto found = Object(path).GetComponents<T>();
        if (index >= found.size()) throw std::runtime_error("no such component on " + path);
        return *found[index];
    }
    glm::vec3 PositionOf(const std::string& path) { return Object(path).GetTransform().Position(); }
    void Steps(int count, double delta) {
        for (int i = 0; i < count; ++i) world.Step(delta);
    }
    std::vector<std::string> Failures() {
        std::vector<std::string> out;
        for (auto& e : capture->entries)
            if (e.level >= Engine::LogLevel::Error) out.push_back(e.text);
        return out;
    }

    class Text : public Engine::LevelSource {
    public:
        explicit Text(const Engine::ComponentRegistry& registry) : _loader(registry, "") {}
        std::string text;
        Result Build(Engine::World& w, const std::string& name) override {
            return _loader.BuildFromText(w, name + ".json", text);
        }

    private:
        Engine::LevelLoader _loader;
    };

    Engine::ComponentRegistry registry;
    Engine::World world;
    Text levels{registry};
    Engine::ScopedCapture capture;
};

// Approximate equality of vectors and rotations, with the values in the message.
inline testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b,
                                     float tolerance = 1e-4f) {
    if (glm::length(a - b) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}
// Rotations within `degrees` of each other.
inline testing::AssertionResult Near(const glm::quat& a, const glm::quat& b,
                                     float degrees = 0.05f) {
    const float angle = Engine::Math::Angle(a, b);
    if (angle <= degrees) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

}  // namespace EffectsTest
