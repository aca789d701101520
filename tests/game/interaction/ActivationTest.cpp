// The activations that need no use: automatic objects on the progress store, trigger volumes
// that wait for the player, and the trigger and visibility relays. Levels from text; physics
// and the render service's visibility are the real ones.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "game/interaction/AutoObject.h"
#include "game/interaction/TriggerActiveObject.h"
#include "game/interaction/TriggerSignal.h"
#include "game/interaction/VisibleSignal.h"
#include "tests/game/interaction/LevelFixture.h"

namespace {

using Core::Model::ElementType;
using Core::Model::Progress;
using Engine::LogLevel;
using Calls = std::vector<std::string>;

// Writes a level object called "Actions" with one RecordingAction per name, in the given order, so
// that names[i] is reached as "Actions:RecordingAction[i]". A name equal to `failing` gets
// `_fails` true, and its action then reports a failure when it runs.
std::string Actions(const std::vector<std::string>& names, const std::string& failing = "") {
    std::string text = R"({ "name": "Actions", "components": [)";
    for (std::size_t i = 0; i < names.size(); ++i)
        text += std::string(i ? ", " : "") +
                R"({ "type": "RecordingAction", "fields": { "_name": ")" + names[i] +
                R"(", "_fails": )" + (names[i] == failing ? "true" : "false") + " } }";
    return text + "] }";
}

// Adds no physics or render system: an automatic object is driven by stepping the world alone.
class AutoObjectTest : public Tests::LevelFixture {};

// Three elements over two conditions have to hold together. The test meets two of them, waits,
// then meets the third and counts how often the action runs.
TEST_F(AutoObjectTest, RunsOnceInTheFrameItsConditionsAllHold) {
    Load({Tests::NoticeLine(0.5f, 2.0f), Actions({"open"}),
          R"({ "name": "Passage", "components": [ { "type": "AutoObject", "fields": {
               "_conditions": [
                 { "ConditionType": "Collected", "Elements": ["Room1DrawerKey"], "FailTextEng": "locked" },
                 { "ConditionType": "Activated", "Elements": ["PianoDoor", "Piano"] } ],
               "_onActivate": ["Actions:RecordingAction[0]"] } } ] })"});
    // Nothing is met during these frames. The first condition carries a fail text, so a notice
    // could have appeared if automatic objects reported failures as used ones do.
    Steps(3, 0.1);
    Progress::SetCollected(ElementType::Room1DrawerKey);
    Progress::SetActivated(ElementType::PianoDoor);
    Steps(3, 0.1);
    EXPECT_EQ(trace, Calls{}) << "Piano is not activated yet";
    EXPECT_FALSE(NoticeShowing()) << "an automatic object shows nothing while it waits";

    // The hook runs in the middle of a frame, so the object may already have had its turn when
    // Piano is set. The extra step after it covers that order.
    InNextFrame([] { Progress::SetActivated(ElementType::Piano); });
    // Set inside a frame's update: this frame or the next, by update order.
    world.Step(0.1);
    EXPECT_EQ(trace, Calls{"open"});
    // The conditions still hold in these ten frames, so the single run has to come from the object
    // remembering that it fired.
    Steps(10, 0.1);
    EXPECT_EQ(trace, Calls{"open"}) << "never again";
    EXPECT_TRUE(Get<Game::AutoObject>("Passage").Activated());
    // An active object with no element type records its progress under None, so None is where a
    // write by this object would be expected to show.
    EXPECT_FALSE(Progress::IsFound(ElementType::None)) << "the store is not written";
    EXPECT_FALSE(Progress::IsActivated(ElementType::None));
}

TEST_F(AutoObjectTest, NoConditionsMeansItsFirstFrame) {
    // Three ways to have no conditions: the field left out, an empty list, and a condition whose
    // element list is empty. The written forms end in a comma because "_onActivate" follows them
    // in the same JSON object.
    const char* conditions[] = {
        "", R"("_conditions": [],)",
        R"("_conditions": [ { "ConditionType": "Found", "Elements": [] } ],)"};
    for (const char* c : conditions) {
        SCOPED_TRACE(*c ? c : "absent");
        // Cleared before the load, not after it, so that an action run during loading would be
        // caught by the first check.
        trace.clear();
        Load(
            {Actions({"first", "second"}),
             R"({ "name": "Auto", "components": [ { "type": "AutoObject", "fields": { )" +
                 std::string(c) +
                 R"( "_onActivate": ["Actions:RecordingAction[0]", "Actions:RecordingAction[1]"] } } ] })"});
        EXPECT_EQ(trace, Calls{}) << "not while the level loads";
        world.Step(0.1);
        EXPECT_EQ(trace, (Calls{"first", "second"}));
    }
}

