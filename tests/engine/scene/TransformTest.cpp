// Transform axes against worked numbers: left-handed, y up, z forward; Euler (x, y, z) turns
// about z first, then x, then y.

#include <functional>
#include <string>

#include "engine/math/Math.h"
#include "tests/engine/scene/WorldFixture.h"

namespace EngineTest {
namespace {

struct AxesCase {
    const char* name;
    glm::vec3 euler;
    glm::vec3 forward, right, up;
};

class TransformAxes : public WorldTest, public ::testing::WithParamInterface<AxesCase> {};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

TEST_P(TransformAxes, FollowTheEulerAngles) {
    const AxesCase& c = GetParam();
    Engine::Transform& t = world.CreateObject("T").GetTransform();
    t.SetEulerAngles(c.euler);
    ExpectNear(t.Forward(), c.forward, "forward");
    ExpectNear(t.Right(), c.right, "right");
    ExpectNear(t.Up(), c.up, "up");
}

INSTANTIATE_TEST_SUITE_P(
    Euler, TransformAxes,
    ::testing::Values(AxesCase{"Identity", {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                      // Turning right about y: forward swings to +x.
                      AxesCase{"Yaw90", {0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                      // Pitching about x by +90 looks down.
                      AxesCase{"Pitch90", {90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                      AxesCase{"Roll90", {0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
                      // z is applied before y: the rolled right axis (up) is not moved by the yaw.
                      AxesCase{"RollThenYaw", {0, 90, 90}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                      AxesCase{"PitchThenYaw", {90, 90, 0}, {0, -1, 0}, {0, 0, -1}, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorldTest, ChildAxesCombineWithTheParentsTurn) {
    Engine::SceneObject& parent = world.CreateObject("Parent");
    Engine::SceneObject& child = world.CreateObject("Child", &parent);
    parent.GetTransform().SetLocalEulerAngles({0, 90, 0});
    child.GetTransform().SetLocalEulerAngles({90, 0, 0});
    // Child looks down in the parent's frame; down stays down, its up turns from +z to +x.
    ExpectNear(child.GetTransform().Forward(), {0, -1, 0}, "forward");
    ExpectNear(child.GetTransform().Up(), {1, 0, 0}, "up");
    ExpectNear(child.GetTransform().EulerAngles(), {90, 90, 0}, "euler");
}

TEST_F(WorldTest, WorldPositionAndRotationSettersRoundTripUnderAParent) {
    Engine::SceneObject& parent = world.CreateObject("Parent");
    Engine::SceneObject& child = world.CreateObject("Child", &parent);
    parent.GetTransform().SetLocalPosition({5, -1, 2});
    parent.GetTransform().SetLocalEulerAngles({15, 60, -20});
    parent.GetTransform().SetLocalScale({2, 2, 2});
    Engine::Transform& t = child.GetTransform();
    t.SetPosition({1, 2, 3});
    t.SetEulerAngles({0, 45, 0});
    ExpectNear(t.Position(), {1, 2, 3}, "position");
    ExpectNear(t.EulerAngles(), {0, 45, 0}, "euler");
    ExpectNear(t.InverseTransformPoint(t.TransformPoint({0.5f, -2, 7})), {0.5f, -2, 7},
               "round trip");
    // A point one unit ahead of the child is one parent-scaled unit along its forward.
    ExpectNear(t.TransformPoint({0, 0, 1}) - t.Position(), t.Forward() * 2.0f, "scaled forward");
}

}  // namespace
}  // namespace EngineTest

namespace EngineTest {
namespace {

// The world matrix composed afresh from the local poses up the chain.
glm::mat4 Composed(const Engine::Transform& t) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), t.LocalPosition()) *
                      glm::mat4_cast(t.LocalRotation()) *
                      glm::scale(glm::mat4(1.0f), t.LocalScale());
    return t.Parent() ? Composed(*t.Parent()) * local : local;
}

}  // namespace

// The kept world matrix must follow every change anywhere up the chain, each read after the
// previous one was kept.
TEST_F(WorldTest, AKeptWorldMatrixFollowsEveryChangeUpTheChain) {
    Engine::SceneObject& root = world.CreateObject("Root");
    Engine::SceneObject& middle = world.CreateObject("Middle", &root);
    Engine::SceneObject& leaf = world.CreateObject("Leaf", &middle);
    Engine::SceneObject& other = world.CreateObject("Other");
    other.GetTransform().SetPosition({5, 0, 0});
    leaf.GetTransform().SetLocalPosition({0, 0, 1});
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"root moves",
         [&] {
             root.GetTransform().SetLocalPosition({1, 2, 3});
         }},
        {"root turns",
         [&] {
             root.GetTransform().SetLocalEulerAngles({0, 90, 0});
         }},
        {"middle scales",
         [&] {
             middle.GetTransform().SetLocalScale({2, 1, 1});
         }},
        {"middle turns",
         [&] { middle.GetTransform().SetRotation(glm::quat(glm::vec3(0.3f, 0, 0))); }},
        {"leaf moves in the world",
         [&] {
             leaf.GetTransform().SetPosition({0, 1, 0});
         }},
        {"middle changes parent", [&] { middle.SetParent(&other, false); }},
        {"the new parent moves",
         [&] {
             other.GetTransform().SetLocalPosition({-2, 0, 0});
         }},
        {"middle leaves its parent", [&] { middle.SetParent(nullptr, true); }},
    };
    for (const Change& change : changes) {
        const glm::mat4 before = leaf.GetTransform().LocalToWorld();
        change.apply();
        const glm::mat4 expected = Composed(leaf.GetTransform());
        const glm::mat4 kept = leaf.GetTransform().LocalToWorld();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(kept[c][r], expected[c][r], 1e-5f) << change.name;
        if (std::string(change.name) != "middle leaves its parent") {  // it keeps its world pose
            EXPECT_NE(before, kept) << change.name << " left the world matrix as it was";
        }
    }
}

}  // namespace EngineTest
