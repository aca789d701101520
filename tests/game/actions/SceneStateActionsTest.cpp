/*
 * Runs the actions that change what a scene shows or has enabled against small scenes written as
 * JSON text, from colliders, components and objects up to whole levels. A test loads its scene
 * through the fixture, runs an action inside a frame, steps the clock and reads the state back.
 * Where the order of switching matters, a probe component in the scene writes its view of a
 * neighbour into the fixture's trace, and the test compares the whole sequence. Timed tests mostly
 * use frames of 0.25, which binary floating point holds exactly, so a due time falls exactly on a
 * frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "game/actions/DisableComponentAction.h"
#include "game/actions/EnableComponentAction.h"
#include "game/actions/LoadSceneAction.h"
#include "game/actions/SetActiveGameObjectAction.h"
#include "game/actions/SwitchGameObjetsAction.h"
#include "tests/game/actions/ActionFixture.h"

namespace {

using Engine::LogLevel;

// Notes, each time it is switched on or off, whether the collider it watches is enabled then and
// whether the object it watches is active then.
class Probe : public Engine::Component {
public:
    // Static because probes are created from scene text by their registered name, which leaves a
    // test no way to hand one a pointer. It points into the running fixture, and while it is null
    // notes are dropped.
    static inline std::vector<std::string>* trace = nullptr;

    void OnEnable() override { Note("on"); }
    void OnDisable() override { Note("off"); }

    // The names given here are the keys that the scene text uses under "fields", so a renamed key
    // must change in both places.
    template <class List>
    static void Describe(List& f) {
        f.Field("_name", &Probe::_name)
            .Field("_collider", &Probe::_collider)
            .Field("_object", &Probe::_object);
    }

private:
    // Reads the watched states during the callback itself, so the line tells what had been
    // switched before the probe was. A probe named "probe" that goes off after its collider writes
    // "probe off collider off"; a reference left unset adds nothing to the line.
    void Note(const std::string& what) {
        if (!trace) return;
        std::string line = _name + " " + what;
        if (auto* c = _collider.Get()) line += c->Enabled() ? " collider on" : " collider off";
        if (auto* o = _object.Get())
            line += o->ActiveSelf() ? " object active" : " object inactive";
        trace->push_back(line);
    }

    std::string _name;
    Engine::Ref<Engine::Collider> _collider;
    Engine::Ref<Engine::SceneObject> _object;
};

class SceneStateActionsTest : public ActionTest::ActionFixture {
protected:
    SceneStateActionsTest() {
        // Done in the constructor so that the name is known before a test body loads a scene
        // containing a Probe.
        registry.Register<Probe>("Probe");
        Probe::trace = &trace;
    }
    // This body runs before the trace member and the base fixture are destroyed, so a probe
    // switched off during teardown would find null and not a dead vector.
    ~SceneStateActionsTest() override { Probe::trace = nullptr; }

    bool Active(const std::string& path) { return Object(path).ActiveSelf(); }

    std::vector<std::string> trace;
};

// A gate with two colliders and a probe that watches the first one.
std::string Gate(bool enabled) {
    std::string on = enabled ? "true" : "false";
    // The flag is spliced in as a bare JSON literal, the same for the three components. The
    // probe's reference reaches its own object through the dot and the first collider through
    // index 0.
    return R"({ "name": "Gate", "components": [
        { "type": "BoxCollider", "enabled": )" +
           on + R"( }, { "type": "BoxCollider", "enabled": )" + on + R"( },
        { "type": "Probe", "enabled": )" +
           on + R"(, "fields": { "_name": "probe", "_collider": ".:BoxCollider[0]" } } ] })";
}

// The probe is switched last and must see its collider already off. The scene text lists
// _components before _colliders, so the order comes from the action and not from the order of the
// fields. The second collider is not watched, which is why its end state is checked separately.
TEST_F(SceneStateActionsTest, DisablingSwitchesEveryColliderOffBeforeAnyComponent) {
    Load({Gate(true),
          R"({ "name": "Script", "components": [ { "type": "DisableComponentAction", "fields": {
        "_components": ["Gate:Probe"], "_colliders": ["Gate:BoxCollider[0]", "Gate:BoxCollider[1]"] } } ] })"});
    // Drops whatever the enabled probe noted while the scene was loading, so that the comparison
    // sees the run alone.
    trace.clear();
    auto& action = Get<Game::DisableComponentAction>("Script");
    RunInNextFrame(action);
    EXPECT_EQ(trace, (std::vector<std::string>{"probe off collider off"}));
    EXPECT_FALSE(Get<Engine::Collider>("Gate", 0).Enabled());
    EXPECT_FALSE(Get<Engine::Collider>("Gate", 1).Enabled());

    // No once-only rule: switched back on by hand, a second run switches off again.
    Get<Probe>("Gate").SetEnabled(true);
    // Collider 0 stays off, so the second run also meets an entry that is already in the wanted
    // state.
    Get<Engine::Collider>("Gate", 1).SetEnabled(true);
    RunInNextFrame(action);
    EXPECT_FALSE(Get<Probe>("Gate").Enabled());
    EXPECT_FALSE(Get<Engine::Collider>("Gate", 1).Enabled());
    EXPECT_EQ(ExceptionCount(), 0);
}

// A delay of 0 and a negative one must behave alike: the switch is made directly and not in a
// later frame. "probe on collider on" shows that the collider came first here too.
TEST_F(SceneStateActionsTest, EnablingSwitchesCollidersOnBeforeComponentsAtOnceWithoutADelay) {
    for (const char* delay : {"0", "-1"}) {
        SCOPED_TRACE(delay);
        Load({Gate(false),
              R"({ "name": "Script", "components": [ { "type": "EnableComponentAction", "fields": {
            "_components": ["Gate:Probe"], "_colliders": ["Gate:BoxCollider[0]", "Gate:BoxCollider[1]"],
            "_delay": )" +
                  std::string(delay) + "} } ] }"});
        trace.clear();
        auto& action = Get<Game::EnableComponentAction>("Script");
        // Read right after Run in the same callback. A check made after the frame would also pass
        // if the switch came later in that frame.
        bool onInsideRun = false;
        InNextFrame([&] {
            action.Run();
            onInsideRun =
                Get<Probe>("Gate").Enabled() && Get<Engine::Collider>("Gate", 1).Enabled();
        });
        EXPECT_TRUE(onInsideRun);
        EXPECT_EQ(trace, (std::vector<std::string>{"probe on collider on"}));
    }
}

// Overlapping runs keep separate timers. Nothing is on at 0.5, the first run switches at 0.75, and
// the second still does its own switch at 1.0.
TEST_F(SceneStateActionsTest, EnablingWithADelaySwitchesOnOncePerRunWhenItsDelayIsOver) {
    Load({Gate(false),
          R"({ "name": "Script", "components": [ { "type": "EnableComponentAction", "fields": {
        "_components": ["Gate:Probe"], "_delay": 0.5 } } ] })"});
    trace.clear();
    auto& action = Get<Game::EnableComponentAction>("Script");
    auto& probe = Get<Probe>("Gate");
    RunInNextFrame(action, 0.25);  // t = 0.25: switches on at 0.75
    RunInNextFrame(action, 0.25);  // t = 0.5: switches on at 1.0
    EXPECT_FALSE(probe.Enabled());
    Steps(1, 0.25);
    EXPECT_TRUE(probe.Enabled());
    // Without this the probe would already be on at 1.0, and the second run's switch could not be
    // seen.
    probe.SetEnabled(false);
    Steps(1, 0.25);
    EXPECT_TRUE(probe.Enabled()) << "the second run switches on again";
    // The middle line comes from the switch by hand. The collider reads off throughout because it
    // was loaded disabled and this action lists no colliders.
    EXPECT_EQ(trace, (std::vector<std::string>{"probe on collider off", "probe off collider off",
                                               "probe on collider off"}));
}

// Colliders are handled first, so the null in second place ends the run after Gate's collider 0,
// before Other's collider and before the component list. What was switched until then stays
// switched.
TEST_F(SceneStateActionsTest, AMissingEntryStopsTheSwitchingThereAndIsLoggedByTheCaller) {
    Load({Gate(true), R"({ "name": "Other", "components": [ { "type": "BoxCollider" } ] })",
          R"({ "name": "Script", "components": [ { "type": "DisableComponentAction", "fields": {
        "_colliders": ["Gate:BoxCollider[0]", null, "Other"], "_components": ["Gate:Probe"] } } ] })"});
    RunInNextFrame(Get<Game::DisableComponentAction>("Script"));
    EXPECT_FALSE(Get<Engine::Collider>("Gate", 0).Enabled());
    EXPECT_TRUE(Get<Engine::Collider>("Other").Enabled());
    EXPECT_TRUE(Get<Probe>("Gate").Enabled());
    EXPECT_EQ(ExceptionCount(), 1);
}

// Covers lists that are left out as well as lists authored empty. The three extra steps give a
// late message time to appear, and the log must hold no entry of any level.
TEST_F(SceneStateActionsTest, EmptyListsChangeNothingAndReportNothing) {
    Load({R"({ "name": "Script", "components": [ { "type": "DisableComponentAction" },
        { "type": "EnableComponentAction", "fields": { "_colliders": [], "_components": [] } },
        { "type": "SetActiveGameObjectAction", "fields": { "_gameObjects": [] } } ] })"});
    RunInNextFrame(Get<Game::DisableComponentAction>("Script"));
    RunInNextFrame(Get<Game::EnableComponentAction>("Script"));
    RunInNextFrame(Get<Game::SetActiveGameObjectAction>("Script"));
    Steps(3);
    EXPECT_TRUE(capture->entries.empty());
}

// Shade starts inactive, so the run also covers setting an object to the state it already has.
TEST_F(SceneStateActionsTest, SettingActiveWithoutADelayIsDoneWhenRunReturns) {
    Load({R"({ "name": "Lamp" })", R"({ "name": "Shade", "active": false })",
          R"({ "name": "Script", "components": [ { "type": "SetActiveGameObjectAction", "fields": {
        "_gameObjects": ["Lamp", "Shade"], "_active": false } } ] })"});
    bool lampOffInsideRun = false;
    InNextFrame([&] {
        Get<Game::SetActiveGameObjectAction>("Script").Run();
        lampOffInsideRun = !Active("Lamp");
    });
    EXPECT_TRUE(lampOffInsideRun);
    EXPECT_FALSE(Active("Shade"));
}

TEST_F(SceneStateActionsTest, SettingActiveWithADelayComesThatLaterOncePerRun) {
    Load({R"({ "name": "Lamp", "active": false })", R"({ "name": "Script", "components": [
        { "type": "SetActiveGameObjectAction", "fields": { "_gameObjects": ["Lamp"], "_active": true, "_delay": 0.5 } } ] })"});
    auto& action = Get<Game::SetActiveGameObjectAction>("Script");
    RunInNextFrame(action, 0.25);  // due at 0.75
    RunInNextFrame(action, 0.25);  // due at 1.0
    EXPECT_FALSE(Active("Lamp"));
    Steps(1, 0.25);
    EXPECT_TRUE(Active("Lamp"));
    // Undoes the first run's work so that the second run's switch at 1.0 shows.
    Object("Lamp").SetActive(false);
    Steps(1, 0.25);
    EXPECT_TRUE(Active("Lamp"));
}

// Three pictures that replace each other; the second notes whether the first is still shown
// when it appears.
std::vector<std::string> Pictures(const std::string& objects) {
    // P0 has no "active" entry and starts shown. P1's probe watches P0, which ties the trace to
    // the order of showing and hiding. The object list is a parameter so that shorter lists can
    // reuse the same scene.
    return {
        R"({ "name": "P0" })",
        R"({ "name": "P1", "active": false, "components": [ { "type": "Probe", "fields": { "_name": "P1", "_object": "P0" } } ] })",
        R"({ "name": "P2", "active": false })",
        R"({ "name": "Script", "components": [ { "type": "SwitchGameObjetsAction", "fields": {
                "_gameObjects": )" +
            objects + R"(, "_delay": 1, "_duration": 2 } } ] })"};
}

TEST_F(SceneStateActionsTest,
       SwitchingReplacesTheFirstObjectAfterThreeSecondsAndTheSecondAfterFive) {
    Load(Pictures(R"(["P0", "P1", "P2"])"));
    auto& action = Get<Game::SwitchGameObjetsAction>("Script");
    RunInNextFrame(action, 0.25);  // t = 0.25
    std::vector<std::string> shown;
    for (int frame = 1; frame <= 24; ++frame) {
        // Either branch advances one frame of 0.25. Frame 4 is one second after the first run; if
        // the call restarted the sequence, P1 would appear at 4.00 and not at 3.00.
        if (frame == 4)
            RunInNextFrame(action, 0.25);  // ignored, also while the first run waits
        else
            Steps(1, 0.25);
        std::string now;
        for (const char* p : {"P0", "P1", "P2"})
            if (Active(p)) now += p;
        // Compares only the part after the space, since the time differs in each frame: "0.25 P0"
        // is compared as "P0". Times count from the first run, so frame 12 gives "3.00". Two
        // pictures left visible together would be recorded as "P0P1" and fail the comparison.
        if (shown.empty() || shown.back().substr(shown.back().find(' ') + 1) != now)
            shown.push_back(std::to_string(frame * 0.25).substr(0, 4) + " " + now);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0.25 P0", "3.00 P1", "5.00 P2"}));
    // No clearing is needed after loading, because P1 starts inactive and its first note comes
    // when it is shown.
    EXPECT_EQ(trace, (std::vector<std::string>{"P1 on object active", "P1 off object inactive"}))
        << "each object is shown before the previous one is hidden";
}

// The second run after a long wait checks that the first left nothing behind that acts on a later
// call. With one entry, P0 must not be hidden for want of a successor.
TEST_F(SceneStateActionsTest, SwitchingAnEmptyOrSingleListChangesNothingNowOrLater) {
    for (const char* list : {"[]", R"(["P0"])"}) {
        SCOPED_TRACE(list);
        Load(Pictures(list));
        auto& action = Get<Game::SwitchGameObjetsAction>("Script");
        RunInNextFrame(action);
        Steps(60);
        RunInNextFrame(action);
        Steps(60);
        EXPECT_TRUE(Active("P0"));
        EXPECT_FALSE(Active("P1"));
        EXPECT_FALSE(Active("P2"));
    }
}

TEST_F(SceneStateActionsTest, LoadingASceneNeverHappensInsideRunAndEndsThePendingLoads) {
    Define("Cellar", {R"({ "name": "Stairs" })"});
    Load(
        {R"({ "name": "Script", "components": [ { "type": "LoadSceneAction", "fields": { "_sceneName": "Cellar" } } ] })"});
    int loads = 0;
    // Hooked up after Load, so the test's own scene is not counted.
    world.levelLoaded.push_back([&](const std::string&) { ++loads; });
    auto& action = Get<Game::LoadSceneAction>("Script");
    std::string levelAfterRun;
    InNextFrame([&] {
        action.Run();
        action.Run();  // a second pending load, ended by the first
        levelAfterRun = world.ActiveLevelName();
    });
    EXPECT_EQ(levelAfterRun, "Test");
    EXPECT_EQ(world.ActiveLevelName(), "Test") << "a wait of 0 still resumes in a later frame";
    Steps(1);
    EXPECT_EQ(world.ActiveLevelName(), "Cellar");
    EXPECT_NE(world.Find("Stairs"), nullptr);
    // Ten more frames give the second pending load time to show itself. It belongs to the level
    // that was replaced, so the count stays at 1.
    Steps(10);
    EXPECT_EQ(loads, 1);
}

TEST_F(SceneStateActionsTest, LoadingASceneWaitsItsDelay) {
    Define("Cellar", {R"({ "name": "Stairs" })"});
    Load(
        {R"({ "name": "Script", "components": [ { "type": "LoadSceneAction", "fields": { "_sceneName": "Cellar", "_delay": 1 } } ] })"});
    // The run is at 0.25, so the load is due at 1.25. Three steps reach 1.0 with the old level
    // still active, and the fourth reaches the due time.
    RunInNextFrame(Get<Game::LoadSceneAction>("Script"), 0.25);
    Steps(3, 0.25);
    EXPECT_EQ(world.ActiveLevelName(), "Test");
    Steps(1, 0.25);
    EXPECT_EQ(world.ActiveLevelName(), "Cellar");
}

TEST_F(SceneStateActionsTest, LoadingAnUnknownSceneKeepsTheLevelAndLogsTheName) {
    Load(
        {R"({ "name": "Script", "components": [ { "type": "LoadSceneAction", "fields": { "_sceneName": "Nowhere" } } ] })"});
    RunInNextFrame(Get<Game::LoadSceneAction>("Script"));
    // The load is tried in a frame after the run, so the error cannot be expected before these
    // steps.
    Steps(2);
    EXPECT_EQ(world.ActiveLevelName(), "Test");
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "Nowhere"));
}

}  // namespace