// The numbers in the messages are positions in the authored list. The null stands second and is
// reported as action 1, while "broken" is RecordingAction[1] but third in the list. Its name is in
// the trace because the action records itself even when it fails.
TEST_F(AutoObjectTest, AFailingOrMissingActionIsLoggedAsAnErrorAndTheRestStillRun) {
    Load({Actions({"first", "broken", "last"}, "broken"),
          R"({ "name": "Auto", "components": [ { "type": "AutoObject", "fields": { "_onActivate": [
               "Actions:RecordingAction[0]", null, "Actions:RecordingAction[1]", "Actions:RecordingAction[2]" ] } } ] })"});
    world.Step(0.1);
    EXPECT_EQ(trace, (Calls{"first", "broken", "last"}));
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "broken failed"));
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "action 1 of Auto:AutoObject is missing"));
    // Objects that are used log the same kinds of failure at exception level; automatic ones stay
    // at error level.
    EXPECT_FALSE(capture->Contains(LogLevel::Exception, "")) << "error level, not exception";
}

// A player (its character controller switched off so it stays where it is put), a crate, and
// the volume under test at z = 5.
class TriggerTest : public Tests::LevelFixture {
protected:
    TriggerTest() { world.AddSystem(&physics); }
    // The world belongs to the base fixture and outlives `physics`, a member of this class. The
    // system has to leave the world here, before the member is destroyed.
    ~TriggerTest() override { world.RemoveSystem(&physics); }

    // `volumeComponent` is the JSON of one component, placed after the trigger collider on Volume.
    // The volume reaches from z = 4 to z = 6, so the player at the origin and the crate at x = 10
    // both start outside.
    void LoadVolume(const std::string& volumeComponent) {
        Load(
            {Actions({"scare"}),
             R"({ "name": "Player", "components": [
                   { "type": "CapsuleCollider" }, { "type": "CapsuleMover" }, { "type": "GroundDetector" },
                   { "type": "SimpleCharacterController", "enabled": false,
                     "fields": { "mover": ".", "groundDetector": "." } } ] })",
             R"({ "name": "Crate", "position": [10, 0, 0], "components": [ { "type": "BoxCollider" } ] })",
             R"({ "name": "Volume", "position": [0, 0, 5], "components": [
                   { "type": "BoxCollider", "fields": { "_isTrigger": true, "_size": [2, 2, 2] } }, )" +
                 volumeComponent + "] }"});
        // Lets the first frame pass with both bodies outside, so a later Move into the volume is
        // an entry.
        world.Step(0.1);
    }
    // Puts the body inside the volume or back out, and steps the frame that notices.
    void Move(const std::string& body, bool inside) {
        // Outside, the player goes to z = -5 and the crate to z = 0, which keeps the two apart
        // when both are out of the volume.
        world.Find(body)->GetTransform().SetPosition(
            inside ? glm::vec3(0, 0, 5) : glm::vec3(10, 0, body == "Player" ? -5 : 0));
        world.Step(0.1);
    }

    Engine::PhysicsWorld physics;
};

TEST_F(TriggerTest, ATriggerActiveObjectFiresOnceOnThePlayersEntryOnly) {
    LoadVolume(
        R"({ "type": "TriggerActiveObject", "fields": { "_actions": ["Actions:RecordingAction[0]"] } })");
    Move("Crate", true);
    EXPECT_EQ(trace, Calls{}) << "a crate is not the player";
    // The crate is still inside at this point, so the player's entry has to be noticed in a volume
    // that is already occupied.
    Move("Player", true);
    EXPECT_EQ(trace, Calls{"scare"});
    Move("Player", false);
    Move("Player", true);
    Move("Crate", false);
    Move("Crate", true);
    EXPECT_EQ(trace, Calls{"scare"}) << "once per instance";

    // A reloaded level brings a fresh, waiting volume.
    trace.clear();
    // The same text is loaded again. The volume fires a second time because "already fired"
    // belongs to the component instance and is not kept across loads.
    LoadVolume(
        R"({ "type": "TriggerActiveObject", "fields": { "_actions": ["Actions:RecordingAction[0]"] } })");
    Move("Player", true);
    EXPECT_EQ(trace, Calls{"scare"});
}

