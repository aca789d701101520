/*
 * Steps a world holding one animated object and checks which clip plays, where its keys put the
 * object, what becomes of the triggers and how faults in the level text are reported. The fixture
 * gives the world a level source held in memory and captures the log. Load comes first in each
 * test, since Rigged and Position look up the object it brings in. Each expected pose follows from
 * the sum of the steps before it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/EngineComponents.h"
#include "engine/animation/Animator.h"
#include "engine/level/ComponentRegistry.h"
#include "engine/level/LevelLoader.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/scene/World.h"
#include "tests/engine/level/TextLevels.h"

namespace {

using Engine::Animator;

// A camera rig whose "Die" clip drops it from 1.6 to 0.2 and rolls it 90 degrees over one
// second; "WakeUp" lifts it back in half a second; "Shake" loops.
const char* Rig = R"({ "objects": [ { "name": "Rig", "position": [5, 1.6, 0], "components": [
    { "type": "Animator", "fields": {
        "_clips": [
            { "Name": "Fall", "Keys": [ { "Time": 0, "Position": [0, 1.6, 0] },
                                        { "Time": 1, "Position": [0, 0.2, 0], "Rotation": [0, 0, 90] } ] },
            { "Name": "Rise", "Keys": [ { "Time": 0, "Position": [0, 0.2, 0] },
                                        { "Time": 0.5, "Position": [0, 1.6, 0] } ] },
            { "Name": "Shake", "Loop": true, "Keys": [ { "Time": 0, "Position": [0, 0, 0] },
                                                       { "Time": 0.4, "Position": [0.4, 0, 0] } ] } ],
        "_transitions": [ { "Trigger": "Die", "Clip": "Fall" }, { "Trigger": "WakeUp", "Clip": "Rise" },
                          { "Trigger": "Shake", "Clip": "Shake" } ] } } ] } ] })";

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        Engine::RegisterEngineComponents(registry);
        world.SetLevelSource(&level);
    }

    // The loader's error, empty when the level replaced the running one.
    std::string Load(const std::string& text) {
        level.texts["rig"] = text;
        return world.LoadLevelNow("rig");
    }
    // Neither lookup is checked, so the loaded level must hold an object "Rig" with an Animator;
    // assert that Load returned no error before calling this.
    Animator& Rigged() { return *world.Find("Rig")->GetComponent<Animator>(); }
    glm::vec3 Position() { return world.Find("Rig")->GetTransform().LocalPosition(); }

    // Members are built in this order and destroyed in reverse: level needs registry when it is
    // built, and world goes away before the level source it points to.
    Engine::ComponentRegistry registry;
    LevelTest::TextLevels level{registry};
    Engine::World world;
    Engine::ScopedCapture capture;
};

TEST_F(AnimatorTest, ATriggerStartsItsClipAtTheNextStepAndThePoseFollowsTheKeys) {
    ASSERT_EQ(Load(Rig), "");
    world.Step(0.25);
    EXPECT_EQ(Position(), glm::vec3(5, 1.6f, 0))
        << "no clip plays before a trigger: the transform is left alone";

    Animator& rig = Rigged();
    rig.SetTrigger(Animator::StringToHash("Die"));
    EXPECT_TRUE(rig.IsTriggerSet(Animator::StringToHash("Die")));
    EXPECT_EQ(rig.CurrentClip(), "") << "a trigger waits for the animator's step";
    // The step that takes the trigger shows the clip at time 0 and adds none of its own 0.25 s: y
    // is still 1.6, where 0.25 s into the clip it would be 1.25.
    world.Step(0.25);
    EXPECT_EQ(rig.CurrentClip(), "Fall");
    EXPECT_FALSE(rig.IsTriggerSet(Animator::StringToHash("Die"))) << "used up by its transition";
    EXPECT_NEAR(Position().y, 1.6f, 1e-5f);

    // Now 0.5 s into the 1 s clip: 1.6 + 0.5 * (0.2 - 1.6) = 0.9. The first key has no Rotation
    // and counts as unrotated, so half of the roll is 45 degrees.
    world.Step(0.5);
    EXPECT_NEAR(Position().y, 0.9f, 1e-5f);
    EXPECT_NEAR(Engine::Math::Angle(world.Find("Rig")->GetTransform().LocalRotation(),
                                    Engine::Math::Euler(0, 0, 45)),
                0.0f, 0.01f);
    world.Step(2.0);
    EXPECT_NEAR(Position().y, 0.2f, 1e-5f) << "the last pose holds after the end";

    // A trigger set again restarts from the other clip's first key.
    rig.SetTrigger("WakeUp");
    world.Step(0.1);
    EXPECT_EQ(rig.CurrentClip(), "Rise");
    EXPECT_NEAR(Position().y, 0.2f, 1e-5f);
    world.Step(0.25);
    EXPECT_NEAR(Position().y, 0.9f, 1e-5f);
    // The counts outlive the triggers: both were used up by their transitions, yet each still
    // reports the one time it was set.
    EXPECT_EQ(rig.TimesSet(Animator::StringToHash("Die")), 1);
    EXPECT_EQ(rig.TimesSet(Animator::StringToHash("WakeUp")), 1);
}

TEST_F(AnimatorTest, ALoopingClipStartsOverAndTheLastTriggerOfAStepWins) {
    ASSERT_EQ(Load(Rig), "");
    Animator& rig = Rigged();
    rig.SetTrigger("Die");
    rig.SetTrigger("Shake");
    // Both triggers are pending when this step begins; each is used up, but only the clip of Shake
    // is left playing, at its time 0.
    world.Step(0.1);
    EXPECT_EQ(rig.CurrentClip(), "Shake");
    EXPECT_FALSE(rig.IsTriggerSet(Animator::StringToHash("Die"))) << "both were used up";
    world.Step(0.3);
    // Key positions replace the one given in the level: x is three quarters of the way from 0 to
    // 0.4, not 5.3.
    EXPECT_NEAR(Position().x, 0.3f, 1e-5f);
    world.Step(0.2);
    EXPECT_NEAR(Position().x, 0.1f, 1e-5f) << "0.5 s into a 0.4 s loop";
}

TEST_F(AnimatorTest, ATriggerNoTransitionListensToStaysSetUntilReset) {
    ASSERT_EQ(Load(Rig), "");
    Animator& rig = Rigged();
    const int scream = Animator::StringToHash("Scream");
    rig.SetTrigger(scream);
    // Set twice before any step: the flag is simply still set, while TimesSet counts both.
    rig.SetTrigger(scream);
    world.Step(0.1);
    EXPECT_TRUE(rig.IsTriggerSet(scream));
    EXPECT_EQ(rig.TimesSet(scream), 2);
    EXPECT_EQ(rig.CurrentClip(), "");
    EXPECT_EQ(Position(), glm::vec3(5, 1.6f, 0));
    rig.ResetTrigger(scream);
    EXPECT_FALSE(rig.IsTriggerSet(scream));
}

// Unusable clip data does not refuse the level; Load returns "" and the faults go to the log. One
// bad clip can cause two errors: "Back" is dropped because its key 1 at 0.5 s precedes key 0 at 1
// s, and then transition 0 finds no clip of that name.
TEST_F(AnimatorTest, UnusableClipsAndTransitionsAreLoggedWithTheirFieldAndLeftOut) {
    ASSERT_EQ(
        Load(R"({ "objects": [ { "name": "Rig", "components": [ { "type": "Animator", "fields": {
        "_clips": [ { "Name": "Back", "Keys": [ { "Time": 1 }, { "Time": 0.5 } ] }, { "Name": "Empty" } ],
        "_transitions": [ { "Trigger": "Die", "Clip": "Back" }, { "Trigger": "WakeUp", "Clip": "Missing" } ],
        "_defaultClip": "Empty" } } ] } ] })"),
        "");
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error,
                                  "field \"_clips[0]\": clip \"Back\": key 1 comes before"));
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error,
                                  "field \"_clips[1]\": clip \"Empty\" has no keys"));
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error,
                                  "field \"_transitions[0].Clip\": no usable clip \"Back\""));
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error,
                                  "field \"_transitions[1].Clip\": no usable clip \"Missing\""));
    EXPECT_TRUE(capture->Contains(Engine::LogLevel::Error,
                                  "field \"_defaultClip\": no usable clip \"Empty\""));
    Animator& rig = Rigged();
    // The transition for Die was left out at load, so nothing uses this trigger up and no clip
    // starts.
    rig.SetTrigger("Die");
    world.Step(0.1);
    EXPECT_EQ(rig.CurrentClip(), "");
    EXPECT_TRUE(rig.IsTriggerSet(Animator::StringToHash("Die")));
}

TEST_F(AnimatorTest, AClipFieldOfTheWrongKindFailsTheLevelNamingTheField) {
    std::string error =
        Load(R"({ "objects": [ { "name": "Rig", "components": [ { "type": "Animator", "fields": {
        "_clips": [ { "Name": "Fall", "Keys": [ { "Time": "soon" } ] } ] } } ] } ] })");
    // Unlike an unusable clip, text where a number belongs stops the load. The error has to lead
    // to the fault in three stages: level file, object, then field path with its indexes.
    EXPECT_NE(error.find("rig.json"), std::string::npos) << error;
    EXPECT_NE(error.find("\"Rig\""), std::string::npos) << error;
    EXPECT_NE(error.find("_clips[0].Keys[0].Time"), std::string::npos) << error;
}

}  // namespace
