// The object selector in a small room built from level text: a main camera at the origin
// looking along +z, the use button in the corner of the screen, and things placed in front of
// the camera at chosen distances. Physics, input, pointer routing and a loopback sound device are
// the real ones.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiPointerSystem.h"
#include "game/interaction/ActiveObjectSelector.h"
#include "game/interaction/CollectableObject.h"
#include "tests/engine/audio/AudioTestSupport.h"
#include "tests/game/interaction/LevelFixture.h"

namespace {

using Core::Model::Progress;
using Engine::LogLevel;
using Game::ActiveObjectSelector;

// Fixed notation with four decimals keeps the number valid in JSON. Rounding shifts a value by at
// most 0.00005, far less than the 0.05 to 0.1 by which the tests stay clear of a limit.
std::string Num(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(v));
    return text;
}
std::string Vec(glm::vec3 v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]"; }

// An object whose recorded action runs when it is used (viewed).
std::string Thing(const std::string& name, const std::string& colliders,
                  const std::string& kind = "InfoObject") {
    return R"({ "name": ")" + name + R"(", "components": [ )" + colliders + R"(,
        { "type": ")" +
           kind + R"(", "fields": { "_actions": [
            { "Trigger": "Viewed", "Behaviour": ".:RecordingAction" },
            { "Trigger": "Collected", "Behaviour": ".:RecordingAction" } ] } },
        { "type": "RecordingAction", "fields": { "_name": ")" +
           name + R"( used" } } ] })";
}
// A thin box whose face toward the camera lies `distance` ahead on the look ray.
std::string Panel(float distance, float x = 0.0f) {
    return R"({ "type": "BoxCollider", "fields": { "_size": [1, 1, 0.2], "_center": )" +
           Vec({x, 0.0f, distance + 0.1f}) + " } }";
}
std::string Ball(glm::vec3 center, float radius) {
    return R"({ "type": "SphereCollider", "fields": { "_radius": )" + Num(radius) +
           R"(, "_center": )" + Vec(center) + " } }";
}

class ActiveObjectSelectorTest : public Tests::LevelFixture {
protected:
    ActiveObjectSelectorTest() {
        Engine::Screen::SetSize(1280, 720);
        // The input system gets the same size as the screen, so that a tapped pixel and the
        // camera's ray through it use the same coordinates.
        input.SetScreen({1280, 720}, 160);
        world.AddSystem(&input);
        world.AddSystem(&physics);
        world.AddSystem(&pointer);
        world.AddSystem(&audio);
        // Sounds go into the same trace as the actions, which makes their order testable: a use
        // must read "sound" first and then the action. The full events are kept as well, for their
        // pitch and clip.
        audio.soundStarted.push_back([this](const Engine::SoundStarted& s) {
            sounds.push_back(s);
            trace.push_back("sound");
        });
    }
    ~ActiveObjectSelectorTest() override {
        // The systems are members of this class and are gone before the base fixture's world, so
        // they are taken out here, in the reverse of the order they were added.
        world.RemoveSystem(&audio);
        world.RemoveSystem(&pointer);
        world.RemoveSystem(&physics);
        world.RemoveSystem(&input);
    }

    // The room and the given things; `reach` left out keeps the selector's default.
    void LoadRoom(const std::vector<std::string>& things, const std::string& reach = "") {
        // The selector finds its button and audio source by path, so the names "Controls/Use" and
        // "Selector" must match those used in the helpers below.
        std::vector<std::string> objects = {
            R"({ "name": "Eye", "tag": "MainCamera", "components": [ { "type": "Camera" } ] })",
            R"({ "name": "Controls", "children": [ { "name": "Use", "components": [
                 { "type": "ScreenElement", "fields": { "_position": [1100, 600], "_size": [150, 100] } },
                 { "type": "UIButton" } ] } ] })",
            R"({ "name": "Selector", "components": [
                 { "type": "AudioSource" },
                 { "type": "ActiveObjectSelector", "fields": { )" +
                (reach.empty() ? "" : "\"_maxDistance\": " + reach + ", ") +
                R"("_selectButton": "Controls/Use:UIButton", "_audioSource": ".:AudioSource",
                   "_pitchRange": { "_min": 0.8, "_max": 1.2 } } } ] })",
        };
        objects.insert(objects.end(), things.begin(), things.end());
        Load(objects);
        // The level text names no clip, so the source gets one here, before any click can ask for
        // a sound.
        Get<Engine::AudioSource>("Selector").SetClip(AudioTest::ToneClip("use.wav", 0.05));
        // Gives the selector a frame to look ahead and set the button, so a test can check both
        // right after this call. Clearing the trace then leaves only what the test itself causes.
        world.Step(0.1);
        trace.clear();
    }

    // Reads the button's own active flag, which is the one the selector switches.
    bool ButtonShown() { return world.Find("Controls/Use")->ActiveSelf(); }
    ActiveObject* Selected() { return Get<ActiveObjectSelector>("Selector").SelectedObject(); }
    // The use button, clicked with the finger.
    std::vector<std::string> ClickUse() {
        // Cleared first, so the result holds only what this click and the frame after it caused.
        // The click lies 50 pixels past the button's _position on both axes, within its size of
        // 150 by 100.
        trace.clear();
        pointer.PointerDown({1150, 650});
        pointer.PointerUp({1150, 650});
        world.Step(0.1);
        return trace;
    }
    // A tap at a screen pixel (origin bottom left), read by the selector in the next frame.
    std::vector<std::string> TapAt(glm::vec2 pixel) {
        trace.clear();
        // A tap goes through the input system, not the pointer routing that ClickUse uses, and so
        // reaches the selector without the button. The release gets a frame of its own, so that
        // the next tap is a new press.
        input.PointerMoved(pixel);
        input.PointerButton(0, true);
        world.Step(0.1);
        input.PointerButton(0, false);
        world.Step(0.1);
        return trace;
    }
    Engine::Camera& Eye() { return Get<Engine::Camera>("Eye"); }

    Engine::InputSystem input;
    Engine::PhysicsWorld physics;
    Engine::UiPointerSystem pointer;
    Engine::AudioSystem audio{Engine::AudioSystem::Output::Loopback};
    std::vector<Engine::SoundStarted> sounds;
    // Half of 1280 by 720, the pixel whose ray is the camera's line of sight.
    const glm::vec2 centre{640, 360};
};

