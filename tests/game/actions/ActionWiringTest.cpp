/*
 * Runs actions the way a level wires them up, from authored text through the loader to the frames
 * in which they take effect. One test activates an object whose list names its actions by object
 * path and component type, then follows the instant effects inside the call and the timed ones
 * over later frames. The other feeds the loader one badly authored component at a time and checks
 * that its message leads back to the field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "game/interaction/InteractiveObject.h"
#include "game/interaction/Progress.h"
#include "tests/game/actions/ActionFixture.h"

namespace {

using Engine::LogLevel;

class ActionWiringTest : public ActionTest::ActionFixture {
protected:
    ActionWiringTest() { WriteClip("creak", 0.4); }
    Core::Model::Progress progress;
};

// A wardrobe whose use swings its door with a creak, puts out the lamp, trips over a broken
// action and leaves for the corridor a second later.
TEST_F(ActionWiringTest, AnObjectsActionsRunInListOrderPastAFailingOneAndLeaveTheLevelLast) {
    // Define stores the text and builds nothing; the level is built when LoadSceneAction asks for
    // it by name.
    Define("Corridor", {R"({ "name": "Gate" })"});
    Load({R"({ "name": "Wardrobe", "components": [ { "type": "InteractiveObject", "fields": {
              "_elementType": "PianoDoor", "_actions": [
                  { "Trigger": "Activated", "Behaviour": "Wardrobe/Door:OpenDoorAction" },
                  { "Trigger": "Activated", "Behaviour": "Wardrobe/Door:PlaySoundAction" },
                  { "Trigger": "Activated", "Behaviour": "Script:DisableComponentAction" },
                  { "Trigger": "Activated", "Behaviour": "Script:SetActiveGameObjectAction" },
                  { "Trigger": "Activated", "Behaviour": "Script:LoadSceneAction" } ] } } ],
              "children": [ { "name": "Door", "rotation": [0, 180, 0], "components": [
                  { "type": "BoxCollider" }, { "type": "AudioSource" },
                  { "type": "OpenDoorAction", "fields": { "_openAngle": -100, "_openDuration": 0.5 } },
                  { "type": "PlaySoundAction", "fields": { "_clips": ["sounds/creak.wav"] } } ] } ] })",
          R"({ "name": "Lamp" })",
          R"({ "name": "Script", "components": [
              { "type": "DisableComponentAction", "fields": { "_colliders": [null] } },
              { "type": "SetActiveGameObjectAction", "fields": { "_gameObjects": ["Lamp"] } },
              { "type": "LoadSceneAction", "fields": { "_sceneName": "Corridor", "_delay": 1 } } ] })"});
    const glm::quat closed = Object("Wardrobe/Door").GetTransform().LocalRotation();
    bool lampOutInsideUse = false;
    InNextFrame(
        [&] {
            Get<InteractiveObject>("Wardrobe").Activate();
            // Read before the use returns to the frame, so the lamp must have gone out within
            // Activate itself, although the failing action stands before it in the list.
            lampOutInsideUse = !Object("Lamp").ActiveSelf();
        },
        0.25);
    EXPECT_TRUE(lampOutInsideUse);
    EXPECT_TRUE(capture->Contains(LogLevel::Information, "OPEN DOOR"));
    EXPECT_EQ(played, (std::vector<std::string>{"sounds/creak.wav"}));
    // The null in _colliders is the one failure; it is logged and the list goes on.
    EXPECT_EQ(ExceptionCount(), 1);
    EXPECT_TRUE(Core::Model::Progress::IsActivated(Core::Model::ElementType::PianoDoor));

    Steps(2, 0.25);
    // Two quarter-second frames complete the 0.5 s swing. Angle has no sign, so the authored -100
    // reads as 100.
    EXPECT_NEAR(Engine::Math::Angle(closed, Object("Wardrobe/Door").GetTransform().LocalRotation()),
                100.0f, 1e-3f);
    EXPECT_TRUE(Get<Engine::Collider>("Wardrobe/Door").Enabled());
    EXPECT_EQ(world.ActiveLevelName(), "Test");
    // These two frames complete the one-second delay. The wardrobe's level is replaced then, so
    // nothing of it can be looked up afterwards.
    Steps(2, 0.25);
    EXPECT_EQ(world.ActiveLevelName(), "Corridor");
    EXPECT_NE(world.Find("Gate"), nullptr);
}

}  // namespace

namespace {

class ActionLevelErrorTest : public ActionTest::ActionFixture {};

TEST_F(ActionLevelErrorTest, BadAuthoredFieldsFailTheLevelNamingFileObjectAndField) {
    // The clip exists so that the cases naming it fail for their own fault and not for a missing
    // file.
    WriteClip("a", 0.1);
    // The detail is the offending value, the form that was expected or the kind of error. List
    // entries are named by index from 0, so a bad second clip is _clips[1]. Panel exists in the
    // level but has no collider, so a path that resolves is not enough.
    struct Case {
        const char* component;
        const char* field;
        const char* detail;
    } cases[] = {
        {R"({ "type": "PlaySoundAction", "fields": { "_startType": "Sometimes", "_clips": ["sounds/a.wav"] } })",
         "_startType", "Sometimes"},
        {R"({ "type": "PlaySoundAction", "fields": { "_selectType": 7 } })", "_selectType", "7"},
        {R"({ "type": "PlaySoundAction", "fields": { "_clips": ["sounds/a.wav", "sounds/gone.wav"] } })",
         "_clips[1]", "sounds/gone.wav"},
        {R"({ "type": "OpenDoorAction", "fields": { "_openDuration": "slow" } })", "_openDuration",
         "a number"},
        {R"({ "type": "OpenDoorAction", "fields": { "_collider": "Nowhere" } })", "_collider",
         "Nowhere"},
        {R"({ "type": "MoveAction", "fields": { "_points": [ { "Position": [1, 2] } ] } })",
         "_points[0]", "3 numbers"},
        {R"({ "type": "EnableComponentAction", "fields": { "_colliders": ["Panel"] } })",
         "_colliders[0]", "Panel"},
        {R"({ "type": "LoadSceneAction", "fields": { "_level": "Cellar" } })", "_level",
         "unknown field"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.component);
        // Set directly and not through Load, which would fail the test on the very error wanted
        // here.
        levels.texts["Bad"] = ActionTest::LevelOf(
            {R"({ "name": "Panel" })", std::string(R"({ "name": "Hall", "children": [
            { "name": "Switch", "components": [ )") +
                                           c.component + "] } ] }"});
        std::string error = world.LoadLevelNow("Bad");
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find("Hall/Switch"), std::string::npos) << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
        EXPECT_NE(error.find(c.detail), std::string::npos) << error;
    }
}

}  // namespace