// Unlike TriggerActiveObject, this relay neither asks who entered nor stops after the first time.
// OnTrigger holds one callable, so assigning another replaces the one before.
TEST_F(TriggerTest, ATriggerSignalRelaysEveryEntryOfAnythingToItsLatestSubscriber) {
    LoadVolume(R"({ "type": "TriggerSignal" })");
    auto& signal = Get<Game::TriggerSignal>("Volume");
    Move("Crate", true);  // no subscriber yet: nothing to see, nothing breaks
    Move("Crate", false);
    EXPECT_FALSE(capture->Contains(LogLevel::Exception, ""));

    signal.OnTrigger = [this] { trace.push_back("first"); };
    signal.OnTrigger = [this] { trace.push_back("second"); };
    // Three calls are expected: the crate enters, the player enters while the crate is inside, and
    // the crate returns while the player is inside. Entries count per body, not per change from
    // empty to occupied.
    Move("Crate", true);
    Move("Player", true);
    Move("Crate", false);  // leaving says nothing
    Move("Crate", true);
    EXPECT_EQ(trace, (Calls{"second", "second", "second"}));

    signal.OnTrigger = nullptr;  // emptied by mistake: skipped, not a crash
    // The player is still inside from the steps above and has to leave first, or the next move
    // would not be an entry.
    Move("Player", false);
    Move("Player", true);
    EXPECT_FALSE(capture->Contains(LogLevel::Exception, ""));
}

// A camera at the origin looking along +z and a box with a visibility relay.
class VisibleSignalTest : public Tests::LevelFixture {
protected:
    VisibleSignalTest() {
        // The screen size is shared by the whole program and other tests set their own, so it is
        // fixed here before anything is drawn.
        Engine::Screen::SetSize(800, 600);
        world.AddSystem(&render);
    }
    ~VisibleSignalTest() override { world.RemoveSystem(&render); }

    // Has to stay above `render`, which is constructed with a reference to it: members are built
    // in declaration order and destroyed in reverse.
    Engine::NullRenderBackend backend;
    Engine::RenderSystem render{backend};
};

// Takes the box through both ways of leaving the view, by moving behind the camera and by being
// deactivated, and expects one call for each return.
TEST_F(VisibleSignalTest, CallsOncePerComingIntoView) {
    Load(
        {R"({ "name": "Eye", "tag": "MainCamera", "components": [ { "type": "Camera" } ] })",
         R"({ "name": "Girl", "position": [0, 0, -5], "components": [ { "type": "MeshRenderer" }, { "type": "VisibleSignal" } ] })"});
    world.Step(0.1);  // behind the camera, before anyone listens
    auto& signal = Get<Game::VisibleSignal>("Girl");
    signal.SetOnVisible([this] { trace.push_back("seen"); });
    auto& girl = world.Find("Girl")->GetTransform();

    girl.SetPosition({0, 0, 5});
    Steps(5, 0.1);
    EXPECT_EQ(trace, Calls{"seen"}) << "once while it stays in view";
    girl.SetPosition({0, 0, -5});
    // Frames have to pass while the box is behind the camera, so that its return is a change of
    // visibility and not a continued stay in view.
    Steps(2, 0.1);
    girl.SetPosition({0, 0, 5});
    Steps(2, 0.1);
    EXPECT_EQ(trace, (Calls{"seen", "seen"}));

    world.Find("Girl")->SetActive(false);
    // This step gives one frame without the box. Switching it off and on between two frames would
    // leave no frame in which it was hidden.
    world.Step(0.1);
    world.Find("Girl")->SetActive(true);
    world.Step(0.1);
    EXPECT_EQ(trace, (Calls{"seen", "seen", "seen"})) << "hidden and shown again is a new sighting";
}