using Calls = std::vector<std::string>;

TEST_F(ActiveObjectSelectorTest, TheLookRaySelectsWithinReachOnly) {
    struct Case {
        std::string reach;  // "" the default, 2
        float distance;
        bool selected;
    } cases[] = {
        {"", 1.9f, true},   {"", 2.1f, false},    {"3", 2.9f, true},
        {"3", 3.1f, false}, {"0.5", 0.45f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("reach " + (c.reach.empty() ? std::string("default") : c.reach) + ", at " +
                     Num(c.distance));
        LoadRoom({Thing("Note", Panel(c.distance))}, c.reach);
        EXPECT_EQ(world.Find("Note")->Layer(), ActiveObject::InteractionLayer)
            << "active objects stand on layer 7";
        EXPECT_EQ(Selected() != nullptr, c.selected);
        EXPECT_EQ(ButtonShown(), c.selected);
        EXPECT_EQ(ClickUse(), c.selected ? (Calls{"sound", "Note used"}) : Calls{});
    }
}

TEST_F(ActiveObjectSelectorTest, TheButtonFollowsTheViewFrameByFrame) {
    LoadRoom({Thing("Note", Panel(1.5f))});
    EXPECT_TRUE(ButtonShown());
    // A yaw of 90 degrees turns the ray from +z to +x, away from the panel 1.5 ahead.
    world.Find("Eye")->GetTransform().SetEulerAngles({0, 90, 0});  // look to the right: nothing
    world.Step(0.1);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_FALSE(ButtonShown());
    EXPECT_EQ(ClickUse(), Calls{}) << "a hidden button hears nothing";
    world.Find("Eye")->GetTransform().SetEulerAngles({0, 0, 0});
    world.Step(0.1);
    EXPECT_TRUE(ButtonShown());
    EXPECT_EQ(ClickUse(), (Calls{"sound", "Note used"}));
}

TEST_F(ActiveObjectSelectorTest, AWallOffTheInteractionLayerNeitherBlocksNorCatchesTheRay) {
    // The wall spans z 0.95 to 1.05 and the Note's face is at 1.8, so without the layer filter the
    // wall would be hit first.
    LoadRoom({Thing("Note", Panel(1.8f)),
              R"({ "name": "Wall", "components": [ { "type": "BoxCollider",
                   "fields": { "_size": [4, 4, 0.1], "_center": [0, 0, 1] } } ] })"});
    ASSERT_EQ(world.Find("Wall")->Layer(), 0);
    EXPECT_EQ(Selected(), &Get<ActiveObject>("Note"));
    EXPECT_EQ(ClickUse(), (Calls{"sound", "Note used"}));
    EXPECT_EQ(TapAt(centre), (Calls{"sound", "Note used"})) << "the tap ray passes the wall too";
}

