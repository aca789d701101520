#pragma once
// Rat levels from text on top of the action fixture (sounds recorded, log captured): straight
// paths whose samples fall on exact numbers, and the rats' poses frame by frame.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/random/Random.h"
#include "game/rats/Spline.h"
#include "tests/game/actions/ActionFixture.h"

namespace RatTest {

inline std::string Vec(glm::vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) +
           "]";
}

// A path object with markers at `markers` sampled `fragments` times. Two markers make a straight
// line; with fragments - 1 a power of two and whole-numbered markers every sample is exact.
inline std::string PathObject(const std::string& name, const std::vector<glm::vec3>& markers,
                              int fragments, const std::string& fields = "") {
    std::string children;
    for (std::size_t i = 0; i < markers.size(); ++i)
        children += std::string(i ? ", " : "") + R"({ "name": "M)" + std::to_string(i) +
                    R"(", "position": )" + Vec(markers[i]) + " }";
    return R"({ "name": ")" + name +
           R"(", "components": [ { "type": "Spline", "fields": { "_fragments": )" +
           std::to_string(fragments) + (fields.empty() ? "" : ", " + fields) +
           R"( } } ], "children": [ )" + children + " ] }";
}

// Inline materials told apart by their colour's red channel.
inline std::string MaterialOf(float red) {
    return R"({ "shader": "Lit", "colors": { "_Color": [)" + std::to_string(red) + ", 0, 0, 1] } }";
}

class RatFixture : public ActionTest::ActionFixture {
protected:
    glm::vec3 PositionOf(const std::string& path) { return Object(path).GetTransform().Position(); }
};

inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, const std::string& what,
                       float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace RatTest
