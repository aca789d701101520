/*
 * Drives actions that change something over time, namely hinged and sliding doors, moved objects
 * and animated materials, through levels built from text. A test starts an action inside a frame,
 * steps the world by chosen frame lengths and compares poses, collider states or material values
 * with expected figures. A door or material stands at its start value in the frame of the run and
 * progresses in the frames after it, so a one-second motion takes four further frames of 0.25 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ShaderProperty.h"
#include "game/actions/AnimateMaterialsAction.h"
#include "game/actions/MoveAction.h"
#include "game/actions/OpenDoorAction.h"
#include "game/actions/OpenSlidingDoorAction.h"
#include "tests/game/actions/ActionFixture.h"

namespace {

using Engine::LogLevel;
using Engine::Math::Euler;

class MotionActionsTest : public ActionTest::ActionFixture {
protected:
    glm::quat Rotation(const std::string& path) {
        return Object(path).GetTransform().LocalRotation();
    }
    glm::vec3 Position(const std::string& path) {
        return Object(path).GetTransform().LocalPosition();
    }
    // Yaw of the door away from its closed pose, in degrees.
    float OpenedBy(const std::string& path, const glm::quat& closed) {
        // The angle has no direction, so the end poses are compared as whole rotations as well.
        return Engine::Math::Angle(closed, Rotation(path));
    }
    std::vector<std::string> DoorLines() {
        std::vector<std::string> lines;
        for (auto& e : capture->entries)
            if (e.text.find("DOOR") != std::string::npos) lines.push_back(e.text);
        return lines;
    }
};

// Compares component by component within 1e-6 and, unlike an angle, tells which way the door
// turned.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
    // q and -q are one rotation.
    float sign = glm::dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(sign * actual[i], expected[i], 1e-6f) << "component " << i;
}

// A door authored closed at yaw 30, with its collider; the action takes both by default.
std::string HingedDoor(float duration, bool withCollider = true) {
    // The collider entry brings its own trailing comma, so the list stays valid JSON without it.
    return R"({ "name": "Door", "rotation": [0, 30, 0], "components": [)" +
           std::string(withCollider ? R"({ "type": "BoxCollider" }, )" : "") +
           R"({ "type": "OpenDoorAction", "fields": { "_openAngle": 90, "_openDuration": )" +
           std::to_string(duration) + "} } ] }";
}

TEST_F(MotionActionsTest, ADoorSwingsOpenAboutItsUpAxisAndBackToExactlyItsClosedRotation) {
    Load({HingedDoor(1.0f)});
    const glm::quat closed = Rotation("Door");
    auto& door = Get<Game::OpenDoorAction>("Door");
    auto& collider = Get<Engine::Collider>("Door");

    RunInNextFrame(door, 0.25);
    EXPECT_FALSE(collider.Enabled());
    Steps(2, 0.25);
    EXPECT_NEAR(OpenedBy("Door", closed), 45.0f, 1e-3f) << "half way after half the time";
    Steps(1, 0.25);
    EXPECT_FALSE(collider.Enabled());
    Steps(1, 0.25);
    // Multiplying on the right turns the door about its own axis after the authored yaw: 30 + 90 =
    // 120 degrees.
    ExpectSameRotation(Rotation("Door"), closed * Euler(0, 90, 0));
    EXPECT_NEAR(Engine::Math::ToEuler(Rotation("Door")).y, 120.0f, 1e-3f);
    EXPECT_TRUE(collider.Enabled());

    RunInNextFrame(door, 0.3);  // elapsed 0.3, 0.67, 1.04: the job gets 1 in the third frame after
    Steps(2, 0.37);
    EXPECT_FALSE(collider.Enabled());
    Steps(1, 0.37);
    // The last frame overshoots the duration, so the progress has to be cut to 1 for the door to
    // land on its closed rotation.
    ExpectSameRotation(Rotation("Door"), closed);
    EXPECT_TRUE(collider.Enabled());
    EXPECT_EQ(DoorLines(), (std::vector<std::string>{"OPEN DOOR", "CLOSE DOOR"}));
    EXPECT_EQ(ExceptionCount(), 0);
}

TEST_F(MotionActionsTest,
       ADoorUsedWhileItSwingsNeverPassesItsOpenAngleAndKeepsItsColliderOffUntilTheLastSwing) {
    Load({HingedDoor(1.0f)});
    const glm::quat closed = Rotation("Door");
    auto& door = Get<Game::OpenDoorAction>("Door");
    auto& collider = Get<Engine::Collider>("Door");
    RunInNextFrame(door, 0.2);  // open
    Steps(2, 0.2);
    RunInNextFrame(door, 0.2);  // close from ~54 degrees
    Steps(2, 0.2);
    RunInNextFrame(door, 0.2);  // open again while closing
    // Opening again from a half-closed pose must aim at the fixed open angle; adding 90 degrees to
    // the current pose would show up here as more than 90.
    float widest = 0.0f;
    for (int frame = 0; frame < 5; ++frame) {
        // The interrupted close would have ended in the second step of this loop. If its end still
        // took effect, the collider would come back while the door is swinging.
        EXPECT_FALSE(collider.Enabled()) << "frame " << frame;
        Steps(1, 0.2);
        widest = std::max(widest, OpenedBy("Door", closed));
    }
    EXPECT_TRUE(collider.Enabled());
    EXPECT_NEAR(OpenedBy("Door", closed), 90.0f, 1e-3f);
    EXPECT_LE(widest, 90.0f + 1e-3f);
    RunInNextFrame(door, 0.2);  // close
    Steps(5, 0.2);
    ExpectSameRotation(Rotation("Door"), closed);
    EXPECT_EQ(DoorLines(),
              (std::vector<std::string>{"OPEN DOOR", "CLOSE DOOR", "OPEN DOOR", "CLOSE DOOR"}));
}

TEST_F(MotionActionsTest, ADoorWithNoDurationIsSetToItsEndPoseInsideRun) {
    Load({HingedDoor(0.0f)});
    const glm::quat closed = Rotation("Door");
    auto& door = Get<Game::OpenDoorAction>("Door");
    // Read inside the frame, straight after Run, since a check after the frame could not tell a
    // direct change from one made later in that frame.
    bool openedAndColliderBack = false;
    InNextFrame([&] {
        door.Run();
        openedAndColliderBack = std::abs(OpenedBy("Door", closed) - 90.0f) < 1e-3f &&
                                Get<Engine::Collider>("Door").Enabled();
    });
    EXPECT_TRUE(openedAndColliderBack);
    InNextFrame([&] { door.Run(); });
    ExpectSameRotation(Rotation("Door"), closed);
}

TEST_F(MotionActionsTest, ADoorWithoutAColliderDoesNotMoveAndLogsAnException) {
    Load({HingedDoor(0.5f, false)});
    const glm::quat closed = Rotation("Door");
    RunInNextFrame(Get<Game::OpenDoorAction>("Door"));
    // Ten frames of 0.1 s are twice the authored duration, so a swing that started in spite of the
    // error would show.
    Steps(10);
    ExpectSameRotation(Rotation("Door"), closed);
    EXPECT_EQ(ExceptionCount(), 1);
}

TEST_F(MotionActionsTest,
       ASlidingDoorOpensToTheSamePlaceMeasuredFromItsClosedPositionAndLogsNothing) {
    // The action sits on the cabinet and moves its child. The panel is closed at (1, 0.5, 0.1),
    // away from the origin, so an offset mistaken for a position would be noticed.
    Load({R"({ "name": "Cabinet", "components": [ { "type": "OpenSlidingDoorAction", "fields": {
              "_transform": "Cabinet/Panel", "_collider": "Cabinet/Panel:BoxCollider",
              "_openOffset": [0.3, 0, -0.7], "_openDuration": 0.5 } } ],
              "children": [ { "name": "Panel", "position": [1, 0.5, 0.1], "components": [ { "type": "BoxCollider" } ] } ] })"});
    auto& door = Get<Game::OpenSlidingDoorAction>("Cabinet");
    auto& collider = Get<Engine::Collider>("Cabinet/Panel");
    const glm::vec3 closed = Position("Cabinet/Panel");
    const glm::vec3 open = closed + glm::vec3(0.3f, 0.0f, -0.7f);

    RunInNextFrame(door, 0.1);
    EXPECT_FALSE(collider.Enabled());
    Steps(5, 0.1);
    const glm::vec3 firstOpen = Position("Cabinet/Panel");
    EXPECT_TRUE(collider.Enabled());
    RunInNextFrame(door, 0.1);
    Steps(2, 0.1);
    RunInNextFrame(door, 0.1);  // opened again while still closing
    Steps(5, 0.1);
    // Exact equality with the first opening: the target is measured from the closed position, so
    // interrupted runs do not add up distance or rounding. Against the sum made in the test a
    // small tolerance is allowed.
    EXPECT_EQ(Position("Cabinet/Panel"), firstOpen);
    EXPECT_NEAR(glm::distance(firstOpen, open), 0.0f, 1e-6f);
    RunInNextFrame(door, 0.13);
    Steps(5, 0.13);
    EXPECT_EQ(Position("Cabinet/Panel"), closed);
    EXPECT_TRUE(collider.Enabled());
    EXPECT_TRUE(DoorLines().empty());
}

TEST_F(MotionActionsTest,
       MovingWalksItsLegsFromWhereTheObjectStandsAndPassesOverLegsWithoutDuration) {
    // The legs of duration 0 and -1 are dropped, not jumped to: (5, 5, 5) does not appear in the
    // path, and the last leg starts from (1, 0, 0).
    Load({R"({ "name": "Crate" })",
          R"({ "name": "Script", "components": [ { "type": "MoveAction", "fields": {
              "_transform": "Crate", "_delay": 0.25, "_points": [
                  { "Position": [1, 0, 0], "Duration": 0.5 }, { "Position": [5, 5, 5], "Duration": 0 },
                  { "Position": [-5, -5, -5], "Duration": -1 }, { "Position": [1, 0, 2], "Duration": 1 } ] } } ] })"});
    RunInNextFrame(Get<Game::MoveAction>("Script"), 0.25);
    std::vector<glm::vec3> path{Position("Crate")};
    for (int frame = 0; frame < 7; ++frame) {
        Steps(1, 0.25);
        path.push_back(Position("Crate"));
    }
    // One frame after the run the crate is half way along the first leg, and it ends that leg in
    // the second. The one-second leg then takes four frames of 0.5 units, and the last entry shows
    // the crate at rest. The values are exact in binary, so plain equality works.
    std::vector<glm::vec3> expected{{0, 0, 0},    {0.5f, 0, 0}, {1, 0, 0},    {1, 0, 0.5f},
                                    {1, 0, 1.0f}, {1, 0, 1.5f}, {1, 0, 2.0f}, {1, 0, 2.0f}};
    EXPECT_EQ(path, expected);
}

TEST_F(MotionActionsTest, MovingWithoutATransformEndsWithAnException) {
    Load({R"({ "name": "Script", "components": [ { "type": "MoveAction", "fields": {
              "_points": [ { "Position": [1, 0, 0], "Duration": 0.5 } ] } } ] })"});
    RunInNextFrame(Get<Game::MoveAction>("Script"));
    Steps(5);
    EXPECT_EQ(ExceptionCount(), 1);
}

// Two animated walls and a third that shares their material but is not in the list.
std::vector<std::string> Walls(bool once, float duration) {
    return {R"({ "name": "WallA", "components": [ { "type": "MeshRenderer" } ] })",
            R"({ "name": "WallB", "components": [ { "type": "MeshRenderer" } ] })",
            R"({ "name": "WallC", "components": [ { "type": "MeshRenderer" } ] })",
            R"({ "name": "Script", "components": [ { "type": "AnimateMaterialsAction", "fields": {
                "_renderers": ["WallA", "WallB"], "_propertyName": "_Dissolve", "_duration": )" +
                std::to_string(duration) +
                R"(, "_range": { "_min": 2, "_max": 4 }, "_animateOnce": )" +
                (once ? "true" : "false") + "} } ] }"};
}

// Puts one material object on three walls, so a write that reached the shared object would be seen
// on the wall left out of the list.
class AnimateMaterialsTest : public MotionActionsTest {
protected:
    void SetUpWalls(bool once, float duration) {
        Load(Walls(once, duration));
        shared = std::make_shared<Engine::Material>("Wall");
        // 0.5 lies outside the authored range of 2 to 4, so an untouched material cannot pass for
        // an animated one.
        shared->SetFloat(Dissolve, 0.5f);
        for (const char* wall : {"WallA", "WallB", "WallC"})
            Get<Engine::MeshRenderer>(wall).SetSharedMaterial(shared);
    }
    float Value(const std::string& wall) {
        return Get<Engine::MeshRenderer>(wall).SharedMaterial()->GetFloat(Dissolve);
    }

    const int Dissolve = Engine::ShaderProperty::Id("_Dissolve");
    std::shared_ptr<Engine::Material> shared;
};

TEST_F(AnimateMaterialsTest, RampsTheOwnMaterialsOfItsRenderersOnlyFromMinimumToExactlyMaximum) {
    SetUpWalls(true, 1.0f);
    auto& action = Get<Game::AnimateMaterialsAction>("Script");
    RunInNextFrame(action, 0.25);
    // The run itself already sets the minimum, 2. Each quarter of the one-second ramp adds (4 - 2)
    // * 0.25 = 0.5, and the repeated 4 shows that it stops there.
    std::vector<float> ramp{Value("WallA")};
    for (int frame = 0; frame < 5; ++frame) {
        Steps(1, 0.25);
        ramp.push_back(Value("WallA"));
    }
    EXPECT_EQ(ramp, (std::vector<float>{2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.0f}));
    EXPECT_EQ(Value("WallB"), 4.0f);
    EXPECT_NE(Get<Engine::MeshRenderer>("WallA").SharedMaterial(),
              Get<Engine::MeshRenderer>("WallB").SharedMaterial());
    EXPECT_EQ(shared->GetFloat(Dissolve), 0.5f) << "the shared material is never changed";
    EXPECT_EQ(Value("WallC"), 0.5f);
}

TEST_F(AnimateMaterialsTest, AnimatesOnceOrOnEveryRunAsAuthored) {
    for (bool once : {true, false}) {
        SCOPED_TRACE(once);
        // Loads the level anew, so a ramp used up in the first pass does not count in the second.
        SetUpWalls(once, 1.0f);
        auto& action = Get<Game::AnimateMaterialsAction>("Script");
        RunInNextFrame(action, 0.25);
        Steps(5, 0.25);
        RunInNextFrame(action, 0.25);
        // A repeatable ramp starts over from 2 in the frame of its second run; a one-time ramp
        // stays at 4.
        EXPECT_EQ(Value("WallA"), once ? 4.0f : 2.0f);
        Steps(1, 0.25);
        EXPECT_EQ(Value("WallA"), once ? 4.0f : 2.5f);
    }
}

TEST_F(AnimateMaterialsTest, ANoDurationRampSetsTheMaximumInsideRun) {
    SetUpWalls(false, 0.0f);
    float inside = 0.0f;
    InNextFrame([&] {
        Get<Game::AnimateMaterialsAction>("Script").Run();
        inside = Value("WallA");
    });
    EXPECT_EQ(inside, 4.0f);
}

TEST_F(AnimateMaterialsTest, AMissingRendererEndsTheRampWithAnException) {
    Load({R"({ "name": "WallA", "components": [ { "type": "MeshRenderer" } ] })",
          R"({ "name": "Script", "components": [ { "type": "AnimateMaterialsAction", "fields": {
              "_renderers": ["WallA", null], "_propertyName": "_Dissolve", "_duration": 1, "_range": { "_min": 2, "_max": 4 } } } ] })"});
    RunInNextFrame(Get<Game::AnimateMaterialsAction>("Script"));
    Steps(12);
    EXPECT_EQ(ExceptionCount(), 1);
    // WallA stands before the null in the list, yet its material has not been given the property,
    // even after twelve frames that outlast the one-second ramp.
    EXPECT_FALSE(Get<Engine::MeshRenderer>("WallA").SharedMaterial()->HasFloat(Dissolve));
}

}  // namespace