TEST_F(ActiveObjectSelectorTest,
       AnInteractionLayerHitWithoutAnActiveObjectSelectsNothingButKeepsTheButton) {
    LoadRoom(
        {Thing("Note", Panel(1.8f)),
         R"({ "name": "Glass", "layer": 7, "active": false, "components": [ { "type": "BoxCollider",
                   "fields": { "_size": [4, 4, 0.1], "_center": [0, 0, 1] } } ] })"});
    ASSERT_TRUE(ButtonShown());
    world.Find("Glass")->SetActive(true);
    world.Step(0.1);  // the glass enters the collision world with this frame's step
    world.Step(0.1);
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_TRUE(ButtonShown()) << "the button keeps the visibility it had";
    EXPECT_EQ(ClickUse(), Calls{}) << "nothing selected: no sound, no use";
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ActiveObjectSelectorTest, ATapConfirmsTheObjectInViewAlongARayTwiceTheReach) {
    // The Note is in view at 1.5 and has a second shape, a ball, where the ray through a pixel
    // right of the centre meets it at the tested distance. Other, a ball of its own, lies on the
    // ray through a pixel left of the centre, well within the tap's reach.
    const glm::vec2 right{900, 360}, left{380, 360}, sky{640, 700};
    struct Case {
        float tapDistance;
        Calls expected;
    } cases[] = {{3.9f, {"sound", "Note used"}}, {4.1f, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tap at " + Num(c.tapDistance));
        LoadRoom({});  // the camera, to aim the rays with
        Engine::Ray toRight = Eye().ScreenPointToRay(right), toLeft = Eye().ScreenPointToRay(left);
        const float radius = 0.2f;
        LoadRoom({Thing("Note", Panel(1.5f) + ", " +
                                    Ball(toRight.GetPoint(c.tapDistance + radius), radius)),
                  Thing("Other", Ball(toLeft.GetPoint(2.5f + radius), radius))});
        ASSERT_EQ(Selected(), &Get<ActiveObject>("Note"));
        EXPECT_EQ(TapAt(right), c.expected);
        EXPECT_EQ(TapAt(left), Calls{}) << "another active object is not the one in view";
        EXPECT_EQ(TapAt(sky), Calls{}) << "empty space";
        EXPECT_EQ(TapAt(centre), (Calls{"sound", "Note used"})) << "the object in view itself";
    }
}

TEST_F(ActiveObjectSelectorTest, EveryUseDrawsANewPitchBeforeItsSoundStarts) {
    LoadRoom({Thing("Note", Panel(1.5f))});
    for (int i = 0; i < 20; ++i) ClickUse();
    ASSERT_EQ(sounds.size(), 20u);
    // Both start outside the allowed 0.8 to 1.2, on the far side, so the first pitch replaces
    // them.
    float low = 2.0f, high = 0.0f;
    for (const auto& s : sounds) {
        EXPECT_TRUE(s.oneShot);
        EXPECT_EQ(s.clip, "use.wav") << "the source's own clip";
        EXPECT_GE(s.pitch, 0.8f);
        EXPECT_LE(s.pitch, 1.2f);
        low = std::min(low, s.pitch);
        high = std::max(high, s.pitch);
    }
    // A pitch drawn only once would give a spread of 0.
    EXPECT_GT(high - low, 0.05f) << "the pitch is drawn anew for each use";
    // The source still has the pitch the last sound started with, so it was set before the start
    // and not after.
    EXPECT_EQ(Get<Engine::AudioSource>("Selector").Pitch(), sounds.back().pitch);
}

TEST_F(ActiveObjectSelectorTest, ACollectedObjectLeavesTheViewWithTheFrame) {
    LoadRoom({Thing("Key", Panel(1.5f), "CollectableObject")});
    EXPECT_EQ(ClickUse(), (Calls{"sound", "Key used"}));
    EXPECT_EQ(world.Find("Key"), nullptr);
    // A second click comes at the start of the next frame, before the look ray runs again: the
    // selection made last frame names a destroyed object and must read as none.
    EXPECT_EQ(ClickUse(), Calls{});
    EXPECT_EQ(Selected(), nullptr);
    EXPECT_FALSE(ButtonShown());
    EXPECT_TRUE(Progress::IsCollected(Core::Model::ElementType::None));
    EXPECT_FALSE(capture->Contains(LogLevel::Exception, ""));
}

TEST_F(ActiveObjectSelectorTest, AMissingCameraIsReportedOnceAndNothingBreaks) {
    levels.texts["Test"] =
        Tests::LevelOf({R"({ "name": "Selector", "components": [ { "type": "AudioSource" },
              { "type": "ActiveObjectSelector", "fields": { "_selectButton": "Use", "_audioSource": ".:AudioSource" } } ] })",
                        R"({ "name": "Use", "components": [ { "type": "UIButton" } ] })"});
    ASSERT_EQ(world.LoadLevelNow("Test"), "");
    Steps(5, 0.1);
    int reports = 0;
    for (const auto& e : capture->entries)
        if (e.level == LogLevel::Error && e.text.find("no main camera") != std::string::npos)
            ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(capture->Contains(LogLevel::Exception, ""));
}

}  // namespace
