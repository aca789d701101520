/*
 * Small string helpers write scene objects as JSON, and a gtest fixture turns them into a running
 * world. Load joins the object strings into one "objects" array, stores it in the level source's
 * text and asks the world to load, which comes back to that source to build the scene. Tests then
 * reach components and transforms by object path and advance time frame by frame. Component types
 * are registered in the fixture's constructor, before any load can need them.
 */
#pragma once
// Builds a hexagon hall from level text with the game's own registry and loader, and steps it.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/EngineComponents.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"

namespace HexagonTest {

inline std::string Vec(glm::vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           "]";
}

// A column as the hall has them: a hexagonal cylinder on a material that sets "_Offset" to -1,
// so that a write to the shared material would show.
inline std::string Column(const std::string& name, glm::vec3 position, bool active = true) {
    // The name goes into the JSON unescaped, so it must hold no quotes or backslashes.
    return R"({ "name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "position": )" + Vec(position) +
           R"(, "components": [ { "type": "MeshRenderer", "fields": { "_mesh": { "kind": "Cylinder", "sides": 6 },
              "_material": { "shader": "Lit", "floats": { "_Offset": -1 } } } } ] })";
}

// A field object named "Field" with the given children.
inline std::string Field(float size, const std::vector<std::string>& columns,
                         const std::string& extraFields = "") {
    std::string children;
    for (std::size_t i = 0; i < columns.size(); ++i) children += (i ? ", " : "") + columns[i];
    // extraFields lands directly behind the size value, so it must bring its own leading comma, as
    // in , "_prefab": "Field/C0".
    return R"({ "name": "Field", "components": [ { "type": "RandomizeCubes", "fields": { "size": )" +
           std::to_string(size) + extraFields + R"( } } ], "children": [ )" + children + " ] }";
}

class TextLevel : public Engine::LevelSource {
public:
    explicit TextLevel(const Engine::ComponentRegistry& registry) : _loader(registry, "") {}
    std::string text;
    Result Build(Engine::World& world, const std::string& name) override {
        // Content comes from text alone, which has to be set before the load; the level name only
        // supplies a file name, "Hall" becoming "Hall.json".
        return _loader.BuildFromText(world, name + ".json", text);
    }

private:
    Engine::LevelLoader _loader;
};

class HexagonFixture : public ::testing::Test {
protected:
    HexagonFixture() {
        Engine::RegisterEngineComponents(registry);
        Game::RegisterComponents(registry);
        world.SetLevelSource(&level);
    }

    void Load(const std::vector<std::string>& objects) {
        level.text = R"({ "objects": [)";
        for (std::size_t i = 0; i < objects.size(); ++i) level.text += (i ? ", " : "") + objects[i];
        level.text += "] }";
        std::string error = world.LoadLevelNow("Hall");
        // A fatal assertion leaves only this function; the calling test carries on after it.
        ASSERT_EQ(error, "") << level.text;
    }
    template <class T>
    T& Get(const std::string& path) {
        Engine::SceneObject* object = world.Find(path);
        // Throws because an ASSERT macro needs a void function; gtest reports the exception as a
        // failure of the test.
        if (!object) throw std::runtime_error("no object " + path);
        T* found = object->GetComponent<T>();
        if (!found) throw std::runtime_error("no such component on " + path);
        return *found;
    }
    Engine::MeshRenderer& Renderer(const std::string& path) {
        return Get<Engine::MeshRenderer>(path);
    }
    Engine::Transform& At(const std::string& path) { return world.Find(path)->GetTransform(); }
    void Step() { world.Step(1.0 / 60.0); }

    Engine::ComponentRegistry registry;
    Engine::World world;
    TextLevel level{registry};
    Engine::ScopedCapture capture;
};

}  // namespace HexagonTest
