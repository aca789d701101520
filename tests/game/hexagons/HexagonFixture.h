#pragma once
// Builds a hexagon hall from level text with the game's own registry and loader, and steps it.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "tests/game/TextLevelFixture.h"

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

class HexagonFixture : public Tests::TextLevelFixture {
protected:
    void Load(const std::vector<std::string>& objects) { TextLevelFixture::Load(objects, "Hall"); }
    Engine::MeshRenderer& Renderer(const std::string& path) {
        return Get<Engine::MeshRenderer>(path);
    }
    Engine::Transform& At(const std::string& path) { return Object(path).GetTransform(); }
    void Step() { world.Step(1.0 / 60.0); }
};

}  // namespace HexagonTest