TEST_F(VisibleSignalTest, WhatIsInViewWhenTheListenerIsSetOrTheSignalSwitchedOnIsReportedAtOnce) {
    Load(
        {R"({ "name": "Eye", "tag": "MainCamera", "components": [ { "type": "Camera" } ] })",
         R"({ "name": "Girl", "position": [0, 0, 5], "components": [ { "type": "MeshRenderer" }, { "type": "VisibleSignal" } ] })"});
    Steps(2, 0.1);  // its one "came into view" has gone to nobody
    auto& signal = Get<Game::VisibleSignal>("Girl");
    // No frame is stepped before the next check: SetOnVisible itself calls the listener when the
    // box is already in view.
    signal.SetOnVisible([this] { trace.push_back("seen"); });
    EXPECT_EQ(trace, Calls{"seen"}) << "in view when the listener is set";
    Steps(3, 0.1);
    EXPECT_EQ(trace, Calls{"seen"}) << "and not again while it stays in view";

    signal.SetEnabled(false);
    Steps(2, 0.1);
    EXPECT_EQ(trace, Calls{"seen"});
    // Here too the call comes from inside SetEnabled, without waiting for a frame.
    signal.SetEnabled(true);
    EXPECT_EQ(trace, (Calls{"seen", "seen"})) << "in view when switched on";

    world.Find("Girl")->GetTransform().SetPosition({0, 0, -5});
    // Brings the visibility up to date before the new listener is set; otherwise the box would
    // still count as in view and be reported at once.
    world.Step(0.1);
    signal.SetOnVisible([this] { trace.push_back("out of view"); });
    Steps(2, 0.1);
    EXPECT_EQ(trace, (Calls{"seen", "seen"})) << "nothing out of view";
}

TEST_F(VisibleSignalTest, WithoutASubscriberComingIntoViewDoesNothing) {
    Load(
        {R"({ "name": "Eye", "tag": "MainCamera", "components": [ { "type": "Camera" } ] })",
         R"({ "name": "Girl", "position": [0, 0, 5], "components": [ { "type": "MeshRenderer" }, { "type": "VisibleSignal" } ] })"});
    Steps(2, 0.1);
    // Proves that the box did come into view, without which the absence of an exception would show
    // nothing.
    EXPECT_TRUE(world.Find("Girl")->GetComponent<Engine::Renderer>()->IsVisible());
    EXPECT_FALSE(capture->Contains(LogLevel::Exception, ""));
}

}  // namespace

namespace {

// Before the bootstrap object has made the progress store, conditions cannot hold: the object
// waits, says so once, and fires as soon as a store exists and holds its elements.
TEST(AutoObjectWithoutAStore, WaitsAndSaysSoOnce) {
    // Built by hand instead of on the fixture, so that the test decides when the progress store
    // appears: it exists from the construction of `progress` further down.
    Engine::ScopedCapture capture;
    Engine::World world;
    Engine::ComponentRegistry registry;
    Game::RegisterComponents(registry);
    LevelTest::TextLevels levels(registry);
    levels.texts["Test"] =
        Tests::LevelOf({R"({ "name": "Auto", "components": [ { "type": "AutoObject", "fields": {
        "_conditions": [ { "ConditionType": "Found", "Elements": ["Piano"] } ], "_onActivate": [] } } ] })"});
    world.SetLevelSource(&levels);
    // LoadLevelNow returns the error text, which is empty when the level loaded.
    ASSERT_EQ(world.LoadLevelNow("Test"), "");
    // Several frames pass without a store, so a report made on every frame would be counted five
    // times.
    for (int i = 0; i < 5; ++i) world.Step(0.1);
    int reports = 0;
    for (const auto& e : capture->entries)
        reports += e.text.find("no progress store") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(capture->Contains(LogLevel::Exception, ""));

    Progress progress;
    // The store now exists but Piano is not found in it, so the object goes on waiting, this time
    // for its condition.
    world.Step(0.1);
    EXPECT_FALSE(world.Find("Auto")->GetComponent<Game::AutoObject>()->Activated());
    Progress::SetFound(ElementType::Piano);
    world.Step(0.1);
    // `_onActivate` is empty, so Activated tells that the object fired even when there was no
    // action to run.
    EXPECT_TRUE(world.Find("Auto")->GetComponent<Game::AutoObject>()->Activated());
}

}  // namespace
